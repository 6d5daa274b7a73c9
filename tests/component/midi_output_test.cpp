// The MIDI output layer: devices, result codes and the back ends.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>

#include "platform/midi.h"
#include "platform/midi_recording.h"
#include "platform/midi_system.h"
#include "support/environment_writes.h"

namespace {

class MidiOutputTest : public ::testing::Test {
protected:
    void SetUp() override { midi::setBackend(&backend); }
    void TearDown() override { midi::setBackend(nullptr); }

    midi::RecordingBackend backend{{"Port A", std::string(40, 'x')}};
};

TEST_F(MidiOutputTest, ListsDevicesWithTheirProductNames) {
    EXPECT_EQ(midi::numDevs(), 2u);
    midi::DevCaps caps;
    ASSERT_EQ(midi::devCaps(0, caps), midi::kNoError);
    EXPECT_STREQ(caps.szPname, "Port A");
    ASSERT_EQ(midi::devCaps(midi::kMapper, caps), midi::kNoError);
    EXPECT_STREQ(caps.szPname, "MIDI Mapper");
    // A long name is cut to the field, which stays terminated.
    ASSERT_EQ(midi::devCaps(1, caps), midi::kNoError);
    EXPECT_EQ(std::strlen(caps.szPname), size_t{midi::kProductNameLength - 1});
}

TEST_F(MidiOutputTest, UnknownDevicesAreRefused) {
    midi::DevCaps caps;
    midi::Handle handle = 77;
    for (int32_t id : {2, -2, 100}) {
        EXPECT_EQ(midi::devCaps(id, caps), midi::kBadDeviceId) << id;
        EXPECT_EQ(midi::open(handle, id), midi::kBadDeviceId) << id;
    }
    EXPECT_EQ(handle, 77u);
    EXPECT_TRUE(backend.calls().empty());
}

TEST_F(MidiOutputTest, OpenSendClose) {
    midi::Handle mapper = 0, port = 0;
    ASSERT_EQ(midi::open(mapper, midi::kMapper), midi::kNoError);
    ASSERT_EQ(midi::open(port, 1), midi::kNoError);
    EXPECT_NE(mapper, 0u);
    EXPECT_NE(mapper, port);
    EXPECT_EQ(midi::shortMsg(mapper, 0x7F3C90), midi::kNoError);
    EXPECT_EQ(midi::shortMsg(port, 0x05C1), midi::kNoError);
    EXPECT_EQ(midi::close(mapper), midi::kNoError);
    // A closed handle, and one never handed out, are invalid.
    EXPECT_EQ(midi::shortMsg(mapper, 0x7F3C90), midi::kInvalidHandle);
    EXPECT_EQ(midi::close(mapper), midi::kInvalidHandle);
    EXPECT_EQ(midi::close(0), midi::kInvalidHandle);
    EXPECT_EQ(midi::close(port), midi::kNoError);

    using C = midi::RecordedCall;
    const std::vector<C> expected = {{C::Open, -1, 0, 0},           {C::Open, 1, 0, 0},
                                     {C::Message, -1, 0x7F3C90, 0}, {C::Message, 1, 0x05C1, 0},
                                     {C::Close, -1, 0, 0},          {C::Close, 1, 0, 0}};
    EXPECT_EQ(backend.calls(), expected);
}

TEST_F(MidiOutputTest, AFailingDeviceGivesItsCodeAndNoHandle) {
    backend.failOpen(0, 4);
    midi::Handle handle = 0;
    EXPECT_EQ(midi::open(handle, 0), 4u);
    EXPECT_EQ(handle, 0u);
}

TEST_F(MidiOutputTest, AMessageMustStartWithAStatusByte) {
    midi::Handle handle = 0;
    ASSERT_EQ(midi::open(handle, midi::kMapper), midi::kNoError);
    EXPECT_EQ(midi::shortMsg(handle, 0x7F3C10), midi::kInvalidParam);
    EXPECT_EQ(midi::shortMsg(handle, 0xF0), midi::kInvalidParam);
    EXPECT_TRUE(backend.messages().empty());
    midi::close(handle);
}

TEST(MidiShortMessage, LengthFollowsTheStatusByte) {
    const struct {
        uint8_t status;
        int length;
    } cases[] = {{0x3C, 0}, {0x80, 3}, {0x9F, 3}, {0xB0, 3}, {0xC0, 2}, {0xDF, 2},
                 {0xE0, 3}, {0xF0, 0}, {0xF1, 2}, {0xF2, 3}, {0xF6, 1}, {0xF8, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(midi::shortMsgLength(c.status), c.length) << int(c.status);
    EXPECT_EQ(midi::packShortMsg(0x93, 60, 127), 0x7F3C93u);
}

// Plays one note through the mapper with MORVEL_MIDI set to choice, then lets the back end go.
void playOneNoteWith(const QByteArray& choice) {
    qputenv("MORVEL_MIDI", choice);
    midi::setBackend(nullptr);
    EXPECT_EQ(midi::numDevs(), 0u);
    midi::Handle handle = 0;
    ASSERT_EQ(midi::open(handle, midi::kMapper), midi::kNoError);
    midi::shortMsg(handle, 0x7F3C90);
    midi::close(handle);
    qunsetenv("MORVEL_MIDI");
    midi::setBackend(nullptr);
}

TEST(MidiFileRecording, TheEnvironmentChoosesAFileThatGetsEveryCallAsALine) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("midi.log").toStdString();
    playOneNoteWith(QByteArray("record:") + path.c_str());

    QFile log(QString::fromStdString(path));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("open -1\nmsg -1 0x7F3C90\nclose -1\n"));
}

// The log file is made new by the recorder: a file or a link already under its name is never
// written, so the switch cannot append to a file it did not make.
TEST(MidiFileRecording, TheLogIsMadeNewAndAFileOrLinkAlreadyThereIsNotWritten) {
    QTemporaryDir dir;
    auto put = [&](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    put("victim.txt", "mine\n");
    put("existing.log", "before\n");
    ASSERT_TRUE(QFile::link(dir.filePath("victim.txt"), dir.filePath("link.log")));
    ASSERT_TRUE(QFile::link(dir.filePath("none.txt"), dir.filePath("dangling.log")));
    for (const char* name : {"existing.log", "link.log", "dangling.log"}) {
        SCOPED_TRACE(name);
        playOneNoteWith("record:" + QFile::encodeName(dir.filePath(name)));
    }
    auto bytes = [&](const char* name) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    EXPECT_EQ(bytes("victim.txt"), QByteArray("mine\n"));
    EXPECT_EQ(bytes("existing.log"), QByteArray("before\n"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("none.txt")));
    EXPECT_TRUE(QFileInfo(dir.filePath("link.log")).isSymLink());
}

// "record" alone records without a file: the mapper opens even where the system's synthesizer
// could not, and nothing is written.
TEST(MidiFileRecording, RecordAloneChoosesTheRecorderWithoutAFile) {
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    qputenv("MORVEL_SOUNDFONT", "/nonexistent/record-alone.sf2");
    ASSERT_TRUE(midi::waitForSynthLoad(60000));  // the system's mapper would now fail
    qputenv("MORVEL_MIDI", "record");
    midi::setBackend(nullptr);
    midi::Handle handle = 0;
    ASSERT_EQ(midi::open(handle, midi::kMapper), midi::kNoError);
    EXPECT_EQ(midi::shortMsg(handle, 0x7F3C90), midi::kNoError);
    midi::close(handle);
    qunsetenv("MORVEL_MIDI");
    qunsetenv("MORVEL_SOUNDFONT");
    midi::setBackend(nullptr);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    QDir::setCurrent(previous);
}

TEST(MidiFileRecording, ATimeSourceStampsEachLine) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("midi.log").toStdString();
    qputenv("MORVEL_MIDI", QByteArray("record:") + path.c_str());
    midi::setBackend(nullptr);
    int64_t now = 0;
    midi::setTimeSource([&now] { return now; });
    midi::Handle handle = 0;
    ASSERT_EQ(midi::open(handle, midi::kMapper), midi::kNoError);
    now = 600;
    midi::shortMsg(handle, 0x005180);
    midi::setTimeSource(nullptr);
    midi::close(handle);
    qunsetenv("MORVEL_MIDI");
    midi::setBackend(nullptr);

    QFile log(QString::fromStdString(path));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("open -1 @0\nmsg -1 0x005180 @600\nclose -1\n"));
}

