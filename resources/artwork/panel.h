// The editor's background (bitmap 128): the brushed front panel the controls sit on.
#pragma once

#include "resources/artwork/canvas.h"
#include "resources/artwork/text.h"

namespace tbx::artwork {

Canvas drawPanel(const Font& font);

} // namespace tbx::artwork
