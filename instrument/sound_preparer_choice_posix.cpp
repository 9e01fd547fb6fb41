#include "instrument/sound_preparer_choice.h"
#include "kits/sound_preparation.h"

#include <dlfcn.h>

namespace tbx {
namespace {

// The resampler brings in the OpenMP runtime, whose state is lost when a host unloads the
// plug-in: it stays loaded once the plug-in has been, as a system runtime library does.
[[maybe_unused]] void* const openMpKept =
    ::dlopen("libgomp.so.1", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE | RTLD_GLOBAL);

} // namespace

std::unique_ptr<SoundPreparer> systemSoundPreparer() {
    return std::make_unique<kits::KitSoundPreparer>();
}

} // namespace tbx
