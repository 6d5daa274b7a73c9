/*
 * Hands out the installed message-box service, or a built-in one that answers at once without
 * showing anything.
 */
#include "platform/message_box.h"

#include "platform/platform_state.h"

namespace msgbox {
namespace {

class DefaultAnswerService : public MessageBoxService {
public:
    int show(const QString&, int style, const QString&) override { return defaultAnswer(style); }
};

DefaultAnswerService defaultService;

}  // namespace

MessageBoxService& service() {
    MessageBoxService* installed = platformState().messageBox;
    return installed ? *installed : defaultService;
}

// Null brings the built-in answers back.
void setService(MessageBoxService* s) { platformState().messageBox = s; }

int defaultAnswer(int style) {
    // The low three bits hold the buttons: 36 & 7 is 4, so YesNoQuestion answers Yes.
    switch (style & 7) {
        case 2: return Abort;
        case 3:
        case 4: return Yes;
        case 5: return Retry;
        default: return Ok;
    }
}

}  // namespace msgbox
