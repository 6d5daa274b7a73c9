#pragma once
// The editor started with the commands of its row dialogs, and small helpers to make rows and
// notes for them.

#include <QStringList>

#include "core/messages.h"
#include "core/score_store.h"
#include "documents/row_windows.h"
#include "mainwindow/row_dialogs.h"
#include "mainwindow/settings_menus.h"
#include "program_fixture.h"
#include "rowwindow/row_window.h"
#include "windowmodels/open_row_windows.h"

class RowDialogsTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        ASSERT_TRUE(start());
        RegisterRowDialogCommands(*main);
    }

    // A new row of n measures on the instrument of menu item gakki.
    RowWindow* newRow(int n, int gakki = 0) {
        if (!CheckDanForm(1)) mnuSeteiGakki_Click(gakki);
        main->VScroll1.setValue(9 - n);
        return dynamic_cast<RowWindow*>(DoFileNew());
    }

    // Puts one quarter note on string 1 at fret into measure m of row dan (no controls).
    static void putNote(int dan, int m, int fret) {
        SyosetsuRec& measure = state().TabData[dan].SyosetsuData[m];
        measure.OnpuCount = 1;
        OnpuRec& note = measure.OnpuData[1];
        note = OnpuRec{};
        note.OnpuNo = 1;
        note.Exist[1] = 255;
        note.Flet[1] = static_cast<uint8_t>(fret);
        for (int k = 1; k <= 6; ++k) {
            note.OnpuType[k] = 2;
            note.OnpuTick[k] = 24;
        }
    }

    QStringList messages() const {
        QStringList out;
        for (const ShownMessage& m : box.shown) out << ExpandMsgText(m.text);
        return out;
    }

    SyosetsuRec& measure(int m) { return state().TabData[state().DanIndex].SyosetsuData[m]; }
};
