// Whole files in and out, for the small inputs the tool reads at once.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tbx::files {

// The bytes of the regular file at path, at most limit of them; kind names what it is
// for the message ("a MIDI file"). InputError naming the file when it is no regular file
// (a pipe or a device is never opened for reading, so it cannot hold the tool), when it is
// larger than limit, when it cannot be read, or when there is no memory for it.
std::vector<uint8_t> readFileBytes(const std::string& path, std::size_t limit,
                                   const std::string& kind);

// Writes beside the target and renames over it, so a failure leaves no half file;
// InputError naming the file when it cannot be written.
void writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

// A file written in full beside its name at once, and given the name only by commit, so
// that a run whose later steps fail leaves nothing under the name.
class PendingFile {
  public:
    // InputError naming path when it cannot be written.
    PendingFile(const std::string& path, std::span<const uint8_t> bytes);
    // Removes the written file unless it was committed.
    ~PendingFile();

    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // InputError naming the file when the rename fails.
    void commit();
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::string target_;
    std::string partial_;
    bool committed_ = false;
};

// The file an output named path replaces: path itself, or the file a symbolic
// link at path leads to. InputError naming path when something other than a
// regular file stands there (a folder, a device such as /dev/null, a pipe, a loop of
// links), since renaming over it would replace it.
std::string outputTarget(const std::string& path);

// A name beside target for writing before the rename: "DIR/.NAME.partial-PID".
std::string partialNameFor(const std::string& target);

// "2.5 MB", "1.3 GB": sizes in the decimal units that file managers show.
std::string sizeText(uint64_t bytes);

} // namespace tbx::files
