#pragma once
// The note palette as plain data: its fret rows, effect rows, note values, rests, boxes, pages,
// preview and buttons, with every change handler and command, so the score code and the tests
// drive it without widgets. The real window (rowwindow/palette_window.h) derives from it, shows
// this data and turns the user's input into the same setters; it keeps no palette state of its
// own. One palette at a time; it is created on first use by the palette windows installed and
// unloaded with the last row.
//
// A control set from code raises its handler exactly as the user's action does, and only on a
// real change; the handlers cascade in the order the commands rely on.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "core/chord_fingering.h"
#include "core/program_state.h"
#include "platform/bounded_array.h"
#include "platform/controls.h"

class frmDocument;
struct ColumnMarker;
struct OnpuRec;

// A check box: Value 0 clear, 1 ticked; setValue runs Click on a change.
struct CheckBoxControl : Control {
    QString Caption;
    int Value = 0;
    std::function<void()> Click;
    void setValue(int value) {
        if (value == Value) return;
        Value = value;
        if (Click) Click();
    }
};

struct CommandButtonControl : Control {
    QString Caption;
    QString ToolTipText;
};

// A page control; setTab runs Click with the page shown before, on a change only.
struct TabControl : Control {
    int Tab = 0;
    std::function<void(int previous)> Click;
    void setTab(int tab) {
        if (tab == Tab) return;
        const int previous = Tab;
        Tab = tab;
        if (Click) Click(previous);
    }
};

// The highest fret the palette offers: its fret window at its last start ends there.
constexpr int kLastPaletteFret = 22;

using FletRow = BArray<OptionButtonControl, 0, 16>;  // 0 silent, 1..16 the fret window
using EfectRow = BArray<OptionButtonControl, 0, 4>;  // none, Ho, Po, S, blank

// The note a palette command works on: a column of a row window, kept with the row it belongs
// to, so that no command writes into another row or a slot that now holds another note.
struct PaletteSelection {
    bool active = false;
    int16_t dan = 0;
    const frmDocument* window = nullptr;  // compared only, never followed
    int16_t syosetsu = 0;
    int16_t onpu = 0;
    bool rest = false;
};

class VxSetFlet {
public:
    VxSetFlet();
    virtual ~VxSetFlet() = default;
    VxSetFlet(const VxSetFlet&) = delete;
    VxSetFlet& operator=(const VxSetFlet&) = delete;

    // Window position and size in twips; the caption names the current measure.
    double Left = 0;
    double Top = 0;
    double Width = 10290;
    double Height = 2070;
    bool Visible = false;
    QString Caption = QStringLiteral("フレット描画（１小節目）");

    // Hidden labels: where add, paste and the fret pop-up's new note are placed, twips as text.
    LabelControl BeforeX;
    LabelControl BeforeY;
    void setBefore(double x, double y);

    // Fret scroll bar (Min 1, Max 8): with Value v the options show frets v - 1 .. v + 14.
    ScrollBarControl HScroll1;

    // Rows per string 1..6 (index string - 1 for the frames and labels).
    BArray<FletRow, 1, 6> optFlet;
    BArray<EfectRow, 1, 6> optEfect;
    BArray<Control, 0, 5> frmLine, frmLine2;
    BArray<LabelControl, 0, 5> labLine, labLine2;

    BArray<OptionButtonControl, 0, 5> optLen;  // whole .. sixteenth, triplet
    Control frmKyufu;                          // Tag: the chosen rest option "0".."4"
    BArray<OptionButtonControl, 0, 4> optKyufu;

    CheckBoxControl chkSlar;   // the tie box
    CheckBoxControl chkSlar2;  // the slur box
    CheckBoxControl chkFuten, chkRenhaku, chkDownUp;
    TabControl tabOnpu;  // 0 音符, 1 休符, 2 ｵﾌﾟｼｮﾝ, 3 ｴﾌｪｸﾄ

