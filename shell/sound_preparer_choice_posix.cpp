/*
 * Gives the caller its own KitSoundPreparer, behind the SoundPreparer interface.
 */
#include "kits/sound_preparation.h"
#include "shell/sound_preparer_choice.h"

namespace tbx {

std::unique_ptr<SoundPreparer> systemSoundPreparer() {
    return std::make_unique<kits::KitSoundPreparer>();
}

} // namespace tbx
