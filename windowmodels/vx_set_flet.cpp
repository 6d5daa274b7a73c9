/*
 * Runs the palette on which a note or rest is composed. The option rows and check boxes are read
 * into the shared buffer NowOnpu, and the update methods write the palette's state into a measure
 * of the current row; loading a note goes the other way. The window shows 16 frets at a time, so a
 * fret outside it is marked in unshown_ and survives in the buffer. A rest overwrites part of that
 * buffer, so the earlier note is set aside first and its unshown frets are put back before the
 * buffer serves as a note again.
 */
#include "windowmodels/vx_set_flet.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "core/note_length.h"
#include "core/program_state.h"
#include "core/score_store.h"
#include "core/twips.h"
#include "core/vb_conversions.h"
#include "core/vb_math.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/strings_and_frets.h"
#include "windowmodels/window_hooks.h"
#include "windowmodels/window_layer.h"

namespace {
VxSetFlet*& palette() { return windowLayer().windows.palette; }

constexpr int kWindowFrets = 16;

// Holds QuickUpdateFlag at 0 while the palette sets its own controls.
class QuickUpdateOff {
public:
    explicit QuickUpdateOff(int16_t& flag) : flag_(flag), saved_(flag) { flag_ = kFalse; }
    // Putting back the saved value rather than a fixed one lets these guards nest: an inner guard
    // leaves the flag at 0 for the outer one.
    ~QuickUpdateOff() { flag_ = saved_; }
    QuickUpdateOff(const QuickUpdateOff&) = delete;
    QuickUpdateOff& operator=(const QuickUpdateOff&) = delete;

private:
    int16_t& flag_;
    int16_t saved_;
};

// LineCnt is one less than the number of strings, so 3 means four strings.
int strings() { return state().LineCnt + 1; }

// The start (1..8) nearest to current whose window shows lo..hi; lo alone when they do not fit.
int windowStartFor(int lo, int hi, int current) {
    // A start s shows frets s - 1 to s + 14. For frets 5 to 17 the start may be 3 to 6, so a
    // current start of 1 becomes 3. For 0 to 20 the range would be 6 to 1, which is empty, so the
    // low fret alone decides and gives 1. A low fret of 22 gives 8 to 8, the highest that still
    // leaves std::clamp a valid range.
    int first = std::max(1, hi - (kWindowFrets - 2));
    int last = std::min(8, lo + 1);
    if (first > last) {
        first = std::max(1, lo - (kWindowFrets - 2));
        last = std::min(8, lo + 1);
    }
    return std::clamp(current, first, last);
}

bool frameShows(int start, int fret) { return fret >= start - 1 && fret <= start + 14; }

}  // namespace

// The order follows the captions of optKyufu: quarter, eighth, sixteenth, half and whole rest. An
// index outside 0 to 4 gives -1, which callers must handle before using it as a code.
int16_t KyufuCodeOfOption(int index) {
    static const int16_t codes[] = {kShibuKyufu, kHachibuKyufu, kJurokubuKyufu, kNibuKyufu,
                                    kZenKyufu};
    return index >= 0 && index <= 4 ? codes[index] : -1;
}

VxSetFlet::VxSetFlet() {
    BeforeX.Caption = QStringLiteral("0");
    BeforeY.Caption = QStringLiteral("0");
    HScroll1.Min = 1;
    HScroll1.Max = 8;
    HScroll1.Value = 1;
    HScroll1.Change = [this] { HScroll1_Change(); };
    setUpStrings();
    setUpLengthsAndRests();
    setUpChecksAndButtons();

    // The instrument's strings only.
    for (int k = strings(); k <= 5; ++k) {
        // This has to follow setUpStrings, which makes all six frames visible. The frames count
        // from 0, so with four strings indexes 4 and 5 are hidden.
        frmLine[k].Visible = frmLine2[k].Visible = false;
        labLine[k].Visible = labLine2[k].Visible = false;
    }
    if (state().LineCnt != 3) {
        // Makes room for two more string labels at 14 pixels each. It must come after
        // setUpChecksAndButtons, which sets the height to 1080 and would undo it.
        picPrev.Height = 1080 + 2 * 14 * TwipsPerPixelY();
        cmdChord.Enabled = false;
    }
    const frmMain* main = frmMainInstance();
    // The stem direction box is of use only with a staff, so it is hidden when no main window
    // exists or the staff is not drawn. This too must follow setUpChecksAndButtons, which shows
    // the box.
    chkDownUp.Visible = main && main->rowLayout.staffDrawn;
}

