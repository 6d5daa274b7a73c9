#include "core/key_staff.h"

#include <QStringView>

#include "core/program_state.h"
#include "core/quorim_binding.h"
#include "core/tuning.h"
#include "core/vb_conversions.h"

namespace {

struct KeyName {
    const char16_t* major;
    const char16_t* minor;
    int sharps;
    int flats;
};

constexpr KeyName kKeys[] = {
    {u"C", u"Am", 0, 0},   {u"G", u"Em", 1, 0},   {u"D", u"Bm", 2, 0},   {u"A", u"F#m", 3, 0},
    {u"E", u"C#m", 4, 0},  {u"B", u"G#m", 5, 0},  {u"F#", u"D#m", 6, 0}, {u"C#", u"A#m", 7, 0},
    {u"F", u"Dm", 0, 1},   {u"B♭", u"Gm", 0, 2},  {u"E♭", u"Cm", 0, 3},  {u"A♭", u"Fm", 0, 4},
    {u"D♭", u"B♭m", 0, 5}, {u"G♭", u"E♭m", 0, 6}, {u"C♭", u"A♭m", 0, 7},
};

// Pitch classes raised by the sharps and lowered by the flats, in signature order.
constexpr int kSharpClasses[] = {5, 0, 7, 2, 9, 4, 11};  // F C G D A E B
constexpr int kFlatClasses[] = {11, 4, 9, 2, 7, 0, 5};   // B E A D G C F

constexpr int kTablePitches = 37;  // pitches 0..36 have a table entry

using FivelineCache = StaffOfKey;
static_assert(FivelineCache::kHighestPitch == kHighestStaffPitch);

FivelineCache& cache() { return programState().editing.staffOfKey; }

// The staff place seven letters up from a line and its flags: the head's place counts in half
// lines, two to a line, the one on its line half a line above the one in the space below it.
void OctaveAbove(int16_t line, uint8_t flags, int16_t& upLine, uint8_t& upFlags) {
    const int halves = 2 * line - (GetBit(flags, 0) ? 1 : 0) - 7;
    const bool onLine = (halves % 2 + 2) % 2 != 0;
    upLine = static_cast<int16_t>((halves + (onLine ? 1 : 0)) / 2);
    upFlags = flags;
    SetBit(upFlags, 0, onLine);
}

uint8_t FlagsOf(const std::array<int32_t, 4>& entry) {
    uint8_t flags = 0;
    SetBit(flags, 0, entry[1] != 0);
    SetBit(flags, 1, entry[2] != 0);
    SetBit(flags, 2, entry[3] != 0);
    return flags;
}

// After a change of key or clef every note of the current row works its staff data out again.
void ClearStaffDataOfCurrentRow() {
    ScoreState& s = state();
    DanRec& row = s.TabData[s.DanIndex];
    for (int m = 0; m < s.SyosetsuCount; ++m) {
        SyosetsuRec& measure = row.SyosetsuData[m];
        for (int n = 1; n <= measure.OnpuCount; ++n) {
            OnpuRec& note = measure.OnpuData[n];
            for (int k = 0; k <= s.LineCnt + 1; ++k) {
                note.Pitch5Sen[k] = 0;
                note.Line5Sen[k] = 0;
                note.Sign5Sen[k] = 0;
            }
        }
    }
}

void BuildCache(const QString& rowKey, int16_t clef) {
    int sharps = 0, flats = 0;
    const QString key = KeySignatureOf(rowKey, sharps, flats) ? rowKey : QStringLiteral("C");

    quorim::FivelinePosTable table{};
    if (clef != 0) {
        quorim::GetFivelinePosTable2(key, table);
    } else {
        quorim::GetFivelinePosTable(key, table);
    }
    BArray<int16_t, 0, kHighestStaffPitch> line;
    BArray<uint8_t, 0, kHighestStaffPitch> flags;
    for (int p = 0; p < kTablePitches; ++p) {
        line[p] = static_cast<int16_t>(table[p][0]);
        flags[p] = FlagsOf(table[p]);
    }

    // In a major key the note a semitone below the leading tone is written as the flatted
    // leading tone (B♭ in C major), in every octave that starts on the tonic. Where the leading
    // tone itself carries a sign under the signature (E# in F# major, B# in C# major) the
    // library's spelling stays, or that note would look like the leading tone.
    if (!key.endsWith(u'm')) {
        const int tonic = quorim::GetKeyIndex(key.leftJustified(6, u' '));
        for (int t = tonic + 11; tonic >= 0 && t < kTablePitches; t += 12) {
            if ((flags[t] & (kSignSharp | kSignFlat)) != 0) continue;
            line[t - 1] = line[t];
            flags[t - 1] = static_cast<uint8_t>(flags[t] | kSignFlat);
        }
    }

    // The table ends at 36; a pitch above it that folding leaves there (frets 21 and 22 of a top
    // string at 49 and 50 come down to 37 and 38) stands an octave above its pitch class below.
    for (int p = kTablePitches; p <= kHighestStaffPitch; ++p) {
        OctaveAbove(line[p - 12], flags[p - 12], line[p], flags[p]);
    }

    FivelineCache& c = cache();
    c.line = line;
    c.flags = flags;
    c.keyName = rowKey;
    c.clef = clef;
    c.built = true;
}

// The staff data fit the pitch under the cached key and clef: as the table spells it, or in
// its other spelling.
bool StoredSpellingFits(const OnpuRec& note, int s, int pitch) {
    const FivelineCache& c = cache();
    if (note.Pitch5Sen[s] != pitch) return false;
    if (note.Line5Sen[s] == c.line[pitch] && note.Sign5Sen[s] == c.flags[pitch]) return true;
    int16_t line = c.line[pitch];
    uint8_t sign = c.flags[pitch];
    SwapAccidentalSpelling(line, sign);
    const bool hasOtherSpelling = sign != c.flags[pitch];
    return hasOtherSpelling && note.Line5Sen[s] == line && note.Sign5Sen[s] == sign;
}

int16_t CheckRinji(BArray<int16_t, 0, 50>& memo, int flag, int16_t pitch, int signOffset,
                   int16_t& natural) {
    if (flag != 0) {
        const int letter = pitch + signOffset;
        // Without a memory for that letter the sign is always drawn.
        if (!HasStaffPosition(letter)) return 1;
        if (memo[letter] == 1) return 0;
        memo[letter] = 1;
        return 1;
    }
    if (HasStaffPosition(pitch) && memo[pitch] == 1) {
        memo[pitch] = 0;
        natural = -1;
    }
    return 0;
}

}  // namespace

