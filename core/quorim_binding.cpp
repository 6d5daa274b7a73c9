/*
 * Puts typed Qt calls in front of the C functions of a shared library loaded at run time. Each
 * wrapper gets its function pointer from bound(), turns its texts into code page 932 bytes, makes
 * the call and turns fixed-width fields back into QString. One process-wide Binding holds the
 * folder, the library handle and the pointers found so far, and its mutex guards them during a
 * lookup and a change of folder. A failed lookup throws QuorimError and keeps no entry for what
 * was missing, so a later call tries again.
 */
#include "core/quorim_binding.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/codepage.h"
#include "tables/quorim_api.h"

namespace quorim {
namespace {

const char kLibraryName[] = "libQuorim.so";

// The editor's image of a chord-type record: TypeName in 10 bytes and 2 unused, then 11 tones of
// 16 bytes (Tone, ToneName in 6 bytes and 2 unused, Need). Its first 172 bytes are the library's.
constexpr int kRecordBytes = 188;
constexpr int kTypeNameBytes = 10;
constexpr int kToneNameBytes = 6;
static_assert(kQuorimChordNameBytes + 11 * kQuorimChordToneBytes == kRecordBytes);
// The wrappers pass table.front().data() as one flat run of 37 * 4 values, 592 bytes, so the
// nested arrays must hold no padding.
static_assert(sizeof(FivelinePosTable) == sizeof(int32_t) * 4 * kQuorimStaffEntries);

struct Binding {
    std::mutex mutex;
    QString folder;  // empty: the program's own folder
    void* handle = nullptr;
    // The pointers are valid only while handle stays open, so both are dropped together.
    std::map<std::string, void*> functions;
};

Binding& binding() {
    static Binding instance;
    return instance;
}

QString programFolder() {
    if (QCoreApplication::instance() != nullptr) return QCoreApplication::applicationDirPath();
    // Without an application object applicationDirPath() cannot be used, so the path of the
    // running executable serves, less its last part: "/opt/a/b" gives "/opt/a".
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

QuorimError failure(const QString& text) { return QuorimError(text.toStdString()); }

// Loads the library by absolute path on first use (never through a search path or the current
// folder) and looks the function up by name on its first call. Caller holds the mutex.
void* lookUp(Binding& b, const char* name) {
    auto known = b.functions.find(name);
    if (known != b.functions.end()) return known->second;
    if (b.handle == nullptr) {
        const QString folder = b.folder.isEmpty() ? programFolder() : b.folder;
        const QString path = QDir(folder).filePath(QString::fromLatin1(kLibraryName));
        // With no folder known the path would be the bare file name, which dlopen would look for
        // along its search path.
        if (folder.isEmpty() || !QFileInfo(path).isAbsolute()) {
            throw failure(QStringLiteral("%1 の場所が分かりません。").arg(path));
        }
        // RTLD_NOW makes unresolved symbols fail here, where they can be reported, instead of in a
        // later call. RTLD_LOCAL keeps the library's names out of the lookups of others.
        b.handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (b.handle == nullptr) {
            throw failure(QStringLiteral("%1 を読み込めません。\n%2")
                              .arg(path, QString::fromLocal8Bit(dlerror())));
        }
    }
    dlerror();
    void* function = dlsym(b.handle, name);
    if (function == nullptr) {
        throw failure(QStringLiteral("%1 に関数 %2 が見つかりません。")
                          .arg(QString::fromLatin1(kLibraryName), QString::fromLatin1(name)));
    }
    b.functions.emplace(name, function);
    return function;
}

template <typename Function>
Function* bound(const char* name) {
    Binding& b = binding();
    std::lock_guard lock(b.mutex);
    // The cast checks nothing: the declaration named in decltype must match the function the
    // library exports under that name.
    return reinterpret_cast<Function*>(lookUp(b, name));
}

// Text of a fixed field of the library: its bytes up to the first NUL.
QString fromLibraryField(const char* field, int bytes) {
    // A field filled to its last byte has no NUL, so the search stops at the field's width and the
    // whole width is then the text.
    const void* end = std::memchr(field, '\0', static_cast<size_t>(bytes));
    const int length = end ? static_cast<int>(static_cast<const char*>(end) - field) : bytes;
    return codepage::fromCp932Lenient(QByteArray(field, length));
}

// A text into a fixed field, whole characters only, the rest of the field NUL.
void toLibraryField(const QString& text, char* field, int bytes) {
    std::memset(field, 0, static_cast<size_t>(bytes));
    int used = 0;
    const QList<uint> codePoints = text.toUcs4();
    for (uint cp : codePoints) {
        const QByteArray one =
            codepage::toCp932Lenient(QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1));
        // A two-byte character that would straddle the end is left out, and so is all that follows
        // it: with 9 of 10 bytes used, it would need 11. A text that fills the field gets no
        // closing NUL.
        if (used + one.size() > bytes) break;
        std::memcpy(field + used, one.constData(), static_cast<size_t>(one.size()));
        used += static_cast<int>(one.size());
    }
}

char* toneAt(char* image, int k) {
    return image + kQuorimChordNameBytes + k * kQuorimChordToneBytes;
}

int32_t getLong(const char* at) {
    int32_t value;
    // Copying the bytes avoids reading an int32_t through a char buffer that need not be aligned
    // for one.
    std::memcpy(&value, at, sizeof value);
    return value;
}

void putLong(char* at, int32_t value) { std::memcpy(at, &value, sizeof value); }

}  // namespace

void setLibraryFolder(const QString& folder) {
    Binding& b = binding();
    std::lock_guard lock(b.mutex);
    if (folder == b.folder) return;
    // The pointers lead into the library about to be closed, so they go first. The next bound()
    // call loads from the new folder.
    b.functions.clear();
    if (b.handle != nullptr) dlclose(b.handle);
    b.handle = nullptr;
    b.folder = folder;
}

int32_t GetKeyIndex(const QString& name) {
    // The leading :: picks the library's declaration; inside this namespace the plain name means
    // the wrapper.
    auto* function = bound<decltype(::GetKeyIndex)>("GetKeyIndex");
    return function(codepage::toCp932Lenient(name).constData());
}

int32_t GetKey(int32_t pitchClass, QString& name) {
    auto* function = bound<decltype(::GetKey)>("GetKey");
    char buffer[8] = {};  // the library writes 5 bytes
    const int32_t result = function(pitchClass, buffer);
    name = fromLibraryField(buffer, 4);
    return result;
}

int32_t GetChord(int32_t root, const QString& typeName, int32_t form,
                 std::array<int32_t, 4>& frets) {
    auto* function = bound<decltype(::GetChord)>("GetChord");
    return function(root, codepage::toCp932Lenient(typeName).constData(), form, frets.data());
}

int32_t GetFivelinePosTable(const QString& keyName, FivelinePosTable& table) {
    auto* function = bound<decltype(::GetFivelinePosTable)>("GetFivelinePosTable");
    return function(codepage::toCp932Lenient(keyName).constData(), table.front().data());
}

int32_t GetFivelinePosTable2(const QString& keyName, FivelinePosTable& table) {
    auto* function = bound<decltype(::GetFivelinePosTable2)>("GetFivelinePosTable2");
    return function(codepage::toCp932Lenient(keyName).constData(), table.front().data());
}

int32_t EnumChordTable(ChordTableRecord& record, int32_t row) {
    auto* function = bound<decltype(::EnumChordTable)>("EnumChordTable");
    char image[kRecordBytes] = {};
    toLibraryField(record.TypeName, image, kTypeNameBytes);
    // All 11 tones go in, because all 11 are read back below. Tone 10 starts at byte 12 + 10 * 16
    // = 172, just past what the library writes, so it returns as the caller gave it, its name cut
    // to 6 bytes.
    for (int k = 0; k < static_cast<int>(record.ChordTone.size()); ++k) {
        const ChordToneRec& tone = record.ChordTone[static_cast<size_t>(k)];
        putLong(toneAt(image, k) + kQuorimToneSemitonesAt, tone.Tone);
        toLibraryField(tone.ToneName, toneAt(image, k) + kQuorimToneNameAt, kToneNameBytes);
        putLong(toneAt(image, k) + kQuorimToneRequiredAt, tone.Need);
    }
    const int32_t result = function(image, row);
    record.TypeName = fromLibraryField(image, kTypeNameBytes);
    for (int k = 0; k < static_cast<int>(record.ChordTone.size()); ++k) {
        ChordToneRec& tone = record.ChordTone[static_cast<size_t>(k)];
        tone.Tone = getLong(toneAt(image, k) + kQuorimToneSemitonesAt);
        tone.ToneName = fromLibraryField(toneAt(image, k) + kQuorimToneNameAt, kToneNameBytes);
        tone.Need = getLong(toneAt(image, k) + kQuorimToneRequiredAt);
    }
    return result;
}

}  // namespace quorim
