#include "render/row_picture.h"

#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>

#include "core/messages.h"
#include "core/score_store.h"
#include "core/twips.h"
#include "core/vb_math.h"
#include "render/raster_ops.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/row_controls.h"

namespace {

frmDocument& currentWindow() {
    frmDocument* window = CurDanForm();
    if (window == nullptr) throw std::logic_error("no current row window");
    return *window;
}

// A background file read, as 32-bit pixels, known by its path, size and time of change: every
// redraw of a whole row starts from it, and decoding the file is most of such a redraw.
struct BackgroundFile {
    QString path;
    qint64 size = -1;
    QDateTime changed;
    QImage image;
};

// The row background of the current layout, read from the working folder; a null image when the
// file cannot be read. The last few files read are kept: the layouts' backgrounds take turns
// when rows of different layouts are drawn one after another.
// The background as the row shows it, cut to the string count, kept for the last cut.
struct BackgroundCut {
    qint64 background = 0;
    QList<QRect> bands;
    QImage image;
};

// The backgrounds last read and the last cut, both from files of the working folder.
struct Backgrounds {
    QList<BackgroundFile> kept;
    BackgroundCut last;
};

Backgrounds& backgrounds() {
    static Backgrounds read;
    return read;
}

QImage loadBackground() {
    constexpr qsizetype kKept = 4;
    QList<BackgroundFile>& kept = backgrounds().kept;
    const QString path = state().WorkFolder + QLatin1Char('/') + GetTabBmpName();
    const QFileInfo file(path);
    if (!file.isFile()) return {};
    const qint64 size = file.size();
    const QDateTime changed = file.lastModified();
    const auto same = [&](const BackgroundFile& b) { return b.path == path; };
    const auto found = std::find_if(kept.cbegin(), kept.cend(), same);
    if (found != kept.cend() && found->size == size && found->changed == changed)
        return found->image;
    kept.removeIf(same);
    // Read as BMP whatever its content: no other image reader sees a file of the working folder.
    QImage image(path, "BMP");
    if (image.isNull()) return image;
    if (kept.size() >= kKept) kept.removeFirst();
    kept.append({path, size, changed, image.convertToFormat(QImage::Format_RGB32)});
    return kept.last().image;
}

// The bands over the surplus TAB lines of a six-line background: the sixth for five strings
// (n = 4), the sixth and fifth for four (n = 3). They lie where row 0's layout puts them.
QList<QRect> surplusBands(int width, int16_t n) {
    const DanPosRec& layout = state().DanPos[0];
    const int bands = n == 4 ? 1 : n == 3 ? 2 : 0;
    QList<QRect> rects;
    for (int k = 0; k < bands; ++k) {
        const double top = layout.AreaTab.Top + (5 - k) * static_cast<double>(layout.IntervalTab);
        const int y = PixelOf(top);
        rects.append(QRect(0, y, width, PixelOf(top + layout.IntervalTab) - y));
    }
    return rects;
}

// Paints the surplus TAB lines of the picture over.
void paintOverSurplusLines(QImage& picture, int16_t n) {
    const QList<QRect> bands = surplusBands(picture.width(), n);
    if (bands.isEmpty()) return;
    QPainter p(&picture);
    for (const QRect& band : bands) p.fillRect(band, Qt::white);
}

// The background as the row shows it: loaded and cut to the string count. The last cut is
// kept, as the background is.
QImage cutBackground() {
    BackgroundCut& last = backgrounds().last;
    QImage background = loadBackground();
    if (background.isNull()) return background;
    QList<QRect> bands = surplusBands(background.width(), state().LineCnt);
    if (bands.isEmpty()) return background;
    if (last.background == background.cacheKey() && last.bands == bands) return last.image;
    last.background = background.cacheKey();
    paintOverSurplusLines(background, state().LineCnt);
    last.bands = std::move(bands);
    last.image = background;
    return background;
}

unsigned erasures = 0;

// The clean copy in picSave: the image of the row picture as it is now, sharing its pixels.
void keepCleanCopy(frmDocument& window, const QImage& picture) {
    window.picSave.Picture = picture;
    window.picSave.Left = 0;
    window.picSave.Top = -TwipsPerPixelX();
    window.picSave.Width = picture.width() * TwipsPerPixelX();
    window.picSave.Height = picture.height() * TwipsPerPixelX();
    window.picSave.Visible = false;
}

// The clean copy must match the picture; otherwise it is made again from the background file.
void ensureCleanCopy(frmDocument& window) {
    const QImage& picture = window.picTAB.Picture;
    if (!window.picSave.Picture.isNull() && window.picSave.Picture.size() == picture.size()) {
        return;
    }
    QImage clean = cutBackground();
    if (clean.isNull() || clean.size() != picture.size()) {
        clean = QImage(picture.size(), QImage::Format_RGB32);
        clean.fill(Qt::white);
    }
    window.picSave.Picture = clean;
}

}  // namespace

