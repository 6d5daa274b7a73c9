#include "documents/settings_file.h"

#include <QDir>
#include <QStringList>

#include "core/messages.h"
#include "core/score_store.h"
#include "core/setting_items.h"
#include "core/twips.h"
#include "documents/project_file.h"
#include "platform/codepage.h"
#include "platform/profile.h"

namespace {

const QString kIniName = QStringLiteral("Morvel.ini");
const QString kMissing = QString(QChar(0));  // what a missing or empty key reads as
constexpr int kFieldWidth = 256;             // the writers' value field

// A key that stops the reading.
struct BadKey {};

// A reader of many keys reads the file once (a new row reads about twenty).
using Ini = profile::Snapshot;

QString iniText(const Ini& ini, const QString& section, const QString& key) {
    const auto value = ini.readString(section, key);
    return (value && !value->isEmpty()) ? *value : kMissing;
}

bool iniInt(const Ini& ini, const QString& section, const QString& key, int16_t& target) {
    try {
        target = ParseIntItem(iniText(ini, section, key));
        return true;
    } catch (const ConversionError&) {
        return false;
    } catch (const OverflowError&) {
        return false;
    }
}

int16_t readInt(const Ini& ini, const QString& section, const QString& key) {
    int16_t value = 0;
    if (!iniInt(ini, section, key, value)) throw BadKey{};
    return value;
}

QString readText(const Ini& ini, const QString& section, const QString& key) {
    return iniText(ini, section, key).trimmed();
}

// First item of a list of vertical pixels, in twips.
int16_t readTopTwips(const Ini& ini, const QString& section, const QString& key) {
    BArray<int16_t, 0, 7> tops;
    SplitPosY(readText(ini, section, key), tops);
    return tops[0];
}

int16_t twips(int16_t pixels, double twipsPerPixel) { return CInt(pixels * twipsPerPixel); }

void readUserTunings(const Ini& ini, ScoreState& s) {
    const QString keys[] = {QStringLiteral("Settei01"), QStringLiteral("Settei02"),
                            QStringLiteral("Settei03")};
    for (int tuningClass = 0; tuningClass < 3; ++tuningClass) {
        BArray<int16_t, 0, 7> pitches;
        SplitInt(readText(ini, QStringLiteral("TUNING"), keys[tuningClass]), pitches);
        for (int i = 0; i <= 5; ++i) s.UserTuning[tuningClass][i] = pitches[i];
    }
}

// The list is one comma-separated line of code page 932: an entry that it cannot hold would
// keep the whole list from being written.
bool fitsRireki(const QString& entry) {
    return !entry.contains(QLatin1Char(',')) && !entry.contains(QLatin1Char('\r')) &&
           !entry.contains(QLatin1Char('\n')) && codepage::toCp932(entry);
}

// The first four entries; a missing list is an empty one. A list of more than eight entries is
// a broken setting, as any list of the file is. An entry the list cannot hold (bytes that were
// not code page 932, a lone CR) is left out: it names no file; so is a relative one, which names
// a file only by the folder the program runs in and could pass for an option where it is handed on.
void readRireki(const Ini& ini, ScoreState& s) {
    QString text = readText(ini, QStringLiteral("RIREKI"), QStringLiteral("MruList"));
    if (text == kMissing) text.clear();
    const QStringList entries = text.split(QLatin1Char(','));
    constexpr qsizetype kListItems = 8;
    if (entries.size() > kListItems) throw BadKey{};
    for (int i = 0; i <= 3; ++i) {
        const QString entry = i < entries.size() ? entries[i] : QString();
        s.RirekiList[i] = fitsRireki(entry) && QDir::isAbsolutePath(entry) ? entry : QString();
    }
    s.RirekiListRead = true;
}

void readLayout(const Ini& ini, ScoreState& s) {
    const QString section = QStringLiteral("POSITION") + QString::number(s.RhythmPos);
    const bool withStaff = s.RhythmPos == 1 || s.RhythmPos == 2;
    const double tx = TwipsPerPixelX();
    const double ty = TwipsPerPixelY();
    const int d = s.DanIndex;
    DanPosRec& cur = s.DanPos[d];

    cur.AreaTab.Left = twips(readInt(ini, section, QStringLiteral("DanLeft")), tx);
    const int16_t tabTop = readTopTwips(ini, section, QStringLiteral("DanTop"));
    for (int r = 0; r <= kMaxDan; ++r) s.DanPos[r].AreaTab.Top = tabTop;
    if (withStaff) {
        const int16_t staffTop = readTopTwips(ini, section, QStringLiteral("DanTop2"));
        for (int r = 0; r <= kMaxDan; ++r) s.DanPos[r].Area5Sen.Top = staffTop;
    }
    cur.AreaTab.Width = twips(readInt(ini, section, QStringLiteral("DanWidth")), tx);
    cur.IntervalTab = twips(readInt(ini, section, QStringLiteral("DanInterval")), ty);
    if (withStaff) {
        cur.Interval5Sen = twips(readInt(ini, section, QStringLiteral("DanInterval2")), ty);
    }
    cur.Area5Sen.Height = CInt(4.0 * cur.Interval5Sen);
    cur.AreaTab.Height = CInt(static_cast<double>(s.LineCnt) * cur.IntervalTab);

    // Every row shares the current row's layout: row 0 and the staff spacing included, so that
    // no row keeps a layout of an older settings file, and the current row's own staff area.
    for (int r = 0; r <= kMaxDan; ++r) {
        DanPosRec& row = s.DanPos[r];
        row.Area5Sen.Left = row.AreaTab.Left = cur.AreaTab.Left;
        row.Area5Sen.Width = row.AreaTab.Width = cur.AreaTab.Width;
        row.IntervalTab = cur.IntervalTab;
        row.Interval5Sen = cur.Interval5Sen;
        row.Area5Sen.Height = cur.Area5Sen.Height;
        row.AreaTab.Height = cur.AreaTab.Height;
    }

    const int m = s.SyosetsuCount;
    if (m < 1 || m > kMaxSyosetsu) throw BadKey{};
    // Each row in its own measures: laid out in the current row's count, a row of fewer
    // measures would save and draw bar lines out of order.
    auto countOf = [&](int r) {
        const int own = r == s.DanIndex ? m : s.TabData[r].SyosetsuCnt;
        return own >= 1 && own <= kMaxSyosetsu ? own : m;
    };
    for (int r = 0; r <= kMaxDan; ++r) {
        DanPosRec& row = s.DanPos[r];
        if (row.AreaTab.Top != 0) LayOutMeasures(row, static_cast<int16_t>(countOf(r)));
    }

    for (int r = 0; r < kMaxDan; ++r) {
        for (int k = 0; k < countOf(r); ++k) {
            SyosetsuRec& measure = s.TabData[r].SyosetsuData[k];
            measure.KugiriFlag = kTrue;
            if (measure.SyosetsuFlag[kFlagBarStaff] == 0) {
                measure.SyosetsuFlag[kFlagRepEndStaff] = kFalse;
                measure.SyosetsuFlag[kFlagRepEndTab] = kFalse;
                measure.SyosetsuFlag[kFlagRepStartStaff] = kFalse;
                measure.SyosetsuFlag[kFlagRepStartTab] = kFalse;
                measure.SyosetsuFlag[kFlagBarStaff] = kTrue;
                measure.SyosetsuFlag[kFlagBarTab] = kTrue;
            }
        }
    }
}

}  // namespace

