// render-row on the small TAB fixtures in every layout, checked on key pixels of the PNG it
// writes, and its answers to bad input.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <string>
#include <vector>

namespace {

struct ToolRun {
    int exitCode = -1;
    QString errors;
};

// Where the shipped settings put the lines of a layout, in pixels.
struct Geometry {
    int left, width, tabTop, tabInterval, staffTop, staffInterval;
    int measureLeft(int m) const { return left + m * width / 4; }
    int tabLine(int k) const { return tabTop + k * tabInterval; }
    int staffLine(int k) const { return staffTop + k * staffInterval; }
};

bool black(const QImage& image, int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == 0; }

int blackIn(const QImage& image, const QRect& area) {
    int count = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) count += black(image, x, y) ? 1 : 0;
    }
    return count;
}

class RenderRowTool : public ::testing::Test {
protected:
    void SetUp() override {
        appDir_ = qEnvironmentVariable("MORVEL_APP_DIR");
        ASSERT_FALSE(appDir_.isEmpty());
        ASSERT_TRUE(out_.isValid());
    }

    ToolRun run(const QStringList& args) {
        QProcess tool;
        tool.start(QStringLiteral(RENDER_ROW_EXE), args);
        EXPECT_TRUE(tool.waitForFinished(60000));
        return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
                QString::fromLocal8Bit(tool.readAllStandardError())};
    }

    // Draws a fixture; the picture, or a null image when the tool failed.
    QImage draw(const QString& fixture, int layout, const QString& instrument) {
        const QString png = out_.filePath(QStringLiteral("%1_%2.png").arg(fixture).arg(layout));
        QStringList args{QStringLiteral("--folder"), appDir_,
                         QStringLiteral("--tab"),    QStringLiteral(RENDER_FIXTURES "/") + fixture,
                         QStringLiteral("--out"),    png,
                         QStringLiteral("--layout"), QString::number(layout)};
        if (!instrument.isEmpty()) args << QStringLiteral("--instrument") << instrument;
        const ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
        return QImage(png);
    }

    // The layouts of the TAB-only rows share one background and read its section.
    Geometry geometry(int layout) const {
        QSettings ini(QDir(appDir_).filePath(QStringLiteral("Morvel.ini")), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("POSITION%1").arg(layout == 5 ? 4 : layout));
        auto first = [&](const char* key) {
            const QVariant v = ini.value(QString::fromLatin1(key));
            return v.toStringList().value(0, v.toString()).toInt();
        };
        return {first("DanLeft"),     first("DanWidth"), first("DanTop"),
                first("DanInterval"), first("DanTop2"),  first("DanInterval2")};
    }

    QString appDir_;
    QTemporaryDir out_;
};

// Rows that the reader takes however far they go past a measure or the picture: 16 whole notes
// in a 4/4 measure, 12 dotted ones, a label of fifty 2048-point characters. Each is drawn.
TEST_F(RenderRowTool, DrawsOverfullMeasuresAndHugeLabels) {
    for (int layout : {1, 5}) {
        std::vector<int> inMeasure;
        for (const char* file : {"huge_text_label.tab", "overfull_whole_notes.tab",
                                 "overfull_dotted_whole_notes.tab"}) {
            SCOPED_TRACE(std::string(file) + " layout " + std::to_string(layout));
            const QString png = out_.filePath(QStringLiteral("bad_%1.png").arg(layout));
            QFile::remove(png);
            const ToolRun r =
                run({QStringLiteral("--folder"), appDir_, QStringLiteral("--tab"),
                     QStringLiteral(DOCUMENTS_FIXTURES "/bad/") + file, QStringLiteral("--out"),
                     png, QStringLiteral("--layout"), QString::number(layout),
                     QStringLiteral("--instrument"), QStringLiteral("1")});
            EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
            const QImage image(png);
            ASSERT_EQ(image.size(), QSize(641, 297));
            const Geometry g = geometry(layout);
            inMeasure.push_back(blackIn(
                image, QRect(g.left + 10, g.tabTop - 8, g.width - 20, 3 * g.tabInterval + 16)));
        }
        // The label lies far off the picture; the notes' fret numbers stand in the measure.
        EXPECT_GT(inMeasure[1], inMeasure[0] + 100) << layout;
        EXPECT_GT(inMeasure[2], inMeasure[0] + 100) << layout;
    }
}

// Measures whose edges lie at the ends of 16-bit twips, as the reader takes them (the smallest:
// edges 1, 32767, 32767, 32767, 32767; and a slur from a note of a measure at -32768 to the
// next, whose arc is wider than 16 bits): the notes, chord names and bar lines of each are
// drawn in every layout without a message.
TEST_F(RenderRowTool, MeasuresAtTheEndsOfSixteenBitsAreDrawnInEveryLayout) {
    const std::pair<const char*, const char*> files[] = {{"measure_edges_at_32767.tab", "1"},
                                                         {"measure_edges_at_both_ends.tab", ""},
                                                         {"slur_between_far_notes.tab", "1"}};
    for (const auto& [file, instrument] : files) {
        for (int layout : {1, 3, 4, 5}) {
            SCOPED_TRACE(std::string(file) + " layout " + std::to_string(layout));
            const QString png = out_.filePath(QStringLiteral("far_%1.png").arg(layout));
            QFile::remove(png);
            QStringList args{
                QStringLiteral("--folder"), appDir_,
                QStringLiteral("--tab"),    QStringLiteral(DOCUMENTS_FIXTURES "/") + file,
                QStringLiteral("--out"),    png,
                QStringLiteral("--layout"), QString::number(layout)};
            if (*instrument)
                args << QStringLiteral("--instrument") << QString::fromUtf8(instrument);
            const ToolRun r = run(args);
            EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
            EXPECT_FALSE(r.errors.contains(QStringLiteral("render-row:")))
                << r.errors.toStdString();
            EXPECT_EQ(QImage(png).size(), QSize(641, 297));
        }
    }
}

