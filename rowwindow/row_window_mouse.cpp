// The mouse of a row window: the tools on the mouse surface, the column selection, the drags of
// chord names, bar-line handles, texts and marks, the drop of the palette's note and the
// right-button releases that open the pop-up menus. No input reaches these handlers while the
// program is busy (render/input_gate.h): a press then would start a second placement or redraw
// inside that work.

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

#include "core/score_store.h"
#include "render/row_picture.h"
#include "rowwindow/guarded_handler.h"
#include "rowwindow/palette_window.h"
#include "rowwindow/popup_menus.h"
#include "rowwindow/row_window.h"
#include "rowwindow/tool_pointers.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/place_note.h"
#include "windowmodels/popup_commands.h"
#include "windowmodels/row_controls.h"
#include "windowmodels/row_drawing.h"
#include "windowmodels/row_mouse.h"
#include "windowmodels/strings_and_frets.h"
#include "windowmodels/vx_set_flet.h"
#include "windowmodels/window_hooks.h"

namespace {

constexpr int kLeft = 1;
constexpr int kRight = 2;

// Only looks the palette up and does not load it, so the mouse moves that ask here work without
// one; a missing palette counts as not enabled.
bool updateEnabled() {
    const VxSetFlet* palette = vxSetFletInstance();
    return palette && palette->cmdUpdate.Enabled;
}

// A press of the select or note tool: no column stays loaded for updating.
void endUpdate() {
    if (VxSetFlet* palette = vxSetFletInstance()) palette->EndSelection();
}

// The TAB band (1..6) under the last press, whether or not the instrument has that string; 0
// when the press lies half a line spacing or more from every line.
int16_t tabBandOfPress() {
    // Works on the row's TAB area in picture twips. With AreaTab.Top 1000 and IntervalTab 100,
    // band 1 is 950 to 1050 and band 2 is 1050 to 1150. Both ends are excluded, so a press at
    // exactly 1050 belongs to no band and gives 0.
    const ScoreState& s = state();
    const DanPosRec& pos = s.DanPos[s.DanIndex];
    const double y = s.LastMouseY;
    for (int16_t k = 1; k <= kMaxStrings; ++k) {
        if (pos.AreaTab.Top + (k - 1.5) * pos.IntervalTab < y &&
            y < pos.AreaTab.Top + (k - 0.5) * pos.IntervalTab) {
            return k;
        }
    }
    return 0;
}

}  // namespace

bool RowWindow::runCommand(const QString& name) { return frameCommands().runCommand(name); }

QRectF RowWindow::dragOutline() const { return drag_.active ? drag_.outline : QRectF(); }

// --- The mouse surface ---

void RowWindow::imgLeadFrame_MouseDown(int button, int, double x, double y) {
    ScoreState& s = state();
    // The press is stored before the tool is looked at, because the branches below take the point
    // from the shared state. It is in row-picture twips here, unlike the grab point that beginDrag
    // stores in the same two fields.
    s.LastMouseX = static_cast<float>(x);
    s.LastMouseY = static_cast<float>(y);
    switch (s.ToolMode) {
        case kToolSelect: {
            endUpdate();
            // A right press ends the update but places nothing; its menu opens on the release. A
            // press in the staff scope is left alone too, since this tool works on the TAB side
            // and kTool5Sen on the staff.
            if (button == kRight || Area5ScopeCheck(s.LastMouseX, s.LastMouseY)) return;
            loadVxSetFlet().ClearFlet();
            GetFletLineNo();
            labAsisto.Transparent = false;
            // Centres the highlight on the string-line cursor: with Left 300 and Width 120 it goes
            // to 360.
            labAsisto.Left = labFletEdit.Left + labFletEdit.Width / 2;
            // Marks the next entry as a new column; ClickLabInx sets the flag back to 0 when an
            // existing column is chosen.
            s.NewOnpuFlag = 1;
            break;
        }
        case kToolTabArea:
            frameCommands().pickTabArea(s.LastMouseX, s.LastMouseY);
            break;
        case kToolText:
            // The text and mark tools serve one press: the mode and the pointer go back to select
            // before the item is added, so the next press selects again.
            s.ToolMode = kToolSelect;
            SetApplicationPointer(nullptr);
            AddTextBox();
            break;
        case kToolRepMark:
            s.ToolMode = kToolSelect;
            SetApplicationPointer(nullptr);
            AddRepMark();
            break;
        case kTool5Sen: {
            endUpdate();
            // The reverse of the select tool's test: a note is entered only by a press inside the
            // staff scope.
            if (button == kRight || !Area5ScopeCheck(s.LastMouseX, s.LastMouseY)) return;
            loadVxSetFlet().ClearFlet2();
            SetFletFrom5Sen(s.LastMouseX, s.LastMouseY);
            AddNewOnpu(s.LastMouseX, s.LastMouseY);
            // Adding the note can leave no current row, and the redraw needs one, so this is asked
            // again after the call.
            if (!CurDanForm()) return;
            rowDrawing().ReDrawTAB(RedrawScope::CurrentMeasure);
            break;
        }
        default:
            break;
    }
}

