// The real palette window over the plain-data palette: the widgets carry the control names and
// captions, clicks run the same handlers as the data, and the window shows the data.

#include "rowwindow/palette_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "../windowmodels/edit_fixture.h"

namespace {

class PaletteWindowTest : public EditFixture {
protected:
    void SetUp() override {
        windows.main.mnuViewDrawNote.Checked = false;
        windows.main.SyncRowLayout();
        InstallPalette();
        EditFixture::SetUp();
        state().NowRhythm = kShibu;
        palette = dynamic_cast<PaletteWindow*>(&loadVxSetFlet());
        ASSERT_TRUE(palette);
        palette->SetVisible(true);
    }
    void TearDown() override {
        setVxSetFletInstance(nullptr);
        delete palette;
    }

    template <typename T>
    T* find(const QString& name) {
        T* widget = palette->findChild<T*>(name);
        EXPECT_TRUE(widget) << name.toStdString();
        return widget;
    }
    void click(const QString& name) {
        QAbstractButton* button = find<QAbstractButton>(name);
        if (button) QTest::mouseClick(button, Qt::LeftButton);
    }

    PaletteWindow* palette = nullptr;
};

TEST_F(PaletteWindowTest, IsAToolWindowShownWithoutActivatingAndNamedAsItsControls) {
    EXPECT_EQ(palette->objectName(), QStringLiteral("frmSetFlet"));
    EXPECT_TRUE(palette->windowFlags() & Qt::Tool);
    EXPECT_TRUE(palette->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(palette->windowTitle(), QStringLiteral("フレット描画（１小節目）"));
    const std::pair<const char*, const char*> captions[] = {
        {"cmdUndo", "戻す(&Z)"}, {"cmdAdd", "同じ小節に追加"}, {"cmdClear", "クリア"},
        {"cmdUpdate", "更新"},   {"cmdInsert_0", "前挿入"},    {"cmdInsert_1", "後挿入"},
        {"cmdChord", "コード"},  {"cmdDelete_kyf", "削除"},    {"cmdUpdate_kyf", "更新"}};
    for (const auto& [name, caption] : captions) {
        auto* button = find<QPushButton>(QString::fromLatin1(name));
        ASSERT_TRUE(button);
        EXPECT_EQ(button->text(), QString::fromUtf8(caption)) << name;
        EXPECT_EQ(button->accessibleName(), QString::fromUtf8(caption)) << name;
    }
    EXPECT_EQ(find<QPushButton>("cmdUndo")->toolTip(), QStringLiteral("元に戻す。"));
    EXPECT_EQ(find<QPushButton>("cmdInsert_1")->toolTip(),
              QStringLiteral("選択した音符の後ろに挿入"));
    EXPECT_EQ(find<QToolButton>("optLen_3")->toolTip(), QStringLiteral("８分音符"));
    EXPECT_EQ(find<QToolButton>("optKyufu_4")->toolTip(), QStringLiteral("全休符"));
    EXPECT_EQ(find<QCheckBox>("chkSlar2")->text(), QStringLiteral("ｽﾗ－"));
    QTabWidget* tabs = find<QTabWidget>("tabOnpu");
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("ｵﾌﾟｼｮﾝ"));
    EXPECT_EQ(find<QToolButton>("optFlet2_6")->text(), QStringLiteral("5"));
    EXPECT_FALSE(find<QPushButton>("cmdUpdate")->isEnabled());
    // Six strings: every row shown, the chord button off.
    EXPECT_TRUE(find<QWidget>("frmLine_5")->isVisible());
    EXPECT_FALSE(find<QPushButton>("cmdChord")->isEnabled());
}

// Counts what a change of a widget sends it: shown, hidden, enabled, restacked, moved, resized,
// retitled, painted.
class ChangeEvents : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::EnabledChange:
            case QEvent::ZOrderChange:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowTitleChange:
            case QEvent::Paint:
                ++count;
                break;
            default:
                break;
        }
        return false;
    }
    int count = 0;
};

