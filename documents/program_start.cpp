#include "documents/program_start.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStringDecoder>
#include <QSysInfo>
#include <QUrl>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "core/messages.h"
#include "core/program_state.h"
#include "core/score_store.h"
#include "core/twips.h"
#include "core/vb_math.h"
#include "documents/own_component.h"
#include "documents/project_file.h"
#include "documents/recovery.h"
#include "documents/settings_file.h"
#include "platform/checked_file.h"
#include "platform/codepage.h"
#include "platform/component.h"
#include "platform/own_files.h"
#include "platform/parlex_api.h"
#include "platform/user_config.h"
#include "resources/message_table.h"
#include "windowmodels/frm_main.h"

namespace {

// A line break inside the composed start messages.
const QString kBreak = QStringLiteral("\n\r");
const QString kLockFileName = QStringLiteral("Morvel.lock");

// Held from the start to the end of the program: one copy per working folder.
std::unique_ptr<QLockFile> programLock;

// True when the lock was left by a copy on this machine whose process has ended. The lock
// library takes over such a lock only after writing a lock of its own for the takeover, which a
// full disk refuses: a copy killed there would keep every later start out.
bool HolderHasEnded(const QLockFile& lock) {
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application) || pid <= 0) return false;
    return host == QSysInfo::machineHostName() && ::kill(static_cast<pid_t>(pid), 0) != 0 &&
           errno == ESRCH;
}

// Why no lock can be made in the working folder, as the system would say it, with a line end;
// empty when the folder itself shows no reason. The lock library tells only whether it was a
// matter of permission.
QString LockFailureReason() {
    const QString lineEnd = QStringLiteral("\r\n");
    if (::access(".", W_OK) != 0) return checkedfile::systemReason(errno) + lineEnd;
    struct statvfs disk {};
    if (::statvfs(".", &disk) == 0 && (disk.f_bavail == 0 || disk.f_favail == 0)) {
        return checkedfile::systemReason(ENOSPC) + lineEnd;
    }
    return QString();
}

// False when another running copy holds the working folder or no lock can be made there; the
// program is then to end without touching anything.
bool LockWorkFolder() {
    const QString path = QDir::current().filePath(kLockFileName);
    auto lock = std::make_unique<QLockFile>(path);
    // A lock is stale only when the copy that took it no longer runs.
    lock->setStaleLockTime(0);
    bool locked = lock->tryLock(0);
    if (!locked && lock->error() == QLockFile::LockFailedError && HolderHasEnded(*lock) &&
        QFile::remove(path)) {
        locked = lock->tryLock(0);
    }
    if (!locked && lock->error() == QLockFile::LockFailedError) {
        ShowMsg(
            (QStringLiteral("このフォルダー（%1）では、Morvelがすでに起動しています。") + kBreak +
             QStringLiteral("同じフォルダーで二つ目のMorvelを起動することはできません。"))
                .arg(QDir::currentPath()),
            QStringLiteral("16"));
        return false;
    }
    // Without the lock this copy could not tell its own recovery files and save records from
    // those of another copy running there, and its end or its start would remove them.
    if (!locked) {
        ShowMsg(
            QStringLiteral(
                "このフォルダー（%1）にロックファイル「%2」を作れないため、起動できません。\r\n")
                    .arg(QDir::currentPath(), kLockFileName) +
                LockFailureReason() +
                QStringLiteral("ロックがないと、同じフォルダーで動いているほかのMorvelの"
                               "リカバリーファイルを消してしまうことがあります。\r\n"
                               "何も変更していません。"),
            QStringLiteral("16"));
        return false;
    }
    programLock = std::move(lock);
    return true;
}

// The program's own names in the working folder that are not what they seem (a link, another
// user's, a folder for a file): each refusal names its path.
QStringList refusedOwnNames() {
    const QDir here = QDir::current();
    QStringList refusals;
    const std::pair<QString, ownfiles::Kind> names[] = {
        {QStringLiteral("Morvel.ini"), ownfiles::Kind::File},
        {kLockFileName, ownfiles::Kind::File},
        {QStringLiteral("Recovery"), ownfiles::Kind::Folder},
        {ownfiles::saveRecordFolder(), ownfiles::Kind::Folder},
    };
    for (const auto& [name, kind] : names) {
        const QString refusal = ownfiles::refusal(here.absoluteFilePath(name), kind);
        if (!refusal.isEmpty()) refusals << refusal;
        // What lies beyond a refused folder is not looked at.
        if (!refusal.isEmpty() && kind == ownfiles::Kind::Folder) break;
    }
    return refusals;
}