// Each string's frets and effects, its frame and its name.
void VxSetFlet::setUpStrings() {
    static const char* lines[] = {"１弦", "２弦", "３弦", "４弦", "５弦", "６弦"};
    static const char* efects[] = {"", "Ho", "Po", "S", ""};
    for (int16_t s = 1; s <= kMaxStrings; ++s) {
        for (int16_t i = 0; i <= 16; ++i) {
            // The handlers capture this, so the palette must stay at the same address as long as
            // its controls can raise them.
            optFlet[s][i].Click = [this, s, i] { optFlet_Click(s, i); };
            optFlet[s][i].Visible = true;
        }
        // Option 0 stands for a silent string; options 1 to 16 are the frets of the window.
        optFlet[s][0].Value = true;
        for (int16_t i = 0; i <= 4; ++i) {
            optEfect[s][i].Caption = QString::fromUtf8(efects[i]);
            optEfect[s][i].Click = [this, s, i] { optEfect_Click(s, i); };
            optEfect[s][i].Visible = true;
        }
        optEfect[s][4].Enabled = false;
        optEfect[s][0].Value = true;
        const int k = s - 1;
        frmLine[k].Visible = frmLine2[k].Visible = true;
        labLine[k].Caption = labLine2[k].Caption = QString::fromUtf8(lines[k]);
        labLine[k].Visible = labLine2[k].Visible = true;
    }
    SetFletCaption(1);
}

// The note lengths and the rests.
void VxSetFlet::setUpLengthsAndRests() {
    static const char* lengths[] = {"全音符",   "２分音符",   "４分音符",
                                    "８分音符", "１６分音符", "３連符"};
    for (int16_t i = 0; i <= 5; ++i) {
        optLen[i].Caption = QString::fromUtf8(lengths[i]);  // the tooltip; the face is a picture
        optLen[i].Click = [this, i] { optLen_Click(i); };
        optLen[i].Visible = true;
    }
    optLen[2].Value = true;
    static const char* rests[] = {"４分休符", "８分休符", "１６分休符", "２分休符", "全休符"};
    for (int16_t i = 0; i <= 4; ++i) {
        optKyufu[i].Caption = QString::fromUtf8(rests[i]);
        optKyufu[i].Click = [this, i] { optKyufu_Click(i); };
        optKyufu[i].Visible = true;
    }
    optKyufu[1].Value = true;
    // The tag holds the index of the chosen rest and is what SetNoteData_kyf reads, so it has to
    // agree with the option selected just above.
    frmKyufu.Tag = QStringLiteral("1");
    frmKyufu.Enabled = false;
    frmKyufu.Visible = true;
}

// The check boxes, the tabs, the preview and the buttons.
void VxSetFlet::setUpChecksAndButtons() {
    const std::pair<CheckBoxControl*, const char*> boxes[] = {{&chkSlar, "タイ"},
                                                              {&chkSlar2, "ｽﾗ－"},
                                                              {&chkFuten, "付点"},
                                                              {&chkRenhaku, "符尾の連結"},
                                                              {&chkDownUp, "符尾は下"}};
    for (const auto& [box, caption] : boxes) {
        box->Caption = QString::fromUtf8(caption);
        box->Visible = true;
    }
    chkSlar.Click = [this] { chkSlar_Click(); };
    chkSlar2.Click = [this] { chkSlar2_Click(); };
    chkFuten.Click = [this] { chkFuten_Click(); };
    chkRenhaku.Click = [this] { chkRenhaku_Click(); };
    chkDownUp.Click = [this] { chkDownUp_Click(); };
    tabOnpu.Click = [this](int previous) { tabOnpu_Click(previous); };
    tabOnpu.Visible = true;

    picPrev.move(120, 120, 1200, 1080);
    picPrev.Visible = true;
    // The label rows are 14 pixels apart. At 15 twips per pixel that is 210 twips, the height of a
    // label, so the rows touch without overlapping.
    for (int k = 0; k <= 5; ++k) labPos[k].move(450, 90 + k * 14 * TwipsPerPixelY(), 300, 210);
    for (PictureControl* glyph : restPreviews()) glyph->Visible = false;

    const std::pair<CommandButtonControl*, const char*> buttons[] = {
        {&cmdUndo, "戻す(&Z)"},    {&cmdAdd, "同じ小節に追加"}, {&cmdClear, "クリア"},
        {&cmdUpdate, "更新"},      {&cmdChord, "コード"},       {&cmdPiano, ""},
        {&cmdInsert[0], "前挿入"}, {&cmdInsert[1], "後挿入"},   {&cmdDelete_kyf, "削除"},
        {&cmdUpdate_kyf, "更新"}};
    for (const auto& [button, caption] : buttons) {
        button->Caption = QString::fromUtf8(caption);
        button->Visible = true;
    }
    cmdUndo.ToolTipText = QStringLiteral("元に戻す。");
    cmdInsert[0].ToolTipText = QStringLiteral("選択した音符の前に挿入");
    cmdInsert[1].ToolTipText = QStringLiteral("選択した音符の後ろに挿入");
    cmdUpdate.Enabled = false;
    cmdDelete_kyf.Visible = cmdDelete_kyf.Enabled = false;
    cmdUpdate_kyf.Visible = cmdUpdate_kyf.Enabled = false;
}

