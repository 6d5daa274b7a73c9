#pragma once
// The row window as the score code sees it: one window per row, its controls as plain data and
// the methods that load, find, hide and unload its run-time controls. Everything whose effect is
// on the control data is done here, so the real window and the test double share it; only what
// needs a real window is left to the subclass. The methods act on the current row (DanIndex)
// and are called on the current row window (CurDanForm).

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>

#include "platform/bounded_array.h"
#include "platform/checked_file.h"
#include "platform/control_array.h"
#include "platform/controls.h"
#include "windowmodels/column_marker.h"
#include "windowmodels/redraw_scope.h"

// The most texts and marks a row holds: a TAB file counts each in 16 bits.
inline constexpr int kMaxRowTexts = 32767;
inline constexpr int kMaxRowMarks = 32767;

class frmDocument {
public:
    frmDocument();
    virtual ~frmDocument();
    frmDocument(const frmDocument&) = delete;
    frmDocument& operator=(const frmDocument&) = delete;

    // Names this window in the store (CurDanFormId): no other window of the run has it.
    int32_t WindowId() const { return windowId_; }

    // The window: caption "N段目" once bound to a row; tag = two-digit row index followed by the
    // TAB file path or "none". Position and size in twips; WindowState 0 normal, 1 minimised,
    // 2 maximised (the position cannot be set while maximised).
    QString Caption = QStringLiteral("frmDocument");
    QString Tag;
    double Left = 0;
    double Top = 0;
    double Width = 9945;
    double Height = 5370;
    double ScaleWidth = 9825;   // inner width
    double ScaleHeight = 4965;  // inner height
    int WindowState = 0;
    bool Visible = false;

    // Single controls (design geometry; all hidden unless said).
    PictureControl picTAB;  // the row picture: Picture is a QImage of Format_RGB32
    bool picTABAutoSize = false;
    Control imgLeadFrame;    // transparent mouse surface over the row picture
    PictureControl picSave;  // clean strip of the row background
    LabelControl labRecoverySeq;
    int RecoverySeq = -1;      // the recovery number labRecoverySeq shows; -1 before one is given
    LabelControl labAsisto;    // column highlight of the selected note
    LabelControl labFletEdit;  // string cursor of the TAB area
    LineControl lineBeemTate;
    LineControl lineBeemYoko;
    PictureControl pic5Sen_Hosoku;  // ledger-line cursor of staff note entry

    // Hidden glyph pictures; the drawing fills their images.
    PictureControl pic1Kyufu, pic2Kyufu, pic4Kyufu, pic8Kyufu, pic16Kyufu;
    PictureControl pic1Kyufu_futen, pic2Kyufu_futen, pic4Kyufu_futen, pic8Kyufu_futen,
        pic16Kyufu_futen;
    PictureControl pic2note, pic2note_futen, pic4note, pic4note_futen;
    PictureControl pic0Up_2, pic4up_2, pic8Up_2, pic16Up_2, pic8Up_futen, pic8Down_2, pic16Down_2;
    PictureControl pic32Up_2, pic32Down_2;
    PictureControl pic8Up_2_futen, pic16Up_2_futen, pic32Up_2_futen;
    PictureControl pic3renUp, pic3renDown;
    PictureControl picToon, picHeon, picTABstring;
    PictureControl picSenyo, picToCoda, picCoda, picDS, picDC, picRep1, picRep2, picRepEnd,
        picSwing;

    // Control arrays: element 0 is the hidden template unless said.
    BArray<ControlArray<ColumnMarker>, 0, 7> labInx;  // labInx_0 .. labInx_7, one per measure
    ControlArray<LabelControl> labPos;                // fret numbers, LineCnt + 1 per note
    ControlArray<PictureControl> picKyufu;            // rest pictures, one per rest
    ControlArray<LabelControl> labChord;              // 2m + 1 and 2m + 2 for measure m
    ControlArray<LineControl> lineKugiri;             // 1..3 opening bar, 4 + 6m .. 9 + 6m
    BArray<LabelControl, 0, 8> labKugiri;             // design elements: drag handles
    ControlArray<PictureControl> picRepten;           // repeat dots
    ControlArray<LabelControl> labText;               // free texts
    ControlArray<PictureControl> picRepMark;          // decoration marks, Tag = kind
    ControlArray<PictureControl> picKey;              // key signature signs
    ControlArray<PictureControl> picSharp, picFlat, picNatural;  // element 0 in use too
    ControlArray<PictureControl> picNote;                        // design elements 0..6, all in use
    ControlArray<PictureControl> picTate;                        // only element 0 used
    ControlArray<PictureControl> picSlar;  // only element 0 used: its Height is the arc height

    // What this row last read from or wrote to each TAB file, by the absolute path the person
    // chose (links not resolved): what stood at the path, a digest of the bytes and the folder
    // it was in, so that a save can tell that another program or another row changed or
    // replaced the file, or its folder, since.
    struct SeenFile {
        checkedfile::FileIdentity identity;
        QByteArray digest;
        // The folder the path led to (links followed).
        checkedfile::DiskIdentity folder;
    };
    QHash<QString, SeenFile> SeenFiles;

    // --- Services of a real window (the subclass) ---

