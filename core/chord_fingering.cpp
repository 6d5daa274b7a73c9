#include "core/chord_fingering.h"

#include <vector>

#include "core/chord_name.h"
#include "core/program_state.h"
#include "core/quorim_binding.h"
#include "core/tuning.h"

namespace {

// Pitch classes of strings 1 to 4 that the table's fingerings are written for.
constexpr int kTableTuning[] = {9, 4, 0, 7};  // A E C G
constexpr int kTableForms = 5;
constexpr int kFormulaRows = 26;  // the formula table's end row; none above it is asked for

// The chord's tones as bits of pitch classes above the root: all of them, and those required.
struct Formula {
    unsigned tones = 0;
    unsigned required = 0;
};

bool FormulaOf(const QString& type, Formula& formula) {
    for (int row = 0; row <= kFormulaRows; ++row) {
        quorim::ChordTableRecord record;
        if (quorim::EnumChordTable(record, row) == 0) return false;  // the end row
        if (ChordTypeName(record.TypeName) != type) continue;
        for (int k = 0; k < 10; ++k) {
            const quorim::ChordToneRec& tone = record.ChordTone[static_cast<size_t>(k)];
            if (tone.Tone < 0) continue;
            const unsigned bit = 1u << (tone.Tone % 12);
            formula.tones |= bit;
            if (tone.Need != 0) formula.required |= bit;
        }
        return true;
    }
    return false;
}

// The strings sound exactly tones of the chord, each required one among them.
bool SoundsChord(const StringList& open, const ChordFrets& frets, int rootClass,
                 const Formula& formula) {
    unsigned sounded = 0;
    for (int i = 0; i <= state().LineCnt; ++i) {
        const int pitch = open[i] + frets[static_cast<size_t>(i)];
        sounded |= 1u << (((pitch - rootClass) % 12 + 12) % 12);
    }
    return (sounded & ~formula.tones) == 0 && (formula.required & ~sounded) == 0;
}

bool TableTuning(const StringList& open) {
    if (state().LineCnt != 3) return false;
    for (int i = 0; i < 4; ++i) {
        if (open[i] % 12 != kTableTuning[i]) return false;
    }
    return true;
}

// The table's form k of the chord, strings past the fourth open; false for an empty form.
bool TableForm(int32_t root, const QString& type, int k, ChordFrets& frets) {
    std::array<int32_t, 4> four{};
    if (quorim::GetChord(root, type.leftJustified(10, QLatin1Char(' ')), k, four) == 0) {
        return false;
    }
    frets = {};
    for (int i = 0; i < 4; ++i) frets[static_cast<size_t>(i)] = static_cast<uint8_t>(four[i]);
    return true;
}

}  // namespace

ChordFingering FingerChord(const QString& name, int form, ChordFrets& frets) {
    int32_t root = 0;
    QString type;
    Formula formula;
    if (!SplitChordName(name, root, type) || !FormulaOf(type, formula)) {
        return ChordFingering::Unknown;
    }
    StringList open;
    GetTuningPitch(open);
    if (TableTuning(open)) {
        return TableForm(root, type, form, frets) ? ChordFingering::Found
                                                  : ChordFingering::NoSuchForm;
    }
    std::vector<ChordFrets> fitting;
    for (int k = 0; k < kTableForms; ++k) {
        ChordFrets candidate{};
        if (TableForm(root, type, k, candidate) && SoundsChord(open, candidate, root % 12, formula))
            fitting.push_back(candidate);
    }
    if (fitting.empty()) return ChordFingering::NotOnTuning;
    if (form < 0 || form >= static_cast<int>(fitting.size())) return ChordFingering::NoSuchForm;
    frets = fitting[static_cast<size_t>(form)];
    return ChordFingering::Found;
}

QString ChordTypeName(QString name) {
    while (!name.isEmpty() && (name.back() == QChar(0) || name.back() == QLatin1Char(' '))) {
        name.chop(1);
    }
    return name;
}

QString ChordNotOnTuningText(const QString& name) {
    return QStringLiteral(
               "コード表の押さえ方は、４本の弦をA・E・C・G（１弦から）に合わせた楽器のものです。"
               "今の楽器のチューニングでは、「%1」の音になる押さえ方がコード表にありません。")
        .arg(name);
}