void VxSetFlet::setBefore(double x, double y) {
    BeforeX.Caption = QString::number(x);
    BeforeY.Caption = QString::number(y);
}

void VxSetFlet::SetFletCaption(int16_t startFlet) {
    // Remembered so that GetPosNo can work out a fret from the option index without parsing
    // captions. The two must change together, or the palette would store other frets than it
    // shows.
    fletCaptionStart_ = startFlet;
    for (int s = 1; s <= kMaxStrings; ++s) {
        optFlet[s][0].Caption.clear();
        for (int i = 1; i <= 16; ++i) optFlet[s][i].Caption = QString::number(startFlet + i - 2);
    }
    ControlsChanged();
}

// Returns the fret plus one, which leaves 0 free to mean a silent string. With the window starting
// at 5, option 3 shows fret 6 and the result is 7.
int16_t VxSetFlet::GetPosNo(int16_t nLine) const {
    const FletRow& row = optFlet[nLine];
    for (int i = 1; i <= 16; ++i) {
        // The caption of option i shows fret fletCaptionStart_ + i - 2.
        if (row[i].Value) return static_cast<int16_t>(fletCaptionStart_ + i - 1);
    }
    return 0;
}

// Takes the same coding as GetPosNo returns: 0 silences the string, 1 is the open string. A fret
// outside the window moves the window first.
void VxSetFlet::SetFletPosNo(int16_t stringNo, int16_t fretPlus1) {
    if (fretPlus1 == 0) {
        if (unshown_[stringNo] && optFlet[stringNo][0].Value) {
            // Silent already on the rows: only the kept fret goes.
            unshown_[stringNo] = false;
            // Option 0 is already selected here, so the change is passed on directly: SetNoteData
            // then finds the string no longer marked and clears its Exist in the buffer.
            FletPosClick();
            return;
        }
        selectOption(optFlet[stringNo], 0);
        return;
    }
    const int fret = fretPlus1 - 1;
    if (fret < 0 || fret > kLastPaletteFret) return;  // no option shows such a fret
    int start = HScroll1.Value;
    if (!frameShows(start, fret)) {
        // Move the window once so that the new fret and, where they fit, the frets of the
        // other strings show; the move clears the rows, so those are chosen again, and a fret
        // the new window cannot show stays in the buffer as one the palette does not change.
        restoreKeptFrets();
        int lo = fret;
        int hi = fret;
        BArray<int, 1, 6> kept{};
        OnpuRec& now = state().NowOnpu;
        for (int s = 1; s <= strings(); ++s) {
            int v = 0;
            if (s != stringNo) {
                // An unshown string has option 0 selected, so its fret must come from the buffer;
                // the other strings are read from their option rows. Both give fret plus one.
                v = unshown_[s] ? (now.Exist[s] == 255 ? now.Flet[s] + 1 : 0)
                                : GetPosNo(static_cast<int16_t>(s));
            }
            kept[s] = v;
            if (v == 0) continue;
            lo = std::min(lo, v - 1);
            hi = std::max(hi, v - 1);
        }
        start = windowStartFor(lo, hi, HScroll1.Value);
        // The new fret takes precedence. With an open string and a new fret 20, the first try
        // gives start 1, which ends at fret 15; this one gives 6, showing 5 to 20, and the open
        // string becomes an unshown one.
        if (!frameShows(start, fret)) start = windowStartFor(fret, fret, HScroll1.Value);
        HScroll1.setValue(start);
        for (int s = 1; s <= strings(); ++s) {
            if (kept[s] == 0) continue;
            if (frameShows(start, kept[s] - 1)) {
                selectOption(optFlet[s], kept[s] - 1 - start + 2);
            } else {
                unshown_[s] = true;
                now.Exist[s] = 255;
                now.Flet[s] = static_cast<uint8_t>(kept[s] - 1);
            }
        }
    }
    // The mark must go before the option is chosen, because writeNote skips a marked string and
    // would keep its old fret.
    unshown_[stringNo] = false;
    // The inverse of the captions: with start 3, fret 17 is option 16.
    selectOption(optFlet[stringNo], fret - start + 2);
}

