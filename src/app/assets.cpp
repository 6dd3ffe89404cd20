#include "assets.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must stand outside any namespace; the pictures live in a static library.
static void initAssetsResource()
{
    Q_INIT_RESOURCE(assets);
}

namespace kt540 {

void ensureAssetsLoaded()
{
    static const bool loaded = (initAssetsResource(), true);
    Q_UNUSED(loaded);
}

} // namespace kt540
