#include "platform/user_config.h"

#include <QtGlobal>

namespace userconfig {

bool known() {
    return !qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME") || !qEnvironmentVariableIsEmpty("HOME");
}

}  // namespace userconfig
