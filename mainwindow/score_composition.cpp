#include "mainwindow/score_composition.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <map>
#include <optional>

#include "core/messages.h"
#include "core/program_state.h"
#include "core/score_store.h"
#include "core/twips.h"
#include "core/vb_math.h"
#include "documents/record_file.h"
#include "documents/save_dialog.h"
#include "platform/checked_file.h"
#include "platform/window_services.h"
#include "render/raster_ops.h"
#include "render/row_picture.h"
#include "render/window_events.h"
#include "rowwindow/guarded_handler.h"
#include "windowmodels/busy.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/open_row_windows.h"
#include "windowmodels/row_drawing.h"
#include "windowmodels/row_window_registry.h"
#include "windowmodels/vx_set_flet.h"

namespace {

constexpr int kTopMargin = 80;  // pixels above the first row
const QString kDanMoku = QStringLiteral("段目");

// The score window, how it is made and how its tool windows are hidden, made new by resetState().
struct ScoreWindowState {
    GakufuWindow* window = nullptr;
    std::function<GakufuWindow*()> make;
    std::function<void()> hideToolWindows;
};
ScoreWindowState& scoreWindow() { return layerState<ScoreWindowState>(); }

GakufuWindow*& gakufu() { return scoreWindow().window; }
bool& composing() { return programState().editing.composing; }

// A row window taken into the composition. A real window is a QObject and is watched through
// QPointer; every window must also still be loaded, which a closed one is not.
struct GuardedRow {
    frmDocument* window = nullptr;
    QPointer<QObject> object;
    bool isObject = false;
    int number = 0;

    bool alive() const {
        if (isObject && object.isNull()) return false;
        const auto& loaded = loadedRowWindows();
        return std::find(loaded.begin(), loaded.end(), window) != loaded.end();
    }
};

// The row windows in load order, each under the row number its caption gives.
std::vector<GuardedRow> snapshotRows() {
    std::vector<GuardedRow> rows;
    for (frmDocument* window : loadedRowWindows()) {
        const int number = GakufuRowNumber(window->Caption);
        if (number == 0) continue;
        GuardedRow row;
        row.window = window;
        row.object = dynamic_cast<QObject*>(window);
        row.isObject = !row.object.isNull();
        row.number = number;
        rows.push_back(row);
    }
    return rows;
}

std::vector<GuardedRow> aliveRows(const std::vector<GuardedRow>& rows) {
    std::vector<GuardedRow> out;
    for (const GuardedRow& row : rows) {
        if (row.alive()) out.push_back(row);
    }
    return out;
}

// The window system runs between the rows as during a row's drawing: posted events at every
// step, a full pass at most every few milliseconds, so that bringing ten rows to the front in
// turn does not paint them all.
void letEventsRun() { LetWindowSystemRun(); }

void setStatus(const QString& text) {
    frmMain& main = mainWindow();
    main.sbStatusBar.Caption = text;
    main.SyncControls();
}

// The row becomes the current row, as its activation makes it, when the window system did not
// do so (another window was activated in between).
void makeCurrent(frmDocument& window) {
    if (CurDanForm() != &window) window.ActivateProc();
}

void hidePalette() { loadVxSetFlet().SetVisible(false); }

void hideToolWindows() {
    hidePalette();
    if (scoreWindow().hideToolWindows) scoreWindow().hideToolWindows();
}

// The palette that a burn-in leaves hidden for a composition that closes it straight away:
// shown and closed again, it would only take the activation from the main window and give it
// back, each time repainting the windows. Shown after all when the composition ends before it
// closes the palette.
class PalettePending {
public:
    PalettePending() = default;
    PalettePending(const PalettePending&) = delete;
    PalettePending& operator=(const PalettePending&) = delete;
    ~PalettePending() {
        if (!pending_) return;
        try {
            loadVxSetFlet().SetVisible(true);
        } catch (...) {
            // Nothing leaves a destructor; the composition reports its own failure.
        }
    }
    void leaveHidden() { pending_ = true; }
    void close() {
        pending_ = false;
        unloadVxSetFlet();
    }

private:
    bool pending_ = false;
};

// Without a pending palette the palette is shown with the other tool windows.
void showToolWindows(PalettePending* pending) {
    if (pending != nullptr) {
        pending->leaveHidden();
    } else {
        loadVxSetFlet().SetVisible(true);
    }
    frmMain& main = mainWindow();
    main.mnuEditRepMark_Click();
    main.menuWindowProject_Click();
}

// Bringing a row to the front repaints every row window that it overlaps, so the burn-in would
// paint each row about as often as there are rows. The area of the row windows paints once,
// when the last row is burnt in; the status bar and the tool windows paint as before.
class RowAreaPaintingHeld {
public:
    explicit RowAreaPaintingHeld(const std::vector<GuardedRow>& rows) {
        for (const GuardedRow& row : rows) {
            const auto* sub = row.isObject ? subWindowOf(row.object) : nullptr;
            QMdiArea* area = sub != nullptr ? sub->mdiArea() : nullptr;
            if (area == nullptr || !area->updatesEnabled()) continue;
            area_ = area;
            area->setUpdatesEnabled(false);
            return;
        }
    }
    ~RowAreaPaintingHeld() {
        if (area_) area_->setUpdatesEnabled(true);
    }
    RowAreaPaintingHeld(const RowAreaPaintingHeld&) = delete;
    RowAreaPaintingHeld& operator=(const RowAreaPaintingHeld&) = delete;

private:
    static const QMdiSubWindow* subWindowOf(const QObject* object) {
        for (const QObject* o = object; o != nullptr; o = o->parent()) {
            if (const auto* sub = qobject_cast<const QMdiSubWindow*>(o)) return sub;
        }
        return nullptr;
    }

