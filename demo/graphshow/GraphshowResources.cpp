#include "GraphshowResources.h"

#include "platform/res/ResourceModule.h"

// Written by the resource compiler from graphshow.rc.
const wavemill::res::EmbeddedResources& graphshowEmbeddedResources();

namespace graphshow {

void RegisterResources()
{
    static const bool registered = [] {
        wavemill::res::registerModule(wavemill::res::ResourceModule::fromEmbedded(graphshowEmbeddedResources()));
        return true;
    }();
    (void)registered;
}

} // namespace graphshow
