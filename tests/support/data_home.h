// A registry of the test's own while the object lives. On Linux the per-user data folder,
// and with it the plug-in's registry, is pointed somewhere else, then back where it was. On
// Windows the registry is the machine's (the test prefix's): the plug-in's key is removed
// when the object is made and when it goes, so each test starts from no key.
#pragma once

#include <string>

#ifdef _WIN32
// Tests include this: keep windows.h from defining min, max and the rarely used rest.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <cstdlib>
#include <optional>
#endif

namespace tbx::testing {

#ifdef _WIN32
// The plug-in's key under HKEY_LOCAL_MACHINE.
inline constexpr char kProductSubkey[] = "Software\\Korvane\\Tamborix";

// The plug-in's key, with everything under it, gone from the registry.
inline void removeProductKey() { RegDeleteTreeA(HKEY_LOCAL_MACHINE, kProductSubkey); }

class DataHome {
  public:
    explicit DataHome(const std::string&) { removeProductKey(); }
    ~DataHome() { removeProductKey(); }
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;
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