void VxSetFlet::ClearFlet2() {
    for (int s = 1; s <= kMaxStrings; ++s) {
        // Unmarking first lets writeNote record the string as silent instead of preserving its
        // fret.
        unshown_[s] = false;
        selectOption(optFlet[s], 0);
    }
}

void VxSetFlet::ClearFlet() {
    // Another row is current now (a row switch): the note selected in the old row is done.
    const ScoreState& s = state();
    // The selection belongs to a row number and a window; a change of either ends it, so a later
    // update cannot go to a note of the row left behind.
    if (selection_.active && (selection_.dan != s.DanIndex || selection_.window != CurDanForm())) {
        EndSelection();
    }
    QuickUpdateOff off(QuickUpdateFlag);
    ClearFlet2();
    chkSlar.setValue(0);
    chkSlar2.setValue(0);
    chkFuten.setValue(0);
    tabOnpu.setTab(0);
    chkRenhaku.setValue(0);
    chkDownUp.setValue(0);
    for (int str = 1; str <= kMaxStrings; ++str) selectOption(optEfect[str], 0);
    SetRyhthm(kShibu);
    ControlsChanged();
}

void VxSetFlet::FletPosClick() {
    // On tab 1 the buffer may hold a rest, which the fret rows must not overwrite.
    if (tabOnpu.Tab == 1) return;
    SetNoteData();
    rebuildPreview();
    QuickUpdateOff off(QuickUpdateFlag);
    chkRenhaku.setValue(0);
    chkSlar.setValue(0);
    chkSlar2.setValue(0);
    // SetTateBarDir sets the stem bit in NowOnpu and returns the same direction for the box. It
    // reads the buffer's frets, so SetNoteData has to come before it.
    chkDownUp.setValue(SetTateBarDir(state().NowOnpu));
    for (int s = 1; s <= kMaxStrings; ++s) selectOption(optEfect[s], 0);
    ControlsChanged();
}

void VxSetFlet::rebuildPreview() {
    const OnpuRec& now = state().NowOnpu;
    for (int k = 0; k <= 5; ++k) {
        // Labels count from 0 and the record's strings from 1.
        const bool shown = k < strings() && now.Exist[k + 1] != 0;
        labPos[k].Visible = shown;
        if (k < strings()) labPos[k].Caption = QString::number(now.Flet[k + 1]);
    }
}

void VxSetFlet::SetRyhthm(int16_t nLengthID) {
    ScoreState& s = state();
    if (nLengthID >= kRenpu8 && nLengthID <= kRenpu2) {
        // The tuplet codes share option 5, so the option alone cannot tell them apart; NowRhythm
        // holds the exact code.
        s.NowRhythm = nLengthID;
        selectOption(optLen, 5);
        return;
    }
    // A value code without an option of its own (a rest, a code from a damaged file) shows as a
    // quarter.
    if (nLengthID < kZen || nLengthID > kSanjuniBu) nLengthID = kShibu;
    selectOption(optLen, nLengthID);
    // Written after the selection, so the code asked for stands whatever the option's click
    // handler stored.
    s.NowRhythm = nLengthID;
}

void VxSetFlet::writeEfects(OnpuRec& note) const {
    for (int str = 1; str <= strings(); ++str) {
        const EfectRow& row = optEfect[str];
        // Options 1 to 3 map to bits 0 to 2, so option 2 sets bit 1 and clears bits 0 and 2.
        // Option 0 clears all three, and the higher bits stay as they are.
        SetBit(note.Efect[str], 0, row[1].Value);
        SetBit(note.Efect[str], 1, row[2].Value);
        SetBit(note.Efect[str], 2, row[3].Value);
    }
}

