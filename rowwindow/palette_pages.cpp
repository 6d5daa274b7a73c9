// The widgets of the note palette, made once: the fret rows, the preview, the pages and the
// buttons below them, each tied to its control of the plain data and to its handler. The order
// they are made in counts: Tab visits a page's widgets in it, and a widget lies above the ones
// made before it.

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/score_store.h"
#include "core/twips.h"
#include "platform/accessible_controls.h"
#include "resources/glyphs.h"
#include "rowwindow/option_keys.h"
#include "rowwindow/palette_window.h"
#include "windowmodels/frm_main.h"

namespace {

int px(double twips) { return static_cast<int>(TwipsToPixelX(twips)); }
int py(double twips) { return static_cast<int>(TwipsToPixelY(twips)); }

// Faces of the note value options: whole, half, quarter, eighth, sixteenth, triplet.
QIcon noteValueIcon(int index) {
    QPixmap pixmap(22, 30);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.4));
    const QRectF head(4, 21, 9, 6.5);
    // Whole (0) and half (1) keep a hollow head; from the quarter (2) on it is filled.
    const bool filled = index >= 2;
    p.setBrush(filled ? QBrush(Qt::black) : Qt::NoBrush);
    p.drawEllipse(head);
    if (index >= 1) p.drawLine(QPointF(12.5, 24), QPointF(12.5, 5));
    // The eighth (3) and the triplet (5) get one flag, the sixteenth (4) two, the others none; the
    // triplet is thus an eighth until its 3 is added.
    const int flags = index == 3 || index == 5 ? 1 : index == 4 ? 2 : 0;
    for (int f = 0; f < flags; ++f) {
        QPainterPath flag;
        // Each flag hangs 5 lower than the one before: the first runs from y 5 to 16, the second
        // from 10 to 21.
        flag.moveTo(12.5, 5 + 5 * f);
        flag.cubicTo(14, 9 + 5 * f, 19, 10 + 5 * f, 17, 16 + 5 * f);
        // The head's black brush is still set here; with it the open curve would be painted as a
        // solid shape.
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

// Options: quarter, eighth, sixteenth, half and whole rest, each its rest's own glyph.
QImage restGlyph(int option) {
    using glyphs::GlyphId;
    // Indexed directly, so option must be 0 to 4. buildPreview uses the same index for restNames
    // and restPreviews(), and restsPage for optKyufu: the order of all these has to stay the same.
    const GlyphId ids[] = {GlyphId::pic4Kyufu, GlyphId::pic8Kyufu, GlyphId::pic16Kyufu,
                           GlyphId::pic2Kyufu, GlyphId::pic1Kyufu};
    return glyphs::glyphImage(ids[option]);
}

// The preview: the TAB lines of the instrument's strings under the fret labels.
class PreviewPicture : public QWidget {
public:
    PreviewPicture(const VxSetFlet& palette, QWidget* parent) : QWidget(parent), palette_(palette) {
        setObjectName(QStringLiteral("picPrev"));
        setAutoFillBackground(true);
        // The constructor's parameter hides QWidget::palette(), so the colours are asked for
        // through this.
        QPalette colours = this->palette();
        colours.setColor(QPalette::Window, Qt::white);
        setPalette(colours);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        // LineCnt is one less than the number of strings: 3 gives four lines. The loop also stops
        // at label 5, the last that buildPreview makes.
        const int strings = state().LineCnt + 1;
        for (int k = 0; k < strings && k <= 5; ++k) {
            const LabelControl& label = palette_.labPos[k];
            const int y = py(label.Top + label.Height / 2);
            p.drawLine(6, y, width() - 6, y);
        }
    }

private:
    // Read at every paint instead of copied, so the lines are drawn where the label data stand at
    // that moment.
    const VxSetFlet& palette_;
};

}  // namespace

QToolButton* PaletteWindow::optionButton(const QString& name, const QString& caption,
                                         QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    // Options without a caption are first named by their object name; notesPage and restsPage then
    // put the data's caption in its place.
    button->setAccessibleName(caption.isEmpty() ? name : caption);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::StrongFocus);
    PressWithEnter(button);
    return button;
}

// Ties a push button to its plain data and to a click handler without arguments. buttons_ keeps
// the address of data, so it must be a control that lives as long as the palette, not a local one.
void PaletteWindow::bindButton(QPushButton* button, CommandButtonControl& data,
                               void (VxSetFlet::*click)()) {
    buttons_.push_back({button, &data});
    PressWithEnter(button);
    connect(button, &QPushButton::clicked, this,
            [this, click] { run([this, click] { (this->*click)(); }); });
}