// This machine may have no sound card and no sequencer: the mapper must still open and take
// messages, playing silently.
TEST(MidiSystemBackend, TheMapperOpensWithoutASoundCard) {
    if (!QFile::exists("/usr/share/sounds/sf2/TimGM6mb.sf2")) GTEST_SKIP() << "no SoundFont";
    auto system = midi::makeSystemBackend();
    midi::setBackend(system.get());
    (void)midi::numDevs();  // whatever the sequencer offers, asking must not fail
    midi::Handle handle = 0;
    ASSERT_EQ(midi::open(handle, midi::kMapper), midi::kNoError);
    EXPECT_EQ(midi::shortMsg(handle, 0x0000C0), midi::kNoError);
    EXPECT_EQ(midi::shortMsg(handle, 0x003C80), midi::kNoError);
    EXPECT_EQ(midi::close(handle), midi::kNoError);
    midi::setBackend(nullptr);
}

const QString kShippedSoundFont = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");

// Copies the shipped SoundFont to copy, a name no load has read yet, as the one to load.
bool loadFreshSoundFont(const QString& copy) {
    if (!QFile::copy(kShippedSoundFont, copy)) return false;
    qputenv("MORVEL_SOUNDFONT", QFile::encodeName(copy));
    return true;
}

// The SoundFont is loaded once for the run, in the background: a later opening of the mapper
// does not read it again, so it still opens when the file has gone since.
TEST(MidiSystemBackend, TheSoundFontIsLoadedOnce) {
    if (!QFile::exists(kShippedSoundFont)) GTEST_SKIP() << "no SoundFont";
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("once.sf2"));
    ASSERT_TRUE(loadFreshSoundFont(copy));
    auto system = midi::makeSystemBackend();
    midi::setBackend(system.get());
    midi::prepare();
    ASSERT_TRUE(midi::waitForSynthLoad(60000));
    ASSERT_TRUE(QFile::remove(copy));
    for (int i = 0; i < 2; ++i) {
        midi::Handle handle = 0;
        ASSERT_EQ(midi::open(handle, midi::kMapper), midi::kNoError);
        EXPECT_EQ(midi::shortMsg(handle, 0x0000C0), midi::kNoError);
        EXPECT_EQ(midi::close(handle), midi::kNoError);
    }
    midi::setBackend(nullptr);
    qunsetenv("MORVEL_SOUNDFONT");
}

