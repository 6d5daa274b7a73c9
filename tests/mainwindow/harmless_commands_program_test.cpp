// Commands a person takes for harmless, run on the real program with rich rows open: what is
// stored (the bytes each open row would save, the project, the settings file and the recovery
// copies) is the same after each as before it.

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QDirIterator>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>

#include "documents/recovery.h"
#include "documents/tab_file.h"
#include "mainwindow/component_commands.h"
#include "mainwindow/score_composition.h"
#include "program_fixture.h"
#include "render/render_row_drawing.h"
#include "render/row_picture.h"
#include "support/fullest_tab_row.h"
#include "support/picture_digest.h"
#include "windowmodels/frm_document.h"

namespace {

QByteArray bytesOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// The first line where two files differ, both ways, for a failure's message.
std::string firstDifference(const QByteArray& a, const QByteArray& b) {
    const QList<QByteArray> x = a.split('\n');
    const QList<QByteArray> y = b.split('\n');
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const QByteArray l = i < x.size() ? x[i] : QByteArray("(none)");
        const QByteArray r = i < y.size() ? y[i] : QByteArray("(none)");
        if (l != r) {
            return "line " + std::to_string(i + 1) + ":\n  " + l.left(300).toStdString() + "\n  " +
                   r.left(300).toStdString();
        }
    }
    return "the same";
}

// What the program keeps of a person's work and settings.
struct Stored {
    std::map<QString, QByteArray> rows;  // caption: the bytes the row would save
    QString project;
    QByteArray settings;
    std::map<QString, QByteArray> recovery;  // path under Recovery/: bytes

    bool operator==(const Stored&) const = default;
};

// The parts of two stored states that differ, named.
std::string differences(const Stored& a, const Stored& b) {
    std::string out;
    std::set<QString> captions;
    for (const auto& [c, bytes] : a.rows) captions.insert(c);
    for (const auto& [c, bytes] : b.rows) captions.insert(c);
    for (const QString& c : captions) {
        const auto x = a.rows.find(c);
        const auto y = b.rows.find(c);
        if (x == a.rows.end() || y == b.rows.end() || x->second != y->second) {
            out += "row " + c.toStdString() + " saves other bytes: " +
                   firstDifference(x == a.rows.end() ? QByteArray() : x->second,
                                   y == b.rows.end() ? QByteArray() : y->second) +
                   "; ";
        }
    }
    if (a.project != b.project) out += "project file; ";
    if (a.settings != b.settings) out += "settings file; ";
    if (a.recovery != b.recovery) {
        out += "recovery folder (";
        for (const auto& [p, bytes] : a.recovery) out += p.toStdString() + " ";
        out += "-> ";
        for (const auto& [p, bytes] : b.recovery) out += p.toStdString() + " ";
        out += "); ";
    }
    return out;
}

// The drawing of the program, counting the whole-row redraws of each row.
class CountingDrawing : public RenderRowDrawing {
public:
    void ReDrawTAB(RedrawScope scope) override {
        if (scope == RedrawScope::WholeRow) ++wholeRow[CurDanForm()];
        RenderRowDrawing::ReDrawTAB(scope);
    }
    std::map<const frmDocument*, int> wholeRow;
};

enum class Leave { Cancel, Escape, CloseButton };

const char* leaveName(Leave how) {
    switch (how) {
        case Leave::Cancel:
            return "Cancel";
        case Leave::Escape:
            return "Escape";
        case Leave::CloseButton:
            return "CloseButton";
    }
    return "";
}

// Leaves a window as a person does: its キャンセル button (its close button where it has none),
// Escape on the focused control, or the window's close button.
void leaveWindow(QWidget* window, Leave how) {
    if (how == Leave::Cancel) {
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
            if (b->isVisible() && (b->objectName().contains(QStringLiteral("Cancel")) ||
                                   b->text().contains(QStringLiteral("キャンセル")))) {
                b->click();
                return;
            }
        }
        how = Leave::CloseButton;
    }
    if (how == Leave::Escape) {
        QWidget* focused = QApplication::focusWidget();
        QWidget* to = focused != nullptr && window->isAncestorOf(focused) ? focused : window;
        QTest::keyClick(to, Qt::Key_Escape);
        return;
    }
    window->close();
}