// Only where userconfig::known(): elsewhere there is no file.
QSettings userSettings() { return QSettings(UserSettingsFile(), QSettings::IniFormat); }

QString settingsKey(const QString& key) { return QStringLiteral("Settings/") + key; }

// The component is the one of the program folder: a registration of another folder's library
// is set back before anything is loaded, and one object is made from the own library and let
// go. A missing own library loads nothing. The start goes on, silent, whatever this gives: the
// component's commands say it when they are used.
void CheckComponent(const QString& programFolder) {
    state().ProgramFolder = programFolder;
    parlex::_clsParlex* object = nullptr;
    if (com::Succeeded(CreateOwnComponent(&object)) && object != nullptr) object->Release();
}

bool isUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    [[maybe_unused]] const QString text = decoder(bytes);
    return !decoder.hasError();
}

// A path as a person would read it: each part that is not UTF-8 as code page 932 text.
QString readablePath(const QByteArray& path) {
    QStringList parts;
    for (const QByteArray& part : path.split('/')) {
        parts << (isUtf8(part) ? QString::fromUtf8(part) : codepage::fromCp932Lenient(part));
    }
    return parts.join(QLatin1Char('/'));
}

QByteArray workFolderBytes() {
    std::unique_ptr<char, decltype(&std::free)> path(::getcwd(nullptr, 0), &std::free);
    return path ? QByteArray(path.get()) : QByteArray();
}

