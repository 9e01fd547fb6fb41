// Debian builds no kit library for Windows: chosen WAV files load as they are.
#include "instrument/sound_preparer_choice.h"

namespace tbx {

std::unique_ptr<SoundPreparer> systemSoundPreparer() { return nullptr; }

} // namespace tbx
