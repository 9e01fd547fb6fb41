// A folder of the benchmark's own under the system's temporary folder, removed with everything
// in it when the object goes, and the plug-in's registry kept inside it (its data folder points
// there), never the user's.
#pragma once

#include "tests/support/temporary_folder.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tbx::bench {

class ScratchRegistry {
  public:
    explicit ScratchRegistry(const std::string& prefix)
        : folder_(testing::makeTemporaryFolder(prefix)) {
        if (!folder_.empty()) ::setenv("XDG_DATA_HOME", (folder_ + "/data").c_str(), 1);
    }
    ~ScratchRegistry() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    ScratchRegistry(const ScratchRegistry&) = delete;
    ScratchRegistry& operator=(const ScratchRegistry&) = delete;

    // Empty when no folder could be made.
    const std::string& folder() const { return folder_; }

  private:
    std::string folder_;
};

} // namespace tbx::bench
