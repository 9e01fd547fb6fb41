// The plug-in's own resources, built into the library (on Windows the bitmaps as the
// module's resources): the editor's bitmaps, listed in editor_bitmaps.h, and the font
// of its texts. The editor installs them into the toolkit, which declares the source.
#pragma once

#include "platform/gui/resource_data.h"
#include "resources/editor_bitmaps.h"

#include <cstdint>

namespace tbx {

// any thread; the bitmap of one of the editor's ids, empty for any other id
ResourceData editorBitmap(int32_t id);
// any thread; the TrueType file of the editor's texts
ResourceData editorFont();

// any thread; both, as the toolkit takes them
inline void installEditorResources() { installResources({editorBitmap, editorFont}); }

} // namespace tbx
