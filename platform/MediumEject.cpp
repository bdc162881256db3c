#include "platform/MediumEject.h"

namespace quarzel {

TEjectOutcome EjectMedium(const TMedium&) {
    return {TEjectResult::NoService, false, {}};
}

}  // namespace quarzel
