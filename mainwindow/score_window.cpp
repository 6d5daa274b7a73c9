/*
 * Lets a large score picture be viewed through a smaller child window: one widget paints the whole
 * image, and two scroll bars move that widget to zero or negative positions so that the window
 * clips it. The window registers itself as the composition's window when it is built and enables
 * the save command; closing takes both back. Compositions create it through the factory that
 * setScoreWindowArea installs. Refresh has to run before SetScroll when the picture changes,
 * because the bar ranges come from the picture widget's size, which Refresh sets.
 */
#include "mainwindow/score_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "render/row_picture.h"
#include "rowwindow/tool_windows.h"
#include "windowmodels/frm_main.h"

namespace {

// Becomes null by itself when the area is destroyed, which the factory checks before it builds a
// window.
QPointer<QMdiArea> scoreArea;
const QString kCaption = QStringLiteral("楽譜");

// Design client area 11445 x 7290 twips at (60, 345), bars 255 twips thick; steps of 400 twips.
constexpr double kClientWidth = 11445;
constexpr double kClientHeight = 7290;
constexpr double kClientLeft = 60;
constexpr double kClientTop = 345;
constexpr double kBarThickness = 255;
constexpr double kScrollStep = 400;

// picGakufu: paints the score picture at its own origin.
class PictureBox : public QWidget {
public:
    // The image is held by reference, so a new picGakufu needs only a resize and a repaint, and
    // the referenced object must stay where it is while the widget can paint.
    PictureBox(const QImage& picture, QWidget* parent) : QWidget(parent), picture_(picture) {
        setObjectName(QStringLiteral("picGakufu"));
        // Qt no longer erases the background, so paintEvent must cover every pixel itself; the
        // white fill does that where the image is null or smaller than the widget.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.drawImage(0, 0, picture_);
    }

private:
    const QImage& picture_;
};

// Matches by object name among top-level widgets only, so a tool window that is renamed or given a
// parent window would stay visible. Nothing here shows them again.
void hideToolWindows() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const QString name = w->objectName();
        if (name == QStringLiteral("vxRepMark") || name == QStringLiteral("vxProjectList"))
            w->hide();
    }
}

}  // namespace

ScoreWindow::ScoreWindow(QMdiArea* area) {
    setObjectName(QStringLiteral("frmGakufu"));
    setAccessibleName(kCaption);
    setWindowTitle(kCaption);
    // The keyboard's place in the window, as a row window is; Tab goes on to its scroll bars.
    setFocusPolicy(Qt::TabFocus);
    picture_ = new PictureBox(picGakufu, this);
    picture_->resize(PixelOf(3555), PixelOf(4335));
    yoko_ = new QScrollBar(Qt::Horizontal, this);
    yoko_->setObjectName(QStringLiteral("scrlYoko"));
    yoko_->setAccessibleName(QStringLiteral("横スクロール"));
    yoko_->setFocusPolicy(Qt::TabFocus);
    yoko_->setGeometry(PixelOf(60), PixelOf(6120), PixelOf(4935), PixelOf(kBarThickness));
    tate_ = new QScrollBar(Qt::Vertical, this);
    tate_->setObjectName(QStringLiteral("scrlTate"));
    tate_->setAccessibleName(QStringLiteral("縦スクロール"));
    tate_->setFocusPolicy(Qt::TabFocus);
    tate_->setGeometry(PixelOf(5580), PixelOf(120), PixelOf(kBarThickness), PixelOf(6615));
    // A provisional range; SetScroll replaces it with the real overhang of the picture at the
    // first resize.
    tate_->setMaximum(10);
    // Change and Scroll alike: the picture follows the thumb while it is dragged.
    connect(tate_, &QScrollBar::valueChanged, this, [this] { followBars(); });
    connect(yoko_, &QScrollBar::valueChanged, this, [this] { followBars(); });

    // The picture and both bars are made before the frame, since resizeEvent uses all three
    // without null checks.
    sub_ = area->addSubWindow(this);
    // Closing the frame deletes it together with this widget, its child.
    sub_->setAttribute(Qt::WA_DeleteOnClose);
    sub_->setObjectName(QStringLiteral("frmGakufuFrame"));
    sub_->setWindowTitle(kCaption);
    // Inside the main window's area: a smaller area makes the window smaller, and its scroll
    // bars show the rest of the picture.
    const QSize room = area->viewport()->size();
    const QSize size = sub_->sizeHint().boundedTo(room);
    sub_->resize(size);
    // Keeps the design position unless that would push the window past the right or bottom edge.
    // The size was bounded by the room, so the difference is never negative: a window as wide as
    // the room lands at x = 0.
    sub_->move(std::min(PixelOf(kClientLeft), room.width() - size.width()),
               std::min(PixelOf(kClientTop), room.height() - size.height()));

    setGakufuInstance(this);
    frmMain& main = mainWindow();
    main.mnuFileSaveAs.Enabled = true;
    main.SyncControls();
}