// The window syncs after every handler and on a timer: a sync that finds every widget as the
// data says does nothing to them; a changed value still reaches its widget.
TEST_F(PaletteWindowTest, ASyncSetsOnlyWhatChanged) {
    palette->syncFromData();
    QApplication::processEvents();
    ChangeEvents events;
    palette->installEventFilter(&events);
    for (QWidget* w : palette->findChildren<QWidget*>()) w->installEventFilter(&events);
    palette->syncFromData();
    QApplication::processEvents();
    EXPECT_EQ(events.count, 0);

    palette->cmdAdd.Enabled = false;
    palette->optFlet[2][6].Caption = QStringLiteral("17");
    palette->syncFromData();
    QApplication::processEvents();
    EXPECT_FALSE(find<QPushButton>("cmdAdd")->isEnabled());
    EXPECT_EQ(find<QToolButton>("optFlet2_6")->text(), QStringLiteral("17"));
    EXPECT_TRUE(find<QToolButton>("optFlet2_6")->accessibleName().contains(QStringLiteral("17")));
    EXPECT_GT(events.count, 0);

    // The fret and effect boxes of a string are groups named by it, the effects read apart: a
    // renamed string renames the groups.
    palette->labLine[1].Caption = QStringLiteral("Ｘ弦");
    palette->labLine2[1].Caption = QStringLiteral("Ｙ弦");
    palette->syncFromData();
    const auto groupOf = [this](const char* box) {
        return QAccessible::queryAccessibleInterface(find<QToolButton>(box))
            ->parent()
            ->text(QAccessible::Name);
    };
    EXPECT_EQ(groupOf("optFlet2_6"), QStringLiteral("Ｘ弦"));
    EXPECT_EQ(groupOf("optEfect2_1"), QStringLiteral("Ｙ弦のｴﾌｪｸﾄ"));
}

// A sync leaves a widget alone while the data is as the sync last set it, so a check made on the
// widget itself must be followed: the next sync puts back one the data did not take, and a click
// the data took makes that option its row's Tab stop.
TEST_F(PaletteWindowTest, ASyncFollowsWhatWasCheckedOnTheWidget) {
    palette->syncFromData();
    QToolButton* fret = find<QToolButton>("optFlet2_6");
    ASSERT_FALSE(palette->optFlet[2][6].Value);
    fret->setChecked(true);
    palette->syncFromData();
    EXPECT_FALSE(fret->isChecked());

    click("optFlet2_6");
    ASSERT_TRUE(palette->optFlet[2][6].Value);
    palette->syncFromData();
    EXPECT_TRUE(fret->isChecked());
    EXPECT_EQ(fret->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(find<QToolButton>("optFlet2_0")->focusPolicy(), Qt::ClickFocus);
}

// A redraw hides and shows the palette when it may cover the row; asking for the visibility it
// has already does nothing to the window.
TEST_F(PaletteWindowTest, AHideOrShowThatChangesNothingDoesNothing) {
    QApplication::processEvents();
    ChangeEvents events;
    palette->installEventFilter(&events);
    for (QWidget* w : palette->findChildren<QWidget*>()) w->installEventFilter(&events);
    palette->SetVisible(true);
    QApplication::processEvents();
    EXPECT_EQ(events.count, 0);
    palette->SetVisible(false);
    EXPECT_FALSE(palette->isVisible());
    const int hidden = events.count;
    EXPECT_GT(hidden, 0);
    palette->SetVisible(false);
    QApplication::processEvents();
    EXPECT_EQ(events.count, hidden);
    palette->SetVisible(true);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_TRUE(palette->Visible);
}

TEST_F(PaletteWindowTest, ClicksComposeAndAddTheNote) {
    click("optLen_3");
    click("optFlet2_6");
    click("optFlet3_8");
    click("chkFuten");
    EXPECT_EQ(find<QLabel>("labPos_1")->text(), QStringLiteral("5"));
    EXPECT_TRUE(find<QLabel>("labPos_2")->isVisible());
    click("cmdAdd");
    ASSERT_EQ(measure(0).OnpuCount, 1);
    const OnpuRec& note = measure(0).OnpuData[1];
    EXPECT_EQ(note.Flet[2], 5);
    EXPECT_EQ(note.Flet[3], 7);
    EXPECT_EQ(note.OnpuTick[2], 18);
    // The access key of 戻す, with the palette active.
    palette->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(palette));
    QPushButton* add = find<QPushButton>("cmdAdd");
    add->setFocus();
    QTest::keyClick(add, Qt::Key_Z, Qt::AltModifier);
    // An access key presses the button as a click would, after its short animation.
    EXPECT_TRUE(QTest::qWaitFor([this] { return measure(0).OnpuCount == 0; }, 2000));
}

