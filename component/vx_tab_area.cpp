#include "component/vx_tab_area.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <iterator>
#include <optional>

#include "component/cls_parlex.h"
#include "component/parlex_module.h"
#include "core/messages.h"
#include "core/score_store.h"
#include "core/twips.h"
#include "core/vb_math.h"
#include "documents/settings_file.h"
#include "platform/accessible_controls.h"
#include "platform/profile.h"

namespace parlex {

namespace {

constexpr Qt::WindowFlags kWindowFlags =
    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

QLineEdit* field(const QString& name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setFixedWidth(80);
    return edit;
}

QRadioButton* option(const QString& name, const QString& caption) {
    auto* button = new QRadioButton(caption);
    button->setObjectName(name);
    return button;
}

// One option with its field and hint on a row of the frame's grid.
// The field is read by its option's name.
void addRow(QGridLayout* grid, int row, QRadioButton* button, QLineEdit* edit,
            const QString& hint = QString()) {
    edit->setAccessibleName(button->accessibleName().isEmpty() ? button->text()
                                                               : button->accessibleName());
    grid->addWidget(button, row, 0);
    grid->addWidget(edit, row, 1);
    if (!hint.isEmpty()) grid->addWidget(new QLabel(hint), row, 2);
}

// Positions and intervals in twips that the settings loader can take back: the layout keeps
// 16-bit twips, and six strings or five staff lines must fit.
constexpr double kMaxPosition = 32767;
constexpr double kMaxInterval = 32767 / 5;

// The field's number, the one reading of a field: an empty field is 0, text that is not a
// number gives nothing.
std::optional<double> fieldNumber(const QLineEdit* edit) {
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) return 0.0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The interval is the click's distance below the top line; a top that is empty, 0 or not a
// number is not known yet, and the user is asked for it.
void setInterval(const QLineEdit* top, QLineEdit* interval, int32_t y) {
    const std::optional<double> topY = fieldNumber(top);
    if (!topY || *topY == 0) {
        ShowMsg(QStringLiteral("@0005"));
        return;
    }
    interval->setText(QString::number(y - *topY));
}

// Runs a handler of the dialog: a fault is shown, never passed to the event loop.
template <typename F>
void guarded(F&& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        ShowMsg(QString::fromStdString(e.what()));
    }
}

}  // namespace

