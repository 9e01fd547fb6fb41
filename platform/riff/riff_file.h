// Reading RIFF files chunk by chunk: find a chunk inside its parent, read its data,
// step past it. Only reading; the WAV reader is its one user.
#pragma once

#include "platform/riff/file_identity.h"

#include <cstdint>
#include <memory>

namespace tbx::platform {

// A four-character code as its bytes stand in the file, read as a little-endian word.
constexpr uint32_t riffCode(const char (&code)[5]) {
    return static_cast<uint32_t>(static_cast<unsigned char>(code[0])) |
           static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(code[3])) << 24;
}

// A chunk found by a descent.
struct RiffChunk {
    uint32_t id = 0;
    uint32_t size = 0;      // data bytes as the header states; a RIFF chunk's form type counts in
    uint32_t formType = 0;  // RIFF chunks only
    uint64_t dataStart = 0; // file offset of the data, after the form type for a RIFF chunk
    uint64_t end = 0;       // file offset just past the data, before any pad byte
};

// One open file and a read position. All calls on control threads; one thread at a time.
class RiffFile {
  public:
    RiffFile() = default;
    // closes the file if it is still open
    ~RiffFile();

    RiffFile(const RiffFile&) = delete;
    RiffFile& operator=(const RiffFile&) = delete;

    // Opens a regular file for buffered reading, position 0. False when it cannot be opened.
    bool open(const char* path);

    // Searches from the current position for a "RIFF" chunk of the given form type, chunk by
    // chunk, inside parent (null: the whole file), and enters it: the position is then at its
    // first sub-chunk. False, position unchanged, when no such chunk follows within the parent.
    bool descendRiff(RiffChunk& found, uint32_t formType, const RiffChunk* parent = nullptr);
    // The same search for a chunk of the given id; the position is then at the start of its data.
    bool descend(RiffChunk& found, uint32_t id, const RiffChunk& parent);

    // Reads up to bytes from the current position, never past the chunk's end. Returns the number
    // of bytes read, fewer at the end of the chunk or of the file; -1 on a read error.
    int64_t read(const RiffChunk& chunk, void* destination, uint64_t bytes);
    // How many bytes the file really holds from the current position to the chunk's end.
    uint64_t bytesLeft(const RiffChunk& chunk) const;

    // Moves the position past the chunk's end and its pad byte. False when the file is not open.
    bool ascend(const RiffChunk& chunk);

    // Safe to call again; every later call but open fails.
    void close();

    // The open file's identity, as the OS told it when the file was opened.
    const FileIdentity& identity() const { return identity_; }

  private:
    bool search(RiffChunk& found, uint32_t id, const uint32_t* formType, uint64_t parentEnd);
    int64_t readAt(void* destination, uint64_t bytes);

    intptr_t handle_ = -1; // the OS's handle of the open file, -1 when closed
    uint64_t fileSize_ = 0;
    FileIdentity identity_;
    uint64_t position_ = 0;
    // Small reads (chunk headers, the format record) come from here; large ones go straight
    // into the caller's memory.
    std::unique_ptr<unsigned char[]> buffer_;
    uint64_t bufferStart_ = 0;
    uint64_t bufferLength_ = 0;
};

} // namespace tbx::platform
