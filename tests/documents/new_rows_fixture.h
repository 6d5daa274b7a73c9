#pragma once
// For the recovery and project tests: a working folder, the window doubles, row windows made
// by the real row-window commands as FakeRowWindow, and per-user settings in the working folder.

#include <QSettings>

#include "core/messages.h"
#include "support/fake_row_window.h"
#include "windowmodels/row_window_registry.h"
#include "work_folder.h"

class ProjectMainWindow : public FakeMainWindow {
public:
    void RefreshProjectList() override { calls.push_back("RefreshProjectList"); }
    void OpenInTextEditor(const QString& path) override {
        calls.push_back("OpenInTextEditor " + path);
    }
};

class NewRowsFixture {
public:
    NewRowsFixture() {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.path("user")));
        setFrmMainInstance(&main);
        windows.newRow = FakeWindows::plainRow;
        ScoreState& s = state();
        s.SyosetsuCount = 4;
        s.MeterType = 22;
        s.LineCnt = 3;
        s.AskSaveFlag = 0;  // closing a row asks nothing
        s.WorkFolder = QDir::cleanPath(work.path("."));
        s.LastFolder = s.WorkFolder;
        QDir(s.WorkFolder).mkdir("Recovery");
        for (int dan = 0; dan <= 9; ++dan) {
            for (int m = 0; m <= 8; ++m) {
                s.DanPos[dan].SyosetsuPos[m].Left = static_cast<int16_t>(600 + 1500 * m);
                s.DanPos[dan].SyosetsuPos[m].Width = 1500;
            }
        }
        main.VScroll1.Value = 5;
    }
    ~NewRowsFixture() { setFrmMainInstance(&windows.main); }

    // Captions of the open row windows, in the order they were opened.
    QStringList openCaptions() const {
        QStringList out;
        for (const frmDocument* w : loadedRowWindows()) out << w->Caption;
        return out;
    }

    WorkFolder work;
    FakeWindows windows;
    ProjectMainWindow main;
};