int PixelOf(double twips) {
    // Converting a double beyond int's range is undefined: clamp first (NaN gives 0).
    const double pixels = RoundHalfEven(TwipsToPixelX(twips));
    if (!(pixels == pixels)) return 0;
    return static_cast<int>(std::clamp(pixels, double(INT_MIN), double(INT_MAX)));
}

QImage& GetTabDC() { return currentWindow().picTAB.Picture; }

void ReleaseTabDC() { currentWindow().Refresh(); }

void ClearTabImage(RedrawScope sFunc) {
    frmDocument& window = currentWindow();
    const ScoreState& s = state();
    if (sFunc == RedrawScope::WholeRow) {
        QImage background = cutBackground();
        if (background.isNull()) {
            // Keep the picture as it is; the row can still be drawn over it.
            ShowMsg(QStringLiteral("@0021"));
            return;
        }
        ++erasures;
        QImage& picture = window.picTAB.Picture;
        if (picture.size() == background.size() && picture.format() == background.format() &&
            picture.bytesPerLine() == background.bytesPerLine() && picture.isDetached()) {
            // The picture's own pixels: sharing the background's would copy them at the first
            // drawing.
            std::memcpy(picture.bits(), background.constBits(),
                        static_cast<size_t>(background.sizeInBytes()));
        } else {
            picture = background;
        }
        if (window.picTABAutoSize) {
            window.picTAB.Width = background.width() * TwipsPerPixelX();
            window.picTAB.Height = background.height() * TwipsPerPixelX();
        }
        keepCleanCopy(window, background);
        window.Refresh();
        return;
    }
    // One measure: its whole strip, from the same place of the clean copy.
    ensureCleanCopy(window);
    const DanPosRec& pos = s.DanPos[s.DanIndex];
    const int16_t m = s.SyosetsuIndex;
    const int left = PixelOf(pos.SyosetsuPos[m].Left);
    const int right = PixelOf(pos.SyosetsuPos[m + 1].Left);
    const QImage& clean = window.picSave.Picture;
    ++erasures;
    window.picSave.Visible = true;
    PlainCopy(window.picTAB.Picture, left, 0, right - left, clean.height(), clean, left, 0);
    window.picSave.Visible = false;
}

void CutTabLine(int16_t n) {
    frmDocument& window = currentWindow();
    ++erasures;
    paintOverSurplusLines(window.picTAB.Picture, n);
    window.Refresh();
}

unsigned PictureErasures() { return erasures; }

void ForgetBackgrounds() { backgrounds() = {}; }


void PutImgBitBlt(frmDocument&, QImage& lead, PictureControl& o) {
    BurnInShown(lead, o);
    o.Visible = false;
}

void BurnInShown(QImage& lead, const PictureControl& o) {
    if (!o.Visible) return;
    AndCopy(lead, PixelOf(o.Left), PixelOf(o.Top), PixelOf(o.Width), PixelOf(o.Height), o.Picture);
}

void PutImgStretchBlt(frmDocument&, QImage& lead, PictureControl& o) {
    if (!o.Visible) return;
    const QRect target(PixelOf(o.Left), PixelOf(o.Top), PixelOf(o.Width), PixelOf(o.Height));
    StretchAndCopy(lead, target, o.Picture, QRect(0, 0, PixelOf(375), PixelOf(270)));
    o.Visible = false;
}
