// Entering notes with the real palette on a real row window: the palette's buttons are clicked
// with QTest, the row window is made as the editor makes a new row (its background, bar lines
// and the real row drawing), and the store and the row's fret labels are checked.

#include <QAccessible>
#include <QSignalSpy>
#include <functional>
#include <map>

#include "documents/tab_file.h"
#include "palette_row_fixture.h"
#include "render/live_layer.h"
#include "render/row_picture.h"
#include "resources/glyphs.h"
#include "rowwindow/chord_search.h"
#include "rowwindow/piano_keyboard.h"
#include "rowwindow/triplet_options.h"
#include "support/focus_keys.h"
#include "support/reachable_controls.h"
#include "windowmodels/place_note.h"

namespace {

TEST_F(PaletteOnRow, ADottedEighthOnTwoStringsIsAddedShownAndUndone) {
    click("optLen_3");
    fret(2, 5);
    fret(3, 7);
    click("chkFuten");
    click("cmdAdd");

    ASSERT_EQ(measure(0).OnpuCount, 1);
    const OnpuRec& note = measure(0).OnpuData[1];
    EXPECT_EQ(note.Exist[2], 255);
    EXPECT_EQ(note.Exist[3], 255);
    EXPECT_EQ(note.Exist[1] + note.Exist[4] + note.Exist[5] + note.Exist[6], 0);
    EXPECT_EQ(note.Flet[2], 5);
    EXPECT_EQ(note.Flet[3], 7);
    EXPECT_EQ(note.OnpuType[2], kHachibu);
    EXPECT_EQ(note.OnpuTick[3], 18);
    EXPECT_TRUE(note.OnpuAttr & kAttrDottedMask);
    EXPECT_EQ(shownLabels(2), std::vector<QString>{"5"});
    EXPECT_EQ(shownLabels(3), std::vector<QString>{"7"});
    EXPECT_TRUE(shownLabels(1).empty());
    EXPECT_EQ(palette->windowTitle(), QStringLiteral("フレット描画（1小節目）"));

    click("cmdUndo");
    EXPECT_EQ(measure(0).OnpuCount, 0);
    EXPECT_TRUE(shownLabels(2).empty());
    EXPECT_TRUE(shownLabels(3).empty());
}

TEST_F(PaletteOnRow, InsertBeforeAndAfterTheSelectedNote) {
    const struct {
        const char* button;
        int selected;
        std::vector<int> expected;
    } cases[] = {
        {"cmdInsert_0", 1, {9, 1, 2}},
        {"cmdInsert_0", 2, {1, 9, 2}},
        {"cmdInsert_1", 2, {1, 2, 9}},
    };
    for (const auto& c : cases) {
        while (measure(0).OnpuCount > 0) {
            select(0, 1);
            click("cmdClear");
        }
        addQuarter(1);
        addQuarter(2);
        select(0, c.selected);
        fret(1, 9);
        click(c.button);
        EXPECT_EQ(frets(0, 1), c.expected) << c.button << " " << c.selected;
        std::vector<QString> labels;
        for (int f : c.expected) labels.push_back(QString::number(f));
        EXPECT_EQ(shownLabels(1), labels) << c.button << " " << c.selected;
    }
}

// The inserts work from the place of the note selected last, however many notes they insert.
TEST_F(PaletteOnRow, InsertGoesOnFromTheNoteLastSelected) {
    const struct {
        const char* name;
        std::function<void()> steps;
        std::vector<int> expected;
    } cases[] = {
        {"after, after",
         [this] {
             select(0, 2);
             insertFret("cmdInsert_1", 9);
             insertFret("cmdInsert_1", 8);
         },
         {1, 2, 8, 9}},
        {"after, after, from the first note",
         [this] {
             select(0, 1);
             insertFret("cmdInsert_1", 9);
             insertFret("cmdInsert_1", 8);
         },
         {1, 8, 9, 2}},
        {"after, then before",
         [this] {
             select(0, 1);
             insertFret("cmdInsert_1", 9);
             insertFret("cmdInsert_0", 8);
         },
         {8, 1, 9, 2}},
        {"before, before",
         [this] {
             select(0, 1);
             insertFret("cmdInsert_0", 9);
             insertFret("cmdInsert_0", 8);
         },
         {8, 9, 1, 2}},
        {"after a click on the row picture",
         [this] {
             select(0, 1);
             row->show();
             state().ToolMode = kToolSelect;
             const DanPosRec& pos = state().DanPos[0];
             QTest::mouseClick(row, Qt::LeftButton, {},
                               QPoint(PixelOf(pos.SyosetsuPos[2].Left + 300),
                                      PixelOf(pos.AreaTab.Top + pos.IntervalTab / 2)));
             ASSERT_FALSE(palette->cmdUpdate.Enabled);
             insertFret("cmdInsert_1", 9);
         },
         {1, 9, 2}},
        {"the note deleted",
         [this] {
             select(0, 2);
             click("cmdClear");
             insertFret("cmdInsert_1", 9);
         },
         {1}},
        {"the inserted note undone",
         [this] {
             select(0, 1);
             insertFret("cmdInsert_1", 9);
             click("cmdUndo");
             insertFret("cmdInsert_1", 8);
         },
         {1, 2}},
        {"another row current",
         [this] {
             select(0, 1);
             RowWindow* second = dynamic_cast<RowWindow*>(DoFileNew());
             ASSERT_TRUE(second);
             insertFret("cmdInsert_1", 8);
             EXPECT_EQ(state().TabData[1].SyosetsuData[0].OnpuCount, 0);
             row->BringToFront();
             insertFret("cmdInsert_1", 9);
             state().AskSaveFlag = kFalse;
             second->Unload();
             state().AskSaveFlag = kTrue;
         },
         {1, 9, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        while (measure(0).OnpuCount > 0) {
            select(0, 1);
            click("cmdClear");
        }
        addQuarter(1);
        addQuarter(2);
        c.steps();
        EXPECT_EQ(frets(0, 1), c.expected);
        std::vector<QString> labels;
        for (int f : c.expected) labels.push_back(QString::number(f));
        EXPECT_EQ(shownLabels(1), labels);
    }
    for (const ShownMessage& m : box.shown) ADD_FAILURE() << m.text.toStdString();
}

// 追加 keeps the end of the measure it adds to as the palette's last place, whichever measure
// that is.
TEST_F(PaletteOnRow, AddKeepsTheEndOfItsMeasureAsTheLastPlace) {
    for (int m : {0, 2, 3}) {
        SCOPED_TRACE(m);
        state().SyosetsuIndex = static_cast<int16_t>(m);
        page(0);
        click("cmdClear");
        fret(1, 3 + m);
        click("cmdAdd");
        ASSERT_EQ(measure(m).OnpuCount, 1);
        const PosRect& end = state().DanPos[0].SyosetsuPos[m + 1];
        EXPECT_EQ(palette->BeforeX.Caption.toDouble(), end.Left);
        EXPECT_EQ(palette->BeforeY.Caption.toDouble(), end.Top);
    }
}

TEST_F(PaletteOnRow, UpdateAndClearTheSelectedNote) {
    const struct {
        const char* name;
        std::function<void()> change;
        const char* button;
        std::vector<int> expected;
    } cases[] = {
        {"new fret", [this] { fret(1, 7); }, "cmdUpdate", {1, 7, 3}},
        {"dotted at once", [this] { click("chkFuten"); }, nullptr, {1, 2, 3}},
        {"clear deletes", [] {}, "cmdClear", {1, 3}},
    };
    for (const auto& c : cases) {
        while (measure(0).OnpuCount > 0) {
            select(0, 1);
            click("cmdClear");
        }
        for (int f : {1, 2, 3}) addQuarter(f);
        select(0, 2);
        c.change();
        if (c.button) click(c.button);
        EXPECT_EQ(frets(0, 1), c.expected) << c.name;
    }
    EXPECT_EQ(measure(0).OnpuCount, 2);
    EXPECT_EQ(measure(0).OnpuData[2].OnpuNo, 2);
}

// An edit writes the row's recovery file once: a command that writes it itself gets no second
// write from the handler guard, one that writes none gets the guard's.
TEST_F(PaletteOnRow, EachEditWritesTheRecoveryFileOnce) {
    const struct {
        const char* name;
        std::function<void()> edit;
    } cases[] = {
        {"update", [this] { select(0, 2); fret(1, 7); click("cmdUpdate"); }},
        {"add", [this] { fret(1, 5); click("cmdAdd"); }},
        {"undo", [this] { click("cmdUndo"); }},
    };
    for (int f : {1, 2, 3}) addQuarter(f);
    for (const auto& c : cases) {
        const DanRec before = state().TabData[0];
        const int writes = main.count("SaveRecoveryTabFile");
        c.edit();
        EXPECT_FALSE(state().TabData[0] == before) << c.name;
        EXPECT_EQ(main.count("SaveRecoveryTabFile") - writes, 1) << c.name;
    }
}

TEST_F(PaletteOnRow, RestsAreAddedUpdatedAndDeletedOnTheRestsPage) {
    fret(1, 0);  // the palette holds something only with a fret or the tie box
    page(1);
    click("optKyufu_0");  // quarter rest
    click("cmdAdd");
    ASSERT_EQ(measure(0).OnpuCount, 1);
    EXPECT_EQ(measure(0).OnpuData[1].OnpuType[1], kShibuKyufu);
    int rests = 0;
    row->picKyufu.forEach([&](int i, PictureControl& p) { rests += i >= 1 && p.Visible; });
    EXPECT_EQ(rests, 1);

    select(0, 1);
    EXPECT_EQ(palette->tabOnpu.Tab, 1);
    click("optKyufu_3");  // half rest
    click("cmdUpdate_kyf");
    EXPECT_EQ(measure(0).OnpuData[1].OnpuType[1], kNibuKyufu);
    EXPECT_EQ(measure(0).OnpuData[1].OnpuTick[1], 48);

    select(0, 1);
    click("cmdDelete_kyf");
    EXPECT_EQ(measure(0).OnpuCount, 0);
}

// A rest from the rests page, which offers no dot, is undotted whatever the note before it
// left in the buffer or the rest it replaces held: counted, drawn and read back the same.
TEST_F(PaletteOnRow, RestsAfterADottedNoteAreCountedDrawnAndReopenedUndotted) {
    page(0);
    click("optLen_2");  // quarter
    fret(2, 5);
    click("chkFuten");
    click("cmdAdd");
    page(1);
    click("optKyufu_0");  // quarter rest, added
    click("cmdAdd");
    select(0, 1);  // the dotted note loads the buffer again
    page(1);
    click("optKyufu_1");  // eighth rest, inserted after it
    click("cmdInsert_1");
    ASSERT_EQ(measure(0).OnpuCount, 3);
    // A dotted rest as a file holds it, replaced on the rests page.
    measure(0).OnpuData[3].OnpuAttr |= kAttrDottedMask;
    measure(0).OnpuData[3].OnpuTick[1] = 36;
    select(0, 3);
    click("optKyufu_3");  // half rest
    click("cmdUpdate_kyf");

    struct Rest {
        int slot;
        int picture;  // the row's rest picture, in order of the rests
        uint8_t code;
        int ticks;
    };
    const Rest rests[] = {{2, 1, kHachibuKyufu, 12}, {3, 2, kNibuKyufu, 48}};
    ASSERT_TRUE(measure(0).OnpuData[1].OnpuAttr & kAttrDottedMask);
    for (const Rest& r : rests) {
        const OnpuRec& rest = measure(0).OnpuData[r.slot];
        ASSERT_TRUE(IsKyufu(rest)) << r.slot;
        EXPECT_EQ(rest.OnpuType[1], r.code) << r.slot;
        EXPECT_EQ(rest.OnpuAttr & kAttrDottedMask, 0) << r.slot;
        EXPECT_EQ(rest.OnpuTick[1], r.ticks) << r.slot;
        EXPECT_EQ(OnpuLengthTicks(rest), r.ticks) << r.slot;
        EXPECT_EQ(row->picKyufu[r.picture].Picture, RestGlyph(*row, r.code, 0).Picture) << r.slot;
    }

    const QString path = folder.filePath(QStringLiteral("rests.tab"));
    ASSERT_TRUE(WriteTabFile(path));
    RowWindow* reopened = dynamic_cast<RowWindow*>(DoFileNew());
    ASSERT_TRUE(reopened);
    ASSERT_TRUE(OpenTabFile(kFalse, path));
    const SyosetsuRec& back = state().TabData[state().DanIndex].SyosetsuData[0];
    ASSERT_EQ(back.OnpuCount, 3);
    for (const Rest& r : rests) {
        const OnpuRec& was = measure(0).OnpuData[r.slot];
        const OnpuRec& now = back.OnpuData[r.slot];
        EXPECT_EQ(now.OnpuType[1], was.OnpuType[1]) << r.slot;
        EXPECT_EQ(now.OnpuAttr, was.OnpuAttr) << r.slot;
        EXPECT_EQ(now.OnpuTick[1], was.OnpuTick[1]) << r.slot;
        EXPECT_EQ(reopened->picKyufu[r.picture].Picture, row->picKyufu[r.picture].Picture)
            << r.slot;
    }
    reopened->Unload();
}

// The items of the saved note record of note n of measure m of the current row.
QList<QByteArray> savedRecord(int m, int n) {
    for (const QByteArray& line : TabFileBytes().split('\n')) {
        const QList<QByteArray> items = line.trimmed().split(',');
        if (items.size() > 10 && items[0] == QByteArray::number(m) &&
            items[3] == QByteArray::number(n)) {
            return items;
        }
    }
    return {};
}
// Items of string s (1..6) in a note record: sounds, fret, staff pitch, line and sign.
QList<int> stringItems(const QList<QByteArray>& record, int s) {
    QList<int> out;
    for (int i = 0; i < 5; ++i) out << record.value(10 + 8 * (s - 1) + i).toInt();
    return out;
}

// A rest marks string 1 and silences strings 2 to 4; strings 5 and 6 keep the marks of the
// note built before it, and the rest's update writes only the rest's own fields.
TEST_F(PaletteOnRow, ARestSavesTheMarksOfStringsFiveAndSixAsTheBufferHeldThem) {
    page(0);
    fret(2, 1);
    fret(5, 3);
    fret(6, 3);
    click("cmdAdd");
    page(1);
    click("optKyufu_0");  // quarter rest
    click("cmdAdd");
    ASSERT_EQ(measure(0).OnpuCount, 2);
    QList<QByteArray> rest = savedRecord(0, 2);
    ASSERT_FALSE(rest.isEmpty());
    EXPECT_EQ(rest[10 + 7].toInt(), kShibuKyufu);
    EXPECT_EQ(stringItems(rest, 1).mid(0, 2), (QList<int>{255, 1}));
    for (int s = 2; s <= 4; ++s) EXPECT_EQ(stringItems(rest, s)[0], 0) << s;
    EXPECT_EQ(stringItems(rest, 5).mid(0, 2), (QList<int>{255, 3}));
    EXPECT_EQ(stringItems(rest, 6).mid(0, 2), (QList<int>{255, 3}));

    // As a file may hold it: string 5 silent, string 6 at fret 9, string 2 marked.
    OnpuRec& stored = measure(0).OnpuData[2];
    stored.Exist[5] = 0;
    stored.Flet[6] = 9;
    stored.Exist[2] = 255;
    select(0, 2);
    click("optKyufu_3");  // half rest
    click("cmdUpdate_kyf");
    rest = savedRecord(0, 2);
    EXPECT_EQ(rest[10 + 7].toInt(), kNibuKyufu);
    EXPECT_EQ(stringItems(rest, 2)[0], 0);
    EXPECT_EQ(stringItems(rest, 5).mid(0, 2), (QList<int>{0, 3}));
    EXPECT_EQ(stringItems(rest, 6).mid(0, 2), (QList<int>{255, 9}));
}

// A staff drawing works out the staff position of the strings that sound and clears those of
// silent strings and of rests, which the next run's key cache would clear: the saved records
// depend only on what sounds.
TEST_F(PaletteOnRow, AStaffDrawingClearsTheStaffItemsOfSilentStringsAndRests) {
    page(0);
    fret(2, 1);
    click("cmdAdd");
    page(1);
    click("optKyufu_0");
    click("cmdAdd");
    ASSERT_EQ(measure(0).OnpuCount, 2);
    for (int n : {1, 2}) {
        OnpuRec& note = measure(0).OnpuData[n];
        note.Pitch5Sen[3] = 12;
        note.Line5Sen[3] = 4;
        note.Sign5Sen[3] = 0x40;
        note.Pitch5Sen[1] = n == 2 ? 20 : note.Pitch5Sen[1];
    }
    main.mnuViewDrawNote.Checked = true;
    main.SyncRowLayout();
    drawing.ReDrawTAB(RedrawScope::WholeRow);
    const QList<QByteArray> note = savedRecord(0, 1);
    const QList<QByteArray> rest = savedRecord(0, 2);
    EXPECT_EQ(stringItems(note, 3), (QList<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(stringItems(rest, 3), (QList<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(stringItems(rest, 1), (QList<int>{255, 1, 0, 0, 0}));
    // The sounding string has its position worked out.
    EXPECT_NE(stringItems(note, 2)[2], 0);
}

// The picture rows of a rest button that hold ink: the line is the widest of them.
struct RestPicture {
    int line = -1;
    std::vector<int> block;  // the other inked rows
};
RestPicture restPicture(const QToolButton& button) {
    const QImage image = button.icon().pixmap(button.iconSize()).toImage();
    std::vector<int> ink(image.height(), 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            ink[y] += qAlpha(p) > 128 && qGray(p) < 128;
        }
    }
    RestPicture picture;
    picture.line = static_cast<int>(std::max_element(ink.begin(), ink.end()) - ink.begin());
    for (int y = 0; y < image.height(); ++y) {
        if (ink[y] > 0 && y != picture.line) picture.block.push_back(y);
    }
    return picture;
}

TEST_F(PaletteOnRow, TheHalfRestSitsOnItsLineAndTheWholeRestHangsBelowIt) {
    const auto* half = palette->findChild<QToolButton*>("optKyufu_3");
    const auto* whole = palette->findChild<QToolButton*>("optKyufu_4");
    ASSERT_TRUE(half && whole);
    const RestPicture sits = restPicture(*half);
    const RestPicture hangs = restPicture(*whole);
    ASSERT_FALSE(sits.block.empty());
    ASSERT_FALSE(hangs.block.empty());
    for (int y : sits.block) EXPECT_LT(y, sits.line);
    for (int y : hangs.block) EXPECT_GT(y, hangs.line);
}

// The half and whole rest options, on their buttons and in the preview, each show their own
// rest's glyph.
TEST_F(PaletteOnRow, TheHalfAndWholeRestOptionsShowTheirOwnRestsGlyphs) {
    using glyphs::GlyphId;
    page(1);
    const std::pair<const char*, GlyphId> options[] = {{"optKyufu_3", GlyphId::pic2Kyufu},
                                                       {"optKyufu_4", GlyphId::pic1Kyufu}};
    std::vector<QImage> previews;
    for (const auto& [name, id] : options) {
        const QImage glyph = glyphs::glyphImage(id).convertToFormat(QImage::Format_ARGB32);
        const auto* button = palette->findChild<QToolButton*>(name);
        ASSERT_TRUE(button) << name;
        EXPECT_EQ(
            button->icon().pixmap(glyph.size()).toImage().convertToFormat(QImage::Format_ARGB32),
            glyph)
            << name;
        click(name);
        std::vector<const QLabel*> shown;
        for (const QLabel* label : palette->findChildren<QLabel*>()) {
            if (label->objectName().endsWith(QStringLiteral("Kyufu")) && !label->isHidden()) {
                shown.push_back(label);
            }
        }
        ASSERT_EQ(shown.size(), 1u) << name;
        previews.push_back(shown[0]->pixmap().toImage().convertToFormat(QImage::Format_ARGB32));
        EXPECT_EQ(previews.back(), glyph) << name;
    }
    EXPECT_NE(previews[0], previews[1]);
}

TEST_F(PaletteOnRow, SelectingSwitchingRowsAndBackChangesNoNote) {
    click("optLen_3");
    fret(2, 5);
    click("cmdAdd");
    const DanRec before = state().TabData[0];
    select(0, 1);
    RowWindow* second = dynamic_cast<RowWindow*>(DoFileNew());
    ASSERT_TRUE(second);
    EXPECT_EQ(state().DanIndex, 1);
    row->BringToFront();
    EXPECT_EQ(state().DanIndex, 0);
    click("chkFuten");
    click("cmdUpdate");
    EXPECT_EQ(state().TabData[0], before);
    second->Unload();
}

TEST_F(PaletteOnRow, UndoWithoutACopyChangesNothing) {
    addQuarter(4);
    // The second row holds a note read from a file: no copy has been taken in it.
    RowWindow* second = dynamic_cast<RowWindow*>(DoFileNew());
    ASSERT_TRUE(second);
    OnpuRec read;
    read.Exist[1] = 255;
    read.Flet[1] = 3;
    read.OnpuType[1] = kShibu;
    read.OnpuTick[1] = 24;
    read.OnpuNo = 1;
    state().TabData[1].SyosetsuData[0].OnpuCount = 1;
    state().TabData[1].SyosetsuData[0].OnpuData[1] = read;
    const DanRec before = state().TabData[1];
    click("cmdUndo");
    EXPECT_EQ(state().TabData[1], before);
    second->Unload();
}

// The ways a person can choose a fret box; each must act as one left click.
enum class Use { Mouse, Space, Return, Enter, ToggleAction, PressAction };
void PrintTo(Use use, std::ostream* os) {
    static constexpr const char* kNames[] = {"Mouse", "Space",        "Return",
                                             "Enter", "ToggleAction", "PressAction"};
    *os << kNames[static_cast<int>(use)];
}

class FretBoxUse : public PaletteOnRow, public ::testing::WithParamInterface<Use> {
protected:
    void use(QAbstractButton* box) {
        switch (GetParam()) {
            case Use::Mouse:
                QTest::mouseClick(box, Qt::LeftButton);
                break;
            case Use::Space:
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Space);
                break;
            case Use::Return:
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Return);
                break;
            case Use::Enter:
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
                break;
            case Use::ToggleAction:
            case Use::PressAction: {
                QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
                ASSERT_TRUE(face && face->actionInterface());
                face->actionInterface()->doAction(GetParam() == Use::ToggleAction
                                                      ? QAccessibleActionInterface::toggleAction()
                                                      : QAccessibleActionInterface::pressAction());
                break;
            }
        }
    }
};

TEST_P(FretBoxUse, ChoosesTheFretOnceAsALeftPressDoes) {
    auto* box = palette->findChild<QToolButton*>(QStringLiteral("optFlet2_6"));  // fret 5
    ASSERT_TRUE(box);
    QSignalSpy handled(box, &QAbstractButton::clicked);
    use(box);
    EXPECT_EQ(handled.count(), 1);
    const OnpuRec& buffer = state().NowOnpu;
    EXPECT_EQ(buffer.Exist[2], 255);
    EXPECT_EQ(buffer.Flet[2], 5);
    EXPECT_TRUE(palette->optFlet[2][6].Value);
    EXPECT_FALSE(palette->optFlet[2][0].Value);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(palette->labPos[1].Caption, "5");

    // Used again, the chosen box stays chosen and the buffer is built once more from the rows.
    state().NowOnpu.Exist[2] = 0;
    use(box);
    EXPECT_EQ(handled.count(), 2);
    EXPECT_TRUE(palette->optFlet[2][6].Value);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(state().NowOnpu.Exist[2], 255);
    EXPECT_EQ(state().NowOnpu.Flet[2], 5);
}

INSTANTIATE_TEST_SUITE_P(Uses, FretBoxUse,
                         ::testing::Values(Use::Mouse, Use::Space, Use::Return, Use::Enter,
                                           Use::ToggleAction, Use::PressAction),
                         [](const auto& info) { return testing::PrintToString(info.param); });

TEST_F(PaletteOnRow, TheToggleActionTicksTheNoteBoxesAndChoosesTheNoteValue) {
    const auto toggle = [this](const char* name) {
        auto* w = palette->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(w) << name;
        QAccessible::queryAccessibleInterface(w)->actionInterface()->doAction(
            QAccessibleActionInterface::toggleAction());
    };
    toggle("chkFuten");
    EXPECT_EQ(palette->chkFuten.Value, 1);
    toggle("optLen_3");
    EXPECT_EQ(state().NowRhythm, kHachibu);
    EXPECT_EQ(palette->chkFuten.Value, 0);  // a new value clears the dot
}

TEST_F(PaletteOnRow, ThePaletteAndItsAidsAreNamedAndOnTheKeyboard) {
    click("optLen_5");  // the triplet options
    page(2);
    click("cmdPiano");
    ShowChordSearch(*palette);  // its button serves four strings only
    const std::pair<const char*, QWidget*> windows[] = {{"palette", palette},
                                                        {"triplets", TripletOptionsInstance()},
                                                        {"chord search", ChordSearchInstance()},
                                                        {"piano", PianoKeyboardInstance()}};
    for (const auto& [name, window] : windows) {
        ASSERT_TRUE(window) << name;
        const QStringList faults = UnreachableControls(window);
        EXPECT_TRUE(faults.isEmpty()) << name << "\n" << faults.join(u'\n').toStdString();
    }
}

TEST_F(PaletteOnRow, APianoKeyUsedFromTheKeyboardChoosesItsFret) {
    page(2);
    click("cmdPiano");
    PianoKeyboardWindow* piano = PianoKeyboardInstance();
    ASSERT_TRUE(piano);
    auto* key = piano->findChild<QAbstractButton*>(QStringLiteral("key_16"));
    ASSERT_TRUE(key);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(key)->text(QAccessible::Name), "E2");
    key->setFocus();
    // Space, Return and the keypad's Enter each press or release the key once.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Space, Qt::NoModifier},
        {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_Enter, Qt::KeypadModifier}};
    int pressed = 0;
    for (const auto& [k, modifiers] : keys) {
        QTest::keyClick(key, k, modifiers);
        pressed = 1 - pressed;
        EXPECT_EQ(key->isChecked(), pressed == 1) << k;
        EXPECT_EQ(piano->key[16].Value, pressed) << k;
        int sounding = 0;
        for (int s = 1; s <= 6; ++s) sounding += state().NowOnpu.Exist[s] == 255;
        EXPECT_EQ(sounding, pressed) << k;
    }
}

// Return and the keypad's Enter act on the note value and the note boxes as Space does: once.
TEST_F(PaletteOnRow, ReturnAndEnterActOnTheNoteValueAndBoxesAsSpaceDoes) {
    const struct {
        const char* control;
        std::function<int()> value;
        int once;
        int twice;
    } cases[] = {
        {"optLen_3", [] { return int{state().NowRhythm}; }, kHachibu, kHachibu},
        {"chkSlar", [this] { return palette->chkSlar.Value; }, 1, 0},
        {"chkFuten", [this] { return palette->chkFuten.Value; }, 1, 0},
        {"chkDownUp", [this] { return palette->chkDownUp.Value; }, 1, 0},
    };
    for (const auto& c : cases) {
        auto* w = palette->findChild<QAbstractButton*>(QString::fromLatin1(c.control));
        ASSERT_TRUE(w) << c.control;
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
        EXPECT_EQ(c.value(), c.once) << c.control;
        QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(c.value(), c.twice) << c.control;
    }
}

// Each string's fret row is one Tab stop, its chosen fret; Left and Right choose the fret beside
// it, as a click does, and stop at the ends of the row.
TEST_F(PaletteOnRow, EachFretRowIsOneTabStopChosenWithTheArrows) {
    palette->TakeFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(palette));
    QWidget* start = QApplication::focusWidget();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->objectName(), "optFlet1_0");

