/*
 * Builds three context menus on demand and keeps them for reuse, each owned by the current main
 * widget. Every item is found again by its object name, and choosing one goes through a shared
 * wrapper that runs the command guarded and then refreshes the current row and the main window.
 * Check marks and visibility are copied from the program's data just before a menu is shown, so
 * the actions themselves hold no state worth reading at other times.
 */
#include "rowwindow/popup_menus.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPointer>
#include <exception>
#include <functional>
#include <vector>

#include "core/messages.h"
#include "core/score_store.h"
#include "platform/window_services.h"
#include "rowwindow/guarded_handler.h"
#include "rowwindow/row_window.h"
#include "rowwindow/tool_pointers.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/popup_commands.h"

namespace {

// Indexed by menu number, so slot 0 stays null. A slot turns null by itself when its menu is
// destroyed along with the main widget.
QPointer<QMenu> menus[4];

// A menu command: an exception is shown; the windows show their data again afterwards.
void run(const std::function<void()>& command) {
    // The refresh stands after the guarded call, so a command that failed halfway still gets its
    // partial changes shown.
    RunGuardedHandler(command);
    if (auto* row = dynamic_cast<RowWindow*>(CurDanForm())) row->update();
    if (frmMain* main = frmMainInstance()) main->SyncControls();
}

// The name is the key for later findChild lookups and must be unique within its menu. With the
// menu as the connection's context, the stored command goes when the menu does.
QAction* item(QMenu* menu, const QString& name, const QString& caption,
              std::function<void()> command) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setProperty("accessibleName", caption);
    QObject::connect(a, &QAction::triggered, menu, [command] { run(command); });
    return a;
}

// The menu and the action that opens it share one name; a lookup tells them apart by type, QMenu
// or QAction.
QMenu* submenu(QMenu* menu, const QString& name, const QString& caption) {
    QMenu* sub = menu->addMenu(caption);
    sub->setObjectName(name);
    sub->menuAction()->setObjectName(name);
    sub->menuAction()->setProperty("accessibleName", caption);
    return sub;
}

QMenu* newMenu(const QString& name, const QString& caption) {
    auto* menu = new QMenu(caption, mainWidget());
    menu->setObjectName(name);
    menu->setAccessibleName(caption);
    return menu;
}

QMenu* buildRowMenu() {
    QMenu* menu = newMenu(QStringLiteral("menuPopUp1"), QStringLiteral("ポップアップ1"));
    const QString hanon[] = {QString(), QStringLiteral("#"), QStringLiteral("♭")};
    for (int i = 0; i <= 2; ++i) {
        QAction* a = item(menu, QStringLiteral("menuHanon(%1)").arg(i), hanon[i],
                          [i] { menuHanon_Click(i); });
        // Qt toggles a checkable action before it reports the trigger, and no action group keeps
        // the three exclusive. menuHanon_Click therefore sets all the checks again through
        // syncItems.
        a->setCheckable(true);
        a->setVisible(false);
    }
    item(menu, QStringLiteral("menuPupCopy"), QStringLiteral("ｺﾋﾟｰ(&C)"), [] {
        // The row window gets the first chance at the copy; the plain handler runs only when
        // runCommand returns false.
        if (!RowWindow::runCommand(QStringLiteral("mnuEditCopy"))) mnuEditCopy_Click();
    });
    QMenu* deletes = submenu(menu, QStringLiteral("menuPupDeleteSyousetsu_Item"),
                             QStringLiteral("小節の内容を削除する..."));
    const char* captions[] = {"１小節目を削除する", "２小節目を削除する", "３小節目を削除する",
                              "４小節目を削除する", "５小節目を削除する", "６小節目を削除する",
                              "７小節目を削除する", "８小節目を削除する"};
    for (int i = 0; i <= 7; ++i) {
        item(deletes, QStringLiteral("menuPupDeleteSyousetsu(%1)").arg(i),
             QString::fromUtf8(captions[i]), [i] { menuPupDeleteSyousetsu_Click(i); });
    }
    item(menu, QStringLiteral("menuPupRfresh"), QStringLiteral("最新の情報に更新(&R)"), [] {
        if (frmMain* main = frmMainInstance()) main->mnuViewRefresh_Click();
    });
    return menu;
}