void RowWindow::imgLeadFrame_MouseUp(int button, int, double x, double y) {
    if (button != kRight) return;
    ShowPopUpMenu(1, onScreen(imgLeadFrame, x, y));
}

void RowWindow::imgLeadFrame_MouseMove(int, int, double x, double y) {
    // Both guide lines follow the pointer before the row test below, so they also move in a window
    // that is not current.
    lineBeemTate.X1 = lineBeemTate.X2 = x;
    lineBeemYoko.Y1 = lineBeemYoko.Y2 = y;
    ScoreState& s = state();
    // The feedback belongs to the current row; another window only tracks the pointer.
    if (CurDanForm() != this) return;
    if (s.ToolMode == kTool5Sen) {
        // The ledger-line cursor shows only inside the staff scope and only while no column is
        // loaded for updating; otherwise it is hidden.
        if (Area5ScopeCheck(static_cast<float>(x), static_cast<float>(y)) && !updateEnabled()) {
            Area5HosokuLine(*this, static_cast<float>(x), static_cast<float>(y));
        } else {
            pic5Sen_Hosoku.Visible = false;
        }
    }
    labFletEdit.Visible = false;
    // While an update is enabled the highlight stays where it is, marking the loaded column, even
    // when the pointer leaves that column.
    if (!updateEnabled()) labAsisto.Transparent = true;
}

// The flag lasts until the next release, where dispatchRelease clears it and leaves out the click.
void RowWindow::imgLeadFrame_DblClick() { doubleClickPress_ = true; }

// --- Column markers and rest pictures ---

void RowWindow::labInx_MouseDown(int measure, int index, int button, int, double x, double y) {
    // The measure is checked before it indexes labInx, which is used here for measures 0 to 7;
    // then the marker itself must be loaded.
    if (measure < 0 || measure > 7 || !labInx[measure].exists(index)) return;
    const ColumnMarker& marker = labInx[measure][index];
    ScoreState& s = state();
    // Turns the point inside the marker into a point of the row picture: marker Top 500 and y 40
    // give 540. ClickLabInx later reads it to tell a staff press from a TAB press.
    s.LastMouseY = static_cast<float>(marker.Top + y);
    s.LastMouseX = static_cast<float>(marker.Left + x);
    // The click event carries no button, so the press leaves it here for labInx_Click.
    lastColumnPress_ = button;
}

void RowWindow::labInx_Click(int measure, int index) {
    if (lastColumnPress_ != kLeft) return;
    if (measure < 0 || measure > 7 || !labInx[measure].exists(index)) return;
    ClickLabInx(index, labInx[measure][index]);
}

void RowWindow::labInx_MouseUp(int measure, int index, int button, int, double x, double y) {
    if (button != kRight || measure < 0 || measure > 7 || !labInx[measure].exists(index)) return;
    ShowPopUpMenu(2, onScreen(labInx[measure][index], x, y));
}

void RowWindow::labInx_MouseMove(int measure, int index) {
    // With an update enabled the highlight must stay on the loaded column, so passing over other
    // markers does not move it.
    if (CurDanForm() != this || updateEnabled()) return;
    if (measure < 0 || measure > 7 || !labInx[measure].exists(index)) return;
    labAsisto.Transparent = false;
    labAsisto.Left = labInx[measure][index].Left;
}