QByteArray programFolderBytes() {
    QByteArray path(4096, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0) return QByteArray();
        if (n < path.size()) {
            path.truncate(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.left(path.lastIndexOf('/'));
}

}  // namespace

QString FolderPathRefusal() {
    const std::pair<QString, QByteArray> folders[] = {
        {QStringLiteral("プログラムのフォルダー"), programFolderBytes()},
        {QStringLiteral("作業フォルダー"), workFolderBytes()},
    };
    QStringList refused;
    for (const auto& [what, path] : folders) {
        if (!isUtf8(path)) refused << QStringLiteral("%1「%2」").arg(what, readablePath(path));
    }
    if (refused.isEmpty()) return QString();
    const QString lineEnd = QStringLiteral("\r\n");
    return QStringLiteral(
               "次のフォルダーの名前にUTF-8でない文字があり、そのパスではファイルを"
               "読むことも書くこともできないため、起動できません"
               "（名前はコードページ 932 として読んだものです）。") +
           lineEnd + refused.join(lineEnd) + lineEnd +
           QStringLiteral(
               "フォルダーの名前を付け直してから起動してください。何も変更していません。");
}

QString GetUserSetting(const QString& key, const QString& defaultValue) {
    if (!userconfig::known()) return defaultValue;
    return userSettings().value(settingsKey(key), defaultValue).toString();
}

bool SaveUserSetting(const QString& key, const QString& value) {
    if (!userconfig::known()) return false;
    QSettings settings = userSettings();
    settings.setValue(settingsKey(key), value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QString UserSettingsFile() { return userconfig::file(QStringLiteral("Morvel.conf")); }

QString UnwritableUserSettings() {
    if (!userconfig::known()) {
        return QStringLiteral(
            "ホームフォルダーが分からない（環境変数 HOME と XDG_CONFIG_HOME "
            "のどちらにも絶対パスがない）"
            "ため、ユーザー設定（ウィンドウの位置、異常終了の印）と演奏部品の登録"
            "を保存できません。");
    }
    return QStringLiteral("ユーザー設定「%1」に書き込めませんでした。")
        .arg(QDir::toNativeSeparators(UserSettingsFile()));
}

int32_t GetUserNumber(const QString& key, int32_t defaultValue) {
    bool ok = false;
    const int32_t value = GetUserSetting(key, QString()).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

namespace {

// The key an earlier version kept the flag under: the folder's path.
QString pathRunFlagKey() {
    const QString folder = state().WorkFolder;
    const QString canonical = QDir(folder).canonicalPath();
    const QString path = canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
    // A key may not hold a folder separator.
    return QStringLiteral("Recovery ") + QString::fromLatin1(QUrl::toPercentEncoding(path));
}

}  // namespace

QString RunFlagKey() {
    // The folder as the disk knows it: every path to it, through links or bind mounts, is one.
    struct stat folder {};
    if (::stat(QFile::encodeName(state().WorkFolder).constData(), &folder) != 0) {
        return pathRunFlagKey();
    }
    return QStringLiteral("Recovery device %1 inode %2")
        .arg(static_cast<qulonglong>(folder.st_dev))
        .arg(static_cast<qulonglong>(folder.st_ino));
}

int16_t ReadRunFlag() {
    const int16_t flag = static_cast<int16_t>(GetUserNumber(RunFlagKey(), 0));
    // A crash of a version that kept the flag by path is still noticed.
    return flag != 0 ? flag : static_cast<int16_t>(GetUserNumber(pathRunFlagKey(), 0));
}

bool WriteRunFlag(int16_t value) {
    if (!userconfig::known()) return false;
    QSettings settings = userSettings();
    settings.setValue(settingsKey(RunFlagKey()), QString::number(value));
    if (pathRunFlagKey() != RunFlagKey()) settings.remove(settingsKey(pathRunFlagKey()));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool CheckSystem(const QString& programFolder) {
    if (!ownfiles::present(QDir::current().filePath(QStringLiteral("Morvel.ini")))) {
        ShowMsg(QStringLiteral("ＩＮＩファイルが存在しません。") + kBreak +
                    QStringLiteral("ショートカットの作業ホルダーを確認してください。"),
                QStringLiteral("16"));
        return false;
    }
    const QStringList refused = refusedOwnNames();
    if (!refused.isEmpty()) {
        ShowMsg(
            QStringLiteral("作業フォルダーの中に、Morvelが自分のファイルやフォルダーに使う名前で、"
                           "使ってはならないものがあります。") +
                kBreak + refused.join(kBreak) + kBreak +
                QStringLiteral("取り除いてから起動してください。何も変更していません。"),
            QStringLiteral("16"));
        return false;
    }
    if (!LockWorkFolder()) return false;
    try {
        CheckComponent(programFolder);
    } catch (const std::exception& e) {
        // Loading a library can fail with what it throws while it starts.
        ShowMsg(QStringLiteral("コンポーネントを確認できませんでした。\r\n%1")
                    .arg(QString::fromLocal8Bit(e.what())));
    }
    ownfiles::makeFolder(QDir::current().absoluteFilePath(QStringLiteral("Recovery")));
    // Saves in progress are recorded in the locked folder, where no other copy reads them.
    checkedfile::setSaveRecordFolder(ownfiles::saveRecordFolder());
    return true;
}

void InitSetei(frmMain& window) {
    ScoreState& s = state();
    s.LineCnt = 3;
    s.NowRhythm = 2;
    s.HanonMode = 1;
    LoadSettei();
    for (int i = 0; i <= 6; ++i) window.mnuSeteiGakki[i].Checked = i == s.GakkiIndex;
    RerekiUpdate(QString());
}

void MDIForm_Load(frmMain& window) {
    window.Left = GetUserNumber(QStringLiteral("MainLeft"), 1000);
    window.Top = GetUserNumber(QStringLiteral("MainTop"), 1000);
    window.Width = GetUserNumber(QStringLiteral("MainWidth"), 6500);
    window.Height = GetUserNumber(QStringLiteral("MainHeight"), 6500);
    InitSetei(window);
    window.ChgMenuEnable(kFalse);
}

void MDIForm_Unload(frmMain& window) {
    if (window.WindowState != 1) {
        SaveUserSetting(QStringLiteral("MainLeft"), QString::number(CLng(window.Left)));
        SaveUserSetting(QStringLiteral("MainTop"), QString::number(CLng(window.Top)));
        SaveUserSetting(QStringLiteral("MainWidth"), QString::number(CLng(window.Width)));
        SaveUserSetting(QStringLiteral("MainHeight"), QString::number(CLng(window.Height)));
    }
    WriteRunFlag(0);
    DelRecoveryFiles();
    ReleaseProgramLock();
}

bool ProgramFolderLocked() { return programLock && programLock->isLocked(); }

void ReleaseProgramLock() {
    // The copies being written are recorded in the folder about to be let go.
    finishPendingWork();
    checkedfile::setSaveRecordFolder(QString());
    programLock.reset();
}

QString SmallFontsAdvice() {
    QString text = resources::messageText(13).value_or(QString()) + kBreak + kBreak;
    for (int id = 14; id <= 17; ++id)
        text += resources::messageText(id).value_or(QString()) + kBreak;
    return text;
}

bool StartProgram(frmMain& window, const QString& programFolder) {
    if (!CheckSystem(programFolder)) return false;
    MDIForm_Load(window);
    window.Show();
    ScoreState& s = state();
    s.SyosetsuCount = 4;
    s.MeterType = 22;
    s.LastFolder = s.WorkFolder;
    CheckRecovery();
    if (TwipsPerPixelX() != 15) {
        ShowMsg(SmallFontsAdvice(), QStringLiteral("0"));
    }
    return true;
}