// Writes the palette's state into a note, either the buffer or a stored one, and returns whether
// there is anything in it: a fret, a kept fret, a tie or a slur.
bool VxSetFlet::writeNote(OnpuRec& note) const {
    const ScoreState& s = state();
    bool content = false;
    // The dot must be set before the strings are written, because length() reads it from the
    // note's attributes.
    SetBit(note.OnpuAttr, kAttrDotted, chkFuten.Value != 0);
    const auto length = [&] {
        return static_cast<uint8_t>(RoundHalfEven(GetOnpuLength(s.NowRhythm, note.OnpuAttr)));
    };
    for (int16_t str = 1; str <= strings(); ++str) {
        if (unshown_[str]) {
            // Not shown, so not changed: its fret stays and it still counts as content.
            if (note.Exist[str] == 255) content = true;
            continue;
        }
        const int16_t v = GetPosNo(str);
        if (v != 0) {
            note.Exist[str] = 255;
            note.Flet[str] = static_cast<uint8_t>(v - 1);
            note.OnpuType[str] = static_cast<uint8_t>(s.NowRhythm);
            note.OnpuTick[str] = length();
            content = true;
        } else {
            // Only the sounding mark is cleared; the fret, type and tick stay in the record, so
            // readers must test Exist first.
            note.Exist[str] = 0;
        }
    }
    // A tied or slurred note without a fret keeps its value on string 1.
    if (chkSlar.Value == 1 || chkSlar2.Value == 1) {
        note.OnpuType[1] = static_cast<uint8_t>(s.NowRhythm);
        note.OnpuTick[1] = length();
        content = true;
    }
    SetBit(note.OnpuAttr, kAttrTie, chkSlar.Value != 0);
    SetBit(note.OnpuAttr, kAttrSlur, chkSlar2.Value != 0);
    SetBit(note.OnpuAttr, kAttrJoinBeam, chkRenhaku.Value != 0);
    SetBit(note.OnpuAttr, kAttrStemDown, chkDownUp.Value != 0);
    writeEfects(note);
    return content;
}

// Undoes what SetNoteData_kyf did to the strings the window cannot show. The shown strings need no
// restoring, since writeNote rebuilds them from their option rows.
void VxSetFlet::restoreKeptFrets() {
    if (!restOverKept_) return;
    restOverKept_ = false;
    OnpuRec& now = state().NowOnpu;
    for (int str = 1; str <= strings(); ++str) {
        if (!unshown_[str]) continue;
        now.Exist[str] = keptAside_.Exist[str];
        now.Flet[str] = keptAside_.Flet[str];
        now.OnpuType[str] = keptAside_.OnpuType[str];
        now.OnpuTick[str] = keptAside_.OnpuTick[str];
    }
}

void VxSetFlet::SetNoteData() {
    ScoreState& s = state();
    // Must precede writeNote, which leaves unshown strings as it finds them and would otherwise
    // keep the rest's values as frets.
    restoreKeptFrets();
    s.NowOnpu.RenpuMark = 255;
    s.NowOnpu.RenpuType = static_cast<uint8_t>(s.NowRenpuType);
    writeNote(s.NowOnpu);
}

namespace {

// Sets an effect option from a stored bit: true chooses it (and raises its handler), false
// only clears it.
void setEfectOption(EfectRow& row, int i, bool on) {
    if (on) {
        selectOption(row, i);
    } else {
        row[i].Value = false;
    }
}

}  // namespace

void VxSetFlet::fitWindowTo(const OnpuRec& note) {
    // Scroll once so that every fret of the note shows where the window allows it.
    int lo = 0;
    int hi = 0;
    bool any = false;
    for (int str = 1; str <= strings(); ++str) {
        // Frets beyond the palette's last one are left out, as no position of the window could
        // show them and they would distort the range.
        if (note.Exist[str] != 255 || note.Flet[str] > kLastPaletteFret) continue;
        lo = any ? std::min<int>(lo, note.Flet[str]) : note.Flet[str];
        hi = any ? std::max<int>(hi, note.Flet[str]) : note.Flet[str];
        any = true;
    }
    if (any) HScroll1.setValue(windowStartFor(lo, hi, HScroll1.Value));
}

