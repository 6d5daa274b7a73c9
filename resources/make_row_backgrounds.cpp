// Draws the row background bitmaps TABn1.bmp, TABn2.bmp and TABn3.bmp from the POSITION
// sections of a settings file. Usage: make_row_backgrounds SETTINGS.ini OUT_FOLDER

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <optional>

#include "platform/profile.h"
#include "resources/row_background.h"

namespace {

// A whole number: the first item of a comma-separated value.
std::optional<int> readNumber(const QString& path, const QString& section, const char* key) {
    // The owner argument reaches readString as Anyone. A key that yields no value ends here with
    // nothing, just as text that is not a number does below.
    const std::optional<QString> value =
        profile::readString(path, section, QLatin1String(key), profile::Owner::Anyone);
    if (!value) return std::nullopt;
    bool ok = false;
    // Takes what stands before the first comma, or the whole value when there is none: "12, 5"
    // gives 12, while an empty item or "12px" fails the conversion.
    const int number = value->section(QLatin1Char(','), 0, 0).trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return number;
}

// Walks a table that pairs each key with the field it fills. At the first key without a number it
// gives up, returns nothing and leaves section and key in missing, for instance POSITION3/DanTop,
// for main to print.
std::optional<backgrounds::LinePositions> readPositions(const QString& path, int layoutCode,
                                                        bool withStaff, QString& missing) {
    const QString section = QStringLiteral("POSITION%1").arg(layoutCode);
    backgrounds::LinePositions pos;
    struct Key {
        const char* name;
        int* target;
        bool staffOnly;
    };
    // The targets point into the local pos, so the table must stay inside this function. A new
    // field of LinePositions needs its own row here, or it keeps its default.
    const Key keys[] = {
        {"DanLeft", &pos.left, false},    {"DanWidth", &pos.width, false},
        {"DanTop", &pos.tabTop, false},   {"DanInterval", &pos.tabInterval, false},
        {"DanTop2", &pos.staffTop, true}, {"DanInterval2", &pos.staffInterval, true},
    };
    for (const Key& key : keys) {
        // Without a staff the two staff keys are neither read nor required, and their fields stay
        // 0.
        if (key.staffOnly && !withStaff) continue;
        const std::optional<int> value = readNumber(path, section, key.name);
        if (!value) {
            missing = section + QLatin1Char('/') + QLatin1String(key.name);
            return std::nullopt;
        }
        *key.target = *value;
    }
    return pos;
}

}  // namespace

// Handles one bitmap at a time in the order of kBackgroundFiles and stops at the first failure, so
// bitmaps saved before it remain in the folder. Returns 2 for a wrong argument count, 1 for a
// missing number, disagreeing sections or a failed write, and 0 when all are written.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        err << "usage: make_row_backgrounds SETTINGS.ini OUT_FOLDER\n";
        return 2;
    }
    const QString ini = args.at(1);
    const QDir out(args.at(2));
    for (const backgrounds::BackgroundFile& file : backgrounds::kBackgroundFiles) {
        QString missing;
        const auto pos = readPositions(ini, file.layoutCode, file.withStaff, missing);
        if (!pos) {
            err << ini << ": no number for " << missing << "\n";
            return 1;
        }
        // One bitmap can match only one set of lines. TABn1.bmp is drawn from POSITION1 and shared
        // by POSITION2, so both are read and compared before anything is drawn.
        if (file.sharedBy != 0) {
            const auto shared = readPositions(ini, file.sharedBy, file.withStaff, missing);
            if (!shared) {
                err << ini << ": no number for " << missing << "\n";
                return 1;
            }
            if (!backgrounds::SameLines(*pos, *shared, file.withStaff)) {
                err << ini << ": POSITION" << file.sharedBy
                    << " puts the lines elsewhere than POSITION" << file.layoutCode
                    << ", though both use " << file.name << "\n";
                return 1;
            }
        }
        const QString target = out.filePath(QLatin1String(file.name));
        // The output folder is not created here; if it does not exist, save returns false and the
        // run ends with an error.
        if (!backgrounds::MakeRowBackground(*pos, file.withStaff).save(target, "BMP")) {
            err << "cannot write " << target << "\n";
            return 1;
        }
    }
    return 0;
}