QString IniFilePath() { return QDir::current().absoluteFilePath(kIniName); }

namespace {

// The keys in the fields the writers write.
profile::SectionKeys inFields(const QString& section, const QList<profile::KeyValue>& values) {
    profile::SectionKeys keys{section, {}};
    for (const profile::KeyValue& kv : values) {
        keys.values.append({kv.key, profile::fixedField(kv.value, kFieldWidth)});
    }
    return keys;
}

profile::SectionKeys gakkiKeys() {
    return inFields(QStringLiteral("TAB"),
                    {{QStringLiteral("Gakki"), QString::number(state().GakkiCode)}});
}

profile::SectionKeys tuningKeys() {
    const ScoreState& s = state();
    QList<profile::KeyValue> keys;
    for (int tuningClass = 0; tuningClass < 3; ++tuningClass) {
        QStringList pitches;
        for (int i = 0; i <= 5; ++i) pitches << QString::number(s.UserTuning[tuningClass][i]);
        keys.append(
            {QStringLiteral("Settei0%1").arg(tuningClass + 1), pitches.join(QLatin1Char(','))});
    }
    return inFields(QStringLiteral("TUNING"), keys);
}

profile::SectionKeys rirekiKeys() {
    const ScoreState& s = state();
    QStringList entries;
    for (int i = 0; i <= 3; ++i) entries << s.RirekiList[i];
    return inFields(QStringLiteral("RIREKI"),
                    {{QStringLiteral("MruList"), entries.join(QLatin1Char(','))}});
}

bool putFields(const profile::SectionKeys& keys) {
    QString error;
    if (profile::writeStrings(IniFilePath(), keys.section, keys.values, error)) return true;
    ShowMsg(QStringLiteral("設定ファイル「%1」に書き込めませんでした。\r\n%2\r\n"
                           "設定は保存されていません。")
                .arg(IniFilePath(), error));
    return false;
}

// A file is taken only when the editor's writers can write what was read of it back within the
// size the reader takes, as they do at the next change of a setting.
bool fitsWrittenBack() {
    QList<profile::SectionKeys> writes{gakkiKeys(), tuningKeys()};
    if (state().RirekiListRead) writes.append(rirekiKeys());
    QString error;
    const std::optional<qint64> size = profile::sizeWritten(IniFilePath(), writes, error);
    if (size && *size <= profile::kMaxFileBytes) return true;
    if (size) {
        error = QStringLiteral(
                    "読んだ設定を書き戻すと %1 バイトになり、読める上限 %2 バイトを"
                    "超えます。")
                    .arg(*size)
                    .arg(profile::kMaxFileBytes);
    }
    ShowMsg(QStringLiteral("設定ファイル「%1」は使えません。\r\n%2").arg(IniFilePath(), error));
    return false;
}

}  // namespace

