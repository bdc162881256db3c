#pragma once

namespace quarzel {

// Screen readers meet the main window as a window (a frame), not as a filler inside one.
void InstallFormAccessible();

}  // namespace quarzel
