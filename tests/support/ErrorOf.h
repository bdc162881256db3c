#pragma once

#include <functional>
#include <string>

#include "platform/Exception.h"

namespace quarzel::test {

// The message of the Exception that Action raises, or "(no error)".
inline std::string ErrorOf(const std::function<void()>& Action) {
    try {
        Action();
    } catch (const Exception& error) {
        return error.Message();
    }
    return "(no error)";
}

}  // namespace quarzel::test
