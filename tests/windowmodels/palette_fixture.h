#pragma once
// The edit score of EditFixture with the palette's own logic in place of the recording double:
// a plain palette, no widgets. Staff notes are off, so stems need no staff tables.

#include <memory>

#include "edit_fixture.h"
#include "windowmodels/undo_area.h"
#include "windowmodels/vx_set_flet.h"
#include "windowmodels/window_hooks.h"

class PlainPalette : public VxSetFlet {
public:
    void Unload() override { ++unloaded; }
    int unloaded = 0;
};

// Makes PlainPalette and records the triplet options window's openings (true) and closings.
class PlainPalettes : public NoPaletteWindows {
public:
    ~PlainPalettes() override {
        if (&paletteWindows() == this) setPaletteWindows(nullptr);
    }
    VxSetFlet* makePalette() override {
        made.push_back(std::make_unique<PlainPalette>());
        return made.back().get();
    }
    void showTripletOptions(VxSetFlet&, bool open) override { tripletOptions.push_back(open); }

    std::vector<std::unique_ptr<PlainPalette>> made;
    std::vector<bool> tripletOptions;
};

class PaletteFixture : public EditFixture {
protected:
    void SetUp() override {
        windows.main.mnuViewDrawNote.Checked = false;
        windows.main.SyncRowLayout();
        setPaletteWindows(&palettes);
        EditFixture::SetUp();
        state().NowRhythm = kShibu;
    }

    VxSetFlet& palette() { return loadVxSetFlet(); }

    // Chooses fret on string (1..6) of the palette, as a click on its option does.
    void fret(int stringNo, int f) {
        palette().SetFletPosNo(static_cast<int16_t>(stringNo), static_cast<int16_t>(f + 1));
    }
    // A column click on note n of measure m of the current row.
    void select(int m, int n) {
        const bool rest = IsKyufu(measure(m).OnpuData[n]);
        ColumnMarker marker;
        marker.place = {static_cast<int16_t>(m), static_cast<int16_t>(n), int16_t(rest ? 1 : 0)};
        palette().SelectColumn(marker, static_cast<int16_t>(n));
    }
    int recoveries() const { return windows.main.count("SaveRecoveryTabFile"); }

    PlainPalettes palettes;
};