    std::map<QString, int> stopsPerRow;
    int stops = 0;
    for (QWidget* at = start; stops < 200;) {
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
        ASSERT_TRUE(at);
        ++stops;
        if (at == start) break;
        if (at->objectName().startsWith("optFlet")) ++stopsPerRow[at->objectName().left(8)];
    }
    EXPECT_LT(stops, 30);
    ASSERT_EQ(stopsPerRow.size(), 5u);  // strings 2 to 6; the start was string 1
    for (const auto& [rowName, count] : stopsPerRow) EXPECT_EQ(count, 1) << rowName.toStdString();

    auto* silent = palette->findChild<QAbstractButton*>("optFlet2_0");
    silent->setFocus();
    const struct {
        Qt::Key key;
        int option;  // chosen on string 2 afterwards
    } steps[] = {{Qt::Key_Left, 0}, {Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 3},
                 {Qt::Key_Left, 2}};
    for (const auto& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        QApplication::processEvents();
        EXPECT_TRUE(palette->optFlet[2][step.option].Value) << step.option;
        EXPECT_EQ(QApplication::focusWidget()->objectName(),
                  QStringLiteral("optFlet2_%1").arg(step.option));
        EXPECT_EQ(state().NowOnpu.Exist[2], step.option == 0 ? 0 : 255);
        if (step.option > 0) {
            EXPECT_EQ(state().NowOnpu.Flet[2], step.option - 1);
        }
    }
    // Back on the row by Tab, the chosen fret has the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "optFlet2_2");

