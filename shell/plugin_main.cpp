#include "shell/plugin_main.h"

#include "shell/tamborix_synth.h"

#include <new>

namespace tbx {

AEffect* pluginMain(audioMasterCallback host) {
    if (host == nullptr || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    auto* synth = new (std::nothrow) TamborixSynth(host);
    if (synth == nullptr) return nullptr;
    if (constructionHasFailed()) {
        delete synth;
        return nullptr;
    }
    return synth->getAeffect();
}

} // namespace tbx