    PictureControl picPrev;
    BArray<LabelControl, 0, 5> labPos;  // preview fret of string k + 1
    PictureControl pic4Kyufu, pic8Kyufu, pic16Kyufu, pic2Kyufu, pic1Kyufu;
    // The preview glyph of each rest option 0..4.
    std::array<PictureControl*, 5> restPreviews() {
        return {&pic4Kyufu, &pic8Kyufu, &pic16Kyufu, &pic2Kyufu, &pic1Kyufu};
    }

    CommandButtonControl cmdUndo, cmdAdd, cmdClear, cmdUpdate, cmdChord, cmdPiano;
    BArray<CommandButtonControl, 0, 1> cmdInsert;
    CommandButtonControl cmdDelete_kyf, cmdUpdate_kyf;

    // -1 while changes of the boxes, effects and note values apply to the selected note.
    int16_t QuickUpdateFlag = -1;

    // --- Window ---

    virtual void SetVisible(bool visible) { Visible = visible; }
    // The palette became the active window: the measure copy window, when open, goes directly
    // below it.
    void Form_Activate();
    // Height of the window with its frame, twips.
    virtual double OuterHeight() const { return Height; }
    // Closes the palette window.
    virtual void Unload() = 0;
    // The real window shows the data again; the plain palette has nothing to show.
    virtual void ControlsChanged() {}
    // Opens or closes the triplet options window, and opens the chord search and the piano
    // keyboard: each through the palette windows installed (paletteWindows()).
    virtual void Show3renOption(bool open);
    virtual void cmdChord_Click();
    virtual void cmdPiano_Click();

    // --- Frets, buffer and stored notes ---

    void SetFletCaption(int16_t startFlet);
    // Fret + 1 of the option chosen on string nLine, 0 when silent.
    int16_t GetPosNo(int16_t nLine) const;
    // Chooses fret fretPlus1 - 1 (0: silent) on string stringNo; a fret outside the window
    // scrolls the window once so that it and the frets chosen on other strings show.
    virtual void SetFletPosNo(int16_t stringNo, int16_t fretPlus1);
    void ClearFlet2();
    // Resets the palette; the selected note is never written by it.
    virtual void ClearFlet();
    void FletPosClick();
    void SetRyhthm(int16_t nLengthID);
    void SetNoteData();
    void SetNowData(int16_t nSyNo, int16_t nNoteIx);
    void SetNowData2();
    // The chord's fingering nIndex that sounds it on the current tuning into the buffer; the
    // buffer stays as it was unless one is found.
    ChordFingering SetNoteChordData(const QString& sChord, int16_t nIndex);
    void UpdateNoteData(int16_t nSyNo, int16_t nNoteIx, int16_t& nChk);
    void UpdateNoteData3ren(int16_t nSyNo, int16_t nNoteIx);
    void UpdateKyufuData(int16_t nSyNo, int16_t nNoteIx);

    // --- Rests ---

    void SetNoteData_kyf();
    void SetNowData_kyf(int16_t nSyNo, int16_t nNoteIx);
    void cmdUpdate_kyf_Click();
    void cmdDelete_kyf_Click();

    // --- Selection ---

    // A column click of the current row window: the palette loads the note or rest of the
    // column marker (markerIndex: the column's marker index in its measure), follows the column
    // and shows the notes or the rests page. The note becomes the selected note.
    void SelectColumn(const ColumnMarker& marker, int16_t markerIndex);
    // The selected note when it still names a note of the current row window of its kind.
    const PaletteSelection* selectedNote() const;
    // Ends the selection (update and rest buttons off).
    void EndSelection();
    const PaletteSelection& selection() const { return selection_; }
    // The place the insert commands work from: that of the last note selected, while it still
    // names a note of the current row window. It outlives the selection and the inserts.
    const PaletteSelection* insertAnchor() const;
    // Note q of measure m of the current row was removed.
    void NoteRemoved(int16_t m, int16_t q);
    // The notes of measure m of row dan were replaced; m -1: the whole row.
    void NotesReplaced(int16_t dan, int16_t m);

    // --- Commands ---

    // Writes the palette over the selected note; deletes it when nothing of it is left.
    // False when there is no valid selected note (nothing done).
    bool UpdateProc();
    void QuickUpdate();
    virtual void SetUnDoArea();
    void cmdAdd_Click();
    void cmdInsert_Click(int index);
    void cmdUpdate_Click();
    void cmdClear_Click();
    void cmdUndo_Click();

