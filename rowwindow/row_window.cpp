#include "rowwindow/row_window.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <exception>
#include <vector>

#include "core/messages.h"
#include "core/program_state.h"
#include "core/score_store.h"
#include "core/twips.h"
#include "platform/accessible_controls.h"
#include "render/glyph_pictures.h"
#include "render/input_gate.h"
#include "render/row_picture.h"
#include "render/row_redraw.h"
#include "rowwindow/guarded_handler.h"
#include "rowwindow/tool_windows.h"
#include "windowmodels/row_window_registry.h"
#include "windowmodels/vx_set_flet.h"
#include "windowmodels/window_hooks.h"

namespace {

QPointer<RowWindow> lastActivated;

bool contains(const ControlBox& c, double x, double y) {
    return c.Visible && x >= c.Left && x < c.Left + c.Width && y >= c.Top && y < c.Top + c.Height;
}

// Candidates of a hit, the one in front first.
struct Candidate {
    int z;
    RowHit hit;
    const ControlBox* control;
};

}  // namespace

double TwipsOfPixel(int pixel) { return pixel * TwipsPerPixelX(); }

RowWindow::RowWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmDocument"));
    setAccessibleName(Caption);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    // The keyboard's place in the main window: Tab leaves it, F6 and Escape come back to it. A
    // click gives no focus: the focus would make the row current before the input gate sees it.
    setFocusPolicy(Qt::TabFocus);
    LoadGlyphPictures(*this);
    InstallInputGate();
}

RowWindow::~RowWindow() {
    unregisterRowWindow(this);
    if (CurDanForm() == this) SetCurDanForm(nullptr);
}

void RowWindow::setSubWindow(QMdiSubWindow* sub) { sub_ = sub; }

// The row shows no mark of the focus: taking or losing it paints nothing.
void RowWindow::focusInEvent(QFocusEvent*) {}
void RowWindow::focusOutEvent(QFocusEvent*) {}

bool RowWindow::focusNextPrevChild(bool next) {
    // On to the main window's next control, not round the child window's own.
    return MoveFocusInFrame(this, next);
}

namespace {
// The text dialog of a row window, installed by the main window; made new by resetState().
struct TextDialog {
    std::function<void(RowWindow&, int)> show;
};
}  // namespace

void RowWindow::setTextDialog(std::function<void(RowWindow&, int)> dialog) {
    layerState<TextDialog>().show = std::move(dialog);
}

void RowWindow::Show() {
    Visible = true;
    // Every redraw shows the window again: what did not change is not set again, above all the
    // frame's size, whose hint elides the title each time.
    if (accessibleName() != Caption) setAccessibleName(Caption);
    if (windowTitle() != Caption) setWindowTitle(Caption);
    const QSize size = sizeHint();
    if (minimumSize() != size || maximumSize() != size) setFixedSize(size);
    if (sub_) {
        if (sub_->windowTitle() != Caption) sub_->setWindowTitle(Caption);
        const Framed now{Caption, size, sub_->size(), sub_->windowState()};
        if (now != framed_) {
            sub_->adjustSize();
            framed_ = Framed{Caption, size, sub_->size(), sub_->windowState()};
        }
        if (WindowState != 2) {
            sub_->move(PixelOf(Left), PixelOf(Top));
        }
        sub_->show();
    }
    BringToFront();
}

namespace {
bool broughtByCode = false;
}  // namespace

bool RowWindow::bringingToFront() { return broughtByCode; }

void RowWindow::BringToFront() {
    if (sub_ && sub_->mdiArea()) {
        const bool outer = !broughtByCode;
        broughtByCode = true;
        sub_->mdiArea()->setActiveSubWindow(sub_);
        if (outer) broughtByCode = false;
    }
    activateIfChanged();
}

void RowWindow::activateIfChanged() {
    if (unloading_ || lastActivated == this) return;
    lastActivated = this;
    ActivateProc();
}

void RowWindow::ActivateProc() {
    if (RowIndex() < 0) {
        // A window bound to no row goes, but not from inside its own activation.
        SetCurDanForm(this);
        QTimer::singleShot(0, this, [this] { Unload(); });
        return;
    }
    frmDocument::ActivateProc();
}

namespace {
// While a row is open one is current: the one last used, as a click on it would make it.
void currentAfterClose(const QMdiSubWindow* closed) {
    QMdiArea* area = closed ? closed->mdiArea() : nullptr;
    if (area == nullptr) return;
    const QList<QMdiSubWindow*> used = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = used.crbegin(); it != used.crend(); ++it) {
        auto* row = qobject_cast<RowWindow*>((*it)->widget());
        if (*it != closed && row && !row->isUnloading() && !(*it)->isHidden()) {
            row->BringToFront();
            return;
        }
    }
}
}  // namespace

