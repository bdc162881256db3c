#include "engine/split/THeldParts.h"

namespace quarzel {

void THeldParts::Release() {
    // Whatever a failing close leaves is closed on the way out all the same.
    const std::vector<std::unique_ptr<TFileStream>> held = std::move(FParts);
    FParts.clear();
    for (const auto& part : held) {
        part->Close();
    }
}

}  // namespace quarzel
