/*
 * Builds a modal about box, and starts the system information program from it on request. The
 * constructor creates the controls without parents, wires the two buttons and hands everything to
 * a grid, which gives the dialog ownership. The information button runs StartSysInfo, which asks
 * GetKeyValue for a full path first and for a folder second, and starts the result only after
 * isStartableProgram has accepted it. The menu command creates a new box for each call and deletes
 * it when exec returns.
 */
#include "mainwindow/about_box.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/messages.h"
#include "mainwindow/settings_menus.h"
#include "platform/accessible_controls.h"
#include "platform/registry.h"
#include "platform/window_services.h"
#include "resources/message_table.h"
#include "windowmodels/window_hooks.h"

namespace {

// The text format is fixed to plain, so a title containing "<" is shown as typed instead of being
// taken for rich text. The label has no parent yet; the caller must put it in a layout.
QLabel* plainLabel(const QString& name, const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleName(text);
    return label;
}

QPixmap iconPicture() {
    QPixmap picture(32, 32);
    // A new QPixmap has undefined contents, so it is filled before the icon is painted. Without a
    // window icon the grey square is the whole picture.
    picture.fill(QColor(192, 192, 192));
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) {
        // The painter lives only in this block: painting must have ended before the pixmap is
        // handed on.
        QPainter painter(&picture);
        icon.paint(&painter, picture.rect());
    }
    return picture;
}

// A program that can be started as it stands: a full path to an executable file. A bare name
// would be looked up in the search path, and a text with arguments is no file.
bool isStartableProgram(const QString& path) {
    const QFileInfo info(path);
    return info.isAbsolute() && info.isFile() && info.isExecutable();
}

}  // namespace

frmAbout::frmAbout(QWidget* parent) : QDialog(parent, kFixedDialogFlags) {
    setObjectName(QStringLiteral("frmAbout"));
    const QString title = resources::applicationTitle();
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報 ") + title);
    setModal(true);

    picIcon_ = new QLabel;
    picIcon_->setObjectName(QStringLiteral("picIcon"));
    picIcon_->setPixmap(iconPicture());
    // Leaves a margin of two pixels on each side of the 32 pixel picture.
    picIcon_->setFixedSize(36, 36);
    picIcon_->setAlignment(Qt::AlignCenter);
    lblTitle_ = plainLabel(QStringLiteral("lblTitle"), title);
    QFont titleFont = lblTitle_->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    lblTitle_->setFont(titleFont);
    lblVersion_ = plainLabel(
        QStringLiteral("lblVersion"),
        QStringLiteral("Version %1.%2.%3").arg(kAppMajor).arg(kAppMinor).arg(kAppRevision));
    lblDescription_ = plainLabel(QStringLiteral("lblDescription"),
                                 title + QStringLiteral("へようこそ！\n") + QStringLiteral("\n") +
                                     title + QStringLiteral("は、ウクレレとギターに対応した\n") +
                                     QStringLiteral("Morvelソフトです。\n"));
    lblDescription_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescription_->setMinimumSize(260, 106);
    auto* line = new QFrame;
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    lblDisclaimer_ = plainLabel(QStringLiteral("lblDisclaimer"), QStringLiteral("警告: ..."));
    lblDisclaimer_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDisclaimer_->setMinimumSize(258, 55);

    cmdOK_ = dialogButton(QStringLiteral("cmdOK"), QStringLiteral("OK"));
    cmdSysInfo_ = dialogButton(QStringLiteral("cmdSysInfo"), QStringLiteral("ｼｽﾃﾑ情報(&S)..."));
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo_, &QPushButton::clicked, this,
            [this] { runGuarded([this] { StartSysInfo(); }); });

    // Constructed with the dialog as parent, the grid makes the dialog the parent of the widgets
    // added below, so they are deleted with it.
    auto* grid = new QGridLayout(this);
    grid->addWidget(picIcon_, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(lblTitle_, 0, 1, 1, 2);
    grid->addWidget(lblVersion_, 1, 1, 1, 2);
    grid->addWidget(lblDescription_, 2, 1, 1, 2);
    grid->addWidget(line, 3, 0, 1, 3);
    // Spans rows 4 and 5 but only columns 0 and 1, which leaves column 2 free for the two buttons.
    grid->addWidget(lblDisclaimer_, 4, 0, 2, 2);
    grid->addWidget(cmdOK_, 4, 2);
    grid->addWidget(cmdSysInfo_, 5, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    // The program's picture beside its name says nothing the name does not.
    HideFromReader(picIcon_);
    cmdOK_->setDefault(true);
    cmdOK_->setFocus();
}

bool frmAbout::GetKeyValue(const QString& keyPath, const QString& valueName, QString& value) {
    const std::optional<QString> read = registry::readValue(keyPath, valueName);
    if (!read) {
        value.clear();
        return false;
    }
    // A string value ends at its first NUL character.
    const qsizetype nul = read->indexOf(QChar(0));
    // "abc", NUL, "def" gives "abc"; a text without a NUL is taken whole, and one that starts with
    // a NUL becomes empty with the result still true.
    value = nul < 0 ? *read : read->left(nul);
    return true;
}

void frmAbout::StartSysInfo() {
    QString path;
    // The folder is looked up only when this value cannot be read. A path that is read but does
    // not start leads to the message, not to the second lookup.
    if (!GetKeyValue(QString::fromLatin1(kSysInfoKey), QStringLiteral("PATH"), path)) {
        QString folder;
        if (GetKeyValue(QString::fromLatin1(kSysInfoFolderKey), QStringLiteral("MSINFO"), folder)) {
            path = QDir(folder).filePath(QStringLiteral("MSINFO32.EXE"));
        }
    }
    // When both lookups fail the path is still empty, which is no file, so the message is shown.
    // The check stands first so that startProgram is never called with a path it rejects.
    if (!isStartableProgram(path) || !frameCommands().startProgram(path)) {
        ShowMsg(QStringLiteral("現時点ではｼｽﾃﾑ情報を使用できません"), QStringLiteral("0"));
    }
}

void mnuHelpAbout_Click() {
    const FocusReturn focusReturn;
    // The QPointer becomes null if the main window destroys the box during exec, and deleting null
    // does nothing. focusReturn is declared earlier and so ends last, after the box is gone.
    QPointer<frmAbout> box = new frmAbout(mainWidget());
    box->exec();
    delete box.data();
}