TEST_F(PaletteWindowTest, TheRestsPageCoversClearAndUpdateWithTheRestButtons) {
    QTabWidget* tabs = find<QTabWidget>("tabOnpu");
    ASSERT_TRUE(tabs);
    tabs->setCurrentIndex(1);
    EXPECT_EQ(palette->tabOnpu.Tab, 1);
    EXPECT_TRUE(find<QPushButton>("cmdDelete_kyf")->isVisible());
    EXPECT_FALSE(find<QPushButton>("cmdClear")->isEnabled());
    EXPECT_TRUE(find<QLabel>("pic8Kyufu")->isVisible());
    click("optKyufu_0");
    EXPECT_TRUE(find<QLabel>("pic4Kyufu")->isVisible());
    EXPECT_FALSE(find<QLabel>("pic8Kyufu")->isVisible());
    // With every fret row silent the palette holds nothing to add, on this page too.
    click("cmdAdd");
    EXPECT_EQ(measure(0).OnpuCount, 0);
    tabs->setCurrentIndex(0);
    click("optFlet1_1");
    tabs->setCurrentIndex(1);
    click("cmdAdd");
    ASSERT_EQ(measure(0).OnpuCount, 1);
    EXPECT_EQ(measure(0).OnpuData[1].OnpuType[1], kShibuKyufu);
}

TEST_F(PaletteWindowTest, TheScrollBarRelabelsTheFretsAndDropsTheChoices) {
    click("optFlet1_4");
    QScrollBar* bar = find<QScrollBar>("HScroll1");
    ASSERT_TRUE(bar);
    bar->setValue(3);
    EXPECT_EQ(find<QToolButton>("optFlet1_1")->text(), QStringLiteral("2"));
    EXPECT_EQ(palette->GetPosNo(1), 0);
    EXPECT_TRUE(find<QToolButton>("optFlet1_0")->isChecked());
}

TEST_F(PaletteWindowTest, ThePalettesDragCarriesTextAndAnyTextIsADrop) {
    std::unique_ptr<QMimeData> ours(MakePaletteMimeData());
    EXPECT_EQ(ours->text(), QStringLiteral("aaaa"));
    EXPECT_TRUE(IsPaletteDrag(ours.get()));
    QMimeData text;
    text.setText(QStringLiteral("55"));
    EXPECT_TRUE(IsPaletteDrag(&text));
    QMimeData other;
    other.setData(QStringLiteral("application/octet-stream"), "1");
    EXPECT_FALSE(IsPaletteDrag(&other));
    EXPECT_FALSE(IsPaletteDrag(nullptr));
}

// A message box during which the last row window closes, unloading the palette.
class ClosingMessageBox : public msgbox::MessageBoxService {
public:
    int show(const QString&, int style, const QString&) override {
        unloadVxSetFlet();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        survived = !watched.isNull();
        return msgbox::defaultAnswer(style);
    }
    QPointer<PaletteWindow> watched;
    bool survived = false;
};

TEST_F(PaletteWindowTest, UnloadDuringAHandlerWaitsForTheHandlerToReturn) {
    for (int m = 0; m < 4; ++m) fill(m, {makeNote(kZen, 1)});
    state().SyosetsuIndex = 3;
    ClosingMessageBox closing;
    closing.watched = palette;
    msgbox::setService(&closing);
    click("optFlet1_3");
    click("cmdAdd");  // the last measure is full: the message box closes the row
    msgbox::setService(&box);
    EXPECT_TRUE(closing.survived);
    EXPECT_EQ(measure(3).OnpuCount, 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.watched.isNull());
    palette = nullptr;
}

}  // namespace