// The load runs on a thread of its own while the program goes on; the audio output it makes
// must not write the environment there (glibc's is not safe against the other threads).
TEST(MidiSystemBackend, TheLoadWritesNoEnvironmentOffTheFirstThread) {
    if (!QFile::exists(kShippedSoundFont)) GTEST_SKIP() << "no SoundFont";
    QTemporaryDir dir;
    ASSERT_TRUE(loadFreshSoundFont(dir.filePath(QStringLiteral("role.sf2"))));
    const int before = environmentWritesOffTheFirstThread();
    midi::startSynthLoad();
    ASSERT_TRUE(midi::waitForSynthLoad(60000));
    EXPECT_EQ(environmentWritesOffTheFirstThread(), before);
    qunsetenv("MORVEL_SOUNDFONT");
}

TEST(MidiSystemBackend, AMissingSoundFontMeansNoDriver) {
    qputenv("MORVEL_SOUNDFONT", "/nonexistent/none.sf2");
    auto system = midi::makeSystemBackend();
    midi::setBackend(system.get());
    // The synthesizer is made in the background; once that has failed, the mapper cannot open.
    midi::prepare();
    ASSERT_TRUE(midi::waitForSynthLoad(60000));
    midi::Handle handle = 0;
    EXPECT_EQ(midi::open(handle, midi::kMapper), midi::kNoDriver);
    EXPECT_EQ(handle, 0u);
    midi::setBackend(nullptr);
    qunsetenv("MORVEL_SOUNDFONT");
}

}  // namespace
