// The host's state:mapPath and state:freePath, found among the features a save or a restore is
// given, and the paths they map handed back as owned strings.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <string>

namespace tbx {

class StatePaths {
  public:
    // control; without mapPath paths are kept as they are
    explicit StatePaths(const LV2_Feature* const* features);

    // A sample's path as the state keeps it: abstract, where the host maps paths.
    std::string abstractPath(const std::string& absolute) const;
    // The path on this machine of one the state kept.
    std::string absolutePath(const std::string& abstract) const;

  private:
    std::string taken(char* mapped) const;

    const LV2_State_Map_Path* map_ = nullptr;
    const LV2_State_Free_Path* free_ = nullptr;
};

} // namespace tbx
