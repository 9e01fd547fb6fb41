// A registry of the test's own while the object lives. On Linux the per-user data folder,
// and with it the plug-in's registry, is pointed somewhere else, then back where it was. On
// Windows the registry is the machine's (the test prefix's): the plug-in's key is removed
// when the object is made and when it goes, so each test starts from no key.
#pragma once

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#include <optional>
#endif

namespace tbx::testing {

#ifdef _WIN32
class DataHome {
  public:
    explicit DataHome(const std::string&) { removeKey(); }
    ~DataHome() { removeKey(); }
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;

  private:
    static void removeKey() {
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Korvane\\Tamborix");
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Korvane\\Tamborix");
    }
};
#else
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
#endif

} // namespace tbx::testing
