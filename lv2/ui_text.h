// The manifest's statements of the editor's UI: what it is, the binary it lives in, the
// features it needs and the interfaces it gives.
#pragma once

#include <string>

namespace tbx {

// Turtle statements for the end of the manifest, whose prefixes (lv2:) they use.
std::string lv2UiManifestText();

} // namespace tbx