class HarmlessCommands : public TableProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        qputenv("MORVEL_PLAYBACK_CLOCK", "virtual");
        ASSERT_TRUE(start());
        main->setCommand("mnuViewMIDI", [] { componentCommands().mnuViewMIDI_Click(); });
        main->setCommand("mnuSeteiTAB", [] { componentCommands().mnuSeteiTAB_Click(); });
        main->Timer1.Interval = 20;
        previousDrawing_ = &rowDrawing();
        setRowDrawing(&drawing);
    }
    void TearDown() override {
        componentCommands().ReleaseParlex();
        ProgramFixture::TearDown();
        setRowDrawing(previousDrawing_);
        setScoreWindowArea(nullptr);
        qunsetenv("MORVEL_PLAYBACK_CLOCK");
    }

public:
    // Copies a fixture into the program folder under name.
    QString placed(const QString& fixture, const QString& name) {
        const QString file = path(name);
        QFile::remove(file);
        EXPECT_TRUE(QFile::copy(fixture, file)) << fixture.toStdString();
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        return file;
    }
    QString written(const QByteArray& bytes, const QString& name) {
        QFile out(path(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path(name);
    }

    // Opens the file in a new row on the four-string instrument.
    void open(const QString& file) {
        dialogs.answer(file);
        throughWizard("mnuFileOpen", "Option1_1");
    }

    // The rich rows: texts, marks, chord names and repeats; notes of every kind; the fullest
    // notes with texts and marks far off the picture.
    // inAProject: opened as the rows of a project.
    void openRichRows(bool inAProject = false) {
        const QString notes =
            placed(QStringLiteral(MORVEL_RENDER_FIXTURES "/four_strings.tab"), "notes.tab");
        const QString fullest = written(FullestTabRow(30, 30, 4), "fullest.tab");
        const QString worked =
            placed(QStringLiteral(MORVEL_DOCUMENTS_FIXTURES "/worked_example.tab"), "worked.tab");
        if (inAProject) {
            dialogs.answer(
                written("00:notes.tab\r\n01:fullest.tab\r\n02:worked.tab\r\n", "rich.tbp"));
            throughWizard("mnuFileProjectOpen", "Option1_1");
            ASSERT_EQ(state().ProjectFile, path("rich.tbp"));
        } else {
            open(notes);
            open(fullest);
            // Last: a new row lays the others out in the settings' places, and this one keeps
            // the bar positions of its file.
            open(worked);
        }
        ASSERT_EQ(rows().size(), 3u);
        ASSERT_TRUE(box.shown.empty()) << box.shown[0].text.toStdString();
        // The recovery copies of the rows as editing leaves them.
        for (RowWindow* r : rows()) {
            AsCurrentRow current(*r, r->RowIndex());
            ASSERT_TRUE(SaveRecoveryTabFile());
        }
    }

    Stored stored() {
        // What is stored once the copies handed to the recovery writer are on the disk.
        FinishRecoveryCopies();
        Stored s;
        for (RowWindow* r : rows()) {
            AsCurrentRow current(*r, r->RowIndex());
            s.rows[r->Caption] = TabFileBytes();
        }
        s.project = state().ProjectFile;
        if (!s.project.isEmpty()) s.rows[QStringLiteral("project")] = bytesOf(s.project);
        s.settings = bytesOf(path("Morvel.ini"));
        QDirIterator it(path("Recovery"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            s.recovery[QDir(path("Recovery")).relativeFilePath(file)] = bytesOf(file);
        }
        return s;
    }

    // Runs command and leaves every window it opens (modal or not) as how says; the number of
    // windows left.
    int leaving(Leave how, const std::function<void()>& command) {
        int left = 0;
        std::set<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) before.insert(w);
        }
        // A modal dialog is left from inside its own event loop.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                ++left;
                QTest::keyClick(popup, Qt::Key_Escape);
                return;
            }
            if (QWidget* modal = QApplication::activeModalWidget()) {
                if (before.count(modal) == 0) {
                    ++left;
                    leaveWindow(modal, how);
                }
            }
        });
        poll.start();
        command();
        QApplication::processEvents();
        poll.stop();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && before.count(w) == 0 && w->isWindow()) {
                ++left;
                leaveWindow(w, how);
            }
        }
        QApplication::processEvents();
        return left;
    }

    void composed() {
        trigger("mnuEditGakufu");
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return !GakufuComposing() && gakufuInstance() != nullptr; }, 10000));
        QApplication::processEvents();
    }

    // Clicks the row at the first visible fret number, as the select tool does.
    void clickFretOf(RowWindow* r) {
        QPoint at(10, 10);
        r->labPos.forEach([&](int i, LabelControl& l) {
            if (i > 0 && l.Visible && at == QPoint(10, 10)) {
                at = QPoint(PixelOf(l.Left + l.Width / 2), PixelOf(l.Top + l.Height / 2));
            }
        });
        QTest::mouseClick(r, Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }

    CountingDrawing drawing;

private:
    RowDrawing* previousDrawing_ = nullptr;
};

