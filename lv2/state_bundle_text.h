// What the plug-in's ttl says of its state: that it gives the state interface.
#pragma once

#include <string>

namespace tbx {

inline std::string lv2StateText() {
    return "    lv2:extensionData <http://lv2plug.in/ns/ext/state#interface> ;\n";
}

} // namespace tbx
