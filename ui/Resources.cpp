#include "Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares a function of the enclosing namespace, which must be the global one.
static bool RegisterQuarzelResources() {
    Q_INIT_RESOURCE(quarzel);
    return true;
}

namespace quarzel {

void InitResources() {
    [[maybe_unused]] static const bool registered = RegisterQuarzelResources();
}

}  // namespace quarzel
