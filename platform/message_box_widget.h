#pragma once
// The message-box service of the program: a modal QMessageBox.

#include "platform/message_box.h"

namespace msgbox {

class WidgetMessageBoxService : public MessageBoxService {
public:
    int show(const QString& text, int style, const QString& title) override;
};

}  // namespace msgbox
