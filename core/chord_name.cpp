#include "core/chord_name.h"

#include "core/quorim_binding.h"

namespace {

const QChar kSharp = u'#';
const QChar kSharpSign = u'♯';
const QChar kFlatSign = u'♭';
// No keyboard has a key for the flat sign: "Bb" is B flat as well.
const QChar kFlatLetter = u'b';

// The library compares the first three bytes of a name padded with blanks to 6 characters.
constexpr int kKeyNameWidth = 6;

struct SplitName {
    QString rootText;  // letter, then "#" or "♭" when the name has an accidental
    QString type;      // the rest of the name, possibly empty
};

SplitName splitName(const QString& name) {
    if (name.size() >= 2) {
        const QChar accidental = name.at(1);
        if (accidental == kSharp || accidental == kSharpSign) {
            return {name.left(1) + kSharp, name.mid(2)};
        }
        if (accidental == kFlatSign || accidental == kFlatLetter) {
            return {name.left(1) + kFlatSign, name.mid(2)};
        }
    }
    return {name.left(1), name.mid(1)};
}

int32_t keyIndex(const QString& rootText) {
    return quorim::GetKeyIndex(rootText.leftJustified(kKeyNameWidth, u' '));
}

}  // namespace

bool SplitChordName(const QString& name, int32_t& root, QString& type) {
    const SplitName split = splitName(name);
    type = split.type.isEmpty() ? QStringLiteral("Major") : split.type;
    const int32_t k = keyIndex(split.rootText);
    root = k < 0 ? -1 : k + 12;
    return k >= 0;
}

void TransChordName(const QString& name, QString& result, int16_t shift) {
    const SplitName split = splitName(name);
    const int32_t k = keyIndex(split.rootText);
    if (k < 0) {
        // Nothing to move; a made-up root would change the name.
        result = name;
        return;
    }
    int32_t n = k + shift;
    if (n >= 12) n -= 12;
    QString newRoot;
    quorim::GetKey(n, newRoot);
    result = newRoot.trimmed() + split.type;
}
