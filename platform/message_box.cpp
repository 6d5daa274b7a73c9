#include "platform/message_box.h"

namespace msgbox {
namespace {

class DefaultAnswerService : public MessageBoxService {
public:
    int show(const QString&, int style, const QString&) override { return defaultAnswer(style); }
};

DefaultAnswerService defaultService;
MessageBoxService* current = &defaultService;

}  // namespace

MessageBoxService& service() { return *current; }

void setService(MessageBoxService* s) { current = s ? s : &defaultService; }

int defaultAnswer(int style) {
    switch (style & 7) {
        case 2: return Abort;
        case 3:
        case 4: return Yes;
        case 5: return Retry;
        default: return Ok;
    }
}

}  // namespace msgbox
