// A Hydrogen kit archive (.h2drumkit, a gzip-compressed tar, or any archive libarchive
// recognises) unpacked into a private temporary folder, refusing anything that could
// write outside it or fill the disk.
#pragma once

#include "kits/unpack_folder.h"

#include <cstdint>
#include <string>

namespace tbx::kits {

enum class KitArchiveFailure {
    none,
    unreadable,  // the file cannot be opened
    notArchive,  // libarchive recognises no archive in it
    damaged,     // cut short or corrupt, as libarchive says
    unsafeEntry, // an absolute path, a ".." step, a link, or neither file nor folder
    tooLarge,    // an entry, the whole or the count of entries past ArchiveLimits
    noKit,       // no drumkit.xml in it
    severalKits, // more than one drumkit.xml
    writeFailed, // the temporary folder cannot be made or written, or an entry is there twice
};

// Drum kits hold hundreds of files of a few seconds of sound each, a few hundred MB in all;
// these are far past any kit and still refuse an archive made to fill the disk.
struct ArchiveLimits {
    std::uint64_t entryBytes = std::uint64_t{1} << 30; // 1 GiB: over an hour of 24-bit stereo
    std::uint64_t totalBytes = std::uint64_t{4} << 30; // 4 GiB unpacked
    std::uint64_t entries = 100000;                    // files and folders
};

struct KitUnpacking {
    KitArchiveFailure failure = KitArchiveFailure::none;
    std::string message; // on failure, naming the archive, the entry and what is wrong
    // Holds what was unpacked and removes it, and only it, when this goes away; none on
    // failure, when nothing is left behind.
    UnpackFolder folder;
    std::string kitPath; // the folder in it that holds the drumkit.xml, for readHydrogenKit
};

// control: sizes are counted as the bytes are written, whatever the entries' headers claim.
KitUnpacking unpackKitArchive(const std::string& archive, const ArchiveLimits& limits = {});

} // namespace tbx::kits
