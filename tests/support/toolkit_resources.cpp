// Linked into the tests that use the toolkit without the editor: they draw with the
// plug-in's own bitmaps and font, installed as the editor installs them.
#include "resources/editor_resources.h"

namespace {

[[maybe_unused]] const bool resourcesInstalled = (tbx::installEditorResources(), true);

} // namespace