    QPointer<QMdiArea> area_;
};

void burnIn(const std::vector<GuardedRow>& rows, PalettePending* palette) {
    if (aliveRows(rows).empty()) return;
    const RowAreaPaintingHeld held(rows);
    hideToolWindows();
    try {
        const PaletteKeptHidden keptHidden;
        for (const GuardedRow& row : rows) {
            if (!row.alive()) continue;
            row.window->BringToFront();
            letEventsRun();
            if (!row.alive()) continue;
            makeCurrent(*row.window);
            rowDrawing().ReDrawTAB(RedrawScope::WholeRow);
            letEventsRun();
            if (!row.alive()) continue;
            makeCurrent(*row.window);
            row.window->PutTAB();
        }
    } catch (...) {
        showToolWindows(nullptr);
        throw;
    }
    showToolWindows(palette);
}

// The score window, made and shown.
GakufuWindow* loadGakufu() {
    if (gakufu() == nullptr) {
        if (!scoreWindow().make) throw std::logic_error("no score window");
        GakufuWindow* made = scoreWindow().make();
        if (gakufu() == nullptr) gakufu() = made;
    }
    gakufu()->ShowWindow();
    return gakufu();
}

// What a composition changes of the main window, restored however it ends.
class ComposingScope {
public:
    ComposingScope() : busy_(std::in_place) { composing() = true; }
    ~ComposingScope() {
        composing() = false;
        busy_.reset();
        frmMain& main = mainWindow();
        main.sbStatusBar.Caption.clear();
        main.SyncControls();
    }
    ComposingScope(const ComposingScope&) = delete;
    ComposingScope& operator=(const ComposingScope&) = delete;

private:
    std::optional<BusyScope> busy_;
};

QTimer* timer1() {
    static QPointer<QTimer> timer;
    if (timer.isNull()) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, [] {
            try {
                Timer1_Timer();
            } catch (...) {
                // Nothing crosses the event loop; the handler has shown what it could.
            }
        });
    }
    return timer;
}

// Through the checked writer, so that a failed write leaves the file that was there; reported
// with the reason.
void writeBmp(const QImage& picture, const QString& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QString error;
    bool written = false;
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "BMP")) {
        error = QStringLiteral("楽譜の画像をBMPにできませんでした。");
    } else {
        written = checkedfile::replaceFile(path, bytes, error);
    }
    ReportWrite(QStringLiteral("楽譜ﾌｧｲﾙ"), path, written, error);
}

}  // namespace

GakufuWindow* gakufuInstance() { return gakufu(); }
void setGakufuInstance(GakufuWindow* window) { gakufu() = window; }
void setGakufuFactory(std::function<GakufuWindow*()> factory) {
    scoreWindow().make = std::move(factory);
}
void setScoreToolWindowHider(std::function<void()> hide) {
    scoreWindow().hideToolWindows = std::move(hide);
}

int16_t GakufuRowsPerPage(int16_t rhythmPos, bool staffOnly) {
    switch (rhythmPos) {
        case 1:
        case 2:
            return staffOnly ? 8 : 5;
        case 3:
        case 4:
            return 7;
        default:
            return 0;
    }
}

int GakufuRowNumber(const QString& caption) {
    int digits = 0;
    if (caption.mid(1) == kDanMoku) {
        digits = 1;
    } else if (caption.mid(2) == kDanMoku) {
        digits = 2;
    } else {
        return 0;
    }
    bool number = false;
    const int n = caption.left(digits).toInt(&number);
    return number && n >= 1 && n <= kMaxDan ? n : 0;
}