void RowWindow::ClickLabInx(int index, ColumnMarker marker) {
    ScoreState& s = state();
    // Only the current row's columns: the palette and the store work on the current row.
    if (CurDanForm() != this) return;
    // From here on the palette edits an existing column, which ends a new entry begun by a press
    // on the surface.
    s.NewOnpuFlag = 0;
    int16_t m = 0;
    int16_t n = 0;
    int16_t rest = 0;
    GetLabInxTag(marker, m, n, rest);
    // Measures count from 0 and columns from 1. With 4 measures and 5 columns in the measure, m
    // may be 0 to 3 and n 1 to 5; a marker whose tag falls outside the stored row is ignored.
    if (m < 0 || m >= s.SyosetsuCount || n < 1 ||
        n > s.TabData[s.DanIndex].SyosetsuData[m].OnpuCount) {
        return;
    }
    labAsisto.Transparent = false;
    labAsisto.Left = marker.Left;
    VxSetFlet& palette = loadVxSetFlet();
    palette.SelectColumn(marker, static_cast<int16_t>(index));
    // Selecting the column is all that happens unless the erase tool is on. The palette may be
    // gone or replaced after SelectColumn, so the reference is used again only if it is still the
    // current instance.
    if (s.ToolMode != kToolErase || vxSetFletInstance() != &palette) return;

    const PaletteSelection* sel = palette.selectedNote();
    if (!sel) return;
    if (sel->rest) {
        // Erasing a rest deletes it (and rewrites the recovery file).
        palette.cmdDelete_kyf_Click();
        return;
    }
    // The erase finishes the edit at once, so the column does not stay loaded: updateEnabled() now
    // answers no and the highlight can follow the mouse again.
    palette.cmdUpdate.Enabled = false;
    int16_t str = 0;
    bool eraseNothing = false;
    // Picks the string to erase from the stored press: by pitch position on the staff, by line on
    // the TAB. With LineCnt 3 the instrument has 4 lines, so a press in band 5 or 6 erases nothing
    // rather than falling into the clearing of the column below.
    if (Area5ScopeCheck(s.LastMouseX, s.LastMouseY)) {
        str = GetStringOfPress();
    } else if (tabBandOfPress() > s.LineCnt + 1) {
        eraseNothing = true;  // a line the instrument does not have
    } else {
        str = GetFletLineNo();
    }
    if (str != 0) {
        palette.SetFletPosNo(str, 0);
    } else if (!eraseNothing) {
        // No string was found but the press was not on a missing line either, so the column as a
        // whole is cleared, not one string.
        palette.ClearFlet();
    }
    // The recovery file is written only after the update went through and while a row is still
    // current; a failed update leaves the file as it was.
    if (vxSetFletInstance() != &palette || !palette.UpdateProc()) return;
    if (CurDanForm()) mainWindow().SaveRecoveryTabFile();
}

void RowWindow::labPos_MouseDown(int, int, int, double, double) {}

// A rest picture has no press of its own: the last press stays where it was.
void RowWindow::picKyufu_MouseDown(int, int, int, double, double) {}

void RowWindow::picKyufu_Click(int index) {
    if (!picKyufu.exists(index)) return;
    const PictureControl picture = picKyufu[index];
    int16_t m = 0;
    // A rest whose left edge lies in no measure is looked for in measure 0.
    if (!GetSyosetsuFromX(static_cast<float>(picture.Left), m)) m = 0;
    if (m < 0 || m > 7) return;
    const int count = GetLabInxCount(m);
    for (int i = 1; i <= count; ++i) {
        if (!labInx[m].exists(i)) continue;
        const double l = labInx[m][i].Left;
        // The rest belongs to the marker whose left edge lies strictly within the picture. For a
        // rest at 1000 with width 200, a marker at 1100 matches, while one at 1000 or 1200 does
        // not.
        if (picture.Left<l&& static_cast<float>(picture.Left + picture.Width)> l) {
            labAsisto.Transparent = false;
            // Provisional place: ClickLabInx moves the highlight on to the marker's own left edge
            // once it accepts the marker.
            labAsisto.Left = picture.Left;
            // One column: the click may unload markers of this measure.
            ClickLabInx(i, labInx[m][i]);
            return;
        }
    }
}

