// What tells one file's content from another's on this machine, read from a file as it is
// open: the same identity means the same file, unchanged since it was last read.
#pragma once

#include <compare>
#include <cstdint>

namespace tbx::platform {

struct FileIdentity {
    uint64_t volume = 0;  // the device (POSIX), the volume's serial number (Windows)
    uint64_t file = 0;    // the inode, the file index
    uint64_t size = 0;    // bytes
    int64_t modified = 0; // last write, in the OS's finest unit (ns; 100 ns on Windows)

    friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

} // namespace tbx::platform
