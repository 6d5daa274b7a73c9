#pragma once
// What a row window shows: its row picture with every visible control drawn over it, in the
// order the window stacks them. The composed picture is kept, and only the part where what it
// would show changed is composed again: where the row picture's pixels differ from those composed
// last, and where a control drawn over it came, went or changed.

#include <QImage>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

class frmDocument;

class RowComposition {
public:
    // Brings the kept picture up to what the window shows now; the rectangle that changed, empty
    // when nothing did.
    QRect update(const frmDocument& window);
    // The picture composed afresh.
    static QImage compose(const frmDocument& window);
    // The picture composed last, as it was (null before the first).
    const QImage& kept() const { return kept_; }

    // One thing drawn over the row picture, positions in pixels.
    struct Item {
        enum class Kind { Fill, Text, Picture, Line, DottedLine };
        Kind kind = Kind::Fill;
        int x = 0;
        int y = 0;
        int width = 0;  // a line: its end point
        int height = 0;
        int pen = 1;
        QRgb color = 0;
        QString text;
        QString face;
        double points = 0;
        qint64 imageKey = 0;            // a picture, known by its contents
        const QImage* image = nullptr;  // while composing only
        bool operator==(const Item& other) const;
        // Every pixel the item may set; worked out once for the item and kept with it.
        QRect bounds() const;
        mutable std::optional<QRect> knownBounds;

    private:
        QRect boundsOf() const;
    };

private:
    std::vector<Item> items_;
    std::vector<Item> spare_;
    qint64 baseKey_ = 0;  // the row picture composed last
    QImage base_;         // its pixels, to find what a redraw changed
    QImage kept_;
};