void RowWindow::picKyufu_MouseMove(int index) {
    if (CurDanForm() != this || !picKyufu.exists(index)) return;
    labAsisto.Transparent = false;
    labAsisto.Left = picKyufu[index].Left;
}

void RowWindow::labAsisto_MouseUp(int button, int, double x, double y) {
    if (button == kRight) ShowPopUpMenu(2, onScreen(labAsisto, x, y));
}

void RowWindow::labFletEdit_MouseUp(int button, int, double x, double y) {
    if (button == kRight) ShowPopUpMenu(2, onScreen(labFletEdit, x, y));
}

// --- Ledger-line cursor ---

void RowWindow::pic5Sen_Hosoku_MouseDown(int button, int, double x, double y) {
    if (button == kRight) return;
    ScoreState& s = state();
    // The cursor lies over the picture, so its own offset is added to get picture twips. The click
    // that follows reads this point, as it gets no position itself.
    s.LastMouseX = static_cast<float>(pic5Sen_Hosoku.Left + x);
    s.LastMouseY = static_cast<float>(pic5Sen_Hosoku.Top + y);
    // With the select tool the press only puts the staff position into the palette; with kTool5Sen
    // the note is entered by the click, not here.
    if (s.ToolMode == kToolSelect) {
        loadVxSetFlet();
        SetFletFrom5Sen(s.LastMouseX, s.LastMouseY);
    }
}

void RowWindow::pic5Sen_Hosoku_Click() {
    ScoreState& s = state();
    if (s.ToolMode != kTool5Sen || CurDanForm() != this) return;
    loadVxSetFlet().ClearFlet2();
    SetFletFrom5Sen(s.LastMouseX, s.LastMouseY);
    AddNewOnpu(s.LastMouseX, s.LastMouseY);
    // Adding a note and moving the palette can each leave no current row, so the row is asked for
    // again after both, before the redraw.
    if (!CurDanForm()) return;
    if (VxSetFlet* palette = vxSetFletInstance())
        palette->MoveVxSetForm(GetLabInxCount(s.SyosetsuIndex), 0);
    if (!CurDanForm()) return;
    rowDrawing().ReDrawTAB(RedrawScope::CurrentMeasure);
}

void RowWindow::pic5Sen_Hosoku_MouseUp(int button, int, double x, double y) {
    if (button == kRight) ShowPopUpMenu(1, onScreen(pic5Sen_Hosoku, x, y));
}

// --- Annotations ---

void RowWindow::beginDrag(RowHit::Kind kind, int index, const Control& control, double x,
                          double y) {
    // Starts a drag without moving the control: only the outline travels, and the control stays
    // put until the drop. The stored mouse point is now the grab point inside the control, which
    // the moves and the drop subtract.
    drag_.active = true;
    drag_.kind = kind;
    drag_.index = index;
    drag_.outline = QRectF(control.Left, control.Top, control.Width, control.Height);
    state().LastMouseX = static_cast<float>(x);
    state().LastMouseY = static_cast<float>(y);
}

void RowWindow::labChord_MouseDown(int index, int, int, double x, double y) {
    ScoreState& s = state();
    // The mode has to be read before the reset below, which every press on a chord name makes,
    // whether or not a drag began.
    if (s.ToolMode == kToolRepMark && labChord.exists(index)) {
        beginDrag(RowHit::LabChord, index, labChord[index], x, y);
    }
    s.ToolMode = kToolSelect;
    SetApplicationPointer(nullptr);
}

void RowWindow::labChord_DblClick(int) {
    doubleClickPress_ = true;
    runCommand(QStringLiteral("labChord_DblClick"));
}

void RowWindow::labKugiri_MouseDown(int index, int, int, double x, double y) {
    if (state().ToolMode != kToolKugiri) return;
    if (index < labKugiri.lower || index > labKugiri.upper) return;
    beginDrag(RowHit::LabKugiri, index, labKugiri[index], x, y);
}

