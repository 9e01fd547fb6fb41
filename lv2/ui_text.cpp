#include "lv2/ui_text.h"

#include "lv2/plugin_uri.h"

namespace tbx {

std::string lv2UiManifestText() {
    const std::string ui = std::string("<") + kLv2UiUri + ">";
    return std::string("\n@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n\n") + "<" +
           kLv2PluginUri + ">\n    ui:ui " + ui + " .\n\n" + ui +
           "\n    a ui:X11UI ;\n"
           "    ui:binary <" +
           kLv2BinaryName +
           "> ;\n"
           // The UI works on the instance itself, which the host must hand it.
           "    lv2:requiredFeature ui:parent, <http://lv2plug.in/ns/ext/instance-access> ;\n"
           "    lv2:optionalFeature ui:resize, ui:touch, ui:noUserResize ;\n"
           "    lv2:extensionData ui:idleInterface .\n";
}

} // namespace tbx