// Makes one string's row: a frame with the label, a holder for the options and a stretch that
// keeps them to the left. The caller adds its buttons to the returned holder and reaches the frame
// as the holder's parent, so the holder must stay a direct child of the frame.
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

// The group belongs to owner and goes with it. Being listed in groups_ is what gives it the arrow
// keys: chainTabStops walks that list once, at the end of build, so a group made after that would
// have none.
QButtonGroup* PaletteWindow::optionGroup(QWidget* owner) {
    auto* group = new QButtonGroup(owner);
    group->setExclusive(true);
    groups_.push_back(group);
    return group;
}

void PaletteWindow::build() {
    auto* root = new QVBoxLayout(this);
    // Small margins: on a 768-pixel screen the palette fits below a row window.
    root->setContentsMargins(4, 3, 4, 3);
    root->setSpacing(2);
    auto* top = new QHBoxLayout;
    buildFretRows(top);
    buildPreview(top);
    root->addLayout(top);
    buildPages(root);
    buildCommands(root);
    // Last, because it reads what the steps above have filled: fretOptions_, scroll_, tabs_,
    // commands_ and groups_.
    chainTabStops();
}

void PaletteWindow::buildFretRows(QBoxLayout* top) {
    auto* rows = new QVBoxLayout;
    std::vector<QButtonGroup*> fretRows;
    rows->setSpacing(0);
    for (int s = 1; s <= kMaxStrings; ++s) fretRows.push_back(buildFretRow(s, rows));
    // Stacked rows take Up and Down for moving between strings. The effect rows and the note and
    // rest options are not stacked, so there these keys choose an option, as Left and Right do.
    StackRows(fretRows);
    scroll_ = new QScrollBar(Qt::Horizontal, this);
    scroll_->setObjectName(QStringLiteral("HScroll1"));
    scroll_->setAccessibleName(QStringLiteral("フレット位置"));
    scroll_->setFocusPolicy(Qt::TabFocus);
    // The range is set before the signal is connected: a minimum above 0 moves the bar's value,
    // which would otherwise call the handler while the palette is still being built.
    scroll_->setRange(HScroll1.Min, HScroll1.Max);
    scroll_->setPageStep(1);
    connect(scroll_, &QScrollBar::valueChanged, this,
            [this](int value) { run([this, value] { HScroll1.setValue(value); }); });
    rows->addWidget(scroll_);
    top->addLayout(rows);
}

// s counts the strings from 1, as optFlet does, while labLine, frmLine and the widget names made
// from them count from 0: string 1 is frmLine_0 with the options optFlet1_0 to optFlet1_16.
QButtonGroup* PaletteWindow::buildFretRow(int s, QBoxLayout* rows) {
    const int k = s - 1;
    QWidget* holder = stringRow(this, QStringLiteral("frmLine_%1").arg(k),
                                QStringLiteral("labLine_%1").arg(k), labLine[k]);
    QWidget* frame = holder->parentWidget();
    QLayout* line = holder->layout();
    QButtonGroup* group = optionGroup(frame);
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
                // Qt has already checked the button when clicked arrives, so only the data can
                // tell whether the option was chosen before. A click on the chosen option goes to
                // optFlet_MouseDown, one on another to selectOption. Return on the chosen option
                // comes here too, but Home and End do not click an option that is already checked.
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
    return group;
}

void PaletteWindow::buildPreview(QBoxLayout* top) {
    preview_ = new PreviewPicture(*this, this);
    // The 28 pixels are turned into twips so that they stay 28 pixels at any scale: at 15 twips to
    // the pixel, 1080 + 420 = 1500 twips, 100 pixels.
    preview_->setFixedSize(px(picPrev.Width), py(1080 + 2 * 14 * TwipsPerPixelY()));
    preview_->installEventFilter(this);
    for (int k = 0; k <= 5; ++k) {
        auto* label = new QLabel(preview_);
        label->setObjectName(QStringLiteral("labPos_%1").arg(k));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        // Filled, so that the string line PreviewPicture paints through the label's middle does
        // not run through the text.
        label->setAutoFillBackground(true);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        // Mouse events over a label go to the label first, so the labels are watched as well as
        // the preview; the rest glyphs below get the same.
        label->installEventFilter(this);
        labels_.push_back({label, &labPos[k]});
    }
    const char* restNames[] = {"pic4Kyufu", "pic8Kyufu", "pic16Kyufu", "pic2Kyufu", "pic1Kyufu"};
    const auto rests = restPreviews();
    for (int r = 0; r < 5; ++r) {
        auto* glyph = new QLabel(preview_);
        glyph->setObjectName(QString::fromLatin1(restNames[r]));
        glyph->setPixmap(QPixmap::fromImage(restGlyph(r)));
        glyph->setFixedSize(glyph->pixmap().size());
        glyph->installEventFilter(this);
        glyphs_.push_back({glyph, rests[static_cast<size_t>(r)]});
    }
    top->addWidget(preview_, 0, Qt::AlignTop);
}