    auto* last = palette->findChild<QAbstractButton*>("optFlet2_16");
    QTest::mouseClick(last, Qt::LeftButton);
    last->setFocus();
    QTest::keyClick(last, Qt::Key_Right);
    EXPECT_TRUE(palette->optFlet[2][16].Value);
    EXPECT_EQ(QApplication::focusWidget(), last);
}

}  // namespace

namespace {

// One key to the focused control, as a person sends it; the name of the control that has the
// focus afterwards.
QString keyToFocused(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
    QApplication::processEvents();
    QWidget* at = QApplication::focusWidget();
    return at ? at->objectName() : QStringLiteral("(none)");
}

// Left, Right, Home and End choose the fret beside, first or last that can be chosen, passing
// over a disabled one as a person cannot choose it.
TEST_F(PaletteOnRow, TheArrowsHomeAndEndPassOverADisabledFret) {
    for (int i : {0, 3, 16}) palette->optFlet[2][i].Enabled = false;
    palette->syncFromData();
    palette->TakeFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(palette));
    fret(2, 1);  // option 2
    palette->findChild<QWidget*>("optFlet2_2")->setFocus();
    const struct {
        Qt::Key key;
        int option;  // chosen on string 2 and focused afterwards
    } steps[] = {{Qt::Key_Right, 4}, {Qt::Key_Left, 2}, {Qt::Key_End, 15},  {Qt::Key_Home, 1},
                 {Qt::Key_Left, 1},  {Qt::Key_End, 15}, {Qt::Key_Right, 15}};
    for (const auto& step : steps) {
        EXPECT_EQ(keyToFocused(step.key), QStringLiteral("optFlet2_%1").arg(step.option))
            << step.key;
        for (int i = 0; i <= 16; ++i) {
            EXPECT_EQ(palette->optFlet[2][i].Value, i == step.option) << step.key << " " << i;
        }
        EXPECT_EQ(state().NowOnpu.Flet[2], step.option - 1) << step.key;
    }
    // The ends enabled again are chosen.
    palette->optFlet[2][0].Enabled = palette->optFlet[2][16].Enabled = true;
    palette->syncFromData();
    EXPECT_EQ(keyToFocused(Qt::Key_End), QStringLiteral("optFlet2_16"));
    EXPECT_TRUE(palette->optFlet[2][16].Value);
    EXPECT_EQ(keyToFocused(Qt::Key_Home), QStringLiteral("optFlet2_0"));
    EXPECT_TRUE(palette->optFlet[2][0].Value);
    EXPECT_EQ(state().NowOnpu.Exist[2], 0);
}

