#pragma once

#include <string>

#include "platform/Exception.h"

namespace quarzel {

// A part file whose content cannot belong to its set; the message names the part and why.
class EPartDamaged : public Exception {
  public:
    EPartDamaged(std::string Message, std::string PartName)
        : Exception(std::move(Message)), FPartName(std::move(PartName)) {}
    const std::string& PartName() const noexcept { return FPartName; }

  private:
    std::string FPartName;
};

}  // namespace quarzel
