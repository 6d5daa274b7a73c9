#pragma once
// A score to edit: row 0 of six strings in 4/4, four measures 3300 twips wide from x 1000, the
// TAB area set, the row window open and current; notes built by value code.

#include <gtest/gtest.h>

#include "core/messages.h"
#include "core/note_length.h"
#include "core/score_store.h"
#include "support/fake_row_window.h"
#include "support/scripted_message_box.h"

// A note sounding on string 1 (or a rest when code > 20).
inline OnpuRec makeNote(uint8_t code, uint8_t fret = 0, uint8_t attr = 0) {
    OnpuRec note;
    note.Exist[1] = 255;
    note.Flet[1] = fret;
    note.OnpuType[1] = code;
    note.OnpuTick[1] = static_cast<uint8_t>(GetOnpuLength(code, attr));
    note.OnpuAttr = attr;
    return note;
}

class EditFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ScoreState& s = state();
        s.MeterType = 22;
        s.LineCnt = 5;
        s.SyosetsuCount = 4;
        s.TabData[0].SyosetsuCnt = 4;
        layoutRow(0);
        s.LastMouseX = 0;
        window = &windows.openRow(0);
    }

    static void layoutRow(int dan) {
        DanPosRec& pos = state().DanPos[dan];
        pos.AreaTab = {1000, 500, 1200, 9000};
        pos.IntervalTab = 240;
        for (int m = 0; m <= 4; ++m)
            pos.SyosetsuPos[m] = {1000, int16_t(1000 + 3300 * m), 1200, 3300};
    }

    SyosetsuRec& measure(int m, int dan = 0) { return state().TabData[dan].SyosetsuData[m]; }

    // Puts notes straight into the store (no controls), as a file read would.
    void fill(int m, std::initializer_list<OnpuRec> notes, int dan = 0) {
        SyosetsuRec& target = measure(m, dan);
        for (const OnpuRec& note : notes) {
            const int16_t n = ++target.OnpuCount;
            target.OnpuData[n] = note;
            target.OnpuData[n].OnpuNo = n;
        }
    }

    // The frets of string 1 of a measure's notes, in slot order.
    std::vector<int> frets(int m, int dan = 0) {
        std::vector<int> out;
        const SyosetsuRec& target = measure(m, dan);
        for (int k = 1; k <= target.OnpuCount; ++k) out.push_back(target.OnpuData[k].Flet[1]);
        return out;
    }

    ScriptedMessageBox box;
    FakeWindows windows;
    FakeRowWindow* window = nullptr;
};
