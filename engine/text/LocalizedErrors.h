#pragma once

#include <string>

#include "platform/SplitLanguage.h"
#include "platform/StreamErrors.h"

namespace quarzel {

// The stream layer's error raised again with the same class and its message in Language.
[[noreturn]] void RaiseLocalized(const EStreamError& Error, TSplitLanguage Language);
// A file that ends before the bytes that its size promised.
[[noreturn]] void RaiseShortRead(const std::string& FileName, TSplitLanguage Language);
[[noreturn]] void RaiseDamaged(const std::string& PartName, const char* Reason,
                               TSplitLanguage Language);
[[noreturn]] void RaiseSourceChanged(const std::string& Source, TSplitLanguage Language);

// Runs Operation with the stream layer's errors in Language.
template <class TOperation>
auto Localized(TSplitLanguage Language, const TOperation& Operation) -> decltype(Operation()) {
    try {
        return Operation();
    } catch (const EStreamError& error) {
        RaiseLocalized(error, Language);
    }
}

}  // namespace quarzel