struct CommandCase {
    std::string name;
    std::function<void(HarmlessCommands&)> run;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

// The rows a command meets: as opened, after a score was composed (their labels, texts and marks
// burnt into the pictures and hidden), and opened as a project.
enum class Rows { Opened, AfterScore, InAProject };

class Harmless : public HarmlessCommands,
                 public ::testing::WithParamInterface<std::tuple<CommandCase, Rows>> {};

TEST_P(Harmless, LeavesWhatIsStoredAsItWas) {
    const Rows rows = std::get<1>(GetParam());
    if (rows == Rows::InAProject && std::get<0>(GetParam()).name.starts_with("Wizard")) {
        GTEST_SKIP() << "in a project 新規作成 makes a row at once, without the wizard";
    }
    openRichRows(rows == Rows::InAProject);
    if (rows == Rows::AfterScore) {
        composed();
        ASSERT_TRUE(box.shown.empty()) << box.shown[0].text.toStdString();
        this->rows().front()->BringToFront();
        QApplication::processEvents();
    }
    const Stored before = stored();
    box.shown.clear();
    std::get<0>(GetParam()).run(*this);
    QApplication::processEvents();
    const Stored after = stored();
    EXPECT_TRUE(after == before) << differences(before, after);
    for (const ShownMessage& m : box.shown) ADD_FAILURE() << "said: " << m.text.toStdString();
}

std::vector<CommandCase> commandCases() {
    std::vector<CommandCase> cases;
    auto item = [&](const std::string& name, const QString& action) {
        cases.push_back({name, [action](HarmlessCommands& t) { t.trigger(action); }});
    };
    // View and layout items, each chosen and chosen again.
    for (const char* a : {"mnuViewToolbar", "mnuViewStatusBar", "mnuViewRefresh", "mnuViewReDraw",
                          "mnuViewDrawNote", "mnuWindowCascade", "mnuWindowTileHorizontal",
                          "mnuWindowTileVertical", "mnuWindowArrangeIcons"}) {
        item(a, QString::fromLatin1(a));
        cases.push_back({std::string(a) + "Twice", [a](HarmlessCommands& t) {
                             t.trigger(QString::fromLatin1(a));
                             t.trigger(QString::fromLatin1(a));
                         }});
    }
    // The item of the layout with the rhythm line below the TAB lines is never shown.
    for (int i : {0, 2, 3, 4}) {
        const QString layout = QStringLiteral("mnuSeteiPosRhythm(%1)").arg(i);
        cases.push_back({"Layout" + std::to_string(i), [layout](HarmlessCommands& t) {
                             if (t.main->action("mnuViewDrawNote")->isChecked()) {
                                 t.trigger("mnuViewDrawNote");
                             }
                             t.trigger(layout);
                             t.trigger(layout);
                         }});
    }
    // The instrument and the meter in force, chosen again.
    cases.push_back({"SameInstrumentAgain", [](HarmlessCommands& t) {
                         t.trigger(QStringLiteral("mnuSeteiGakki(%1)").arg(state().GakkiIndex));
                     }});
    cases.push_back({"SameMeterAgain", [](HarmlessCommands& t) {
                         t.trigger(QStringLiteral("mnuSeteiMeter(%1)").arg(state().MeterType));
                     }});
    // Selection and cursor moves.
    cases.push_back({"SelectANoteOfEachRow", [](HarmlessCommands& t) {
                         for (RowWindow* r : t.rows()) t.clickFretOf(r);
                     }});
    cases.push_back({"RowSelectorButtons", [](HarmlessCommands& t) {
                         for (int i : {1, 0, 2, 2}) {
                             auto* b = t.main->findChild<QAbstractButton*>(
                                 QStringLiteral("optDanNo(%1)").arg(i));
                             ASSERT_NE(b, nullptr);
                             b->click();
                             QApplication::processEvents();
                         }
                     }});
    // The palette's fret choice moved from the keyboard on a selected note, not confirmed.
    cases.push_back({"PaletteKeysOnASelectedNote", [](HarmlessCommands& t) {
                         t.clickFretOf(t.rows().front());
                         t.trigger("menuWindowFlet");
                         QWidget* focused = QApplication::focusWidget();
                         ASSERT_NE(focused, nullptr);
                         for (Qt::Key k : {Qt::Key_Right, Qt::Key_Right, Qt::Key_End, Qt::Key_Home,
                                           Qt::Key_Down, Qt::Key_Left, Qt::Key_Escape}) {
                             QTest::keyClick(QApplication::focusWidget(), k);
                             QApplication::processEvents();
                         }
                     }});
    cases.push_back({"CtrlTabThroughTheRows", [](HarmlessCommands& t) {
                         for (int i = 0; i < 4; ++i) {
                             QWidget* to = QApplication::focusWidget();
                             QTest::keyClick(to ? to : t.main.get(), Qt::Key_Tab,
                                             Qt::ControlModifier);
                             QApplication::processEvents();
                         }
                     }});
    cases.push_back({"ScrollAndResize", [](HarmlessCommands& t) {
                         t.main->resize(500, 400);
                         QApplication::processEvents();
                         QScrollBar* bar = t.main->mdiArea()->verticalScrollBar();
                         bar->setValue(bar->maximum());
                         QApplication::processEvents();
                         for (RowWindow* r : t.rows()) {
                             if (QWidget* frame = r->parentWidget()) frame->resize(300, 200);
                         }
                         t.main->resize(1000, 700);
                         QApplication::processEvents();
                     }});
    // Dialogs and windows left without a change, each way.
    for (Leave how : {Leave::Cancel, Leave::Escape, Leave::CloseButton}) {
        const std::string way = leaveName(how);
        auto left = [&](const std::string& name, const QString& action) {
            cases.push_back({name + way, [how, action](HarmlessCommands& t) {
                                 EXPECT_GE(t.leaving(how, [&] { t.trigger(action); }), 1)
                                     << "no window opened";
                             }});
        };
        left("ChordNames", "mnuSeteiSyosetsu");
        left("Key", "mnuSeteiKey");
        left("Tuning", "mnuSeteiTuning");
        left("MeasureCopy", "mnuEditCopy");
        left("Transposition", "mnuEditItyou");
        left("CommonSettings", "mnuSeteiKyotsu");
        left("Wizard", "mnuFileNew");
        // Tool windows shown already stay the one window: it is left as it shows.
        auto tool = [&](const std::string& name, const QString& action, const QString& window) {
            cases.push_back({name + way, [how, action, window](HarmlessCommands& t) {
                                 t.trigger(action);
                                 QWidget* w = nullptr;
                                 for (QWidget* top : QApplication::topLevelWidgets()) {
                                     if (top->objectName() == window && top->isVisible()) w = top;
                                 }
                                 ASSERT_NE(w, nullptr) << window.toStdString();
                                 leaveWindow(w, how);
                                 QApplication::processEvents();
                             }});
        };
        tool("Palette", "menuWindowFlet", "frmSetFlet");
        tool("MarkPicker", "mnuEditRepMark", "vxRepMark");
        tool("ProjectList", "menuWindowProject", "vxProjectList");
        left("About", "mnuHelpAbout");
        left("MidiPlayer", "mnuViewMIDI");
        left("TabArea", "mnuSeteiTAB");
        left("PageSetup", "mnuFilePageSetup");
        // A row's pop-up menu, opened from the keyboard.
        cases.push_back({"PopUpMenu" + way, [how](HarmlessCommands& t) {
                             RowWindow* r = t.rows().front();
                             t.clickFretOf(r);
                             const auto menuKey = [r] {
                                 QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(),
                                                     r->mapToGlobal(QPoint()));
                                 QApplication::sendEvent(r, &e);
                             };
                             EXPECT_EQ(t.leaving(how, menuKey), 1);
                         }});
        // The repeat and end mark dialogs of the mark picker.
        for (const char* button : {"cmdRepMark_0", "cmdRepMark_1"}) {
            cases.push_back(
                {std::string(button).substr(3) + way, [how, button](HarmlessCommands& t) {
                     t.trigger("mnuEditRepMark");
                     QPushButton* b = nullptr;
                     for (QWidget* w : QApplication::topLevelWidgets()) {
                         if (!b) b = w->findChild<QPushButton*>(button);
                     }
                     ASSERT_NE(b, nullptr);
                     EXPECT_EQ(t.leaving(how, [&] { b->click(); }), 1);
                 }});
        }
        cases.push_back({"Text" + way, [how](HarmlessCommands& t) {
                             RowWindow* r = t.row(QStringLiteral("3段目"));
                             ASSERT_TRUE(r != nullptr && r->labText.exists(1));
                             EXPECT_EQ(t.leaving(how, [&] { r->ShowTextDialog(1); }), 1);
                         }});
    }
    // File dialogs cancelled.
    // File dialogs cancelled (opening a project closes the rows first: not harmless).
    cases.push_back({"OpenCancelled", [](HarmlessCommands& t) {
                         t.throughWizard(QStringLiteral("mnuFileOpen"));
                         EXPECT_FALSE(t.dialogs.shown.empty());
                     }});
    for (const char* a : {"mnuFileTABSave", "mnuProjectNew"}) {
        cases.push_back({std::string(a) + "Cancelled", [a](HarmlessCommands& t) {
                             t.trigger(QString::fromLatin1(a));
                             EXPECT_FALSE(t.dialogs.shown.empty());
                         }});
    }
    cases.push_back({"ScoreSaveCancelled", [](HarmlessCommands& t) {
                         t.composed();
                         t.trigger("mnuFileSaveAs");
                         EXPECT_FALSE(t.dialogs.shown.empty());
                     }});
    cases.push_back({"PlayAndStop", [](HarmlessCommands& t) {
                         bool played = false;
                         QTimer::singleShot(0, [&played] {
                             QWidget* window = QApplication::activeModalWidget();
                             QObject* clock = qApp->findChild<QObject*>(
                                 QStringLiteral("playbackClock"), Qt::FindDirectChildrenOnly);
                             if (!window || !clock) return;
                             window->findChild<QPushButton*>(QStringLiteral("Play"))->click();
                             played = true;
                             QMetaObject::invokeMethod(clock, "advance", Q_ARG(qint64, 600));
                             if (auto* stop =
                                     window->findChild<QPushButton*>(QStringLiteral("Stop"))) {
                                 stop->click();
                             }
                             window->close();
                         });
                         t.trigger("mnuViewMIDI");
                         EXPECT_TRUE(played);
                     }});
    cases.push_back({"ScoreAndBack", [](HarmlessCommands& t) {
                         t.composed();
                         if (auto* score = dynamic_cast<QWidget*>(gakufuInstance())) {
                             if (QWidget* frame = score->parentWidget()) frame->close();
                         }
                         QApplication::processEvents();
                         t.rows().front()->BringToFront();
                         QApplication::processEvents();
                     }});
    cases.push_back({"StaffScoreAndBack", [](HarmlessCommands& t) {
                         t.trigger("mnuEditGakufu2");
                         ASSERT_TRUE(QTest::qWaitFor([] { return !GakufuComposing(); }, 10000));
                         QApplication::processEvents();
                     }});
    cases.push_back({"PrintPreviewAndPrint", [](HarmlessCommands& t) {
                         t.trigger("mnuFilePrintPreview");
                         t.trigger("mnuFilePrint");
                         t.trigger("mnuFileProperties");
                         t.trigger("mnuHelpContents");
                         t.trigger("mnuHelpSearch");
                         // Said to be not there yet, as designed.
                         t.box.shown.clear();
                     }});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Commands, Harmless,
                         ::testing::Combine(::testing::ValuesIn(commandCases()),
                                            ::testing::Values(Rows::Opened, Rows::AfterScore,
                                                              Rows::InAProject)),
                         [](const ::testing::TestParamInfo<std::tuple<CommandCase, Rows>>& info) {
                             const Rows rows = std::get<1>(info.param);
                             return std::get<0>(info.param).name +
                                    (rows == Rows::AfterScore   ? "AfterScore"
                                     : rows == Rows::InAProject ? "InAProject"
                                                                : "");
                         });

