#pragma once
// The component's playback window "Midi Player": plays the rows of the component's score store
// through a MIDI output, one note column after another, and raises ActiveteDocument before each
// row. Playback is a chain of steps on the user-interface thread, each run by the playback clock
// at an absolute deadline, so the window answers between notes and nothing sleeps.

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "component/playback_clock.h"
#include "platform/midi.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollBar;

// What the component gives the window for one showing.
struct PlaybackContext {
    // Raises ActiveteDocument on the object that opened the window; must not throw.
    std::function<void(int16_t index)> activateDocument;
    // Null: the wall clock.
    PlaybackClock* clock = nullptr;
    // Asks for a line of text; nullopt when cancelled. Null: an input dialog.
    std::function<std::optional<QString>(const QString& prompt, const QString& title,
                                         const QString& defaultText)>
        inputBox;
};

// Shows the playback window modally and returns when it has been closed.
int ShowMidiPlaybackWindow(QWidget* parent, const PlaybackContext& context);

// Milliseconds per beat for the text of the tempo box (quarter notes per minute, whole part
// taken); a text that gives no finite tempo of 1 or more plays at 100.
int32_t BeatTimeFromTempo(const QString& text);
// Duration in milliseconds of a note value code at a beat time; 0 for an unknown code.
int32_t GetPlayTime(int32_t beatTime, int16_t code, bool dotted);

class VxMIDI : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDeviceEntries = 11;  // the mapper and ten devices
    static constexpr int kChannels = 16;

    explicit VxMIDI(const PlaybackContext& context, QWidget* parent = nullptr);
    ~VxMIDI() override;

    // The user's commands.
    void device_Click(int index);
    void chan_Click(int index);
    void GMNo_Click(int index);
    void base_Click();
    void vol_Change();
    void LoopOn_Click();
    void Play_Click();
    void PlayStop_Click();

    QAction* device(int index) const { return device_.at(index); }
    QAction* chan(int index) const { return chan_.at(index); }
    QAction* GMNo(int index) const { return GMNo_.at(index); }
    // General MIDI numbers of the instrument menu, in menu order.
    static std::vector<int> instrumentNumbers();

    int16_t baseNote() const { return baseNote_; }
    int16_t velocity() const { return velocity_; }
    int16_t channel() const { return channel_; }
    int16_t instrument() const { return instrument_; }
    int16_t selectedDevice() const { return selectedDevice_; }
    bool isPlaying() const { return running_; }

    void done(int result) override;

private:
    void buildControls();
    QMenuBar* buildMenus();
    QFrame* buildPanel();
    void Init();
    void Form_Load();
    void Form_Unload();

    // The row loop and the playing of a row, one step at a time.
    void MIDISaisei();
    void startRow();
    void beginRowNotes();
    void nextNote();
    void playNote();
    void endNote();
    void endRow();
    void finishPlayback();
    // Stops a run at once: sounding notes are switched off and no step is left pending.
    void abortRun();
    // Runs the step from the event loop at the deadline.
    void after(int64_t deadline, void (VxMIDI::*step)());
    // Deadline of a timed wait that starts now.
    int64_t waitUntil(int32_t milliseconds);

    // Sends a note-on for base note + pitch and keeps its note-off for the end of the note; a
    // pitch of -1, or a note number outside 0..127, sends nothing.
    void NoteOn(int16_t pitch);
    void send(uint32_t message);

    PlaybackContext context_;
    std::unique_ptr<WallPlaybackClock> wallClock_;
    PlaybackClock* clock_ = nullptr;
    bool loaded_ = false;

    // Window state.
    int16_t selectedDevice_ = 0;
    midi::Handle handle_ = 0;
    int16_t channel_ = 0;
    int16_t velocity_ = 127;
    int16_t baseNote_ = 60;
    int16_t instrument_ = 1;
    int32_t beatTime_ = 0;
    int16_t stopFlag_ = 0;
    int16_t loopFlag_ = 0;

    // Where the run is.
    bool running_ = false;
    int32_t row_ = 0;
    int32_t lastRow_ = -1;
    int16_t measure_ = 0;
    int16_t note_ = 0;
    int64_t deadline_ = 0;  // end of the last timed wait
    // Note-offs of the sounding note, made with the channel and base note of its note-on, so
    // that a change while it sounds cannot leave a key hanging.
    std::vector<uint32_t> noteOffs_;

    // Controls and menus.
    QPushButton* Play = nullptr;
    QPushButton* Pause = nullptr;
    QPushButton* PlayStop = nullptr;
    QPushButton* GoTop = nullptr;
    QPushButton* Rewind = nullptr;
    QPushButton* Ffwd = nullptr;
    QPushButton* GoEnd = nullptr;
    QPushButton* LoopOn = nullptr;
    QScrollBar* vol = nullptr;
    QLineEdit* txtSleep = nullptr;
    QLabel* labGakki = nullptr;
    QLabel* labInfo = nullptr;
    QLabel* Label1 = nullptr;
    std::array<QAction*, kDeviceEntries> device_{};
    std::array<QAction*, kChannels> chan_{};
    std::map<int, QAction*> GMNo_;
};
