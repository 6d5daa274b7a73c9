#pragma once
// The real note palette (フレット描画): a tool window of the main window that shows the plain-data
// palette VxSetFlet and turns every click and key into the same setters and handlers the tests
// drive. The palette's state is the data's: after each change the widgets are set from it. What
// the window keeps itself serves its widgets only: what each showed last (a sync passes over the
// unchanged), the control to focus again after a redraw hid the window, the handlers under way and
// the sync or release they left pending, and where it last placed itself.

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "windowmodels/vx_set_flet.h"

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QMimeData;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QTimer;
class QToolButton;

class PaletteWindow : public QWidget, public VxSetFlet {
    Q_OBJECT
public:
    explicit PaletteWindow(QWidget* parent = nullptr);
    ~PaletteWindow() override;

    void SetVisible(bool visible) override;
    // Hides the window; it is deleted once no palette handler and no row drawing runs.
    void Unload() override;
    void ControlsChanged() override;
    double OuterHeight() const override;

    // Sets every widget from the plain data now.
    void syncFromData();
    // Brings the window up with the keyboard focus in it: on its last focused control, or on
    // the first string's fret row.
    void TakeFocus();
    // The next showing places the window again even when the place asked for is the same: the
    // current row it keeps clear of may be another.
    void PlaceAgain() { shownTop_ = -1; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs one handler of the window: an exception is shown and stops it; the window shows the
    // data afterwards and is released only when the outermost handler returned.
    void run(const std::function<void()>& handler);
    void startDrag();

    // Making the widgets (palette_pages.cpp), in the order the window shows them.
    void build();
    void buildFretRows(QBoxLayout* top);
    // One string's fret options; returns their group.
    QButtonGroup* buildFretRow(int string, QBoxLayout* rows);
    void buildPreview(QBoxLayout* top);
    void buildPages(QBoxLayout* root);
    QWidget* notesPage();
    QWidget* restsPage();
    QWidget* optionsPage();
    QWidget* effectsPage();
    void buildCommands(QBoxLayout* root);
    void chainTabStops();
    QToolButton* optionButton(const QString& name, const QString& caption, QWidget* parent);
    void bindButton(QPushButton* button, CommandButtonControl& data, void (VxSetFlet::*click)());
    // A frame of one string's row: its label, then the holder of the caller's options, read as
    // a group named by the string's caption followed by what. Returns the holder.
    QWidget* stringRow(QWidget* parent, const QString& frameName, const QString& labelName,
                       LabelControl& caption, const QString& what = QString());
    // An exclusive group of options, one Tab stop, chosen with the arrow keys.
    QButtonGroup* optionGroup(QWidget* owner);

    // Bringing the widgets in step with the data, a part each; each sets only what changed.
    void syncOptions();
    void syncButtons();
    void syncFrames();
    // The preview's labels and rest glyphs; true when the preview must paint again.
    bool syncPreview();
    void syncScrollAndPage();
    void syncPlace();

    // What a sync last set on a widget, or -1 before the first: a sync compares the data with
    // this and leaves a widget alone when nothing changed, since reading a widget's own state
    // costs far more than the comparison.
    struct Shown {
        int checked = -1;
        int enabled = -1;
        int visible = -1;
    };
    template <typename Widget, typename Data>
    struct Tied {
        Widget* widget;
        Data* data;
        Shown shown{};
    };

    struct Bound {
        QAbstractButton* widget;
        OptionButtonControl* data;
        // A box without a caption is named with the blank name, one with a caption followed by
        // the unit (its string names its group).
        const char* blank = "";
        const char* unit = "";
        // The caption the accessible name was last made from: a sync names again only when it
        // changed.
        bool named = false;
        QString namedCaption{};
        Shown shown{};
        std::optional<QString> shownCaption{};
    };
    static QString nameOf(const Bound& bound);
    std::vector<Bound> options_;
    std::vector<QButtonGroup*> groups_;
    std::vector<QAbstractButton*> fretOptions_;
    std::vector<QWidget*> commands_;
    // The control that had the focus when a redraw hid the window.
    QPointer<QWidget> refocus_;
    // Keeps the record of a check a person made on the widget, which no sync set.
    void followChecks();
    std::vector<Tied<QCheckBox, CheckBoxControl>> boxes_;
    std::vector<Tied<QPushButton, CommandButtonControl>> buttons_;
    std::vector<Tied<QWidget, Control>> frames_;
    struct ShownLabel {
        QLabel* widget;
        LabelControl* data;
        Shown shown{};
        std::optional<QString> shownCaption{};
        QRect shownPlace{};
    };
    std::vector<ShownLabel> labels_;
    // The holders of a string's options, named by the string's label.
    struct NamedGroup {
        QWidget* widget;
        const LabelControl* string;
        QString what;
        std::optional<QString> shownName{};
    };
    std::vector<NamedGroup> stringGroups_;
    struct ShownGlyph {
        QLabel* widget;
        PictureControl* data;
        Shown shown{};
        QPoint shownAt{-1, -1};
    };
    std::vector<ShownGlyph> glyphs_;
    // A check, enabling or showing changed since the Tab stops of the option groups were chosen.
    bool tabStopsStale_ = true;
    QScrollBar* scroll_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QWidget* preview_ = nullptr;
    QTimer* refresh_ = nullptr;
    int depth_ = 0;
    bool releasePending_ = false;
    bool syncPending_ = false;
    bool syncing_ = false;
    double shownLeft_ = -1;
    double shownTop_ = -1;
    int shownStrings_ = -1;  // the strings the preview was painted for
};

// The data of a drag of the palette's note: a plain text that nobody reads. A drop of any text,
// from this program or another, places the palette's current note on the current row.
QMimeData* MakePaletteMimeData();
bool IsPaletteDrag(const QMimeData* data);

// Installs the real palette windows: loadVxSetFlet() then makes the palette as a tool window of
// mainWidget(), and its triplet options, chord search and piano keyboard open from it and close
// when it unloads. The main window calls it once at start.
void InstallPalette();
