#include "rowwindow/palette_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>

#include "core/messages.h"
#include "core/score_store.h"
#include "core/twips.h"
#include "platform/window_services.h"
#include "render/row_redraw.h"
#include "rowwindow/chord_search.h"
#include "rowwindow/guarded_handler.h"
#include "rowwindow/option_keys.h"
#include "rowwindow/palette_aids.h"
#include "rowwindow/piano_keyboard.h"
#include "rowwindow/tool_windows.h"
#include "rowwindow/triplet_options.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/window_hooks.h"
#include "windowmodels/window_placement.h"

namespace {

int px(double twips) { return static_cast<int>(TwipsToPixelX(twips)); }
int py(double twips) { return static_cast<int>(TwipsToPixelY(twips)); }

// Setters that leave a widget alone when it already is as asked; true when it changed.
bool setShown(QWidget* widget, bool visible) {
    if (widget->isHidden() != visible) return false;
    widget->setVisible(visible);
    return true;
}
void setOn(QWidget* widget, bool enabled) {
    // The widget's own setting, whatever its parent's.
    if (widget->testAttribute(Qt::WA_ForceDisabled) != enabled) return;
    widget->setEnabled(enabled);
}
void setName(QWidget* widget, const QString& name) {
    if (widget->accessibleName() != name) widget->setAccessibleName(name);
}

// The same against what the last sync set (shown, -1 before the first): a value the data still
// holds costs no look at the widget. True when the widget changed (showAs) or may have (the
// others).
bool showAs(QWidget* widget, int& shown, bool visible) {
    if (shown == int{visible}) return false;
    shown = visible;
    return setShown(widget, visible);
}
bool enableAs(QWidget* widget, int& shown, bool enabled) {
    if (shown == int{enabled}) return false;
    shown = enabled;
    setOn(widget, enabled);
    return true;
}
bool checkAs(QAbstractButton* button, int& shown, bool checked) {
    if (shown == int{checked}) return false;
    shown = checked;
    if (button->isChecked() != checked) {
        const QSignalBlocker block(button);
        button->setChecked(checked);
    }
    return true;
}

}  // namespace

PaletteWindow::PaletteWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("frmSetFlet"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    ReturnToRowOnEscape(this);
    build();
    followChecks();
    refresh_ = new QTimer(this);
    refresh_->setInterval(150);
    // Row windows and menus change the plain data directly (a column click, a press that ends
    // the update); the window follows it.
    connect(refresh_, &QTimer::timeout, this, [this] {
        if (isVisible()) syncFromData();
    });
    refresh_->start();
    syncFromData();
    setFixedSize(sizeHint());
    Width = width() * TwipsPerPixelX();
    Height = height() * TwipsPerPixelY();
}

PaletteWindow::~PaletteWindow() {
    if (vxSetFletInstance() == this) setVxSetFletInstance(nullptr);
}

void PaletteWindow::followChecks() {
    for (size_t i = 0; i < options_.size(); ++i) {
        connect(options_[i].widget, &QAbstractButton::toggled, this, [this, i](bool on) {
            options_[i].shown.checked = on;
            tabStopsStale_ = true;
        });
    }
    for (size_t i = 0; i < boxes_.size(); ++i) {
        connect(boxes_[i].widget, &QAbstractButton::toggled, this,
                [this, i](bool on) { boxes_[i].shown.checked = on; });
    }
}

QString PaletteWindow::nameOf(const Bound& bound) {
    const QString& caption = bound.data->Caption;
    return caption.isEmpty() ? QString::fromUtf8(bound.blank)
                             : caption + QString::fromUtf8(bound.unit);
}

void PaletteWindow::syncFromData() {
    syncPending_ = false;
    if (syncing_) return;
    syncing_ = true;
    // Only what differs is set: the window syncs after every handler and on a timer, and a
    // setter called with the value it has still notifies (accessible names, restacking).
    if (windowTitle() != Caption) setWindowTitle(Caption);
    setName(this, Caption);
    syncOptions();
    syncButtons();
    syncFrames();
    const bool previewChanged = syncPreview();
    syncScrollAndPage();
    syncPlace();
    // After the frames: an option of a disabled frame is no Tab stop.
    if (tabStopsStale_) {
        tabStopsStale_ = false;
        for (QButtonGroup* group : groups_) KeepOneTabStop(group);
    }
    if (previewChanged) preview_->update();
    syncing_ = false;
}