bool RowWindow::Unload() {
    if (unloading_) return true;
    unloading_ = true;
    QPointer<RowWindow> self(this);
    bool closing = false;
    runHandler([this, &closing] {
        closing = Form_QueryUnload();
        if (closing) Form_Unload();
    });
    if (!self) return true;
    if (!closing) {
        unloading_ = false;
        return false;
    }
    Visible = false;
    unregisterRowWindow(this);
    const bool wasCurrent = CurDanForm() == this;
    if (wasCurrent) SetCurDanForm(nullptr);
    if (lastActivated == this) lastActivated = nullptr;
    // Hiding the window activates the area's next child window, which may be a row.
    if (sub_) sub_->hide();
    if (wasCurrent && CurDanForm() == nullptr) currentAfterClose(sub_);
    // Code that called us, or a redraw yielding below us, may still use the window.
    QPointer<QMdiSubWindow> sub = sub_;
    ReleaseAfterDrawing([sub, self] {
        if (sub) {
            sub->deleteLater();
        } else if (self) {
            self->deleteLater();
        }
    });
    if (QWidget* main = window(); main && main != this) QMetaObject::invokeMethod(main, "update");
    windowHost().rowWindowClosed();
    return true;
}

void RowWindow::ShowTextDialog(int index) {
    if (const auto& show = layerState<TextDialog>().show) show(*this, index);
}

void RowWindow::Refresh() {
    if (!IsRowDrawing()) {
        showChanges();
        return;
    }
    if (refreshAfterDrawing_) return;
    refreshAfterDrawing_ = true;
    // The end of the drawing shows the window it drew; this one then has nothing left to show.
    RunAfterDrawing([self = QPointer<RowWindow>(this)] {
        if (self && self->refreshAfterDrawing_) self->showChanges();
    });
}

// Composes what changed and paints that part again: an edit of one note paints its measure, a
// redraw that changed nothing paints nothing.
void RowWindow::showChanges() {
    refreshAfterDrawing_ = false;
    if (!isVisible()) return;  // showing it paints it whole
    const QRect changed = composition_.update(*this);
    if (!changed.isEmpty()) update(changed);
}

QSize RowWindow::sizeHint() const {
    if (picTAB.Picture.isNull()) return {PixelOf(picTAB.Width), PixelOf(picTAB.Height)};
    return picTAB.Picture.size();
}

QImage RowWindow::composedImage() const { return RowComposition::compose(*this); }

void RowWindow::paintEvent(QPaintEvent* event) {
    // While a row is drawn the window shows what it showed before, and paints again after.
    const bool drawing = IsRowDrawing() && !composition_.kept().isNull();
    const QRect exposed = event->rect();
    if (drawing) {
        Refresh();
    } else {
        // A change made without a refresh shows here, and where this paint does not reach, in
        // the next.
        const QRegion rest = QRegion(composition_.update(*this)) - exposed;
        if (!rest.isEmpty()) update(rest);
    }
    const QImage& picture = composition_.kept();
    QPainter p(this);
    if (!picture.rect().contains(exposed)) p.fillRect(exposed, Qt::white);
    p.drawImage(exposed.intersected(picture.rect()), picture, exposed.intersected(picture.rect()));
    paintDragOutline(p);
}

