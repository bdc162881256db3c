#pragma once

#include <cstdio>
#include <cstdlib>

namespace quarzel::fuzz {

// A broken invariant is a finding: libFuzzer saves the input when the program aborts.
inline void Require(bool Holds, const char* What) {
    if (!Holds) {
        std::fprintf(stderr, "invariant broken: %s\n", What);
        std::abort();
    }
}

}  // namespace quarzel::fuzz