void VxSetFlet::loadBoxes(uint8_t attr) {
    chkSlar.setValue(GetBit(attr, kAttrTie) ? 1 : 0);
    chkSlar2.setValue(GetBit(attr, kAttrSlur) ? 1 : 0);
    chkFuten.setValue(GetBit(attr, kAttrDotted) ? 1 : 0);
    chkRenhaku.setValue(GetBit(attr, kAttrJoinBeam) ? 1 : 0);
    chkDownUp.setValue(GetBit(attr, kAttrStemDown) ? 1 : 0);
}

void VxSetFlet::SetNowData(int16_t nSyNo, int16_t nNoteIx) {
    ScoreState& s = state();
    // A copy, so the stored values stay at hand for the later loops whatever the control handlers
    // write in between.
    const OnpuRec note = s.TabData[s.DanIndex].SyosetsuData[nSyNo].OnpuData[nNoteIx];
    {
        QuickUpdateOff off(QuickUpdateFlag);
        for (int str = 1; str <= kMaxStrings; ++str) unshown_[str] = false;
        restOverKept_ = false;

        // Comes before the rows are filled, because moving the window clears them, and before
        // start is read below.
        fitWindowTo(note);

        s.NowRenpuType = note.RenpuType;
        const int start = HScroll1.Value;
        for (int16_t str = 1; str <= strings(); ++str) {
            if (note.Exist[str] != 255) {
                SetFletPosNo(str, 0);
                continue;
            }
            if (frameShows(start, note.Flet[str])) {
                SetFletPosNo(str, static_cast<int16_t>(note.Flet[str] + 1));
            } else {
                SetFletPosNo(str, 0);
                // Marked after SetFletPosNo, which would take an existing mark on a silent row as
                // a request to drop the kept fret.
                unshown_[str] = true;
            }
            // The palette has one length for the whole note, so the last sounding string decides
            // it.
            SetRyhthm(note.OnpuType[str]);
        }
        loadBoxes(note.OnpuAttr);
        for (int str = 1; str <= strings(); ++str) {
            setEfectOption(optEfect[str], 1, GetBit(note.Efect[str], 0));
            setEfectOption(optEfect[str], 2, GetBit(note.Efect[str], 1));
            setEfectOption(optEfect[str], 3, GetBit(note.Efect[str], 2));
        }
        // Strings the window cannot show keep the stored values in the buffer.
        for (int str = 1; str <= strings(); ++str) {
            if (!unshown_[str]) continue;
            s.NowOnpu.Exist[str] = note.Exist[str];
            s.NowOnpu.Flet[str] = note.Flet[str];
            s.NowOnpu.OnpuType[str] = note.OnpuType[str];
            s.NowOnpu.OnpuTick[str] = note.OnpuTick[str];
        }
        // Runs last, once the kept strings are in the buffer: writeNote preserves those and fills
        // in the others from the controls.
        SetNoteData();
    }
    // Set outside the block, because the guard's destructor would put the earlier value back over
    // it.
    QuickUpdateFlag = kTrue;
    ControlsChanged();
}

void VxSetFlet::SetNowData2() {
    ScoreState& s = state();
    // The copy is needed because choosing options rewrites NowOnpu while the loop is still reading
    // the note.
    const OnpuRec note = s.NowOnpu;
    restOverKept_ = false;  // the buffer is a whole note again
    {
        QuickUpdateOff off(QuickUpdateFlag);
        fitWindowTo(note);
        s.NowRenpuType = note.RenpuType;
        for (int16_t str = 1; str <= strings(); ++str) {
            if (note.Exist[str] == 255) {
                SetFletPosNo(str, static_cast<int16_t>(note.Flet[str] + 1));
                SetRyhthm(note.OnpuType[str]);
            } else {
                SetFletPosNo(str, 0);
            }
        }
        loadBoxes(note.OnpuAttr);
    }
    QuickUpdateFlag = kTrue;
    ControlsChanged();
}

void VxSetFlet::UpdateNoteData(int16_t nSyNo, int16_t nNoteIx, int16_t& nChk) {
    ScoreState& s = state();
    OnpuRec& note = s.TabData[s.DanIndex].SyosetsuData[nSyNo].OnpuData[nNoteIx];
    // nChk is raised but not cleared here, so the caller sets its starting value and can gather
    // the result over several notes.
    if (writeNote(note)) nChk = kTrue;
    if (s.NowRhythm >= kRenpu8 && s.NowRhythm <= kRenpu2) {
        note.RenpuType = static_cast<uint8_t>(s.NowRenpuType);
        // The defaults serve the third note of a triplet: note 5 has its partners at 4 and 3. For
        // position 1 they are the next two notes, for position 2 the one on either side.
        int first = nNoteIx - 1;
        int second = nNoteIx - 2;
        if (note.RenpuPos == 1) {
            first = nNoteIx + 1;
            second = nNoteIx + 2;
        } else if (note.RenpuPos == 2) {
            first = nNoteIx - 1;
            second = nNoteIx + 1;
        }
        UpdateNoteData3ren(nSyNo, static_cast<int16_t>(first));
        UpdateNoteData3ren(nSyNo, static_cast<int16_t>(second));
    }
}