void PaletteWindow::syncOptions() {
    // An effect row may have no option chosen, which an exclusive group would not show.
    for (QButtonGroup* group : groups_) group->setExclusive(false);
    for (Bound& b : options_) {
        tabStopsStale_ |= checkAs(b.widget, b.shown.checked, b.data->Value);
        tabStopsStale_ |= enableAs(b.widget, b.shown.enabled, b.data->Enabled);
        if (b.shownCaption != b.data->Caption) {
            b.shownCaption = b.data->Caption;
            if (b.widget->icon().isNull() && b.widget->text() != b.data->Caption) {
                b.widget->setText(b.data->Caption);
            }
        }
        if (!b.named || b.data->Caption != b.namedCaption) {
            b.named = true;
            b.namedCaption = b.data->Caption;
            const QString name = nameOf(b);
            if (!name.isEmpty()) setName(b.widget, name);
        }
    }
    for (NamedGroup& g : stringGroups_) {
        if (g.shownName != g.string->Caption) {
            g.shownName = g.string->Caption;
            setName(g.widget, g.string->Caption + g.what);
        }
    }
    for (QButtonGroup* group : groups_) group->setExclusive(true);
}

void PaletteWindow::syncButtons() {
    for (auto& [box, data, shown] : boxes_) {
        checkAs(box, shown.checked, data->Value != 0);
        showAs(box, shown.visible, data->Visible);
        enableAs(box, shown.enabled, data->Enabled);
    }
    // The rest buttons lie over クリア and 更新 in their cells: what they cover is not shown.
    const auto coveredBy = [this](const CommandButtonControl* data) -> const Control* {
        if (data == &cmdClear) return &cmdDelete_kyf;
        if (data == &cmdUpdate) return &cmdUpdate_kyf;
        return nullptr;
    };
    for (auto& [button, data, shown] : buttons_) {
        enableAs(button, shown.enabled, data->Enabled);
        const Control* over = coveredBy(data);
        showAs(button, shown.visible, data->Visible && !(over && over->Visible));
    }
}

void PaletteWindow::syncFrames() {
    for (auto& [frame, data, shown] : frames_) {
        // A frame's options can be chosen only while it is shown and enabled.
        tabStopsStale_ |= showAs(frame, shown.visible, data->Visible);
        tabStopsStale_ |= enableAs(frame, shown.enabled, data->Enabled);
    }
}

bool PaletteWindow::syncPreview() {
    // The preview paints its lines again only when its labels or the strings changed.
    bool previewChanged = shownStrings_ != state().LineCnt;
    shownStrings_ = state().LineCnt;
    for (ShownLabel& l : labels_) {
        const bool inPreview = l.widget->parentWidget() == preview_;
        if (l.shownCaption != l.data->Caption) {
            l.shownCaption = l.data->Caption;
            if (l.widget->text() != l.data->Caption) {
                l.widget->setText(l.data->Caption);
                previewChanged |= inPreview;
            }
        }
        if (inPreview) {
            const QRect place(px(l.data->Left), py(l.data->Top), px(l.data->Width),
                              py(l.data->Height));
            if (l.shownPlace != place) {
                l.shownPlace = place;
                if (l.widget->geometry() != place) {
                    l.widget->setGeometry(place);
                    previewChanged = true;
                }
            }
            previewChanged |= showAs(l.widget, l.shown.visible, l.data->Visible);
        } else {
            showAs(l.widget, l.shown.visible, l.data->Visible);
        }
    }
    // The rest glyphs and rest buttons were made after what they cover, so they lie above it.
    for (ShownGlyph& g : glyphs_) {
        const QPoint at(px(g.data->Left), py(g.data->Top));
        if (g.shownAt != at) {
            g.shownAt = at;
            if (g.widget->pos() != at) {
                g.widget->move(at);
                previewChanged = true;
            }
        }
        previewChanged |= showAs(g.widget, g.shown.visible, g.data->Visible);
    }
    return previewChanged;
}

void PaletteWindow::syncScrollAndPage() {
    if (scroll_->value() != HScroll1.Value) {
        const QSignalBlocker block(scroll_);
        scroll_->setValue(HScroll1.Value);
    }
    if (tabs_->currentIndex() != tabOnpu.Tab) {
        const QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(tabOnpu.Tab);
    }
}

void PaletteWindow::syncPlace() {
    if (Left == shownLeft_ && Top == shownTop_) return;
    // Placed by code: clear of the frame's bars and the rows' title bars.
    const QPoint at =
        PlaceClearOf(QPoint(px(Left), py(Top)), FrameSizeOf(this), ToolWindowRoom(this));
    MoveFrameTo(this, at);
    Left = shownLeft_ = at.x() * TwipsPerPixelX();
    Top = shownTop_ = at.y() * TwipsPerPixelY();
}

void PaletteWindow::ControlsChanged() {
    if (syncPending_) return;
    syncPending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (syncPending_) syncFromData();
    });
}

