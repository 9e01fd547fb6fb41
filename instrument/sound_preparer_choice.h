// The preparer the plug-in's loader converts chosen files and reads kits with: the kit
// library where it is built (Linux), none elsewhere, where files load as they are.
#pragma once

#include "programs/sound_preparer.h"

#include <memory>

namespace tbx {

// control; null when this build has no kit library
std::unique_ptr<SoundPreparer> systemSoundPreparer();

} // namespace tbx