void VxSetFlet::UpdateNoteData3ren(int16_t nSyNo, int16_t nNoteIx) {
    ScoreState& s = state();
    SyosetsuRec& measure = s.TabData[s.DanIndex].SyosetsuData[nSyNo];
    // A group cut off by the measure's start or end has no note there to write.
    if (nNoteIx < 1 || nNoteIx > measure.OnpuCount) return;
    OnpuRec& note = measure.OnpuData[nNoteIx];
    note.RenpuType = static_cast<uint8_t>(s.NowRenpuType);
    for (int16_t str = 1; str <= strings(); ++str) {
        // Of the partner note only RenpuType and the length codes change; its frets, ticks and
        // effects stay its own.
        if (GetPosNo(str) != 0) note.OnpuType[str] = static_cast<uint8_t>(s.NowRhythm);
    }
}

void VxSetFlet::UpdateKyufuData(int16_t nSyNo, int16_t nNoteIx) {
    ScoreState& s = state();
    // Fills the buffer from the chosen rest first, since writeRest copies from NowOnpu.
    SetNoteData_kyf();
    writeRest(s.TabData[s.DanIndex].SyosetsuData[nSyNo].OnpuData[nNoteIx]);
}

void VxSetFlet::writeRest(OnpuRec& note) const {
    const OnpuRec& now = state().NowOnpu;
    SetBit(note.OnpuAttr, kAttrDotted, false);  // the rest's length is undotted
    for (int str = 1; str <= strings(); ++str) {
        note.Exist[str] = now.Exist[str];
        note.Flet[str] = now.Flet[str];
        note.OnpuType[str] = now.OnpuType[str];
        note.OnpuTick[str] = now.OnpuTick[str];
    }
}

ChordFingering VxSetFlet::SetNoteChordData(const QString& sChord, int16_t nIndex) {
    ScoreState& s = state();
    ChordFrets frets{};
    const ChordFingering found = FingerChord(sChord, nIndex, frets);
    // Leaves before NowOnpu is touched, so a chord that cannot be fingered does not disturb the
    // note being composed.
    if (found != ChordFingering::Found) return found;
    OnpuRec& now = s.NowOnpu;
    for (int str = 1; str <= strings(); ++str) now.Flet[str] = frets[static_cast<size_t>(str - 1)];
    // Cleared before the length is computed, so the ticks are those of the plain value.
    SetBit(now.OnpuAttr, kAttrDotted, false);
    const auto length =
        static_cast<uint8_t>(RoundHalfEven(GetOnpuLength(s.NowRhythm, now.OnpuAttr)));
    for (int str = 1; str <= strings(); ++str) {
        now.Exist[str] = 255;
        now.OnpuType[str] = static_cast<uint8_t>(s.NowRhythm);
        now.OnpuTick[str] = length;
    }
    now.RenpuType = static_cast<uint8_t>(s.NowRenpuType);
    SetBit(now.OnpuAttr, kAttrTie, false);
    SetBit(now.OnpuAttr, kAttrSlur, false);
    SetBit(now.OnpuAttr, kAttrJoinBeam, false);
    return found;
}

void VxSetFlet::SetNoteData_kyf() {
    OnpuRec& now = state().NowOnpu;
    // The rest takes the buffer's strings 1 to 4; frets the window keeps there must outlive it.
    if (!restOverKept_) keptAside_ = now;
    restOverKept_ = true;
    const int16_t code = KyufuCodeOfOption(frmKyufu.Tag.toInt());
    // A tag that is not a number reads as 0 and gives the quarter rest; an index out of range,
    // such as 7, gives the eighth rest.
    const uint8_t restCode = code < 0 ? uint8_t{kHachibuKyufu} : static_cast<uint8_t>(code);
    now.Exist[1] = 255;
    now.Flet[1] = 1;
    now.OnpuType[1] = restCode;
    now.OnpuTick[1] = static_cast<uint8_t>(RoundHalfEven(GetOnpuLength(restCode, 0)));
    // The rests page has no dot: a dot left by the last note would be drawn and read back as
    // part of a rest counted undotted.
    SetBit(now.OnpuAttr, kAttrDotted, false);
    // String 1 makes the record a rest whatever the others hold; strings 5 and 6 keep their marks.
    for (int str = 2; str <= 4; ++str) now.Exist[str] = 0;
}