struct Fixture {
    const char* file;
    const char* instrument;  // "" keeps the settings file's guitar
    int strings;
};
const Fixture kFixtures[] = {
    {"six_strings.tab", "", 6},
    {"five_strings.tab", "22", 5},
    {"four_strings.tab", "1", 4},
};

TEST_F(RenderRowTool, DrawsEveryLayoutForFourFiveAndSixStrings) {
    for (const Fixture& f : kFixtures) {
        int noRhythmAbove = 0;
        for (int layout : {5, 1, 3, 4}) {
            SCOPED_TRACE(std::string(f.file) + " layout " + std::to_string(layout));
            const QImage image =
                draw(QString::fromLatin1(f.file), layout, QString::fromLatin1(f.instrument));
            ASSERT_EQ(image.size(), QSize(641, 297));
            const Geometry g = geometry(layout);
            const int tabBottom = g.tabLine(f.strings - 1);

            // As many TAB lines as strings, seen just before the end of measure 0.
            const int x = g.measureLeft(1) - 3;
            for (int k = 0; k < f.strings; ++k) EXPECT_TRUE(black(image, x, g.tabLine(k))) << k;
            for (int k = 0; k < 6; ++k) {
                EXPECT_FALSE(black(image, x, g.tabLine(k) + g.tabInterval / 2)) << k;
            }
            if (f.strings < 6) {
                EXPECT_FALSE(black(image, x, g.tabLine(f.strings)));
            }

            // A bar line over the TAB lines closes each measure.
            for (int m = 1; m <= 3; ++m) {
                bool bar = false;
                for (int bx = g.measureLeft(m) - 2; bx <= g.measureLeft(m) + 2; ++bx) {
                    bar = bar || blackIn(image, QRect(bx, g.tabTop, 1, tabBottom - g.tabTop + 1)) ==
                                     tabBottom - g.tabTop + 1;
                }
                EXPECT_TRUE(bar) << "bar after measure " << m - 1;
            }

            // Fret numbers of the first column stand on the lines.
            const QRect firstColumn(g.measureLeft(0) + 10, g.tabTop - 8, 30,
                                    tabBottom - g.tabTop + 16);
            EXPECT_GT(blackIn(image, firstColumn), 30 + 30 * f.strings);

            const QRect aboveTab(g.measureLeft(1) + 25, g.tabTop - 45, g.width / 4 - 30, 40);
            const QRect belowTab(g.measureLeft(1) + 25, tabBottom + 6, g.width / 4 - 30, 45);
            if (layout == 1) {
                // The staff with its clef, and heads on it.
                for (int k = 0; k < 5; ++k) EXPECT_TRUE(black(image, x, g.staffLine(k))) << k;
                const QRect clef(0, g.staffTop, g.left, 4 * g.staffInterval);
                EXPECT_GT(blackIn(image, clef), 40);
                const QRect staff(g.measureLeft(1) + 20, g.staffTop - 20, g.width / 4 - 25,
                                  4 * g.staffInterval + 40);
                EXPECT_GT(blackIn(image, staff), 5 * (g.width / 4 - 25) + 60);
            } else {
                // No staff: nothing above the chord names in that column.
                EXPECT_EQ(blackIn(image, QRect(x, 0, 1, g.tabTop - 1)), 0);
            }
            // The rhythm line below or above the TAB lines (layouts 4 and 5 share their geometry).
            if (layout == 5) {
                noRhythmAbove = blackIn(image, aboveTab);
                EXPECT_EQ(blackIn(image, belowTab), 0);
            }
            if (layout == 3) {
                EXPECT_GT(blackIn(image, belowTab), 60);
            }
            if (layout == 4) {
                EXPECT_GT(blackIn(image, aboveTab), noRhythmAbove + 20);
                EXPECT_EQ(blackIn(image, belowTab), 0);
            }
        }
    }
}

TEST_F(RenderRowTool, BadInputEndsWithAMessageAndNoPicture) {
    const QString bad = out_.filePath(QStringLiteral("bad.tab"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\"TAB\",12,0,\"C\",0,22,\"\",\"\",\"\",\"303\"\r\n");
    file.close();
    const QString empty = out_.filePath(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(empty));
    const QString fixture = QStringLiteral(RENDER_FIXTURES "/six_strings.tab");
    const QString png = out_.filePath(QStringLiteral("out.png"));

    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
        QString message;
    };
    const QString folder = QStringLiteral("--folder");
    const QString tab = QStringLiteral("--tab");
    const QString out = QStringLiteral("--out");
    const Case cases[] = {
        {"a file that is no TAB file of the row", {folder, appDir_, tab, bad, out, png}, 1, bad},
        {"a missing TAB file",
         {folder, appDir_, tab, bad + QStringLiteral("x"), out, png},
         1,
         QStringLiteral("not found")},
        {"a folder without settings",
         {folder, empty, tab, fixture, out, png},
         1,
         QStringLiteral("Morvel.ini")},
        {"a layout without a row background",
         {folder, appDir_, tab, fixture, out, png, QStringLiteral("--layout"), QStringLiteral("2")},
         1,
         QStringLiteral("layout")},
        {"no output file", {folder, appDir_, tab, fixture}, 2, QStringLiteral("--out")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.errors.contains(c.message)) << r.errors.toStdString();
        EXPECT_FALSE(QFile::exists(png));
    }
}

}  // namespace