ScoreWindow::~ScoreWindow() {
    // Covers destruction without a close event; the comparison leaves the registration of a newer
    // score window alone.
    if (gakufuInstance() == this) setGakufuInstance(nullptr);
}

QSize ScoreWindow::sizeHint() const { return {PixelOf(kClientWidth), PixelOf(kClientHeight)}; }

void ScoreWindow::ShowWindow() {
    if (sub_.isNull()) return;
    sub_->show();
    if (QMdiArea* area = sub_->mdiArea()) area->setActiveSubWindow(sub_);
    // Also when the frame is not the active window (the palette is): the frame's keys, Ctrl+S
    // among them, must reach the score once the frame is active again.
    setFocus(Qt::OtherFocusReason);
}

bool ScoreWindow::focusNextPrevChild(bool next) {
    // Focus may lie outside this window, for example in another child window; the move then starts
    // from the score window itself.
    QWidget* from = QApplication::focusWidget();
    return MoveFocusInFrame(from != nullptr && isAncestorOf(from) ? from : this, next);
}

void ScoreWindow::Refresh() {
    picture_->resize(picGakufu.size());
    picture_->update();
}

// Each range is the part of the picture that overhangs the window: a picture 1500 pixels high in a
// window 500 high gives a maximum of 1000, where the bottom edges meet. A picture smaller than the
// window gives a negative overhang, which is clamped to 0 and hides the bar.
void ScoreWindow::SetScroll() {
    const int step = PixelOf(kScrollStep);
    const int tateMax = picture_->height() - height();
    tate_->setMaximum(std::max(tateMax, 0));
    tate_->setSingleStep(step);
    tate_->setPageStep(step);
    tate_->setVisible(tateMax >= 0);
    const int yokoMax = picture_->width() - width();
    yoko_->setMaximum(std::max(yokoMax, 0));
    yoko_->setSingleStep(step);
    yoko_->setPageStep(step);
    yoko_->setVisible(yokoMax >= 0);
    tate_->raise();
    yoko_->raise();
    // The bars signal only when their value changes, so the picture is placed here for the case
    // where neither did.
    followBars();
}

// Asks isHidden rather than isVisible, since a child of a window not yet shown is never visible.
// With a window of 400 x 300 and bars 17 thick, the vertical bar stands at x = 382 and is 283
// high, leaving the corner to the horizontal one.
void ScoreWindow::layOutBars() {
    int tateHeight = height();
    if (!yoko_->isHidden()) tateHeight -= yoko_->height();
    tate_->setGeometry(width() - tate_->width() - 1, 0, tate_->width(), std::max(tateHeight, 0));
    int yokoWidth = width();
    if (!tate_->isHidden()) yokoWidth -= tate_->width();
    yoko_->setGeometry(0, height() - yoko_->height() - 1, std::max(yokoWidth, 0), yoko_->height());
}

void ScoreWindow::followBars() { picture_->move(-yoko_->value(), -tate_->value()); }

void ScoreWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // SetScroll decides which bars are shown, and layOutBars reads that, so the order matters.
    SetScroll();
    layOutBars();
}

void ScoreWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // A repeated close must not run the rest: it would disable saving even if a newer score window
    // had enabled it.
    if (unloaded_) return;
    unloaded_ = true;
    if (gakufuInstance() == this) setGakufuInstance(nullptr);
    frmMain& main = mainWindow();
    main.mnuFileSaveAs.Enabled = false;
    main.SyncControls();
}

void setScoreWindowArea(QMdiArea* area) {
    scoreArea = area;
    if (area == nullptr) {
        setGakufuFactory(nullptr);
        setScoreToolWindowHider(nullptr);
        return;
    }
    setGakufuFactory([]() -> GakufuWindow* {
        if (scoreArea.isNull()) throw std::logic_error("no MDI area for the score window");
        // The area's frame owns the new window; the caller gets a pointer it must not delete.
        return new ScoreWindow(scoreArea);
    });
    setScoreToolWindowHider(hideToolWindows);
}

// The cast yields nullptr both when no window is registered and when the registered one is another
// kind of GakufuWindow.
ScoreWindow* scoreWindow() { return dynamic_cast<ScoreWindow*>(gakufuInstance()); }

bool ScoreWindowIsActive() {
    ScoreWindow* window = scoreWindow();
    if (window == nullptr || window->subWindow() == nullptr) return false;
    QMdiArea* area = window->subWindow()->mdiArea();
    // currentSubWindow still names the child window while the application is inactive, when
    // activeSubWindow would give nullptr.
    return area != nullptr && area->currentSubWindow() == window->subWindow();
}

void CloseScoreWindow() {
    ScoreWindow* window = scoreWindow();
    if (window == nullptr) return;
    if (QMdiSubWindow* sub = window->subWindow()) {
        // The frame passes the close on to the score window and is then deleted with it; closing
        // the inner widget is only for a window without a frame.
        sub->close();
    } else {
        window->close();
    }
}
