// How a chosen sound file or kit becomes what the plug-in's reader takes: the loader asks
// this of a library above it (the kit library, wired in by the shell where it is built), so
// that it reaches the converter only through this. Without one, files load as they are.
#pragma once

#include "engine/capacities.h"
#include "platform/dialogs/message_box.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tbx {

// A sound file ready for the reader, or why it cannot be.
struct PreparedSound {
    std::string path;               // the source itself, or its converted copy; empty on a failure
    bool converted = false;         // path is a copy made for the host's rate and the reader
    double makeUpGain = 1.0;        // how far the channel's volume makes up for a conversion that
                                    // turned the sound down to fit below full scale
    platform::ErrorMessage failure; // when path is empty: the reader's message, with a third
                                    // line saying what the file is
};

// One channel of a kit, as a kit names it.
struct PlannedKitChannel {
    int32_t channel = 0;   // 0..47
    std::string source;    // the sound file
    std::string sourceKey; // names a source that goes away with the kit (an archive's
                           // unpacked copy) by where it came from; empty for files that stay
    std::string label;     // at most 8 characters
    float volume = 1.0f;
    float pan = 0.5f;
    int32_t muteGroup = 0;
    int32_t output = 0;
    int32_t rootFwd = 36;
    int32_t rootRvs = 0;
};

struct PlannedKit {
    bool read = false;
    platform::ErrorMessage failure; // when not read
    std::string name;
    std::vector<PlannedKitChannel> channels;
    std::vector<std::string> leftOut; // one line each: what and why
    // What the channels' sources need while they are read (an unpacked archive), let go
    // with the plan.
    std::shared_ptr<void> keepAlive;
};

class SoundPreparer {
  public:
    // control, once no job uses it
    virtual ~SoundPreparer() = default;

    // loader thread: source made into a file the reader takes at rate (the host's), by
    // conversion when the reader does not take it as it is; a sourceKey makes a copy even
    // then. The same source at the same rate is converted once.
    virtual PreparedSound prepare(const std::string& source, const std::string& sourceKey,
                                  int32_t rate) = 0;
    // loader thread: a kit file or another program's kit, read into channels
    virtual PlannedKit readKit(const std::string& path) = 0;
    // any thread: the extensions of the sound files it converts, lower case, without a dot
    virtual std::vector<std::string> soundExtensions() const = 0;
};

} // namespace tbx