QImage ComposeGakufu(const std::vector<GakufuRow>& rows, int width, int height, int16_t rowsPerPage,
                     bool staffOnly, int16_t rhythmPos) {
    // Sizes in pixels as int: a tall score does not fit the twips of a 16-bit number.
    QImage score(std::max(width, 0), rowsPerPage * std::max(height, 0) + kTopMargin,
                 QImage::Format_RGB32);
    score.fill(Qt::white);
    std::vector<const GakufuRow*> ordered;
    for (const GakufuRow& row : rows) ordered.push_back(&row);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const GakufuRow* a, const GakufuRow* b) { return a->number < b->number; });

    const double tpp = TwipsPerPixelX();
    int y = kTopMargin;
    for (const GakufuRow* row : ordered) {
        const QImage& picture = row->picture;
        int h = picture.height();
        if (staffOnly) h = PixelOf(RoundHalfEven(picture.height() * tpp / 6 * 3));
        // The copy starts 10 pixels into the row picture and ends at its right edge; the
        // columns it does not reach stay white.
        const int w = std::max(picture.width() - 10, 0);
        AndCopy(score, 0, y, w, std::min(h, picture.height()), picture, 10, 0);
        y += h;
        if (rhythmPos == 3) y += 10;
    }
    return score;
}

void mnuEditGakufu_Click() {
    if (composing() || !CheckDanForm(1)) return;
    frmMain& main = mainWindow();
    main.Timer1.Tag = QStringLiteral("0");
    main.Timer1.Enabled = true;
    SyncTimer1();
}

void mnuEditGakufu2_Click() {
    if (composing() || !CheckDanForm(1)) return;
    frmMain& main = mainWindow();
    if (main.rowLayout.staffDrawn) {
        main.Timer1.Tag = QStringLiteral("1");
        main.Timer1.Enabled = true;
        SyncTimer1();
    } else {
        ShowMsg(QStringLiteral("@0030"));
    }
}

void SyncTimer1() {
    if (QCoreApplication::instance() == nullptr) return;
    const TimerControl& control = mainWindow().Timer1;
    QTimer* timer = timer1();
    if (!control.Enabled) {
        timer->stop();
    } else if (!timer->isActive() && !composing()) {
        timer->start(control.Interval);
    }
}

void Timer1_Timer() {
    if (composing()) return;
    frmMain& main = mainWindow();
    if (!main.Timer1.Enabled) return;
    // Single shot: off before the composition, which lets the window system run.
    main.Timer1.Enabled = false;
    const QString mode = main.Timer1.Tag;
    try {
        CreateGakufu(mode);
        if (GakufuWindow* window = gakufuInstance()) window->SetScroll();
    } catch (const std::exception& e) {
        ShowMsg(FaultText(e));
    }
    main.SyncControls();
}

void HanelAll() { burnIn(snapshotRows(), nullptr); }

void CreateGakufu(const QString& mode) {
    if (composing()) return;
    const bool staffOnly = mode != QStringLiteral("0");
    ComposingScope scope;
    setStatus(QStringLiteral("各段をビットマップに反映中"));
    const std::vector<GuardedRow> taken = snapshotRows();
    // The rows and the score window appear together, when the score is composed.
    std::optional<RowAreaPaintingHeld> held(std::in_place, taken);
    PalettePending palette;
    burnIn(taken, &palette);
    const std::vector<GuardedRow> rows = aliveRows(taken);
    if (rows.empty()) return;
    setStatus(QStringLiteral("各段を統合して楽譜を作成中"));

    GakufuWindow* window = loadGakufu();

    // One window per row number; a later window of the same number takes its place.
    std::map<int, frmDocument*> byNumber;
    for (const GuardedRow& row : rows) byNumber[row.number] = row.window;
    std::vector<GakufuRow> pictures;
    for (const auto& [number, row] : byNumber) pictures.push_back({number, row->picTAB.Picture});

    // Sized by the current row's picture, the last row brought to the front.
    const frmDocument* reference = rows.back().window;
    for (const GuardedRow& row : rows) {
        if (row.window == CurDanForm()) reference = row.window;
    }
    const QImage& size = reference->picTAB.Picture;
    const int16_t rhythmPos = state().RhythmPos;
    const int16_t perPage = GakufuRowsPerPage(rhythmPos, staffOnly);
    window->picGakufu =
        ComposeGakufu(pictures, size.width(), size.height(), perPage, staffOnly, rhythmPos);
    window->Refresh();
    held.reset();

    palette.close();
    setStatus(QString());
    if (static_cast<int>(rows.size()) > perPage) {
        ShowMsg(QStringLiteral("@0026\n\r\n\r@0027"), QStringLiteral("64"));
    }
}

void SaveImgFile() {
    const QString folder = QDir::currentPath();
    const QString path =
        AskSavePath(QStringLiteral("BMPﾌｧｲﾙ (*.bmp)|*.bmp"), QString(), TypedName::AsTyped);
    // The dialog lets the window system run: the score window may have closed meanwhile.
    if (!path.isEmpty()) {
        if (const GakufuWindow* window = gakufuInstance()) writeBmp(window->picGakufu, path);
    }
    QDir::setCurrent(folder);
}

bool GakufuComposing() { return composing(); }
