#pragma once
// The real row window: one widget in its own MDI child window that paints the row picture and
// every visible control of its arrays, turns presses into the events of the control under the
// mouse, and carries the window's life cycle. The controls stay plain data (frmDocument); a row
// of eight measures holds over a thousand labels, none of them a widget.

#include <QImage>
#include <QMdiSubWindow>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>

#include "render/row_composition.h"
#include "windowmodels/frm_document.h"

// What lies under a point of the row picture, from the top down.
struct RowHit {
    enum Kind {
        LeadFrame,    // imgLeadFrame: nothing else is there
        LabInx,       // column marker: measure, index
        LabPos,       // fret label: index
        PicKyufu,     // rest picture: index
        LabChord,     // chord name: index
        LabKugiri,    // bar-line handle: index
        LabText,      // text label: index
        PicRepMark,   // decoration mark: index
        Hosoku,       // ledger-line cursor pic5Sen_Hosoku
        LabFletEdit,  // string-line cursor
        LabAsisto     // column highlight, while it shows
    };
    Kind kind = LeadFrame;
    int measure = 0;  // LabInx only
    int index = 0;
    // The press inside the control, twips (for LeadFrame: in the row picture).
    double x = 0;
    double y = 0;
};

class QPainter;

class RowWindow : public QWidget, public frmDocument {
    Q_OBJECT
public:
    explicit RowWindow(QWidget* parent = nullptr);
    ~RowWindow() override;

    // The MDI child window that holds this row window (set by the main window).
    void setSubWindow(QMdiSubWindow* sub);
    QMdiSubWindow* subWindow() const { return sub_; }

    // frmDocument services.
    void Show() override;
    void BringToFront() override;
    bool Unload() override;
    void ShowTextDialog(int index) override;
    // Asks for a paint; while a row is drawn, one paint after the drawing.
    void Refresh() override;
    // True while BringToFront activates a child window (not a person's click).
    static bool bringingToFront();
    // Becomes the current row unless it already is (activation signals repeat).
    void activateIfChanged();
    // A window whose tag binds it to no row is closed after its activation returns.
    void ActivateProc() override;
    bool isUnloading() const { return unloading_; }

    // The control under a point of the row picture given in twips.
    RowHit hitTest(double xTwips, double yTwips) const;
    // What the window shows: the row picture with the visible controls drawn over it, composed
    // afresh.
    QImage composedImage() const;

    // Events of the controls, called with positions in twips inside the control (imgLeadFrame:
    // in the row picture). Button 1 left, 2 right; shift as in Qt's keyboard modifiers mask.
    virtual void imgLeadFrame_MouseDown(int button, int shift, double x, double y);
    virtual void imgLeadFrame_MouseUp(int button, int shift, double x, double y);
    virtual void imgLeadFrame_MouseMove(int button, int shift, double x, double y);
    virtual void imgLeadFrame_DblClick();
    virtual void labInx_MouseDown(int measure, int index, int button, int shift, double x,
                                  double y);
    virtual void labInx_Click(int measure, int index);
    virtual void labPos_MouseDown(int index, int button, int shift, double x, double y);
    virtual void picKyufu_MouseDown(int index, int button, int shift, double x, double y);
    virtual void labChord_MouseDown(int index, int button, int shift, double x, double y);
    virtual void labChord_DblClick(int index);
    virtual void labKugiri_MouseDown(int index, int button, int shift, double x, double y);
    virtual void labText_MouseDown(int index, int button, int shift, double x, double y);
    virtual void labText_DblClick(int index);
    virtual void picRepMark_MouseDown(int index, int button, int shift, double x, double y);
    virtual void pic5Sen_Hosoku_MouseDown(int button, int shift, double x, double y);

    // Text dialog of a new or double-clicked text label; set by the main window (a later dialog).
    static void setTextDialog(std::function<void(RowWindow&, int)> dialog);

    // Mouse tools, column selection, dragging and drops (row_window_mouse.cpp).
    virtual void labInx_MouseUp(int measure, int index, int button, int shift, double x, double y);
    virtual void labInx_MouseMove(int measure, int index);
    virtual void picKyufu_Click(int index);
    virtual void picKyufu_MouseMove(int index);
    virtual void labText_Click(int index);
    virtual void picRepMark_MouseUp(int index, int button, int shift, double x, double y);
    virtual void labAsisto_MouseUp(int button, int shift, double x, double y);
    virtual void labFletEdit_MouseUp(int button, int shift, double x, double y);
    virtual void pic5Sen_Hosoku_Click();
    virtual void pic5Sen_Hosoku_MouseUp(int button, int shift, double x, double y);
    // The end of a control drag over the mouse surface: the source is a control of this window.
    virtual void imgLeadFrame_DragDrop(RowHit::Kind sourceKind, int sourceIndex, double x,
                                       double y);
    // Loads the column of a marker into the palette (the marker passed by value: an erase may
    // unload it).
    void ClickLabInx(int index, ColumnMarker marker);
    // Runs a command of the main window registered by name (frameCommands()); false when none ran.
    static bool runCommand(const QString& name);
    // The outline of a control being dragged, or an empty rectangle (twips).
    QRectF dragOutline() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    QSize sizeHint() const override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Runs one event handler of the window: exceptions are shown and stop the handler; the
    // window is released only after the outermost handler returned.
    void runHandler(const std::function<void()>& handler);
    void dispatchPress(const RowHit& hit, int button, int shift);
    void updatePointer(const RowHit& hit);
    // Shift+F10 and the Menu key: a right click on the current note column, or on the row's
    // free space left of the first measure while no column is current.
    void popUpFromKeyboard();
    // The point (x, y) of a control, as the screen has it.
    QPoint onScreen(const ControlBox& control, double x, double y) const;

    // Mouse tools (row_window_mouse.cpp).
    void dispatchRelease(const RowHit& down, const RowHit& up, int button, int shift, double x,
                         double y);
    // A move while a control is dragged or over a column or rest: true when it is handled.
    bool moveOverControl(const RowHit& hit, double x, double y);
    void beginDrag(RowHit::Kind kind, int index, const Control& control, double x, double y);
    void paintDragOutline(QPainter& painter) const;
    struct ControlDrag {
        bool active = false;
        RowHit::Kind kind = RowHit::LeadFrame;
        int index = 0;
        QRectF outline;  // twips
    };
    ControlDrag drag_;
    int lastColumnPress_ = 0;
    bool doubleClickPress_ = false;

    void showChanges();

    QPointer<QMdiSubWindow> sub_;
    // What the frame was last fitted to, and the size that gave it.
    struct Framed {
        QString caption;
        QSize content;
        QSize frame;
        Qt::WindowStates state;
        bool operator==(const Framed&) const = default;
    };
    Framed framed_;
    RowComposition composition_;
    bool refreshAfterDrawing_ = false;
    RowHit pressed_;
    bool pressActive_ = false;
    bool unloading_ = false;
    int handlerDepth_ = 0;
};

// Twips of a widget position in the row picture and back.
double TwipsOfPixel(int pixel);
