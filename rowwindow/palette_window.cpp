#include "rowwindow/palette_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDrag>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/messages.h"
#include "core/score_store.h"
#include "core/twips.h"
#include "platform/accessible_controls.h"
#include "platform/window_services.h"
#include "render/row_redraw.h"
#include "resources/glyphs.h"
#include "rowwindow/guarded_handler.h"
#include "rowwindow/option_keys.h"
#include "rowwindow/palette_aids.h"
#include "rowwindow/tool_windows.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/window_placement.h"

namespace {

int px(double twips) { return static_cast<int>(twips / TwipsPerPixelX()); }
int py(double twips) { return static_cast<int>(twips / TwipsPerPixelY()); }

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

// Faces of the note value options: whole, half, quarter, eighth, sixteenth, triplet.
QIcon noteValueIcon(int index) {
    QPixmap pixmap(22, 30);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.4));
    const QRectF head(4, 21, 9, 6.5);
    const bool filled = index >= 2;
    p.setBrush(filled ? QBrush(Qt::black) : Qt::NoBrush);
    p.drawEllipse(head);
    if (index >= 1) p.drawLine(QPointF(12.5, 24), QPointF(12.5, 5));
    const int flags = index == 3 || index == 5 ? 1 : index == 4 ? 2 : 0;
    for (int f = 0; f < flags; ++f) {
        QPainterPath flag;
        flag.moveTo(12.5, 5 + 5 * f);
        flag.cubicTo(14, 9 + 5 * f, 19, 10 + 5 * f, 17, 16 + 5 * f);
        p.setBrush(Qt::NoBrush);
        p.drawPath(flag);
    }
    if (index == 5) {
        QFont font = p.font();
        font.setPixelSize(10);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(0, 0, 10, 12), Qt::AlignCenter, QStringLiteral("3"));
    }
    return QIcon(pixmap);
}

QIcon pianoIcon() {
    QPixmap pixmap(36, 20);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 35, 19);
    for (int k = 1; k < 7; ++k) p.drawLine(k * 5, 0, k * 5, 19);
    for (int k : {1, 2, 4, 5, 6}) p.fillRect(k * 5 - 2, 0, 4, 11, Qt::black);
    return QIcon(pixmap);
}

// Options: quarter, eighth, sixteenth, half and whole rest. The half rest sits on its line;
// the whole rest is the same block hanging below it.
QImage restGlyph(int option) {
    using glyphs::GlyphId;
    const GlyphId ids[] = {GlyphId::pic4Kyufu, GlyphId::pic8Kyufu, GlyphId::pic16Kyufu,
                           GlyphId::pic2Kyufu, GlyphId::pic2Kyufu};
    const QImage glyph = glyphs::glyphImage(ids[option]);
    return option == 4 ? glyph.mirrored(false, true) : glyph;
}

// The preview: the TAB lines of the instrument's strings under the fret labels.
class PreviewPicture : public QWidget {
public:
    PreviewPicture(const VxSetFlet& palette, QWidget* parent) : QWidget(parent), palette_(palette) {
        setObjectName(QStringLiteral("picPrev"));
        setAutoFillBackground(true);
        QPalette colours = this->palette();
        colours.setColor(QPalette::Window, Qt::white);
        setPalette(colours);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        const int strings = state().LineCnt + 1;
        for (int k = 0; k < strings && k <= 5; ++k) {
            const LabelControl& label = palette_.labPos[k];
            const int y = py(label.Top + label.Height / 2);
            p.drawLine(6, y, width() - 6, y);
        }
    }

private:
    const VxSetFlet& palette_;
};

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

QToolButton* PaletteWindow::optionButton(const QString& name, const QString& caption,
                                         QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setAccessibleName(caption.isEmpty() ? name : caption);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::StrongFocus);
    PressWithEnter(button);
    return button;
}

void PaletteWindow::bindButton(QPushButton* button, CommandButtonControl& data,
                               void (VxSetFlet::*click)()) {
    buttons_.push_back({button, &data});
    PressWithEnter(button);
    connect(button, &QPushButton::clicked, this,
            [this, click] { run([this, click] { (this->*click)(); }); });
}