bool KeySignatureOf(const QString& keyName, int& sharps, int& flats) {
    for (const KeyName& k : kKeys) {
        if (keyName == QStringView(k.major) || keyName == QStringView(k.minor)) {
            sharps = k.sharps;
            flats = k.flats;
            return true;
        }
    }
    sharps = 0;
    flats = 0;
    return false;
}

void SetKeyOnpu(int16_t& pitch) {
    const ScoreState& s = state();
    int sharps = 0, flats = 0;
    KeySignatureOf(s.DanKey[s.DanIndex], sharps, flats);
    // Each test sees the pitch the earlier ones left; the order keeps a note from moving twice.
    for (int i = 0; i < sharps; ++i) {
        if (pitch % 12 == kSharpClasses[i]) pitch = static_cast<int16_t>(pitch + 1);
    }
    for (int i = 0; i < flats; ++i) {
        if (pitch % 12 == kFlatClasses[i]) pitch = static_cast<int16_t>(pitch - 1);
    }
}

double GetFivelinePos(OnpuRec& note, int16_t stringIndex, int16_t pitch, int16_t spacing,
                      FivelineMarks& marks) {
    const ScoreState& s = state();
    FivelineCache& c = cache();
    const QString& rowKey = s.DanKey[s.DanIndex];
    if (!c.built || rowKey != c.keyName || s.HeonFlag != c.clef) {
        BuildCache(rowKey, s.HeonFlag);
        ClearStaffDataOfCurrentRow();
    }

    const int k = stringIndex + 1;
    marks = FivelineMarks{};
    if (!HasStaffPosition(pitch)) {
        note.Pitch5Sen[k] = 0;
        note.Line5Sen[k] = 0;
        note.Sign5Sen[k] = 0;
        marks.onStaff = false;
        return 0;
    }
    if (!StoredSpellingFits(note, k, pitch)) {
        note.Pitch5Sen[k] = static_cast<uint8_t>(pitch);
        note.Line5Sen[k] = c.line[pitch];
        note.Sign5Sen[k] = c.flags[pitch];
    }

    const uint8_t sign = note.Sign5Sen[k];
    marks.line = note.Line5Sen[k];
    marks.raised = GetBit(sign, 0) ? -1 : 0;
    marks.sharp = GetBit(sign, 1) ? -1 : 0;
    marks.flat = GetBit(sign, 2) ? -1 : 0;
    marks.sharp = CheckRinji1(marks.sharp, pitch, marks.natural) == 1 ? -1 : 0;
    marks.flat = CheckRinji2(marks.flat, pitch, marks.natural) == 1 ? -1 : 0;

    double offset = static_cast<double>(spacing) * marks.line;
    if (marks.raised != 0) offset -= spacing / 2.0;
    return offset;
}

double GetOnpuTop(OnpuRec& note, int16_t stringIndex, uint8_t fret, FivelineMarks& marks) {
    const int16_t pitch = GetOnpuPitch(stringIndex, fret);
    const DanPosRec& pos = state().DanPos[state().DanIndex];
    const double offset = GetFivelinePos(note, stringIndex, pitch, pos.Interval5Sen, marks);
    return offset + pos.Area5Sen.Top - 10;
}

int16_t CheckRinji1(int flag, int16_t pitch, int16_t& natural) {
    return CheckRinji(state().RinjiMemo1, flag, pitch, -1, natural);
}

int16_t CheckRinji2(int flag, int16_t pitch, int16_t& natural) {
    return CheckRinji(state().RinjiMemo2, flag, pitch, +1, natural);
}

void SwapAccidentalSpelling(int16_t& line, uint8_t& sign) {
    const bool onLine = GetBit(sign, 0);
    if (GetBit(sign, 1)) {
        // Sharp of this letter -> flat of the letter above.
        if (onLine) line = static_cast<int16_t>(line - 1);
        SetBit(sign, 0, !onLine);
        SetBit(sign, 1, false);
        SetBit(sign, 2, true);
    } else if (GetBit(sign, 2)) {
        // Flat of this letter -> sharp of the letter below.
        if (!onLine) line = static_cast<int16_t>(line + 1);
        SetBit(sign, 0, !onLine);
        SetBit(sign, 1, true);
        SetBit(sign, 2, false);
    }
}

void ResetFivelineCache() { cache() = FivelineCache{}; }
