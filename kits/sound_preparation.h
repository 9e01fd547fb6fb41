// The kit library as the sample loader's preparer: chosen sound files the plug-in's reader
// does not take, or not at the host's rate, converted once into the user's folder of
// converted files; kit files and Hydrogen kits read into channels as tbx-kit import makes them.
#pragma once

#include "programs/sound_preparer.h"

#include <string>

namespace tbx::kits {

class KitSoundPreparer final : public SoundPreparer {
  public:
    // folder: where converted files go; empty: convertedFolder(), looked up at each file
    explicit KitSoundPreparer(std::string folder = {}) : folder_(std::move(folder)) {}

    PreparedSound prepare(const std::string& source, const std::string& sourceKey,
                          int32_t rate) override;
    PlannedKit readKit(const std::string& path) override;
    std::vector<std::string> soundExtensions() const override;

  private:
    std::string folder_;
};

// What a file is, for the third line of a message about it: "24-bit FLAC, 96000 Hz", "not an
// audio file", "not there".
std::string soundDescription(const std::string& path);

} // namespace tbx::kits
