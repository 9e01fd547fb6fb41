#include "shell/plugin_main.h"

#include "shell/tamborix_synth.h"

#include <new>

namespace tbx {

AEffect* pluginMain(audioMasterCallback host) {
    if (host == nullptr || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    // No exception may cross into the host: a construction that runs out of memory on
    // the way (texts of the registry, say) is an instance that could not be made.
    TamborixSynth* synth = nullptr;
    try {
        synth = new (std::nothrow) TamborixSynth(host);
    } catch (...) {
        return nullptr;
    }
    if (synth == nullptr) return nullptr;
    if (constructionHasFailed()) {
        delete synth;
        return nullptr;
    }
    return synth->getAeffect();
}

} // namespace tbx
