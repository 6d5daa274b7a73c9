#include "platform/message_box_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>

#include "platform/window_services.h"

namespace msgbox {

namespace {

// Qt makes No, or Abort, the answer of Escape and of the close button where a box has no Cancel.
bool answeredOnlyByButton(const QMessageBox& box) {
    return box.buttons().size() > 1 && box.button(QMessageBox::Cancel) == nullptr;
}

}  // namespace

bool AnswerOnlyByButton::eventFilter(QObject* watched, QEvent* event) {
    const bool escape = event->type() == QEvent::KeyPress &&
                        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel);
    if (!escape && event->type() != QEvent::Close) return false;
    const auto* box = qobject_cast<QMessageBox*>(watched);
    if (box == nullptr || !answeredOnlyByButton(*box)) return false;
    // A box closes itself with a close event too, once a button answered it.
    if (event->type() == QEvent::Close && box->clickedButton() != nullptr) return false;
    event->ignore();
    return true;
}

WidgetMessageBoxService::WidgetMessageBoxService() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(&answerOnlyByButton_);
}

WidgetMessageBoxService::~WidgetMessageBoxService() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(&answerOnlyByButton_);
}

int WidgetMessageBoxService::show(const QString& text, int style, const QString& title) {
    const FocusReturn focusReturn;
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    // The message is read as the box's own; its label is no stop for the keyboard.
    box.setTextInteractionFlags(Qt::NoTextInteraction);
    // Message texts keep the CR LF of their table; shown and read, a line end is one LF.
    box.setText(
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n'));
    switch (style & 0x70) {
        case 16: box.setIcon(QMessageBox::Critical); break;
        case 32: box.setIcon(QMessageBox::Question); break;
        case 48: box.setIcon(QMessageBox::Warning); break;
        case 64: box.setIcon(QMessageBox::Information); break;
        default: break;
    }
    struct Button {
        QMessageBox::StandardButton button;
        int answer;
    };
    QList<Button> buttons;
    switch (style & 7) {
        case 1: buttons = {{QMessageBox::Ok, Ok}, {QMessageBox::Cancel, Cancel}}; break;
        case 2:
            buttons = {{QMessageBox::Abort, Abort}, {QMessageBox::Retry, Retry},
                       {QMessageBox::Ignore, Ignore}};
            break;
        case 3:
            buttons = {{QMessageBox::Yes, Yes}, {QMessageBox::No, No},
                       {QMessageBox::Cancel, Cancel}};
            break;
        case 4: buttons = {{QMessageBox::Yes, Yes}, {QMessageBox::No, No}}; break;
        case 5: buttons = {{QMessageBox::Retry, Retry}, {QMessageBox::Cancel, Cancel}}; break;
        default: buttons = {{QMessageBox::Ok, Ok}}; break;
    }
    QMessageBox::StandardButtons all;
    for (const Button& b : buttons) all |= b.button;
    box.setStandardButtons(all);
    box.setDefaultButton(buttons.first().button);
    // Nor does the window offer a close button it would not answer.
    if (answeredOnlyByButton(box)) {
        box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    }
    // The row of buttons is read as the group of answers.
    if (auto* row = box.findChild<QDialogButtonBox*>())
        row->setAccessibleName(QStringLiteral("応答"));
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const Button& b : buttons) {
        if (b.button == pressed) return b.answer;
    }
    // Ended without a button (closed by the window system or the program): the escape answer.
    return (style & 7) == 4 ? No : ((style & 7) == 0 ? Ok : Cancel);
}

}  // namespace msgbox