    // --- Window state ---

    void MoveVxSetForm(int16_t nInx, int16_t nKyousei);
    void SetBityoseiNote(int16_t nLine, const QString& sFlag);
    void ChgNote2Kyufu();

    // --- Control events ---

    void optFlet_Click(int16_t stringNo, int16_t index);
    // A press on a fret option; one that is already chosen rebuilds the buffer.
    void optFlet_MouseDown(int16_t stringNo, int16_t index);
    void HScroll1_Change();
    void optEfect_Click(int16_t stringNo, int16_t index);
    void optLen_Click(int16_t index);
    void optKyufu_Click(int16_t index);
    void tabOnpu_Click(int previousTab);
    void chkSlar_Click();
    void chkSlar2_Click();
    void chkFuten_Click() { QuickUpdate(); }
    void chkRenhaku_Click() { QuickUpdate(); }
    void chkDownUp_Click() { QuickUpdate(); }
    // A left press on the preview: true when a drag of the current note or rest starts; the
    // buffer is then built and the selection ended.
    bool StartDrag();

private:
    void setUpStrings();
    void setUpLengthsAndRests();
    void setUpChecksAndButtons();
    void rebuildPreview();
    void setUpPage(int page);
    // No fret chosen and the tie box clear: the palette makes no note.
    bool noteRowsEmpty() const;
    // The selected note when it is a rest; otherwise ends the selection.
    const PaletteSelection* selectedRest();
    // Writes the rest buffer into the stored note's strings, as a whole rest record.
    void writeRest(OnpuRec& note) const;
    void writeEfects(OnpuRec& note) const;
    // Writes the palette's frets, value, dot, tie, slur, beam, stem and effects into note (the
    // note buffer or a stored note); strings the window cannot show keep what note has. True
    // when the note has content: a fret on some string, or a tie or slur.
    bool writeNote(OnpuRec& note) const;
    void fitWindowTo(const OnpuRec& note);
    void loadBoxes(uint8_t attr);
    // Puts the kept frets a rest built since wrote over back into the buffer.
    void restoreKeptFrets();

    PaletteSelection selection_;
    PaletteSelection insertAnchor_;
    BArray<bool, 0, 7> unshown_{};
    // The buffer as it was before the first rest built over the kept frets (while restOverKept_).
    OnpuRec keptAside_{};
    bool restOverKept_ = false;
    // The number SetFletCaption started the fret captions at.
    int16_t fletCaptionStart_ = 1;
};

// The loaded palette, or nullptr.
VxSetFlet* vxSetFletInstance();
void setVxSetFletInstance(VxSetFlet* palette);
// The loaded palette, made first by the palette windows installed (paletteWindows()) when none
// is loaded; nullptr when none is loaded and none is made.
VxSetFlet* tryLoadVxSetFlet();
// The loaded palette, made first when none is loaded. Throws std::logic_error when none is made.
VxSetFlet& loadVxSetFlet();
// Unloads the palette when one is loaded.
void unloadVxSetFlet();

// nStatus 0 hides, -1 shows the palette, but only while it lies over the current row window;
// the palette is created first when it does not exist yet.
void VisibledVxSetFlet(int16_t nStatus);

// While one is open, the end of a redraw does not show the palette again: a composition draws
// every row in turn with the palette hidden, and showing it between two rows would only take
// the activation from the main window and give it back.
class PaletteKeptHidden {
public:
    PaletteKeptHidden();
    ~PaletteKeptHidden();
    PaletteKeptHidden(const PaletteKeptHidden&) = delete;
    PaletteKeptHidden& operator=(const PaletteKeptHidden&) = delete;
};

// A drop of the palette's note on the current row at x, y (twips of the row picture): the note
// or rest is placed there, the palette follows it and the measure is drawn.
void DropPaletteNote(float x, float y);

// Rest code of rest option 0..4 (quarter, eighth, sixteenth, half, whole); -1 for others.
int16_t KyufuCodeOfOption(int index);