// Up and Down go to the fret row of the string above or below, on its chosen fret, and choose
// nothing; a row that cannot be used is passed over, and the first and last rows end the way.
TEST_F(PaletteOnRow, UpAndDownMoveBetweenTheFretRows) {
    fret(3, 4);
    fret(6, 2);
    palette->frmLine[3].Enabled = false;  // string 4
    palette->frmLine[4].Visible = false;  // string 5
    palette->syncFromData();
    palette->TakeFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(palette));
    palette->findChild<QWidget*>("optFlet2_0")->setFocus();
    const OnpuRec before = state().NowOnpu;
    const std::pair<Qt::Key, const char*> steps[] = {
        {Qt::Key_Down, "optFlet3_5"}, {Qt::Key_Down, "optFlet6_3"}, {Qt::Key_Down, "optFlet6_3"},
        {Qt::Key_Up, "optFlet3_5"},   {Qt::Key_Up, "optFlet2_0"},   {Qt::Key_Up, "optFlet1_0"},
        {Qt::Key_Up, "optFlet1_0"}};
    for (const auto& [key, focused] : steps) EXPECT_EQ(keyToFocused(key), focused) << key;
    EXPECT_EQ(state().NowOnpu, before);
    EXPECT_TRUE(palette->optFlet[3][5].Value);
    EXPECT_TRUE(palette->optFlet[6][3].Value);
}