// 保存 writes what the row would save; 保存 again changes nothing in the file, and nothing else
// that is stored. A file the writer wrote, opened into its row and saved unchanged, keeps its
// bytes.
TEST_F(HarmlessCommands, SaveThenSaveAgainAndOpenAndSaveUnchanged) {
    openRichRows();
    std::map<QString, QString> files;  // caption: file
    for (RowWindow* r : rows()) {
        SCOPED_TRACE(r->Caption.toStdString());
        r->BringToFront();
        QApplication::processEvents();
        ASSERT_EQ(CurDanForm(), r);
        const QByteArray drawn = TabFileBytes();
        const QString file = r->Tag.mid(2);
        trigger("mnuFileSave");
        EXPECT_TRUE(bytesOf(file) == drawn) << firstDifference(drawn, bytesOf(file));
        const Stored saved = stored();
        trigger("mnuFileSave");
        const Stored again = stored();
        EXPECT_TRUE(again == saved) << differences(saved, again);
        files[r->Caption] = file;
    }
    // Each file opens into the row it was saved from: a note record holds its row's index.
    state().AskSaveFlag = 0;
    trigger("mnuFileCloseAll");
    ASSERT_TRUE(rows().empty());
    box.shown.clear();
    for (const auto& [caption, file] : files) {
        SCOPED_TRACE(caption.toStdString());
        const QByteArray written = bytesOf(file);
        open(file);
        ASSERT_TRUE(box.shown.empty()) << box.shown[0].text.toStdString();
        EXPECT_TRUE(TabFileBytes() == written) << firstDifference(written, TabFileBytes());
        trigger("mnuFileSave");
        EXPECT_TRUE(bytesOf(file) == written) << firstDifference(written, bytesOf(file));
    }
    for (const ShownMessage& m : box.shown) ADD_FAILURE() << "said: " << m.text.toStdString();
}

