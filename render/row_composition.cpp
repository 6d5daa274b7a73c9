#include "render/row_composition.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

#include "render/burn_in.h"
#include "render/pen_drawing.h"
#include "render/raster_ops.h"
#include "render/row_picture.h"
#include "render/text_drawing.h"
#include "windowmodels/frm_document.h"

namespace {

using Item = RowComposition::Item;
using Kind = Item::Kind;

// The visible run-time elements (index 1 on) of an array, in index order.
template <typename T, typename F>
void forEachShown(const ControlArray<T>& array, F&& f) {
    auto& elements = const_cast<ControlArray<T>&>(array);
    elements.forEach([&](int index, T& element) {
        if (index >= 1 && element.Visible) f(element);
    });
}

// An item at four positions in twips: a rectangle, or a line from one point to the other.
Item at(Kind kind, double x, double y, double width, double height) {
    Item item;
    item.kind = kind;
    item.x = PixelOf(x);
    item.y = PixelOf(y);
    item.width = PixelOf(width);
    item.height = PixelOf(height);
    return item;
}

Item over(const Control& c, Kind kind) { return at(kind, c.Left, c.Top, c.Width, c.Height); }

Item fillOf(const Control& c, const QColor& color) {
    Item item = over(c, Kind::Fill);
    item.color = color.rgba();
    return item;
}

Item textOf(const QString& caption, const QString& face, double points, double left, double top) {
    Item item;
    item.kind = Kind::Text;
    item.x = PixelOf(left);
    item.y = PixelOf(top);
    item.text = caption;
    item.face = face;
    item.points = points;
    return item;
}

Item lineOf(const LineControl& l, Kind kind) {
    Item item = at(kind, l.X1, l.Y1, l.X2, l.Y2);
    item.pen = l.BorderWidth;
    return item;
}

// Pictures go on with an AND copy; a hidden or empty one draws nothing.
void addPicture(std::vector<Item>& items, const PictureControl& p) {
    if (!p.Visible || p.Picture.isNull()) return;
    Item item = over(p, Kind::Picture);
    item.imageKey = p.Picture.cacheKey();
    item.image = &p.Picture;
    items.push_back(item);
}

QSize pictureSize(const frmDocument& w) {
    const QImage& picture = w.picTAB.Picture;
    return picture.isNull() ? QSize(PixelOf(w.picTAB.Width), PixelOf(w.picTAB.Height))
                            : picture.size();
}

// Everything drawn over the row picture, bottom first. A text that cannot reach the picture is
// left out: it sets no pixel, and a file may hold thousands of them.
void collect(const frmDocument& w, std::vector<Item>& items) {
    items.clear();
    const QSize size = pictureSize(w);
    auto addText = [&](const QString& caption, const QString& face, double points, double left,
                       double top) {
        Item item = textOf(caption, face, points, left, top);
        if (BoldTextMayReach(caption, face, points, item.x, item.y, size))
            items.push_back(std::move(item));
    };
    if (w.labAsisto.Visible && !w.labAsisto.Transparent) {
        items.push_back(fillOf(w.labAsisto, w.labAsisto.BackColor));
    }
    const QString times = QStringLiteral("Times New Roman");
    const double fretPoints = w.labPos[0].font.Size;
    forEachShown(w.labPos, [&](const LabelControl& label) {
        // As the burn-in draws them: one-digit frets a quarter label further right.
        const bool oneDigit = DrawnAsOneDigit(label.Caption);
        const double x = oneDigit ? label.Left + label.Width / 4 : label.Left;
        addText(label.Caption, times, fretPoints, x, label.Top);
    });
    forEachShown(w.picKyufu, [&](const PictureControl& p) { addPicture(items, p); });
    forEachShown(w.picKey, [&](const PictureControl& p) { addPicture(items, p); });
    const QString mincho = QStringLiteral("ＭＳ Ｐ明朝");
    const double chordPoints = w.labChord[0].font.Size;
    forEachShown(w.labChord, [&](const LabelControl& label) {
        addText(label.Caption, mincho, chordPoints, label.Left, label.Top);
    });
    forEachShown(w.labText, [&](const LabelControl& label) {
        addText(label.Caption, label.font.Name, label.font.Size, label.Left, label.Top);
    });
    forEachShown(w.picRepMark, [&](const PictureControl& p) { addPicture(items, p); });
    forEachShown(w.picRepten, [&](const PictureControl& p) { addPicture(items, p); });
    // The sprites use their design elements, 0 included.
    const_cast<ControlArray<PictureControl>&>(w.picNote).forEach(
        [&](int, PictureControl& p) { addPicture(items, p); });
    forEachShown(w.lineKugiri,
                 [&](const LineControl& l) { items.push_back(lineOf(l, Kind::Line)); });
    addPicture(items, w.pic5Sen_Hosoku);
    for (int m = w.labKugiri.lower; m <= w.labKugiri.upper; ++m) {
        if (w.labKugiri[m].Visible) items.push_back(fillOf(w.labKugiri[m], QColor(0, 0, 255)));
    }
    if (w.labFletEdit.Visible) items.push_back(fillOf(w.labFletEdit, QColor(255, 0, 0)));
    for (const LineControl* l : {&w.lineBeemTate, &w.lineBeemYoko}) {
        if (l->Visible) items.push_back(lineOf(*l, Kind::DottedLine));
    }
}

bool paintedByPainter(Kind kind) { return kind == Kind::Fill || kind == Kind::DottedLine; }

// Draws the items into image, each moved by -origin; with a rectangle given, only the items that
// may set a pixel in it (image is then that rectangle of the picture).
void draw(QImage& image, const std::vector<Item>& items, QPoint origin = {},
          const QRect* within = nullptr) {
    auto skipped = [&](const Item& item) {
        return within != nullptr && !item.bounds().intersects(*within);
    };
    const int dx = -origin.x();
    const int dy = -origin.y();
    size_t i = 0;
    while (i < items.size()) {
        const Item& item = items[i];
        if (skipped(item)) {
            ++i;
            continue;
        }
        switch (item.kind) {
            case Kind::Text:
                DrawBoldText(image, item.text, item.face, item.points, item.x + dx, item.y + dy);
                ++i;
                break;
            case Kind::Picture:
                AndCopy(image, item.x + dx, item.y + dy, item.width, item.height, *item.image);
                ++i;
                break;
            case Kind::Line:
                DrawPenLine(image, QPoint(item.x + dx, item.y + dy),
                            QPoint(item.width + dx, item.height + dy), item.pen);
                ++i;
                break;
            case Kind::Fill:
            case Kind::DottedLine: {
                // One painter for a run of them; nothing else may write while it is open.
                QPainter p(&image);
                for (; i < items.size() && paintedByPainter(items[i].kind); ++i) {
                    const Item& next = items[i];
                    if (skipped(next)) continue;
                    if (next.kind == Kind::Fill) {
                        p.fillRect(next.x + dx, next.y + dy, next.width, next.height,
                                   QColor(next.color));
                    } else {
                        p.setPen(QPen(QColor(255, 0, 0), 1, Qt::DotLine));
                        p.drawLine(next.x + dx, next.y + dy, next.width + dx, next.height + dy);
                    }
                }
                break;
            }
        }
    }
}

// Whether an item cut by the edge of a rectangle could set other pixels inside it than it sets
// drawn whole: the painter's lines, whose steps and dashes start at their ends.
bool drawnWhole(const Item& item) {
    return item.kind == Kind::Line || item.kind == Kind::DottedLine;
}

// The rectangle where two pictures of one size and format differ.
QRect differing(const QImage& a, const QImage& b) {
    const int w = a.width();
    const size_t lineBytes = static_cast<size_t>(w) * 4;
    int top = -1;
    int bottom = -1;
    int left = w;
    int right = -1;
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        if (std::memcmp(la, lb, lineBytes) == 0) continue;
        if (top < 0) top = y;
        bottom = y;
        int l = 0;
        while (la[l] == lb[l]) ++l;
        int r = w - 1;
        while (la[r] == lb[r]) --r;
        left = std::min(left, l);
        right = std::max(right, r);
    }
    if (top < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Copies a rectangle of one picture into another of the same size and format.
void copyRect(QImage& to, const QImage& from, const QRect& r) {
    const size_t bytes = static_cast<size_t>(r.width()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        std::memcpy(to.scanLine(y) + static_cast<size_t>(r.left()) * 4,
                    from.constScanLine(y) + static_cast<size_t>(r.left()) * 4, bytes);
    }
}

// Where two lists of items, drawn in order, may set different pixels: the items that are not in
// a common subsequence of both. Outside them every pixel is set by the same items in the same
// order. The subsequence is found greedily, looking a few items ahead for one that came or went.
QRect changedBetween(const std::vector<Item>& before, std::vector<Item>& now) {
    constexpr size_t kLookAhead = 32;
    QRect changed;
    size_t i = 0;
    size_t j = 0;
    while (i < before.size() && j < now.size()) {
        if (before[i] == now[j]) {
            now[j].knownBounds = before[i].knownBounds;
            ++i;
            ++j;
            continue;
        }
        size_t gone = 0;  // before[i + gone] == now[j]
        while (gone < kLookAhead && i + gone < before.size() && !(before[i + gone] == now[j]))
            ++gone;
        size_t came = 0;  // now[j + came] == before[i]
        while (came < kLookAhead && j + came < now.size() && !(now[j + came] == before[i])) ++came;
        const bool goneFound = i + gone < before.size() && gone < kLookAhead;
        const bool cameFound = j + came < now.size() && came < kLookAhead;
        if (goneFound && (!cameFound || gone <= came)) {
            for (size_t k = 0; k < gone; ++k) changed |= before[i + k].bounds();
            i += gone;
        } else if (cameFound) {
            for (size_t k = 0; k < came; ++k) changed |= now[j + k].bounds();
            j += came;
        } else {
            changed |= before[i++].bounds();
            changed |= now[j++].bounds();
        }
    }
    for (; i < before.size(); ++i) changed |= before[i].bounds();
    for (; j < now.size(); ++j) changed |= now[j].bounds();
    return changed;
}

// The row picture as the start of a composition, written over image's own pixels when they fit.
void startFrom(QImage& image, const frmDocument& w) {
    const QImage& picture = w.picTAB.Picture;
    if (picture.isNull()) {
        if (image.size() != pictureSize(w) || image.format() != QImage::Format_RGB32) {
            image = QImage(pictureSize(w), QImage::Format_RGB32);
        }
        image.fill(Qt::white);
        return;
    }
    if (image.size() == picture.size() && image.format() == picture.format() &&
        image.bytesPerLine() == picture.bytesPerLine() && image.isDetached()) {
        std::memcpy(image.bits(), picture.constBits(), static_cast<size_t>(picture.sizeInBytes()));
        return;
    }
    image = picture.copy();
}

}  // namespace

bool RowComposition::Item::operator==(const Item& other) const {
    return kind == other.kind && x == other.x && y == other.y && width == other.width &&
           height == other.height && pen == other.pen && color == other.color &&
           imageKey == other.imageKey && points == other.points && text == other.text &&
           face == other.face;
}

QImage RowComposition::compose(const frmDocument& window) {
    std::vector<Item> items;
    collect(window, items);
    QImage image;
    startFrom(image, window);
    draw(image, items);
    return image;
}

QRect RowComposition::Item::bounds() const {
    if (!knownBounds) knownBounds = boundsOf();
    return *knownBounds;
}

QRect RowComposition::Item::boundsOf() const {
    switch (kind) {
        case Kind::Fill:
            return QRect(x, y, width, height).normalized().adjusted(-1, -1, 1, 1);
        case Kind::Picture:
            return QRect(x, y, width, height);
        case Kind::Text:
            return BoldTextBounds(text, face, points, x, y);
        case Kind::Line:
        case Kind::DottedLine: {
            const int reach = std::max(pen, 1) + 1;
            return QRect(QPoint(std::min(x, width), std::min(y, height)),
                         QPoint(std::max(x, width), std::max(y, height)))
                .adjusted(-reach, -reach, reach, reach);
        }
    }
    return {};
}

QRect RowComposition::update(const frmDocument& window) {
    // The list before the last is reused for its room.
    std::vector<Item> items = std::move(spare_);
    collect(window, items);
    const QImage& picture = window.picTAB.Picture;
    const qint64 baseKey = picture.cacheKey();
    const bool comparable = !kept_.isNull() && !picture.isNull() &&
                            picture.format() == QImage::Format_RGB32 &&
                            kept_.format() == picture.format() && kept_.size() == picture.size() &&
                            base_.size() == picture.size() && base_.format() == picture.format();
    if (!comparable) {
        startFrom(kept_, window);
        draw(kept_, items);
        base_ = picture.isNull() ? QImage() : picture.copy();
        spare_ = std::move(items_);
        items_ = std::move(items);
        baseKey_ = baseKey;
        return kept_.rect();
    }
    QRect changed;
    if (baseKey != baseKey_) {
        changed = differing(base_, picture);
        if (!changed.isEmpty()) copyRect(base_, picture, changed);
    }
    changed |= changedBetween(items_, items);
    changed &= kept_.rect();
    spare_ = std::move(items_);
    items_ = std::move(items);
    baseKey_ = baseKey;
    if (changed.isEmpty()) return {};
    // Lines the rectangle would cut are drawn whole, and the rectangle grows to hold them.
    for (bool grown = true; grown;) {
        grown = false;
        for (const Item& item : items_) {
            if (!drawnWhole(item)) continue;
            const QRect b = item.bounds() & kept_.rect();
            if (b.intersects(changed) && !changed.contains(b)) {
                changed |= b;
                grown = true;
            }
        }
    }
    copyRect(kept_, picture, changed);
    // The changed part alone, as an image over the kept picture's own pixels.
    QImage part(kept_.bits() + static_cast<qsizetype>(changed.top()) * kept_.bytesPerLine() +
                    static_cast<qsizetype>(changed.left()) * 4,
                changed.width(), changed.height(), kept_.bytesPerLine(), kept_.format());
    draw(part, items_, changed.topLeft(), &changed);
    return changed;
}