RowHit RowWindow::hitTest(double x, double y) const {
    std::vector<Candidate> windowed;
    std::vector<Candidate> labels;
    auto self = const_cast<RowWindow*>(this);
    auto local = [&](const ControlBox& c, RowHit hit) {
        hit.x = x - c.Left;
        hit.y = y - c.Top;
        return hit;
    };
    self->picRepMark.forEach([&](int i, PictureControl& c) {
        if (i >= 1 && contains(c, x, y))
            windowed.push_back({c.ZOrder, local(c, {RowHit::PicRepMark, 0, i}), &c});
    });
    self->picKyufu.forEach([&](int i, PictureControl& c) {
        if (i >= 1 && contains(c, x, y))
            windowed.push_back({c.ZOrder, local(c, {RowHit::PicKyufu, 0, i}), &c});
    });
    if (contains(pic5Sen_Hosoku, x, y))
        windowed.push_back(
            {pic5Sen_Hosoku.ZOrder, local(pic5Sen_Hosoku, {RowHit::Hosoku}), &pic5Sen_Hosoku});
    for (int m = 0; m <= 7; ++m) {
        self->labInx[m].forEach([&](int i, ColumnMarker& c) {
            if (i >= 1 && contains(c, x, y))
                labels.push_back({c.ZOrder, local(c, {RowHit::LabInx, m, i}), &c});
        });
    }
    self->labPos.forEach([&](int i, LabelControl& c) {
        if (i >= 1 && contains(c, x, y))
            labels.push_back({c.ZOrder, local(c, {RowHit::LabPos, 0, i}), &c});
    });
    self->labChord.forEach([&](int i, LabelControl& c) {
        if (i >= 1 && contains(c, x, y))
            labels.push_back({c.ZOrder, local(c, {RowHit::LabChord, 0, i}), &c});
    });
    for (int i = labKugiri.lower; i <= labKugiri.upper; ++i) {
        const LabelControl& c = labKugiri[i];
        if (contains(c, x, y))
            labels.push_back({c.ZOrder, local(c, {RowHit::LabKugiri, 0, i}), &c});
    }
    self->labText.forEach([&](int i, LabelControl& c) {
        if (i >= 1 && contains(c, x, y))
            labels.push_back({c.ZOrder, local(c, {RowHit::LabText, 0, i}), &c});
    });
    if (contains(labFletEdit, x, y))
        labels.push_back(
            {labFletEdit.ZOrder, local(labFletEdit, {RowHit::LabFletEdit}), &labFletEdit});
    if (!labAsisto.Transparent && contains(labAsisto, x, y))
        labels.push_back({labAsisto.ZOrder, local(labAsisto, {RowHit::LabAsisto}), &labAsisto});
    // Picture boxes lie above every label, as windowed controls do.
    for (auto* list : {&windowed, &labels}) {
        if (list->empty()) continue;
        const Candidate* front = &list->front();
        for (const Candidate& c : *list) {
            if (c.z > front->z) front = &c;
        }
        return front->hit;
    }
    RowHit lead;
    lead.x = x - imgLeadFrame.Left;
    lead.y = y - imgLeadFrame.Top;
    return lead;
}

void RowWindow::runHandler(const std::function<void()>& handler) {
    ++handlerDepth_;
    RunGuardedHandler(handler);
    --handlerDepth_;
    Refresh();
    windowHost().afterRowHandler();
}

namespace {
int buttonOf(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}
int buttonsOf(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) |
           (b & Qt::MiddleButton ? 4 : 0);
}
int shiftOf(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}
}  // namespace

void RowWindow::dispatchPress(const RowHit& hit, int button, int shift) {
    switch (hit.kind) {
        case RowHit::LeadFrame:
            imgLeadFrame_MouseDown(button, shift, hit.x, hit.y);
            break;
        case RowHit::LabInx:
            labInx_MouseDown(hit.measure, hit.index, button, shift, hit.x, hit.y);
            break;
        case RowHit::LabPos:
            labPos_MouseDown(hit.index, button, shift, hit.x, hit.y);
            break;
        case RowHit::PicKyufu:
            picKyufu_MouseDown(hit.index, button, shift, hit.x, hit.y);
            break;
        case RowHit::LabChord:
            labChord_MouseDown(hit.index, button, shift, hit.x, hit.y);
            break;
        case RowHit::LabKugiri:
            labKugiri_MouseDown(hit.index, button, shift, hit.x, hit.y);
            break;
        case RowHit::LabText:
            labText_MouseDown(hit.index, button, shift, hit.x, hit.y);
            break;
        case RowHit::PicRepMark:
            picRepMark_MouseDown(hit.index, button, shift, hit.x, hit.y);
            break;
        case RowHit::Hosoku:
            pic5Sen_Hosoku_MouseDown(button, shift, hit.x, hit.y);
            break;
        case RowHit::LabFletEdit:
        case RowHit::LabAsisto:
            break;
    }
}

void RowWindow::keyPressEvent(QKeyEvent* event) {
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (!shiftF10 && event->key() != Qt::Key_Menu) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Taken here, the Menu key sends no context menu event after it.
    event->accept();
    popUpFromKeyboard();
}

void RowWindow::contextMenuEvent(QContextMenuEvent* event) {
    // A mouse's right button has done its work through press and release.
    if (event->reason() == QContextMenuEvent::Keyboard) popUpFromKeyboard();
    event->accept();
}

QPoint RowWindow::onScreen(const ControlBox& control, double x, double y) const {
    return mapToGlobal(QPoint(PixelOf(control.Left + x), PixelOf(control.Top + y)));
}

