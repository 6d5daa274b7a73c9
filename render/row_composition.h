#pragma once
// What a row window shows: its row picture with every visible control drawn over it, in the
// order the window stacks them. The composed picture is kept and composed again only when what
// it would show changed: the row picture (by its contents) or any control drawn over it.

#include <QImage>
#include <QString>
#include <vector>

class frmDocument;

class RowComposition {
public:
    // The picture as the window shows it now, composed again only when it changed.
    const QImage& picture(const frmDocument& window);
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
    };

private:
    std::vector<Item> items_;
    qint64 baseKey_ = 0;  // the row picture composed last
    QImage kept_;
};