QWidget* PaletteWindow::stringRow(QWidget* parent, const QString& frameName,
                                  const QString& labelName, LabelControl& caption,
                                  const QString& what) {
    auto* frame = new QWidget(parent);
    frame->setObjectName(frameName);
    auto* line = new QHBoxLayout(frame);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    auto* label = new QLabel(caption.Caption, frame);
    label->setObjectName(labelName);
    label->setAccessibleName(caption.Caption);
    label->setTextFormat(Qt::PlainText);
    label->setFixedWidth(32);
    line->addWidget(label);
    labels_.push_back({label, &caption});
    auto* holder = new QWidget(frame);
    (new QHBoxLayout(holder))->setContentsMargins(0, 0, 0, 0);
    holder->layout()->setSpacing(0);
    NameOptionGroup(holder, caption.Caption + what);
    line->addWidget(holder);
    line->addStretch();
    stringGroups_.push_back({holder, &caption, what});
    return holder;
}

void PaletteWindow::build() {
    auto* root = new QVBoxLayout(this);
    // Small margins: on a 768-pixel screen the palette fits below a row window.
    root->setContentsMargins(4, 3, 4, 3);
    root->setSpacing(2);

    // Fret rows with the scroll bar, and the preview.
    auto* top = new QHBoxLayout;
    auto* rows = new QVBoxLayout;
    std::vector<QButtonGroup*> fretRows;
    rows->setSpacing(0);
    for (int s = 1; s <= kMaxStrings; ++s) {
        const int k = s - 1;
        QWidget* holder = stringRow(this, QStringLiteral("frmLine_%1").arg(k),
                                    QStringLiteral("labLine_%1").arg(k), labLine[k]);
        QWidget* frame = holder->parentWidget();
        QLayout* line = holder->layout();
        QButtonGroup* group = optionGroup(frame);
        fretRows.push_back(group);
        for (int i = 0; i <= 16; ++i) {
            QToolButton* b =
                optionButton(QStringLiteral("optFlet%1_%2").arg(s).arg(i), QString(), holder);
            b->setFixedSize(i == 0 ? 18 : 26, 18);
            line->addWidget(b);
            group->addButton(b);
            fretOptions_.push_back(b);
            options_.push_back({b, &optFlet[s][i], "なし", "フレット"});
            connect(b, &QToolButton::clicked, this, [this, s, i] {
                run([this, s, i] {
                    const auto str = static_cast<int16_t>(s);
                    const auto index = static_cast<int16_t>(i);
                    if (optFlet[s][i].Value) {
                        optFlet_MouseDown(str, index);
                    } else {
                        selectOption(optFlet[s], i);
                    }
                });
            });
        }
        frames_.push_back({frame, &frmLine[k]});
        rows->addWidget(frame);
    }
    StackRows(fretRows);
    scroll_ = new QScrollBar(Qt::Horizontal, this);
    scroll_->setObjectName(QStringLiteral("HScroll1"));
    scroll_->setAccessibleName(QStringLiteral("フレット位置"));
    scroll_->setFocusPolicy(Qt::TabFocus);
    scroll_->setRange(HScroll1.Min, HScroll1.Max);
    scroll_->setPageStep(1);
    connect(scroll_, &QScrollBar::valueChanged, this,
            [this](int value) { run([this, value] { HScroll1.setValue(value); }); });
    rows->addWidget(scroll_);
    top->addLayout(rows);

    preview_ = new PreviewPicture(*this, this);
    preview_->setFixedSize(px(picPrev.Width), py(1080 + 2 * 14 * TwipsPerPixelY()));
    preview_->installEventFilter(this);
    for (int k = 0; k <= 5; ++k) {
        auto* label = new QLabel(preview_);
        label->setObjectName(QStringLiteral("labPos_%1").arg(k));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        label->installEventFilter(this);
        labels_.push_back({label, &labPos[k]});
    }
    const std::pair<PictureControl*, const char*> rests[] = {{&pic4Kyufu, "pic4Kyufu"},
                                                             {&pic8Kyufu, "pic8Kyufu"},
                                                             {&pic16Kyufu, "pic16Kyufu"},
                                                             {&pic2Kyufu, "pic2Kyufu"}};
    for (int r = 0; r < 4; ++r) {
        auto* glyph = new QLabel(preview_);
        glyph->setObjectName(QString::fromLatin1(rests[r].second));
        glyph->setPixmap(QPixmap::fromImage(restGlyph(r)));
        glyph->setFixedSize(glyph->pixmap().size());
        glyph->installEventFilter(this);
        glyphs_.push_back({glyph, rests[r].first});
    }
    top->addWidget(preview_, 0, Qt::AlignTop);
    root->addLayout(top);

    // The pages.
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabOnpu"));
    tabs_->setAccessibleName(QStringLiteral("ページ"));
    tabs_->tabBar()->setAccessibleName(QStringLiteral("ページ"));
    // Only the tab bar is a Tab stop: the widget itself, passing the focus on to the bar, would
    // hold Tab on the bar.
    tabs_->setFocusPolicy(Qt::NoFocus);  // passed on to the bar, which takes its own again
    tabs_->tabBar()->setFocusPolicy(Qt::TabFocus);
    connect(tabs_, &QTabWidget::currentChanged, this,
            [this](int page) { run([this, page] { tabOnpu.setTab(page); }); });

    auto* notes = new QWidget;
    auto* notesLayout = new QHBoxLayout(notes);
    notesLayout->setContentsMargins(4, 2, 4, 2);
    auto* lengthsHolder = new QWidget(notes);
    auto* lengthsLayout = new QHBoxLayout(lengthsHolder);
    lengthsLayout->setContentsMargins(0, 0, 0, 0);
    NameOptionGroup(lengthsHolder, QStringLiteral("音価"));
    notesLayout->addWidget(lengthsHolder);
    QButtonGroup* lengths = optionGroup(notes);
    for (int i = 0; i <= 5; ++i) {
        QToolButton* b = optionButton(QStringLiteral("optLen_%1").arg(i), QString(), lengthsHolder);
        lengths->addButton(b);
        b->setAccessibleName(optLen[i].Caption);
        b->setToolTip(optLen[i].Caption);
        b->setIcon(noteValueIcon(i));
        b->setIconSize(QSize(22, 30));
        lengthsLayout->addWidget(b);
        options_.push_back({b, &optLen[i]});
        connect(b, &QToolButton::clicked, this,
                [this, i] { run([this, i] { selectOption(optLen, i); }); });
    }
    const std::pair<CheckBoxControl*, const char*> checks[] = {{&chkSlar, "chkSlar"},
                                                               {&chkSlar2, "chkSlar2"},
                                                               {&chkFuten, "chkFuten"},
                                                               {&chkRenhaku, "chkRenhaku"},
                                                               {&chkDownUp, "chkDownUp"}};
    for (const auto& [data, name] : checks) {
        auto* box = new QCheckBox(data->Caption, notes);
        box->setObjectName(QString::fromLatin1(name));
        box->setAccessibleName(data->Caption);
        PressWithEnter(box);
        notesLayout->addWidget(box);
        boxes_.push_back({box, data});
        connect(box, &QCheckBox::clicked, this,
                [this, data = data](bool on) { run([data, on] { data->setValue(on ? 1 : 0); }); });
    }
    notesLayout->addStretch();
    tabs_->addTab(notes, QStringLiteral("音符"));

    auto* restsPage = new QWidget;
    auto* restsLayout = new QHBoxLayout(restsPage);
    restsLayout->setContentsMargins(4, 2, 4, 2);
    auto* restFrame = new QWidget(restsPage);
    restFrame->setObjectName(QStringLiteral("frmKyufu"));
    auto* restFrameLayout = new QHBoxLayout(restFrame);
    restFrameLayout->setContentsMargins(0, 0, 0, 0);
    NameOptionGroup(restFrame, QStringLiteral("休符"));
    QButtonGroup* restOptions = optionGroup(restFrame);
    for (int i = 0; i <= 4; ++i) {
        QToolButton* b = optionButton(QStringLiteral("optKyufu_%1").arg(i), QString(), restFrame);
        restOptions->addButton(b);
        b->setAccessibleName(optKyufu[i].Caption);
        b->setToolTip(optKyufu[i].Caption);
        b->setIcon(QIcon(QPixmap::fromImage(restGlyph(i))));
        b->setIconSize(QSize(24, 30));
        restFrameLayout->addWidget(b);
        options_.push_back({b, &optKyufu[i]});
        connect(b, &QToolButton::clicked, this,
                [this, i] { run([this, i] { selectOption(optKyufu, i); }); });
    }
    frames_.push_back({restFrame, &frmKyufu});
    restFrame->installEventFilter(this);
    restsLayout->addWidget(restFrame);
    restsLayout->addStretch();
    tabs_->addTab(restsPage, QStringLiteral("休符"));

    auto* aids = new QWidget;
    auto* aidsLayout = new QHBoxLayout(aids);
    aidsLayout->setContentsMargins(4, 2, 4, 2);
    auto* chord = new QPushButton(cmdChord.Caption, aids);
    chord->setObjectName(QStringLiteral("cmdChord"));
    chord->setAccessibleName(cmdChord.Caption);
    bindButton(chord, cmdChord, &VxSetFlet::cmdChord_Click);
    auto* piano = new QPushButton(aids);
    piano->setObjectName(QStringLiteral("cmdPiano"));
    NamePictureButton(piano, QStringLiteral("ピアノ"));
    piano->setIcon(pianoIcon());
    piano->setIconSize(QSize(36, 20));
    bindButton(piano, cmdPiano, &VxSetFlet::cmdPiano_Click);
    aidsLayout->addWidget(chord);
    aidsLayout->addWidget(piano);
    aidsLayout->addStretch();
    tabs_->addTab(aids, QStringLiteral("ｵﾌﾟｼｮﾝ"));

    auto* efects = new QWidget;
    // Strings 1 to 3 on the left, 4 to 6 on the right: the page is no higher than the notes
    // page, so the palette fits below a row window on a small screen.
    auto* efectsLayout = new QGridLayout(efects);
    efectsLayout->setContentsMargins(4, 2, 4, 2);
    efectsLayout->setSpacing(0);
    efectsLayout->setHorizontalSpacing(12);
    for (int s = 1; s <= kMaxStrings; ++s) {
        const int k = s - 1;
        QWidget* holder =
            stringRow(efects, QStringLiteral("frmLine2_%1").arg(k),
                      QStringLiteral("labLine2_%1").arg(k), labLine2[k], QStringLiteral("のｴﾌｪｸﾄ"));
        QWidget* frame = holder->parentWidget();
        QButtonGroup* group = optionGroup(frame);
        for (int i = 0; i <= 4; ++i) {
            QToolButton* b = optionButton(QStringLiteral("optEfect%1_%2").arg(s).arg(i),
                                          optEfect[s][i].Caption, holder);
            b->setFixedSize(30, 18);
            holder->layout()->addWidget(b);
            group->addButton(b);
            options_.push_back({b, &optEfect[s][i], i == 0 ? "なし" : "空き"});
            connect(b, &QToolButton::clicked, this,
                    [this, s, i] { run([this, s, i] { selectOption(optEfect[s], i); }); });
        }
        frame->setFixedHeight(18);
        frames_.push_back({frame, &frmLine2[k]});
        efectsLayout->addWidget(frame, k % 3, k / 3);
    }
    tabs_->addTab(efects, QStringLiteral("ｴﾌｪｸﾄ"));
    root->addWidget(tabs_);

    // The bottom buttons; the rest buttons share the cells of クリア and 更新.
    auto* bottom = new QGridLayout;
    const struct {
        CommandButtonControl* data;
        const char* name;
        void (VxSetFlet::*click)();
        int column;
    } commands[] = {
        {&cmdUndo, "cmdUndo", &VxSetFlet::cmdUndo_Click, 0},
        {&cmdAdd, "cmdAdd", &VxSetFlet::cmdAdd_Click, 1},
        {&cmdClear, "cmdClear", &VxSetFlet::cmdClear_Click, 2},
        {&cmdUpdate, "cmdUpdate", &VxSetFlet::cmdUpdate_Click, 3},
        {&cmdDelete_kyf, "cmdDelete_kyf", &VxSetFlet::cmdDelete_kyf_Click, 2},
        {&cmdUpdate_kyf, "cmdUpdate_kyf", &VxSetFlet::cmdUpdate_kyf_Click, 3},
    };
    for (const auto& c : commands) {
        auto* button = new QPushButton(c.data->Caption, this);
        button->setObjectName(QString::fromLatin1(c.name));
        button->setAccessibleName(c.data->Caption);
        button->setToolTip(c.data->ToolTipText);
        button->setFocusPolicy(Qt::StrongFocus);
        bottom->addWidget(button, 0, c.column);
        bindButton(button, *c.data, c.click);
        commands_.push_back(button);
        if (c.data == &cmdUpdate) {
            QFont font = button->font();
            font.setBold(true);
            button->setFont(font);
        }
    }
    for (int i = 0; i <= 1; ++i) {
        auto* button = new QPushButton(cmdInsert[i].Caption, this);
        button->setObjectName(QStringLiteral("cmdInsert_%1").arg(i));
        button->setAccessibleName(cmdInsert[i].Caption);
        button->setToolTip(cmdInsert[i].ToolTipText);
        bottom->addWidget(button, 0, 4 + i);
        buttons_.push_back({button, &cmdInsert[i]});
        PressWithEnter(button);
        commands_.push_back(button);
        connect(button, &QPushButton::clicked, this,
                [this, i] { run([this, i] { cmdInsert_Click(i); }); });
    }
    root->addLayout(bottom);

    // Tab follows the palette as it is seen, top to bottom: the fret rows, the fret window
    // below them, the page tabs, the page, then the commands at the bottom.
    std::vector<QWidget*> chain(fretOptions_.begin(), fretOptions_.end());
    chain.push_back(scroll_);
    chain.push_back(tabs_->tabBar());
    for (int page = 0; page < tabs_->count(); ++page) {
        for (QWidget* w : tabs_->widget(page)->findChildren<QWidget*>()) {
            if (w->focusPolicy() != Qt::NoFocus) chain.push_back(w);
        }
    }
    chain.insert(chain.end(), commands_.begin(), commands_.end());
    for (size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
    for (QButtonGroup* group : groups_) ChooseWithArrows(group);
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

QButtonGroup* PaletteWindow::optionGroup(QWidget* owner) {
    auto* group = new QButtonGroup(owner);
    group->setExclusive(true);
    groups_.push_back(group);
    return group;
}

QString PaletteWindow::nameOf(const Bound& bound) {
    const QString& caption = bound.data->Caption;
    return caption.isEmpty() ? QString::fromUtf8(bound.blank)
                             : caption + QString::fromUtf8(bound.unit);
}

void PaletteWindow::place(QWidget* widget, const Control& data) {
    widget->move(px(data.Left), py(data.Top));
    widget->setVisible(data.Visible);
}

void PaletteWindow::syncFromData() {
    syncPending_ = false;
    if (syncing_) return;
    syncing_ = true;
    // Only what differs is set: the window syncs after every handler and on a timer, and a
    // setter called with the value it has still notifies (accessible names, restacking).
    if (windowTitle() != Caption) setWindowTitle(Caption);
    setName(this, Caption);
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
    for (auto& [frame, data, shown] : frames_) {
        // A frame's options can be chosen only while it is shown and enabled.
        tabStopsStale_ |= showAs(frame, shown.visible, data->Visible);
        tabStopsStale_ |= enableAs(frame, shown.enabled, data->Enabled);
    }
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
    if (scroll_->value() != HScroll1.Value) {
        const QSignalBlocker block(scroll_);
        scroll_->setValue(HScroll1.Value);
    }
    if (tabs_->currentIndex() != tabOnpu.Tab) {
        const QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(tabOnpu.Tab);
    }
    if (Left != shownLeft_ || Top != shownTop_) {
        // Placed by code: clear of the frame's bars and the rows' title bars.
        const QPoint at =
            PlaceClearOf(QPoint(px(Left), py(Top)), FrameSizeOf(this), ToolWindowRoom(this));
        MoveFrameTo(this, at);
        Left = shownLeft_ = at.x() * TwipsPerPixelX();
        Top = shownTop_ = at.y() * TwipsPerPixelY();
    }
    // After the frames: an option of a disabled frame is no Tab stop.
    if (tabStopsStale_) {
        tabStopsStale_ = false;
        for (QButtonGroup* group : groups_) KeepOneTabStop(group);
    }
    if (previewChanged) preview_->update();
    syncing_ = false;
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

void InstallPalette() {
    setVxSetFletFactory([]() -> VxSetFlet* { return new PaletteWindow(mainWidget()); });
    InstallPaletteAids();
}