void ShowTabArea(QWidget* parent) {
    VxTabArea* dialog = module().tabArea;
    if (!dialog) {
        dialog = new VxTabArea;
        module().tabArea = dialog;
    }
    if (parent && dialog->parentWidget() != parent) dialog->setParent(parent, kWindowFlags);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void TabAreaClick(TabAreaTab tab, int32_t x, int32_t y) {
    VxTabArea* dialog = module().tabArea;
    if (!dialog) return;
    if (tab == TabAreaTab::Tab) {
        dialog->clickOnTab(x, y);
    } else {
        dialog->clickOnStaff(y);
    }
}

VxTabArea::VxTabArea(QWidget* parent) : QDialog(parent, kWindowFlags) {
    setObjectName(QStringLiteral("VxTabArea"));
    setWindowTitle(QStringLiteral("TAB領域設定"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    optDan_[0] = option(QStringLiteral("optDan_0"), QStringLiteral("左端"));
    optDan_[1] = option(QStringLiteral("optDan_1"), QStringLiteral("右端"));
    optDan_[2] = option(QStringLiteral("optDan_2"), QStringLiteral("ｲﾝﾀｰﾊﾞﾙ"));
    optDan_[3] = option(QStringLiteral("optDan_3"), QStringLiteral("Top位置"));
    optDan2_[0] = option(QStringLiteral("optDan2_0"), QStringLiteral("Top位置"));
    optDan2_[1] = option(QStringLiteral("optDan2_1"), QStringLiteral("ｲﾝﾀｰﾊﾞﾙ"));
    // The staff page's options read apart from the TAB page's.
    optDan2_[0]->setAccessibleName(QStringLiteral("五線譜のTop位置"));
    optDan2_[1]->setAccessibleName(QStringLiteral("五線譜のｲﾝﾀｰﾊﾞﾙ"));
    txtTop_ = field(QStringLiteral("txtTop_0"));
    txtInterval_ = field(QStringLiteral("txtInterval"));
    txtLeft_ = field(QStringLiteral("txtLeft"));
    txtRight_ = field(QStringLiteral("txtRight"));
    txtTop2_ = field(QStringLiteral("txtTop2_0"));
    txtInterval2_ = field(QStringLiteral("txtInterval2"));

    Frame1_ = new QGroupBox;
    Frame1_->setObjectName(QStringLiteral("Frame1"));
    // Each group of options read by the page it stands on.
    Frame1_->setAccessibleName(QStringLiteral("ＴＡＢ譜"));
    auto* grid1 = new QGridLayout(Frame1_);
    addRow(grid1, 0, optDan_[3], txtTop_,
           QStringLiteral("TAB譜の一番上のラインをクリックしてください。"));
    addRow(grid1, 1, optDan_[2], txtInterval_,
           QStringLiteral("TAB譜の二番目のラインをクリックしてください。"));
    addRow(grid1, 2, optDan_[0], txtLeft_);
    addRow(grid1, 3, optDan_[1], txtRight_);

    Frame2_ = new QGroupBox;
    Frame2_->setObjectName(QStringLiteral("Frame2"));
    Frame2_->setAccessibleName(QStringLiteral("五線譜"));
    auto* grid2 = new QGridLayout(Frame2_);
    addRow(grid2, 0, optDan2_[0], txtTop2_,
           QStringLiteral("５線譜の一番上のラインをクリックしてください。"));
    addRow(grid2, 1, optDan2_[1], txtInterval2_,
           QStringLiteral("５線譜譜の二番目のラインをクリックしてください。"));

    SSTab1_ = new QTabWidget;
    SSTab1_->setObjectName(QStringLiteral("SSTab1"));
    SSTab1_->setAccessibleName(QStringLiteral("ページ"));
    SSTab1_->tabBar()->setAccessibleName(SSTab1_->accessibleName());
    auto* page1 = new QWidget;
    (new QVBoxLayout(page1))->addWidget(Frame1_);
    auto* page2 = new QWidget;
    (new QVBoxLayout(page2))->addWidget(Frame2_);
    SSTab1_->addTab(page1, QStringLiteral("ＴＡＢ譜"));
    SSTab1_->addTab(page2, QStringLiteral("五線譜"));

    OK_ = dialogButton(QStringLiteral("OK"), QStringLiteral("OK"));
    Cancel_ = dialogButton(QStringLiteral("Cancel"), QStringLiteral("Cancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK_);
    buttons->addWidget(Cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(OK_, Cancel_);
    setTabOrder(Cancel_, SSTab1_);

    // The options selected at design raise nothing: the tags stay empty until the user
    // clicks an option, the one shown selected included.
    optDan_[3]->setChecked(true);
    optDan2_[0]->setChecked(true);
    for (int i = 0; i < 4; ++i) {
        connect(optDan_[i], &QRadioButton::clicked, this,
                [this, i] { frame1Tag_ = QString::number(i); });
    }
    for (int i = 0; i < 2; ++i) {
        connect(optDan2_[i], &QRadioButton::clicked, this,
                [this, i] { frame2Tag_ = QString::number(i); });
    }
    connect(SSTab1_, &QTabWidget::currentChanged, this,
            [](int index) { module().OnMouseFlag = static_cast<int16_t>(index + 1); });
    connect(OK_, &QPushButton::clicked, this, &VxTabArea::OK_Click);
    connect(Cancel_, &QPushButton::clicked, this, &VxTabArea::Cancel_Click);

    Form_Load();
    TabToCheckedOptions(this);
}

VxTabArea::~VxTabArea() {
    // Destroyed with its parent window while still loaded.
    if (!unloaded_) SetOwnerObject(nullptr);
}

void VxTabArea::Form_Load() {
    module().OnMouseFlag = 1;
    const ScoreState& s = state();
    const DanPosRec& pos = s.DanPos[s.DanIndex];
    txtLeft_->setText(QString::number(pos.AreaTab.Left));
    txtRight_->setText(QString::number(int32_t{pos.AreaTab.Left} + pos.AreaTab.Width));
    txtInterval_->setText(QString::number(pos.IntervalTab));
    txtInterval2_->setText(QString::number(pos.Interval5Sen));
    txtTop_->setText(QString::number(pos.AreaTab.Top));
    txtTop2_->setText(QString::number(pos.Area5Sen.Top));
    if (s.RhythmPos == 3) SSTab1_->setTabEnabled(1, false);
}

void VxTabArea::clickOnTab(int32_t x, int32_t y) {
    if (frame1Tag_ == QLatin1String("0")) {
        txtLeft_->setText(QString::number(x));
    } else if (frame1Tag_ == QLatin1String("1")) {
        txtRight_->setText(QString::number(x));
    } else if (frame1Tag_ == QLatin1String("2")) {
        setInterval(txtTop_, txtInterval_, y);
    } else if (frame1Tag_ == QLatin1String("3")) {
        txtTop_->setText(QString::number(y));
    }
}

void VxTabArea::clickOnStaff(int32_t y) {
    if (frame2Tag_ == QLatin1String("1")) {
        setInterval(txtTop2_, txtInterval2_, y);
    } else if (frame2Tag_ == QLatin1String("0")) {
        txtTop2_->setText(QString::number(y));
    }
}

std::optional<VxTabArea::Positions> VxTabArea::checkedPositions() {
    const bool withStaff = hasStaff();
    struct Field {
        QLineEdit* edit;
        QString caption;
        double highest;
        bool used;
    };
    const Field fields[] = {
        {txtLeft_, QStringLiteral("左端"), kMaxPosition, true},
        {txtRight_, QStringLiteral("右端"), kMaxPosition, true},
        {txtTop_, QStringLiteral("Top位置"), kMaxPosition, true},
        {txtInterval_, QStringLiteral("ｲﾝﾀｰﾊﾞﾙ"), kMaxInterval, true},
        {txtTop2_, QStringLiteral("五線譜のTop位置"), kMaxPosition, withStaff},
        {txtInterval2_, QStringLiteral("五線譜のｲﾝﾀｰﾊﾞﾙ"), kMaxInterval, withStaff},
    };
    double values[std::size(fields)] = {};
    for (size_t i = 0; i < std::size(fields); ++i) {
        const Field& f = fields[i];
        if (!f.used) continue;
        const std::optional<double> value = fieldNumber(f.edit);
        if (!value || *value < 0 || *value > f.highest) {
            ShowMsg(QStringLiteral("「%1」には 0 から %2 までの数値を入力してください。")
                        .arg(f.caption)
                        .arg(static_cast<int>(f.highest)));
            return std::nullopt;
        }
        values[i] = *value;
    }
    if (values[1] < values[0]) {
        ShowMsg(QStringLiteral("「右端」は「左端」より右にしてください。"));
        return std::nullopt;
    }
    return Positions{values[0], values[1], values[2], values[3], values[4], values[5]};
}

bool VxTabArea::hasStaff() const {
    const int16_t format = state().RhythmPos;
    return format == 1 || format == 2 || format == 5;
}

bool VxTabArea::PutInifile1() {
    const double x = RoundHalfEven(TwipsPerPixelX());
    const double y = RoundHalfEven(TwipsPerPixelY());
    if (x <= 0 || y <= 0) return false;
    // Every value is checked before the first key is written, so the section is never left
    // half old, half new.
    const std::optional<Positions> p = checkedPositions();
    if (!p) return false;
    const bool withStaff = hasStaff();
    const QString section = QStringLiteral("POSITION") + QString::number(state().RhythmPos);

    // Each quotient is brought down before any subtraction.
    auto pixels = [](double twips, double perPixel) {
        return static_cast<int64_t>(std::floor(twips / perPixel));
    };
    QList<profile::KeyValue> keys;
    auto put = [&](const char* key, const QString& value) {
        keys.append({QLatin1String(key), value});
    };
    const QString zeros = QStringLiteral(",0,0,0,0");

    const int64_t left = pixels(p->left, x);
    put("DanLeft", QString::number(left));
    put("DanWidth", QString::number(pixels(p->right, x) - left));
    put("DanTop", QString::number(pixels(p->top, y)) + zeros);
    if (withStaff) put("DanTop2", QString::number(pixels(p->top2, y)) + zeros);
    put("DanInterval", QString::number(pixels(p->interval, y)));
    if (withStaff) put("DanInterval2", QString::number(pixels(p->interval2, y)));
    // All keys in one write: the section is never left half old, half new.
    return PutIniKeys(section, keys);
}

void VxTabArea::OK_Click() {
    // A value that cannot be written keeps the dialog open for the user to put right.
    if (!PutInifile1()) return;
    guarded([] { LoadSettei(SetteiReader::Component); });
    if (ClsParlex* owner = module().OwnerObject) {
        QVariant result;
        guarded([owner, &result] { owner->Put_VxTabAreaOKEvent(&result); });
    }
    Form_Unload();
}

void VxTabArea::Cancel_Click() {
    if (ClsParlex* owner = module().OwnerObject) {
        QVariant result;
        guarded([owner, &result] { owner->Put_VxTabAreaRefreshEvent(&result); });
    }
    Form_Unload();
}

// The close box and Escape cancel, so that the editor leaves its picking mode.
void VxTabArea::reject() {
    if (!unloaded_) Cancel_Click();
}

void VxTabArea::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    SetOwnerObject(nullptr);
    module().tabArea = nullptr;
    hide();
    deleteLater();
}

}  // namespace parlex