// What a screen reader hears: each option group is a group of radio buttons named for what it
// chooses, the option named by its own choice, and read once.
TEST_F(PaletteOnRow, OptionGroupsReadAsNamedGroupsOfRadioButtons) {
    const struct {
        const char* option;
        const char* name;
        const char* group;
        int index;  // in its group
        int count;
    } cases[] = {
        {"optFlet3_6", "5フレット", "３弦", 6, 17},    {"optFlet1_0", "なし", "１弦", 0, 17},
        {"optFlet6_16", "15フレット", "６弦", 16, 17}, {"optEfect3_0", "なし", "３弦のｴﾌｪｸﾄ", 0, 5},
        {"optEfect3_1", "Ho", "３弦のｴﾌｪｸﾄ", 1, 5},    {"optLen_2", "４分音符", "音価", 2, 6},
        {"optKyufu_4", "全休符", "休符", 4, 5}};
    for (const auto& c : cases) {
        auto* w = palette->findChild<QAbstractButton*>(QString::fromLatin1(c.option));
        ASSERT_TRUE(w) << c.option;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        ASSERT_TRUE(face) << c.option;
        EXPECT_EQ(face->role(), QAccessible::RadioButton) << c.option;
        EXPECT_TRUE(face->state().checkable) << c.option;
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(c.name)) << c.option;
        EXPECT_EQ(face->text(QAccessible::Description), QString()) << c.option;
        QAccessibleInterface* group = face->parent();
        ASSERT_TRUE(group) << c.option;
        EXPECT_EQ(group->role(), QAccessible::Grouping) << c.option;
        EXPECT_EQ(group->text(QAccessible::Name), QString::fromUtf8(c.group)) << c.option;
        EXPECT_EQ(group->childCount(), c.count) << c.option;
        EXPECT_EQ(group->indexOfChild(face), c.index) << c.option;
    }
    // The chosen option says so.
    fret(3, 5);
    QAccessibleInterface* chosen =
        QAccessible::queryAccessibleInterface(palette->findChild<QWidget*>("optFlet3_6"));
    EXPECT_TRUE(chosen->state().checked);
}

