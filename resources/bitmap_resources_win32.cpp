// The editor's bitmaps on Windows: the library's own BITMAP resources, bound to their
// ids by the resource script the build writes from editor_bitmaps.h. Windows keeps
// them as packed DIBs (the file less its 14-byte header) in the loaded image, so they
// are read in place and never freed.
#include "platform/module/module_instance.h"
#include "resources/editor_resources.h"

#include <windows.h>

namespace tbx {

ResourceData editorBitmap(int32_t id) {
    // A resource id is a 16-bit number above 0.
    if (id <= 0 || id > 0xFFFF) return {};
    const auto module = static_cast<HMODULE>(platform::moduleInstance());
    const HRSRC found =
        FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2)); // RT_BITMAP
    if (found == nullptr) return {};
    const HGLOBAL loaded = LoadResource(module, found);
    if (loaded == nullptr) return {};
    const void* bytes = LockResource(loaded);
    const DWORD size = SizeofResource(module, found);
    if (bytes == nullptr || size == 0) return {};
    return {static_cast<const unsigned char*>(bytes), size};
}

} // namespace tbx
