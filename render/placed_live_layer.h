#pragma once
// What the live layer of a row window (fret labels, rest pictures, column labels) was last
// placed from. A one-measure redraw places only its own measure when placing every other
// measure again would write what its controls already hold: the same window and layout, no
// control of the layer loaded or unloaded since, and the same notes at the same positions taking
// the same label and rest indexes.

#include <array>
#include <cstdint>

#include "core/row_layout.h"
#include "core/score_store.h"

class frmDocument;

class PlacedLiveLayer {
public:
    // Nothing is known: the next redraw places every measure.
    void forget() { valid_ = false; }

    // True when every measure but m of the current row of window would be placed as it was, and
    // measure m takes as many labels and rest pictures as before.
    bool othersUnchanged(const frmDocument& window, int16_t m) const;

    // The labels of measure m were placed from firstLabel + 1 and its rests from firstRest + 1,
    // its notes at lefts.
    void measurePlaced(int16_t m, int16_t firstLabel, int16_t firstRest,
                       const BArray<int16_t, 1, kMaxOnpu>& lefts);

    // Every measure of the row is placed, the ones not placed this time as they were.
    void rowPlaced(const frmDocument& window);

private:
    // What placing a note reads from it and writes into it.
    struct Note {
        int16_t onpuNo = 0;
        int16_t left = 0;
        uint8_t renpuMark = 0;
        uint8_t tieAndDot = 0;
        uint8_t restCode = 0;
        StringArray<uint8_t> exist;
        StringArray<uint8_t> flet;
        StringArray<PosRect> labRect;
        bool operator==(const Note&) const = default;
    };
    struct Measure {
        int16_t onpuCount = 0;
        int16_t drawFlag = 0;
        int16_t firstLabel = 0;
        int16_t firstRest = 0;
        std::array<Note, kMaxOnpu + 1> notes{};  // from 1
    };
    // What placing any note reads besides the note.
    struct Row {
        const frmDocument* window = nullptr;
        int16_t danIndex = 0;
        int16_t lineCnt = 0;
        int16_t syosetsuCount = 0;
        int16_t labPosWidth = 0;
        DanPosRec pos;
        RowLayout layout;
        std::array<double, 4> templateSizes{};
        // The glyphs of the rest codes 21 to 25, plain and dotted.
        std::array<qint64, 10> restGlyphs{};
        std::array<double, 10> restGlyphHeights{};
        std::array<double, 10> restGlyphWidths{};
        std::array<std::uint64_t, 10> revisions{};
        bool operator==(const Row&) const = default;
    };
    // The label and rest counters after measure m, counted as placing counts them.
    static void count(const SyosetsuRec& measure, int strings, int16_t& labels, int16_t& rests);

    static Row rowOf(const frmDocument& window);
    static bool sameNotes(const Measure& placed, const SyosetsuRec& measure,
                          const BArray<int16_t, 1, kMaxOnpu>& lefts);
    static Note noteOf(const OnpuRec& note, int16_t left);

    bool valid_ = false;
    Row row_;
    std::array<Measure, kMaxSyosetsu> measures_{};
    int16_t labels_ = 0;  // the counters after the last measure
    int16_t rests_ = 0;
};