QMenu* buildNoteMenu() {
    QMenu* menu = newMenu(QStringLiteral("menuPopUp2"), QStringLiteral("ポップアップ2"));
    QMenu* rhythm = submenu(menu, QStringLiteral("menuPupRhythm_Item"), QStringLiteral("リズム"));
    const char* rhythms[] = {"全音符",     "２分音符", "４分音符",  "８分音符",
                             "１６分音符", "３連符",   "２拍３連符"};
    for (int i = 0; i <= 6; ++i) {
        item(rhythm, QStringLiteral("menuPupRhythm(%1)").arg(i), QString::fromUtf8(rhythms[i]),
             [i] { menuPupRhythm_Click(i); });
    }
    QMenu* frets = submenu(menu, QStringLiteral("menuPupFlet_Item"), QStringLiteral("フレット"));
    for (int i = 0; i <= 23; ++i) {
        // Captions run one behind the index: item 1 reads "0" and item 23 reads "22". The handler
        // receives the index, not the caption's number.
        const QString caption = i == 0 ? QStringLiteral("開放") : QString::number(i - 1);
        QAction* a = item(frets, QStringLiteral("menuPupFletNo(%1)").arg(i), caption,
                          [i] { menuPupFletNo_Click(i); });
        if (i == 0) a->setVisible(false);
    }
    struct Entry {
        const char* name;
        const char* caption;
        void (*command)();
    };
    const Entry entries[] = {
        {"menuPupNoteAugu", "半音上げる", menuPupNoteAugu_Click},
        {"menuPupNoteFlat", "半音下げる", menuPupNoteFlat_Click},
        {"menuPupNoteAttr", "♭⇔#", menuPupNoteAttr_Click},
        {"menuPupNoteFuten", "付点", menuPupNoteFuten_Click},
        {"menuPupNoteSlar", "スラー", menuPupNoteSlar_Click},
        {"menuPupNoteSlar2", "スラー(H on,P off)", menuPupNoteSlar2_Click},
        {"menuPupNoteFubi", "符尾は↑⇔符尾は↓", menuPupNoteFubi_Click},
        {"menuPupNoteFubiRenketsu", "符尾の連結", menuPupNoteFubiRenketsu_Click},
        {"menuPupNoteChgKyufu", "休符に変更する", menuPupNoteChgKyufu_Click},
        {"menuPupFlet_Clear", "クリアー", menuPupFlet_Clear_Click},
        {"menuPupNoteCopy", "音符コピー", menuPupNoteCopy_Click},
        {"menuPupNotePaste", "音符ペースト", menuPupNotePaste_Click},
    };
    for (const Entry& e : entries) {
        // Names are plain ASCII, while the captions hold Japanese text and need the UTF-8
        // conversion.
        item(menu, QString::fromLatin1(e.name), QString::fromUtf8(e.caption), e.command);
    }
    return menu;
}

QMenu* buildMarkMenu() {
    QMenu* menu = newMenu(QStringLiteral("menuPopUp3"), QStringLiteral("ポップアップ3"));
    item(menu, QStringLiteral("menuPupRepDel"), QStringLiteral("削除(&D)"),
         [] { menuPupRepDel_Click(); });
    return menu;
}

// The items follow their plain data: the measure items the row's measures, the accidental
// mode its check.
void syncItems() {
    // Reads the slot directly instead of calling PopUpMenu, so a mode change before the first use
    // builds no menu. With HanonMode 2 only item 1 is checked; a value outside 1 to 3 leaves all
    // three unchecked.
    if (QMenu* row = menus[1]) {
        for (int i = 0; i <= 2; ++i) {
            if (auto* a = row->findChild<QAction*>(QStringLiteral("menuHanon(%1)").arg(i)))
                a->setChecked(state().HanonMode == i + 1);
        }
        if (frmMain* main = frmMainInstance()) {
            for (int i = 0; i <= 7; ++i) {
                const QString name = QStringLiteral("menuPupDeleteSyousetsu(%1)").arg(i);
                // findChild searches recursively, which is how it reaches these items inside the
                // delete submenu.
                if (auto* a = row->findChild<QAction*>(name))
                    a->setVisible(main->menuPupDeleteSyousetsu[i].Visible);
            }
        }
    }
}

}  // namespace

QMenu* PopUpMenu(int n) {
    if (n < 1 || n > 3) return nullptr;
    // A menu whose parent is no longer the current main widget is deleted and built anew, so
    // pointers from earlier calls must not be kept across such a change.
    if (!menus[n] || menus[n]->parent() != mainWidget()) {
        delete menus[n];
        menus[n] = n == 1 ? buildRowMenu() : n == 2 ? buildNoteMenu() : buildMarkMenu();
    }
    return menus[n];
}

void ShowPopUpMenu(int n, const QPoint& globalPos) {
    QMenu* menu = PopUpMenu(n);
    if (!menu) return;
    // Must come before popup, which returns without waiting for a choice.
    syncItems();
    menu->popup(globalPos);
}

QAction* PopUpAction(const QString& name) {
    for (int n = 1; n <= 3; ++n) {
        // The search builds menus that do not exist yet, and the result is not null because n
        // stays within 1 to 3. Checks and visibility are not synchronised here.
        if (auto* a = PopUpMenu(n)->findChild<QAction*>(name)) return a;
    }
    return nullptr;
}

void menuHanon_Click(int index) {
    if (index < 0 || index > 2) return;
    ScoreState& s = state();
    s.HanonMode = static_cast<int16_t>(index + 1);
    // Needed here as well as on showing, since the mode can be set by a direct call while the menu
    // already exists.
    syncItems();
    // The staff-note tool in use shows the new mode's pointer at once.
    if (s.ToolMode == kTool5Sen) {
        const QCursor pointer = NoteEntryPointer(s.HanonMode);
        SetApplicationPointer(&pointer);
    }
}
