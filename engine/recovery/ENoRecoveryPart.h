#pragma once

#include "platform/Exception.h"

namespace quarzel {

// A set that no recovery part can speak for, so that nothing tells its shape; the message
// names the set.
class ENoRecoveryPart : public Exception {
  public:
    using Exception::Exception;
};

}  // namespace quarzel