void RowWindow::popUpFromKeyboard() {
    if (unloading_ || pressActive_) return;
    // The column of the palette's note on this row, else the one under the column line.
    const ColumnMarker* column = nullptr;
    const VxSetFlet* palette = vxSetFletInstance();
    const PaletteSelection* chosen = palette ? palette->selectedNote() : nullptr;
    for (int m = 0; m <= 7 && column == nullptr; ++m) {
        labInx[m].forEach([&](int i, ColumnMarker& c) {
            if (i < 1 || column != nullptr) return;
            const bool isChosen = chosen && chosen->window == this &&
                                  c.place == ColumnPlace{chosen->syosetsu, chosen->onpu,
                                                         static_cast<int16_t>(chosen->rest)};
            if (isChosen) column = &c;
        });
    }
    for (int m = 0; m <= 7 && column == nullptr && !labAsisto.Transparent; ++m) {
        labInx[m].forEach([&](int i, ColumnMarker& c) {
            if (i >= 1 && column == nullptr && c.Visible && c.Left == labAsisto.Left) column = &c;
        });
    }
    // The middle of the column as a click there finds it, or the row's own surface at its
    // top-left corner.
    const double x = column ? column->Left + column->Width / 2 : imgLeadFrame.Left;
    const double y = column ? column->Top + column->Height / 2 : imgLeadFrame.Top;
    const RowHit hit = column ? hitTest(x, y) : RowHit{};
    const QWidget* open = QApplication::activePopupWidget();
    runHandler([&] {
        dispatchPress(hit, 2, 0);
        dispatchRelease(hit, hit, 2, 0, x, y);
    });
    // Opened from the keyboard, a menu is read from its first item on, as one opened with Alt.
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu && menu != open)
        FocusFirstItem(menu);
}

void RowWindow::mousePressEvent(QMouseEvent* event) {
    if (unloading_) return;
    const QPoint at = event->position().toPoint();
    pressed_ = hitTest(TwipsOfPixel(at.x()), TwipsOfPixel(at.y()));
    pressActive_ = true;
    doubleClickPress_ = false;
    const RowHit hit = pressed_;
    const int button = buttonOf(event->button());
    const int shift = shiftOf(event->modifiers());
    runHandler([&] { dispatchPress(hit, button, shift); });
}

void RowWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (unloading_ || !pressActive_) return;
    pressActive_ = false;
    const QPoint at = event->position().toPoint();
    const double x = TwipsOfPixel(at.x());
    const double y = TwipsOfPixel(at.y());
    const RowHit down = pressed_;
    const RowHit up = hitTest(x, y);
    const int button = buttonOf(event->button());
    const int shift = shiftOf(event->modifiers());
    runHandler([&] { dispatchRelease(down, up, button, shift, x, y); });
}

void RowWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (unloading_) return;
    const QPoint at = event->position().toPoint();
    const RowHit hit = hitTest(TwipsOfPixel(at.x()), TwipsOfPixel(at.y()));
    pressed_ = hit;
    pressActive_ = true;
    doubleClickPress_ = true;
    runHandler([&] {
        switch (hit.kind) {
            case RowHit::LeadFrame:
                imgLeadFrame_DblClick();
                break;
            case RowHit::LabChord:
                labChord_DblClick(hit.index);
                break;
            case RowHit::LabText:
                labText_DblClick(hit.index);
                break;
            default:
                break;
        }
    });
}

void RowWindow::mouseMoveEvent(QMouseEvent* event) {
    if (unloading_) return;
    const QPoint at = event->position().toPoint();
    const double x = TwipsOfPixel(at.x());
    const double y = TwipsOfPixel(at.y());
    const RowHit hit = hitTest(x, y);
    updatePointer(hit);
    if (moveOverControl(hit, x, y)) return;
    if (hit.kind != RowHit::LeadFrame && !(pressActive_ && pressed_.kind == RowHit::LeadFrame))
        return;
    const int buttons = buttonsOf(event->buttons());
    const int shift = shiftOf(event->modifiers());
    runHandler([&] {
        imgLeadFrame_MouseMove(buttons, shift, x - imgLeadFrame.Left, y - imgLeadFrame.Top);
    });
}

// A note's column and a rest picture show the I-beam; every other place the default pointer.
void RowWindow::updatePointer(const RowHit& hit) {
    if (hit.kind == RowHit::LabInx || hit.kind == RowHit::PicKyufu) {
        setCursor(Qt::IBeamCursor);
    } else {
        unsetCursor();
    }
}
