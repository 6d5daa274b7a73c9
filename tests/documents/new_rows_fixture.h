#pragma once
// For the recovery and project tests: a working folder, the window doubles and a main window
// whose DoFileNew opens the next row window (up to row 10, then message 29) and whose InitDoc
// closes them all, as the row-window commands do. Per-user settings go to the working folder.

#include <QSettings>

#include "core/messages.h"
#include "core/row_window_registry.h"
#include "support/fake_row_window.h"
#include "work_folder.h"

class RowMakingMainWindow : public FakeMainWindow {
public:
    explicit RowMakingMainWindow(FakeWindows& windows) : windows_(windows) {}

    void DoFileNew() override {
        calls.push_back("DoFileNew");
        ScoreState& s = state();
        const int dan = static_cast<int>(liveRows());
        if (dan >= 10) {
            ShowMsg(QStringLiteral("@0029"));
            return;
        }
        s.TabData[dan].SyosetsuCnt = s.SyosetsuCount;
        FakeRowWindow& row = windows_.openRow(dan);
        row.labRecoverySeq.Caption = QString::number(s.RecoveryNo++);
        s.DanKey[dan] = "C";
        for (int m = 0; m <= 8; ++m) {
            s.DanPos[dan].SyosetsuPos[m].Left = static_cast<int16_t>(600 + 1500 * m);
            s.DanPos[dan].SyosetsuPos[m].Width = 1500;
        }
    }

    void InitDoc() override {
        calls.push_back("InitDoc");
        for (auto it = windows_.rows.rbegin(); it != windows_.rows.rend(); ++it) {
            if (!(*it)->unloaded) (*it)->Unload();
        }
        for (int i = 0; i <= 10; ++i) state().TabData[i] = DanRec{};
        state().DanCount = 0;
    }

    void RefreshProjectList() override { calls.push_back("RefreshProjectList"); }
    void OpenInTextEditor(const QString& path) override {
        calls.push_back("OpenInTextEditor " + path);
    }

    size_t liveRows() const { return loadedRowWindows().size(); }

private:
    FakeWindows& windows_;
};

class NewRowsFixture {
public:
    NewRowsFixture() : main(windows) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, work.path("user"));
        setFrmMainInstance(&main);
        ScoreState& s = state();
        s.SyosetsuCount = 4;
        s.MeterType = 22;
        s.LineCnt = 3;
        s.AskSaveFlag = 0;  // closing a row asks nothing
        s.WorkFolder = work.path(".");
        s.WorkFolder = QDir::cleanPath(s.WorkFolder);
        s.LastFolder = s.WorkFolder;
        QDir(s.WorkFolder).mkdir("Recovery");
        main.VScroll1.Value = 5;
    }
    ~NewRowsFixture() { setFrmMainInstance(&windows.main); }

    // Captions of the open row windows, in the order they were opened.
    QStringList openCaptions() const {
        QStringList out;
        for (const auto& row : windows.rows) {
            if (!row->unloaded) out << row->Caption;
        }
        return out;
    }

    WorkFolder work;
    FakeWindows windows;
    RowMakingMainWindow main;
};