void PaletteWindow::buildPages(QBoxLayout* root) {
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabOnpu"));
    tabs_->setAccessibleName(QStringLiteral("ページ"));
    NamePageTabs(tabs_->tabBar(), QStringLiteral("ページ"));
    // Only the tab bar is a Tab stop: the widget itself, passing the focus on to the bar, would
    // hold Tab on the bar.
    tabs_->setFocusPolicy(Qt::NoFocus);  // passed on to the bar, which takes its own again
    tabs_->tabBar()->setFocusPolicy(Qt::TabFocus);
    // Connected before the pages are added: the first addTab makes its page current, so this
    // already runs once during build, with page 0.
    connect(tabs_, &QTabWidget::currentChanged, this,
            [this](int page) { run([this, page] { tabOnpu.setTab(page); }); });
    // The order of the addTab calls sets the number handed to tabOnpu.setTab: 0 notes, 1 rests, 2
    // options, 3 effects. chainTabStops goes through the pages in the same order.
    tabs_->addTab(notesPage(), QStringLiteral("音符"));
    tabs_->addTab(restsPage(), QStringLiteral("休符"));
    tabs_->addTab(optionsPage(), QStringLiteral("ｵﾌﾟｼｮﾝ"));
    tabs_->addTab(effectsPage(), QStringLiteral("ｴﾌｪｸﾄ"));
    root->addWidget(tabs_);
}

QWidget* PaletteWindow::notesPage() {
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
        // clicked comes from a click or a key press and not from setChecked, so setting the box
        // from the data does not write back to it. data = data copies the pointer, as a structured
        // binding cannot be captured by name before C++20.
        connect(box, &QCheckBox::clicked, this,
                [this, data = data](bool on) { run([data, on] { data->setValue(on ? 1 : 0); }); });
    }
    notesLayout->addStretch();
    return notes;
}

QWidget* PaletteWindow::restsPage() {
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
    return restsPage;
}

QWidget* PaletteWindow::optionsPage() {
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
    return aids;
}

QWidget* PaletteWindow::effectsPage() {
    auto* efects = new QWidget;
    // Strings 1 to 3 on the left, 4 to 6 on the right: the page is no higher than the notes
    // page, so the palette fits below a row window on a small screen.
    auto* efectsLayout = new QGridLayout(efects);
    efectsLayout->setContentsMargins(4, 2, 4, 2);
    efectsLayout->setSpacing(0);
    // After setSpacing, which sets both directions and would undo the 12 pixels between the two
    // columns.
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
        // k / 3 picks the column and k % 3 the row: string 4 has k = 3 and goes to the top of the
        // right column, string 6 with k = 5 to its bottom.
        efectsLayout->addWidget(frame, k % 3, k / 3);
    }
    return efects;
}

void PaletteWindow::buildCommands(QBoxLayout* root) {
    // The rest buttons share the cells of クリア and 更新.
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
        // commands_ is the tail of the Tab chain, so the order of the table, then of the insert
        // buttons, is the order Tab takes, whatever the columns.
        commands_.push_back(button);
        if (c.data == &cmdUpdate) {
            QFont font = button->font();
            font.setBold(true);
            button->setFont(font);
        }
    }
    // The insert handler takes the button's index, which bindButton's member pointer has no room
    // for, so its steps are repeated here by hand: a change there has to be made here too.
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
}

void PaletteWindow::chainTabStops() {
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
    // Without this call OptionKeys finds no rule for the group and leaves Left, Right, Home and
    // End to Qt. The buttons have the key filter from optionButton already; Qt keeps a filter once
    // per object, so installing it again does not make a key act twice.
    for (QButtonGroup* group : groups_) ChooseWithArrows(group);
}