    // Shows the window (which activates it).
    virtual void Show() = 0;
    // Brings the window to the front as the active child window; its activation makes it the
    // current row (ActivateProc).
    virtual void BringToFront() = 0;
    // Closes the window: Form_QueryUnload, Form_Unload, then the window goes. False when the
    // close was cancelled (a save that was cancelled or failed): the window stays as it was.
    virtual bool Unload() = 0;
    // Opens the text dialog for labText(index), modally.
    virtual void ShowTextDialog(int index) = 0;
    // The window shows the state of its controls again (after drawing into picTAB).
    virtual void Refresh() {}

    // --- Life cycle ---

    // Makes this window the current row; a window whose tag names no row 0..9 is closed.
    virtual void ActivateProc();
    // The row index the window is bound to (0..9), -1 when it is bound to none.
    int RowIndex() const;
    // Binds the window to row index and file (or "none"): Tag becomes the row's two digits and
    // the file. An index outside 0..9 binds it to no row.
    void BindRow(int index, const QString& file);
    // The same row, another file.
    void BindFile(const QString& file);
    // The file that follows the row's digits in Tag: a path or "none".
    const QString& BoundFile() const { return file_; }
    // The two digits of the row that begin Tag.
    QString RowDigits() const;
    // Gives the window recovery number n: RecoverySeq and the caption of labRecoverySeq.
    void SetRecoverySeq(int n);
    // LabPosMax and KyufuMax from this window's pools.
    virtual void GetControlCount();
    // The data steps of loading: LabPosWidth and the template font sizes.
    virtual void Form_Load();
    // The save question (unless AskSaveFlag is 0); false, with nothing changed, when the user
    // wanted the row saved and it was not (cancelled or failed). Then stops running drawing
    // loops and hides the row's selector button.
    virtual bool Form_QueryUnload();
    // The close handling: menus, the tool windows with the last row, the recovery file. Every
    // step ignores errors.
    virtual void Form_Unload();

    // --- Note columns ---

    // Loads the next column marker of measure nSyNo (0..7) and tags it "mm/nn/t".
    virtual void LoadInx(int16_t nSyNo, int16_t nType);
    // Element nIndex of labInx_nSyNo, loading missing markers first. Throws ControlArrayError
    // for a measure outside 0..7 or a note outside 1..24.
    virtual ColumnMarker& GetLabInx(int16_t nSyNo, int16_t nIndex, int16_t nType);
    // Controls of the newest note (not a rest) of measure nSyNo at x nLeftPos.
    virtual void LoadFletPos(int16_t nSyNo, float nLeftPos);
    // Controls of the newest note, a rest of code nLengthID, of measure nSyNo.
    virtual void LoadKyufu(int16_t nSyNo, float nLeftPos, uint8_t nLengthID);
    virtual void ReLoadLabPos();
    virtual void ReLoadLabInx();
    virtual void InVisibleLabPos();
    virtual void InVisibleLabInx();
    virtual void UnloadLabPos();
    // nSts -1: the markers of measure nSyoNo; otherwise those of every measure.
    virtual void UnloadLabInx(int16_t nSyoNo = 0, int16_t nSts = 0);

    // --- Annotations ---

    virtual void LoadChord();
    virtual void UnLoadChord();
    virtual void LoadKugiliLine();
    virtual void UnLoadKugiliLine();
    virtual void UnLoadRepten();
    virtual void UnLoadKey();
    // A new text label at the last mouse press; nFunc 1 also opens the text dialog. A row that
    // holds kMaxRowTexts already gets none: a message says why.
    virtual void LoadTextBox(int16_t nFunc);
    // A new decoration mark of the kind chosen in the mark picker, at the last mouse press; as
    // for texts, none past kMaxRowMarks.
    virtual void LoadRepMark();

    // --- Drawing methods (through the registered row drawing) ---

    virtual void CopyPictureKyufu(int16_t index, uint8_t restCode);
    virtual void CopyPictureRepMark(int16_t index, int16_t kind);
    virtual void CopyPictureRhythm(uint8_t lengthId, uint8_t attr);
    virtual void CopyPicture3ren(int16_t func);
    virtual bool CopyPictureTate(uint8_t lengthId, uint8_t attr);
    virtual void CopyPictureNote(uint8_t lengthId, int16_t index, uint8_t attr);
    virtual bool PutRhythm(RedrawScope sFunc);
    virtual void PutTAB();
    virtual void PutImgRhythmNote(QImage& lead);
    virtual void PutImgBitBlt(QImage& lead, PictureControl& o);
    virtual void PutImgStretchBlt(QImage& lead, PictureControl& o);

private:
    const int32_t windowId_;
    int rowNo_ = -1;  // as BindRow was given it
    QString file_;
};

// The current row window: the window the store's CurDanFormId names, nullptr when none does.
frmDocument* CurDanForm();
void SetCurDanForm(frmDocument* window);

// Makes a window the current row for one call, without activating it, and puts the current
// row back afterwards when its window is still open.
class AsCurrentRow {
public:
    AsCurrentRow(frmDocument& window, int index);
    ~AsCurrentRow();
    AsCurrentRow(const AsCurrentRow&) = delete;
    AsCurrentRow& operator=(const AsCurrentRow&) = delete;

private:
    frmDocument& window_;
    frmDocument* previous_;
    int16_t previousIndex_;
    int16_t previousCount_;
};

// The current row window (CurDanForm); throws std::logic_error when there is none.
frmDocument& currentRowWindow();
