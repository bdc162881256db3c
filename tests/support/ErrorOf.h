#pragma once

#include <string>
#include <type_traits>

#include "platform/Exception.h"

namespace quarzel::test {

// The message of the Exception that Action raises; where it raises none, "(no error)", or for
// an action that answers, "(true)" or "(false)".
template <class TAction>
std::string ErrorOf(const TAction& Action) {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<TAction>>) {
            Action();
            return "(no error)";
        } else {
            return Action() ? "(true)" : "(false)";
        }
    } catch (const Exception& error) {
        return error.Message();
    }
}

}  // namespace quarzel::test