// A layout item draws each open row once, and leaves it as what it saves, opened fresh in that
// layout, shows it: the same picture, bar lines, texts and marks.
TEST_F(HarmlessCommands, ALayoutChoiceDrawsEachRowOnceAsOpenedFresh) {
    openRichRows();
    if (main->action("mnuViewDrawNote")->isChecked()) trigger("mnuViewDrawNote");
    // What a file holds before its note records.
    auto head = [](const QByteArray& bytes) {
        const QList<QByteArray> lines = bytes.split('\n');
        QByteArray out;
        for (const QByteArray& line : lines) {
            if (!line.startsWith('"')) break;
            out += line + '\n';
        }
        return out;
    };
    for (int item : {2, 3, 4, 0}) {
        SCOPED_TRACE(item);
        const std::vector<RowWindow*> laidOut = rows();
        ASSERT_EQ(laidOut.size(), 3u);
        drawing.wholeRow.clear();
        trigger(QStringLiteral("mnuSeteiPosRhythm(%1)").arg(item));
        for (RowWindow* r : laidOut) EXPECT_EQ(drawing.wholeRow[r], 1) << r->Caption.toStdString();
        ASSERT_TRUE(box.shown.empty()) << box.shown[0].text.toStdString();
        std::vector<std::pair<QByteArray, QImage>> shown;
        for (RowWindow* r : laidOut) {
            AsCurrentRow current(*r, r->RowIndex());
            shown.emplace_back(TabFileBytes(), r->picTAB.Picture.copy());
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& [saves, picture] = shown[i];
            open(written(saves, QStringLiteral("laid%1.tab").arg(i)));
            RowWindow* fresh = rows().back();
            ASSERT_EQ(rows().size(), 4u);
            EXPECT_TRUE(head(TabFileBytes()) == head(saves))
                << firstDifference(head(saves), head(TabFileBytes()));
            EXPECT_EQ(digest(picture), digest(fresh->picTAB.Picture))
                << keptPicture(picture, QStringLiteral("layout_%1_%2").arg(item).arg(i));
            state().AskSaveFlag = 0;
            trigger("mnuFileClose");
            state().AskSaveFlag = -1;
            ASSERT_EQ(rows().size(), 3u);
        }
    }
}

}  // namespace