bool PutIniKeys(const QString& section, const QList<profile::KeyValue>& values) {
    return putFields(inFields(section, values));
}

bool GetIniValue(const QString& path, const QString& section, const QString& key, QString& target) {
    target = iniText(Ini(path), section, key);
    return true;
}

bool GetIniValue(const QString& path, const QString& section, const QString& key, int16_t& target) {
    return iniInt(Ini(path), section, key, target);
}

GakkiLayout GakkiLayoutOf(int16_t gakkiCode) {
    if (gakkiCode == 0 || (gakkiCode >= 6 && gakkiCode <= 14) || gakkiCode == 99) return {5, 0};
    if (gakkiCode >= 1 && gakkiCode <= 4) return {3, gakkiCode};
    if (gakkiCode == 98) return {3, 1};
    if (gakkiCode == 22) return {4, 6};
    return {4, 5};
}

void LayOutMeasures(DanPosRec& row, int16_t count) {
    // Single precision, each step rounded, so that the rounding accumulates.
    const float width = static_cast<float>(row.AreaTab.Width) / static_cast<float>(count);
    const int16_t height = CInt(static_cast<double>(state().LineCnt) * row.IntervalTab);
    for (int k = 0; k < count; ++k) {
        PosRect& pos = row.SyosetsuPos[k];
        pos.Top = row.AreaTab.Top;
        pos.Height = height;
        pos.Width = CInt(width);
        pos.Left = k == 0 ? row.AreaTab.Left
                          : CInt(width + static_cast<float>(row.SyosetsuPos[k - 1].Left));
    }
    row.SyosetsuPos[count].Left = CInt(static_cast<double>(row.AreaTab.Width) + row.AreaTab.Left);
}

void LoadSettei(SetteiReader reader) {
    ScoreState& s = state();
    const Ini ini(IniFilePath());
    const QString tab = QStringLiteral("TAB");
    try {
        if (s.ChordFontSize == 0) {
            s.ChordFontSize = readInt(ini, tab, QStringLiteral("FontSize"));
            s.FletFontSize = readInt(ini, tab, QStringLiteral("FontSize2"));
        }
        s.GakkiCode = readInt(ini, tab, QStringLiteral("Gakki"));
        const GakkiLayout layout = GakkiLayoutOf(s.GakkiCode);
        s.LineCnt = layout.lineCnt;
        s.GakkiIndex = layout.gakkiIndex;
        readUserTunings(ini, s);
        readRireki(ini, s);
        if (reader == SetteiReader::Editor && !fitsWrittenBack()) return;
        if (reader == SetteiReader::Editor) {
            s.FletFormMove = kFalse;
            s.RhythmReDraw = kTrue;
        }
        // Without a layout code (the start-up load) there is no row layout to read.
        if (s.RhythmPos != 0) readLayout(ini, s);
        return;
    } catch (const BadKey&) {
    } catch (const ConversionError&) {
    } catch (const OverflowError&) {
    } catch (const IndexError&) {
    }
    ShowMsg(QStringLiteral("@0019\r\n@0020"));
}

bool LoadUserTunings() {
    try {
        readUserTunings(Ini(IniFilePath()), state());
        return true;
    } catch (const ConversionError&) {
    } catch (const OverflowError&) {
    } catch (const IndexError&) {
    }
    return false;
}

bool PutIniGakki() { return putFields(gakkiKeys()); }

bool PutIniTuning() { return putFields(tuningKeys()); }

bool PutIniRireki() { return !state().RirekiListRead || putFields(rirekiKeys()); }

bool PushRireki(const QString& path) {
    if (!fitsRireki(path) || !QDir::isAbsolutePath(path)) return false;
    ScoreState& s = state();
    // Newest first; a project opened again stands in the list again.
    for (int i = 3; i >= 1; --i) s.RirekiList[i] = s.RirekiList[i - 1];
    s.RirekiList[0] = path;
    return true;
}
