#pragma once

namespace quarzel {

// Registers the images built into the program. A static library's resources are not linked
// in unless something refers to them; every user of an image calls this first.
void InitResources();

}  // namespace quarzel