void PaletteWindow::SetVisible(bool visible) {
    // A redraw hides and shows the palette when it may cover the row: one that changes nothing
    // costs nothing.
    const bool unchanged = Visible == visible && isVisible() == visible;
    VxSetFlet::SetVisible(visible);
    if (unchanged) return;
    if (visible) {
        syncFromData();
        const bool wasHidden = !isVisible();
        show();
        // Hidden and shown again around a redraw: the focus comes back with the window, unless
        // another window took it meanwhile.
        if (wasHidden && refocus_ && refocus_->window() == this &&
            (QApplication::activeWindow() == nullptr || QApplication::activeWindow() == this)) {
            TakeFocus();
        }
        refocus_ = nullptr;
    } else {
        if (isVisible() && isActiveWindow()) refocus_ = focusWidget();
        hide();
    }
}

void PaletteWindow::TakeFocus() {
    if (!isVisible()) return;
    raise();
    activateWindow();
    QWidget* target = refocus_ ? refocus_.data() : focusWidget();
    if (target == nullptr || !target->isVisibleTo(this) || !target->isEnabled()) {
        for (QAbstractButton* option : groups_.front()->buttons()) {
            if (option->isChecked()) target = option;
        }
    }
    if (target) target->setFocus(Qt::ActiveWindowFocusReason);
}

void PaletteWindow::Unload() {
    VxSetFlet::SetVisible(false);
    hide();
    refresh_->stop();
    if (vxSetFletInstance() == this) setVxSetFletInstance(nullptr);
    if (depth_ > 0) {
        releasePending_ = true;
        return;
    }
    QPointer<PaletteWindow> self(this);
    ReleaseAfterDrawing([self] {
        if (self) self->deleteLater();
    });
}

void PaletteWindow::run(const std::function<void()>& handler) {
    if (syncing_) return;
    ++depth_;
    RunGuardedHandler(handler);
    --depth_;
    syncFromData();
    if (depth_ == 0 && releasePending_) {
        releasePending_ = false;
        QPointer<PaletteWindow> self(this);
        ReleaseAfterDrawing([self] {
            if (self) self->deleteLater();
        });
    }
}

double PaletteWindow::OuterHeight() const { return frameGeometry().height() * TwipsPerPixelY(); }

void PaletteWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Whether an option can be chosen follows the window's own enabling too.
    if (event->type() == QEvent::EnabledChange) tabStopsStale_ = true;
    // Only the palette's own activation: a tool window also counts as active with its main
    // window.
    if (event->type() == QEvent::ActivationChange && QApplication::activeWindow() == this) {
        Form_Activate();
    }
}

void PaletteWindow::closeEvent(QCloseEvent* event) {
    // The palette lives as long as a row window is open; closing only hides it.
    event->ignore();
    VxSetFlet::SetVisible(false);
    hide();
}

void PaletteWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (syncing_) return;
    Left = x() * TwipsPerPixelX();
    Top = y() * TwipsPerPixelY();
    shownLeft_ = Left;
    shownTop_ = Top;
}

bool PaletteWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        const bool onPreview =
            watched == preview_ || (qobject_cast<QWidget*>(watched) &&
                                    static_cast<QWidget*>(watched)->parentWidget() == preview_);
        if (onPreview && press->button() == Qt::LeftButton) {
            startDrag();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PaletteWindow::startDrag() {
    bool started = false;
    run([this, &started] { started = StartDrag(); });
    if (!started) return;
    QPointer<PaletteWindow> self(this);
    ++depth_;
    auto* drag = new QDrag(this);
    drag->setMimeData(MakePaletteMimeData());
    drag->exec(Qt::CopyAction);
    --depth_;
    if (!self) return;
    run([] {});
}

QMimeData* MakePaletteMimeData() {
    auto* data = new QMimeData;
    data->setText(QStringLiteral("aaaa"));
    return data;
}

bool IsPaletteDrag(const QMimeData* data) { return data && data->hasText(); }

namespace {

// The palette and its aid windows as tool windows of the main window.
class ScreenPaletteWindows : public PaletteWindows {
public:
    VxSetFlet* makePalette() override { return new PaletteWindow(mainWidget()); }
    void showTripletOptions(VxSetFlet& palette, bool open) override {
        ShowTripletOptions(palette, open);
    }
    void showChordSearch(VxSetFlet& palette) override { ShowChordSearch(palette); }
    void showPianoKeyboard(VxSetFlet& palette) override { ShowPianoKeyboard(palette); }
    void closeAidWindows() override {
        CloseTripletOptions();
        CloseChordSearch();
        ClosePianoKeyboard();
    }
};

}  // namespace

void InstallPalette() {
    static ScreenPaletteWindows windows;
    setPaletteWindows(&windows);
}
