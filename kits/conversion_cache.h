// Sound files converted for the plug-in, kept in a folder of the user's own so that the same
// source at the same rate is converted once: what the editor loads when its reader does not
// take a chosen file as it is, and the path its programs then store.
#pragma once

#include "kits/sample_conversion.h"

#include <string>

namespace tbx::kits {

// $XDG_DATA_HOME/tamborix/converted, else ~/.local/share/tamborix/converted; empty when
// neither XDG_DATA_HOME nor HOME is an absolute path.
std::string convertedFolder();

// The name a source converted to rate is kept under, "kick-0123456789abcdef-48000.wav": its
// own name for people, and a hash of what it is (key, else its absolute path, with its size
// and modification time) and the rate. Empty when the source cannot be looked at.
std::string convertedName(const std::string& source, const std::string& key, int rate);

struct CachedConversion {
    std::string path;      // the converted file; empty on a failure
    bool reused = false;   // it was there already: nothing was converted
    Conversion conversion; // what was done, or why it failed (attenuationDb kept when reused)
};

// control: source converted to rate into folder (made when missing), or the file an earlier
// conversion left there. Written beside its name and renamed into place, so no half-written
// file stands under a name; a failure leaves nothing.
CachedConversion convertIntoCache(const std::string& source, const std::string& key, int rate,
                                  const std::string& folder);

} // namespace tbx::kits