void VxSetFlet::SetNowData_kyf(int16_t nSyNo, int16_t nNoteIx) {
    const ScoreState& s = state();
    const OnpuRec& note = s.TabData[s.DanIndex].SyosetsuData[nSyNo].OnpuData[nNoteIx];
    for (int str = 1; str <= strings(); ++str) {
        if (note.Exist[str] != 255) continue;
        for (int i = 0; i <= 4; ++i) {
            // A type that matches no rest leaves the selection as it was.
            if (KyufuCodeOfOption(i) == note.OnpuType[str]) selectOption(optKyufu, i);
        }
    }
    ControlsChanged();
}

void VxSetFlet::MoveVxSetForm(int16_t nInx, int16_t nKyousei) {
    const ScoreState& s = state();
    frmDocument* row = CurDanForm();
    // nKyousei forces the move even when FletFormMove is 0. Without a row window, a valid measure
    // or the column, the palette keeps its place but still gets its caption and is shown.
    if (row && (nKyousei == kTrue || s.FletFormMove != 0) && s.SyosetsuIndex >= 0 &&
        s.SyosetsuIndex <= 7 && row->labInx[s.SyosetsuIndex].exists(nInx)) {
        const frmMain& main = mainWindow();
        const ColumnMarker& column = row->labInx[s.SyosetsuIndex][nInx];
        Left = main.Left + row->Left + column.Left + 3 * row->labPos[0].Width;
        Top = main.Top + row->Top + row->picTAB.Top + 2000;
    }
    // SyosetsuIndex counts from 0, the caption from 1.
    Caption = QStringLiteral("フレット描画（%1小節目）").arg(s.SyosetsuIndex + 1);
    if (!Visible) SetVisible(true);
    ControlsChanged();
}

void VxSetFlet::Form_Activate() {
    // The measure copy window goes directly below the palette.
    if (VxCopy* copy = vxCopyInstance()) copy->Move(Left, Top + OuterHeight());
}

VxSetFlet* vxSetFletInstance() { return palette(); }
void setVxSetFletInstance(VxSetFlet* p) { palette() = p; }
VxSetFlet* tryLoadVxSetFlet() {
    // Made on first use and then reused; the result can still be null when the host makes none,
    // which loadVxSetFlet turns into an exception.
    if (!palette()) palette() = paletteWindows().makePalette();
    return palette();
}

VxSetFlet& loadVxSetFlet() {
    VxSetFlet* p = tryLoadVxSetFlet();
    if (!p) throw std::logic_error("no palette is made");
    return *p;
}

void unloadVxSetFlet() {
    // The shared pointer is cleared first, so code that runs while the windows close finds no
    // palette through vxSetFletInstance().
    VxSetFlet* p = std::exchange(palette(), nullptr);
    if (p) paletteWindows().closeAidWindows();
    if (p) p->Unload();
}

// A counter rather than a flag, so overlapping scopes work: showing is possible again once the
// last one ends.
PaletteKeptHidden::PaletteKeptHidden() { ++programState().editing.paletteKeptHidden; }
PaletteKeptHidden::~PaletteKeptHidden() { --programState().editing.paletteKeptHidden; }

void VisibledVxSetFlet(int16_t nStatus) {
    // Only showing is held back; a request to hide still goes through.
    if (nStatus != 0 && programState().editing.paletteKeptHidden > 0) return;
    VxSetFlet& p = loadVxSetFlet();
    const frmDocument* row = CurDanForm();
    if (!row) return;
    const double toolbar = mainWindow().tbToolBarPlace.Height;
    // Applies only when the palette's top left corner is left of the row's right edge and less
    // than two toolbar heights below its bottom. With a row at 1000, 3000 high, and a toolbar of
    // 400, Top must be under 4800; otherwise the visibility stays unchanged.
    if (p.Top < row->Top + row->Height + 2 * toolbar && p.Left < row->Left + row->Width) {
        p.SetVisible(nStatus != 0);
    }
}
