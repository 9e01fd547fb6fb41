// Points the per-user data folder, and with it the plug-in's registry, somewhere else
// while it lives, then back where it was.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace tbx::testing {

class DataHome {
  public:
    explicit DataHome(const std::string& folder) {
        if (const char* old = std::getenv("XDG_DATA_HOME")) saved_ = old;
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    ~DataHome() {
        if (saved_)
            ::setenv("XDG_DATA_HOME", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;

  private:
    std::optional<std::string> saved_;
};

} // namespace tbx::testing
