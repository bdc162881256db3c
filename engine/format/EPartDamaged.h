#pragma once

#include "platform/Exception.h"

namespace quarzel {

// A part file whose content cannot belong to its set; the message names the part and why.
class EPartDamaged : public Exception {
  public:
    using Exception::Exception;
};

}  // namespace quarzel