// The page tabs are named for what they are; the page shown is their value.
TEST_F(PaletteOnRow, ThePageTabsAreNamedForWhatTheyAre) {
    auto* bar = palette->findChild<QTabWidget*>("tabOnpu")->tabBar();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(bar);
    ASSERT_TRUE(face);
    page(1);
    EXPECT_EQ(face->role(), QAccessible::PageTabList);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("ページ"));
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("休符"));
    ASSERT_EQ(face->childCount(), 4);
    QAccessibleInterface* third = face->child(2);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->role(), QAccessible::PageTab);
    EXPECT_EQ(third->text(QAccessible::Name), QStringLiteral("ｵﾌﾟｼｮﾝ"));
    EXPECT_EQ(face->indexOfChild(third), 2);
    EXPECT_FALSE(third->state().selected);
    third->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(palette->tabOnpu.Tab, 2);
    EXPECT_TRUE(third->state().selected);
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("ｵﾌﾟｼｮﾝ"));
    // The page's place as a number, the value assistive technology reads and sets.
    QAccessibleValueInterface* place = face->valueInterface();
    ASSERT_TRUE(place);
    EXPECT_EQ(place->currentValue().toInt(), 3);
    EXPECT_EQ(place->maximumValue().toInt(), 4);
    place->setCurrentValue(4);
    EXPECT_EQ(palette->tabOnpu.Tab, 3);
}

