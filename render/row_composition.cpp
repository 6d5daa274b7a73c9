#include "render/row_composition.h"

#include <QPainter>
#include <cstring>

#include "core/frm_document.h"
#include "render/pen_drawing.h"
#include "render/raster_ops.h"
#include "render/row_picture.h"
#include "render/text_drawing.h"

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

// Everything drawn over the row picture, bottom first.
void collect(const frmDocument& w, std::vector<Item>& items) {
    items.clear();
    if (w.labAsisto.Visible && !w.labAsisto.Transparent) {
        items.push_back(fillOf(w.labAsisto, w.labAsisto.BackColor));
    }
    const QString times = QStringLiteral("Times New Roman");
    const double fretPoints = w.labPos[0].font.Size;
    forEachShown(w.labPos, [&](const LabelControl& label) {
        // As the burn-in draws them: one-digit frets a quarter label further right.
        const bool oneDigit = label.Caption.toInt() < 10;
        const double x = oneDigit ? label.Left + label.Width / 4 : label.Left;
        items.push_back(textOf(label.Caption, times, fretPoints, x, label.Top));
    });
    forEachShown(w.picKyufu, [&](const PictureControl& p) { addPicture(items, p); });
    forEachShown(w.picKey, [&](const PictureControl& p) { addPicture(items, p); });
    const QString mincho = QStringLiteral("ＭＳ Ｐ明朝");
    const double chordPoints = w.labChord[0].font.Size;
    forEachShown(w.labChord, [&](const LabelControl& label) {
        items.push_back(textOf(label.Caption, mincho, chordPoints, label.Left, label.Top));
    });
    forEachShown(w.labText, [&](const LabelControl& label) {
        items.push_back(
            textOf(label.Caption, label.font.Name, label.font.Size, label.Left, label.Top));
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

void draw(QImage& image, const std::vector<Item>& items) {
    size_t i = 0;
    while (i < items.size()) {
        const Item& item = items[i];
        switch (item.kind) {
            case Kind::Text:
                DrawBoldText(image, item.text, item.face, item.points, item.x, item.y);
                ++i;
                break;
            case Kind::Picture:
                AndCopy(image, item.x, item.y, item.width, item.height, *item.image);
                ++i;
                break;
            case Kind::Line:
                DrawPenLine(image, QPoint(item.x, item.y), QPoint(item.width, item.height),
                            item.pen);
                ++i;
                break;
            case Kind::Fill:
            case Kind::DottedLine: {
                // One painter for a run of them; nothing else may write while it is open.
                QPainter p(&image);
                for (; i < items.size() && paintedByPainter(items[i].kind); ++i) {
                    const Item& next = items[i];
                    if (next.kind == Kind::Fill) {
                        p.fillRect(next.x, next.y, next.width, next.height, QColor(next.color));
                    } else {
                        p.setPen(QPen(QColor(255, 0, 0), 1, Qt::DotLine));
                        p.drawLine(next.x, next.y, next.width, next.height);
                    }
                }
                break;
            }
        }
    }
}

QSize pictureSize(const frmDocument& w) {
    const QImage& picture = w.picTAB.Picture;
    return picture.isNull() ? QSize(PixelOf(w.picTAB.Width), PixelOf(w.picTAB.Height))
                            : picture.size();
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

const QImage& RowComposition::picture(const frmDocument& window) {
    std::vector<Item> items;
    items.reserve(items_.size());
    collect(window, items);
    const qint64 baseKey = window.picTAB.Picture.cacheKey();
    if (!kept_.isNull() && baseKey == baseKey_ && kept_.size() == pictureSize(window) &&
        items == items_) {
        return kept_;
    }
    startFrom(kept_, window);
    draw(kept_, items);
    items_ = std::move(items);
    baseKey_ = baseKey;
    return kept_;
}