void RowWindow::labText_MouseDown(int index, int, int, double x, double y) {
    // A text is dragged only with the pointer tool. If it is released on itself, dispatchRelease
    // still makes a click of it, and the dialog opens.
    if (state().ToolMode != kToolPointer || !labText.exists(index)) return;
    beginDrag(RowHit::LabText, index, labText[index], x, y);
}

void RowWindow::labText_Click(int index) {
    if (!labText.exists(index)) return;
    ShowTextDialog(index);
}

// The click before it has opened the dialog already.
void RowWindow::labText_DblClick(int) { doubleClickPress_ = true; }

void RowWindow::picRepMark_MouseDown(int index, int, int, double x, double y) {
    if (state().ToolMode != kToolPointer || !picRepMark.exists(index)) return;
    beginDrag(RowHit::PicRepMark, index, picRepMark[index], x, y);
}

void RowWindow::picRepMark_MouseUp(int index, int button, int, double x, double y) {
    if (button != kRight || !picRepMark.exists(index)) return;
    // The menu gets only its number and its place, so the mark it is for must be recorded before
    // it opens.
    SetRepMarkIndex(this, static_cast<int16_t>(index));
    ShowPopUpMenu(3, onScreen(picRepMark[index], x, y));
}

void RowWindow::imgLeadFrame_DragDrop(RowHit::Kind sourceKind, int sourceIndex, double x,
                                      double y) {
    ScoreState& s = state();
    // Subtracting the grab point keeps the control under the pointer as it was held: grabbed at 30
    // and dropped at 500, its left edge lands at 470.
    const double left = x - s.LastMouseX;
    const double top = y - s.LastMouseY;
    switch (sourceKind) {
        case RowHit::LabChord:
            if (labChord.exists(sourceIndex)) labChord[sourceIndex].move(left, top);
            break;
        case RowHit::LabText:
            if (labText.exists(sourceIndex)) labText[sourceIndex].move(left, top);
            break;
        case RowHit::PicRepMark:
            if (picRepMark.exists(sourceIndex)) picRepMark[sourceIndex].move(left, top);
            break;
        case RowHit::LabKugiri: {
            // The positions changed below are those of the current row, so a handle of another
            // row, or one past the last measure, does nothing.
            if (CurDanForm() != this || sourceIndex < 0 || sourceIndex >= s.SyosetsuCount) break;
            // The right limit for the bar line is the width of the TAB picture, or 32767 while
            // that has no width.
            const double limit = picTAB.Width > 0 ? picTAB.Width : 32767;
            // The stored positions change first. When the move is refused, the handle, the chords
            // and the drawing all stay as they were.
            if (!MoveKugiri(s.DanPos[s.DanIndex], s.SyosetsuCount,
                            static_cast<int16_t>(sourceIndex), x, limit)) {
                break;
            }
            labKugiri[sourceIndex].move(left, top);
            // The bar lines and chords are loaded again from the moved positions before the
            // drawing. The whole row is redrawn because a bar line bounds more than the current
            // measure.
            UnLoadRepten();
            LoadKugiliLine();
            LoadChord();
            rowDrawing().ReDrawTAB(RedrawScope::WholeRow);
            break;
        }
        default:
            break;
    }
}

// --- Event routing ---