// Tab goes through the palette as it is seen: the fret rows, the fret window below them, the
// page tabs, the page, and the commands at the bottom, each row left to right.
TEST_F(PaletteOnRow, TabFollowsThePaletteTopToBottom) {
    palette->TakeFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(palette));
    const QList<QWidget*> stops = TabStopsFrom(QApplication::focusWidget());
    EXPECT_EQ(ReadingOrderFaults(stops).join(u'\n').toStdString(), "");
    QStringList names;
    for (const QWidget* w : stops) names << w->objectName();
    const auto at = [&names](const char* name) { return names.indexOf(QString::fromLatin1(name)); };
    ASSERT_GE(at("HScroll1"), 0) << names.join(u' ').toStdString();
    EXPECT_TRUE(names.first().startsWith("optFlet1_"));
    EXPECT_LT(at("HScroll1"), at("qt_tabwidget_tabbar"));
    EXPECT_LT(at("qt_tabwidget_tabbar"), at("chkSlar"));
    EXPECT_LT(at("chkSlar"), at("cmdUndo"));
    EXPECT_EQ(names.last(), "cmdInsert_1");
}

// The rest page's buttons stand over クリア and 更新: only what a person sees is shown and read,
// one 削除 and one 更新; the notes page shows クリア and 更新 again.
TEST_F(PaletteOnRow, TheRestPageShowsOnlyTheButtonsOnTop) {
    const auto shownNames = [this] {
        QStringList names;
        for (const char* name : {"cmdClear", "cmdUpdate", "cmdDelete_kyf", "cmdUpdate_kyf"}) {
            auto* button = palette->findChild<QWidget*>(QString::fromLatin1(name));
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
            EXPECT_EQ(face->state().invisible, !button->isVisible()) << name;
            if (button->isVisible()) names << face->text(QAccessible::Name);
        }
        return names.join(u' ');
    };
    palette->show();
    page(1);
    palette->syncFromData();
    EXPECT_EQ(shownNames(), QStringLiteral("削除 更新"));
    page(0);
    palette->syncFromData();
    EXPECT_EQ(shownNames(), QStringLiteral("クリア 更新"));
}

// A fret row and the effect row of the same string are read apart.
TEST_F(PaletteOnRow, FretRowsAndEffectRowsAreReadApart) {
    for (int k = 0; k < 3; ++k) {
        auto* frets = palette->findChild<QWidget*>(QStringLiteral("optFlet%1_0").arg(k + 1));
        auto* effects = palette->findChild<QWidget*>(QStringLiteral("optEfect%1_0").arg(k + 1));
        ASSERT_TRUE(frets && effects);
        QAccessibleInterface* fretRow = QAccessible::queryAccessibleInterface(frets)->parent();
        QAccessibleInterface* effectRow = QAccessible::queryAccessibleInterface(effects)->parent();
        EXPECT_EQ(fretRow->role(), QAccessible::Grouping);
        EXPECT_EQ(effectRow->role(), QAccessible::Grouping);
        EXPECT_EQ(fretRow->text(QAccessible::Name), palette->labLine[k].Caption);
        EXPECT_NE(effectRow->text(QAccessible::Name), fretRow->text(QAccessible::Name));
        EXPECT_TRUE(effectRow->text(QAccessible::Name).startsWith(palette->labLine2[k].Caption));
    }
}

}  // namespace
