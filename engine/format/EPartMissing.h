#pragma once

#include "platform/Exception.h"

namespace quarzel {

// A part file that is not there and that nothing can stand in for; the message names the
// part and why it cannot be rebuilt.
class EPartMissing : public Exception {
  public:
    using Exception::Exception;
};

}  // namespace quarzel
