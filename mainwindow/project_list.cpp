#include "mainwindow/project_list.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTreeWidget>
#include <algorithm>

#include "core/twips.h"
#include "documents/project_file.h"
#include "mainwindow/main_window.h"
#include "platform/accessible_controls.h"
#include "platform/elided_path.h"
#include "platform/window_services.h"
#include "rowwindow/guarded_handler.h"
#include "rowwindow/row_window.h"
#include "rowwindow/tool_windows.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/row_window_registry.h"

namespace {

QPointer<vxProjectList> loaded;

int pixelsX(double twips) { return qRound(twips / TwipsPerPixelX()); }
int pixelsY(double twips) { return qRound(twips / TwipsPerPixelY()); }

// A row window that is still open, not closing, and still one of the program's rows.
frmDocument* openRowWindow(QWidget* widget) {
    auto* row = qobject_cast<RowWindow*>(widget);
    if (row == nullptr || row->isUnloading()) return nullptr;
    const auto& open = loadedRowWindows();
    if (std::find(open.begin(), open.end(), row) == open.end()) return nullptr;
    return row;
}

// Shows a path cut in the middle of its folders, so that the file name stays whole where it
// fits (Qt's own middle cut halves the file name).
class PathDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QWidget* view = option->widget;
        const QStyle* style = view ? view->style() : QApplication::style();
        // The style's text margins, as it lays out an item's text.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        option->text =
            ElidedPath(option->text, option->fontMetrics, option->rect.width() - 2 * margin);
    }
};

}  // namespace

vxProjectList::vxProjectList(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("vxProjectList"));
    setWindowTitle(QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄ"));
    setAccessibleName(windowTitle());
    setAttribute(Qt::WA_ShowWithoutActivating);
    ReturnToRowOnEscape(this);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    setFixedSize(pixelsX(2130), pixelsY(4080));

    ListProject_ = new QTreeWidget(this);
    ListProject_->setObjectName(QStringLiteral("ListProject"));
    LeaveCtrlTabToTheProgram(ListProject_);
    ListProject_->setAccessibleName(QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄの段"));
    ListProject_->setGeometry(pixelsX(60), pixelsY(60), pixelsX(1995), pixelsY(3615));
    ListProject_->setColumnCount(2);
    ListProject_->setHeaderLabels({QStringLiteral("段番号"), QStringLiteral("ファイル名")});
    ListProject_->setRootIsDecorated(false);
    ListProject_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The row number as wide as it reads; the path takes the rest, cut in its middle so that
    // the file name stays, and shows whole as the item's tool tip.
    ListProject_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    ListProject_->header()->setStretchLastSection(true);
    ListProject_->setTextElideMode(Qt::ElideMiddle);
    ListProject_->setItemDelegateForColumn(1, new PathDelegate(ListProject_));
    const auto click = [this] {
        RunGuardedHandler([this] { ListProject_Click(); });
    };
    connect(ListProject_, &QTreeWidget::itemClicked, this, click);
    // Enter or Space on the current item brings its row forward as a click does.
    ActivateOnKeys(ListProject_, click);

    cmdRefresh_ = new QPushButton(QStringLiteral("再表示"), this);
    cmdRefresh_->setObjectName(QStringLiteral("cmdRefresh"));
    cmdRefresh_->setAccessibleName(cmdRefresh_->text());
    cmdRefresh_->setGeometry(pixelsX(780), pixelsY(3720), pixelsX(975), pixelsY(315));
    connect(cmdRefresh_, &QPushButton::clicked, this, [this] {
        RunGuardedHandler([this] { cmdRefresh_Click(); });
    });
}

void vxProjectList::RefreshProjectList() {
    ListProject_->clear();
    windows_.clear();
    for (const ProjectListItem& entry : ProjectListItems()) {
        auto* item = new QTreeWidgetItem(ListProject_);
        // Texts from files stay plain text.
        item->setText(0, entry.caption);
        item->setText(1, entry.file);
        item->setToolTip(1, Qt::convertFromPlainText(entry.file, Qt::WhiteSpaceNoWrap));
        windows_.emplace_back(dynamic_cast<QWidget*>(entry.window));
    }
}

void vxProjectList::cmdRefresh_Click() { RefreshProjectList(); }

void vxProjectList::ListProject_Click() {
    QTreeWidgetItem* item = ListProject_->currentItem();
    if (item == nullptr) return;
    const int i = ListProject_->indexOfTopLevelItem(item);
    if (i < 0 || i >= static_cast<int>(windows_.size())) return;
    if (frmDocument* row = openRowWindow(windows_[i])) row->BringToFront();
}

vxProjectList* projectListInstance() { return loaded; }

vxProjectList& loadProjectList() {
    if (!loaded) {
        loaded = new vxProjectList(mainWidget());
        loaded->RefreshProjectList();
    }
    return *loaded;
}

void unloadProjectList() {
    if (!loaded) return;
    vxProjectList* list = loaded;
    loaded = nullptr;
    list->hide();
    // A click handler of the list may still be running below us.
    list->deleteLater();
}

void menuWindowProject_Click() {
    vxProjectList& list = loadProjectList();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    int top = area.top();
    // Below the decoration window when it is open.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("vxRepMark") && w->isVisible()) {
            top = w->frameGeometry().bottom() + 1;
        }
    }
    ShowToolWindowAt(&list, QPoint(area.right() + 1 - list.frameGeometry().width(), top));
}

void RegisterProjectCommands(MainWindow& window) {
    window.setCommand(QStringLiteral("menuWindowProject"), [] { menuWindowProject_Click(); });
    window.addCommand(QStringLiteral("UnloadToolWindows"), [] { unloadProjectList(); });
    window.refreshProjectList = [] { loadProjectList().RefreshProjectList(); };
}