void RowWindow::dispatchRelease(const RowHit& down, const RowHit& up, int button, int shift,
                                double x, double y) {
    const bool same = up.kind == down.kind && up.index == down.index && up.measure == down.measure;
    const bool doubled = doubleClickPress_;
    // Cleared at each release, so one double-click drops one click and the next single click
    // counts again.
    doubleClickPress_ = false;
    if (drag_.active) {
        // The drag is copied and ended before a handler runs, so nothing called from the drop
        // finds it still active, and the outline disappears with the next paint.
        const ControlDrag drag = drag_;
        drag_ = ControlDrag{};
        update();
        const bool inside =
            x >= 0 && y >= 0 && x < TwipsOfPixel(width()) && y < TwipsOfPixel(height());
        // Only a release on the free surface inside the window drops the control. Over another
        // control or outside, it keeps its place, and no click follows because press and release
        // differ.
        if (inside && up.kind == RowHit::LeadFrame) {
            imgLeadFrame_DragDrop(drag.kind, drag.index, x - imgLeadFrame.Left,
                                  y - imgLeadFrame.Top);
            return;
        }
        // Released on itself: the control's own release and click.
    }
    // The release goes to the control that was pressed, wherever the mouse is now, and carries the
    // press position inside it. Only the surface gets the release position, so its menu opens
    // where the button was let go.
    switch (down.kind) {
        case RowHit::LeadFrame:
            imgLeadFrame_MouseUp(button, shift, x - imgLeadFrame.Left, y - imgLeadFrame.Top);
            break;
        case RowHit::LabInx:
            labInx_MouseUp(down.measure, down.index, button, shift, down.x, down.y);
            break;
        case RowHit::PicRepMark:
            picRepMark_MouseUp(down.index, button, shift, down.x, down.y);
            break;
        case RowHit::LabAsisto:
            labAsisto_MouseUp(button, shift, down.x, down.y);
            break;
        case RowHit::LabFletEdit:
            labFletEdit_MouseUp(button, shift, down.x, down.y);
            break;
        case RowHit::Hosoku:
            pic5Sen_Hosoku_MouseUp(button, shift, down.x, down.y);
            break;
        default:
            break;
    }
    // A click is a press and a release on the same control; the second release of a
    // double-click is none.
    if (!same || doubled) return;
    switch (down.kind) {
        case RowHit::LabInx:
            // Passed on for either button, because labInx_Click tests the button kept from the
            // press; the other controls are filtered for the left button here.
            labInx_Click(down.measure, down.index);
            break;
        case RowHit::PicKyufu:
            if (button == kLeft) picKyufu_Click(down.index);
            break;
        case RowHit::LabText:
            if (button == kLeft) labText_Click(down.index);
            break;
        case RowHit::Hosoku:
            if (button == kLeft) pic5Sen_Hosoku_Click();
            break;
        default:
            break;
    }
}

bool RowWindow::moveOverControl(const RowHit& hit, double x, double y) {
    if (drag_.active) {
        const ScoreState& s = state();
        // The same subtraction as in the drop, so the outline keeps its hold under the pointer
        // while it moves.
        drag_.outline.moveTo(x - s.LastMouseX, y - s.LastMouseY);
        update();
        return true;
    }
    if (hit.kind == RowHit::LabInx) {
        runHandler([&] { labInx_MouseMove(hit.measure, hit.index); });
    } else if (hit.kind == RowHit::PicKyufu) {
        runHandler([&] { picKyufu_MouseMove(hit.index); });
    }
    // Only a running drag counts as handled; after moving a highlight the caller still goes on
    // with the move.
    return false;
}

void RowWindow::paintDragOutline(QPainter& painter) const {
    if (!drag_.active) return;
    const QRectF& r = drag_.outline;
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // The outline is kept in twips and turned into pixels only here, for painting.
    painter.drawRect(PixelOf(r.left()), PixelOf(r.top()), PixelOf(r.width()), PixelOf(r.height()));
}

// --- Drops of the palette's note ---

void RowWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Accepted over any row, current or not: Qt sends the later moves of a drag only to a widget
    // that accepted its entry. The test for the current row follows with each move.
    if (IsPaletteDrag(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void RowWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (IsPaletteDrag(event->mimeData()) && CurDanForm() == this) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void RowWindow::dropEvent(QDropEvent* event) {
    // Only on the current row: another row would take the note at the current row's place.
    if (unloading_ || !IsPaletteDrag(event->mimeData()) || CurDanForm() != this) {
        event->ignore();
        return;
    }
    // A copy, so the drag's source is not told that its note was moved away.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const QPoint at = event->position().toPoint();
    // From widget pixels to twips of the row picture: at 15 twips per pixel, 100 pixels are 1500,
    // and with the picture's Left at 60 the note goes to 1440.
    const float x = static_cast<float>(TwipsOfPixel(at.x()) - imgLeadFrame.Left);
    const float y = static_cast<float>(TwipsOfPixel(at.y()) - imgLeadFrame.Top);
    runHandler([&] { DropPaletteNote(x, y); });
}
