#pragma once

namespace kt540 {

// Registers the program's pictures (":/assets/…"); safe to call more than once.
void ensureAssetsLoaded();

} // namespace kt540
