#include "platform/riff/riff_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace tbx::platform {
namespace {

constexpr uint64_t kBufferSize = 8 * 1024;
constexpr uint64_t kLargestRead = uint64_t{1} << 30; // below the kernel's cap for one read

uint32_t le32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

} // namespace

RiffFile::~RiffFile() { close(); }

bool RiffFile::open(const char* path) {
    close();
    if (path == nullptr) return false;
    // O_NONBLOCK: opening a FIFO must not hang the caller; regular files ignore it.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    // Devices and pipes have no end a chunk search could stop at.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    buffer_.reset(new (std::nothrow) unsigned char[kBufferSize]);
    if (!buffer_) {
        ::close(fd);
        return false;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    handle_ = fd;
    fileSize_ = static_cast<uint64_t>(info.st_size);
    // From the descriptor the bytes are read through, so the identity is that of those bytes.
    identity_ = FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                             fileSize_,
                             static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                                 static_cast<int64_t>(info.st_mtim.tv_nsec)};
    position_ = 0;
    bufferStart_ = 0;
    bufferLength_ = 0;
    return true;
}

void RiffFile::close() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    handle_ = -1;
    buffer_.reset();
    bufferLength_ = 0;
}

bool RiffFile::descendRiff(RiffChunk& found, uint32_t formType, const RiffChunk* parent) {
    return search(found, riffCode("RIFF"), &formType, parent ? parent->end : fileSize_);
}

bool RiffFile::descend(RiffChunk& found, uint32_t id, const RiffChunk& parent) {
    return search(found, id, nullptr, parent.end);
}

bool RiffFile::search(RiffChunk& found, uint32_t id, const uint32_t* formType, uint64_t parentEnd) {
    if (handle_ < 0) return false;
    const uint64_t start = position_;
    // The form type follows the size field, so a search for one needs four bytes more.
    const uint64_t headerBytes = formType ? 12 : 8;
    // Every step moves on by at least a header, so the walk ends at the parent's end.
    for (uint64_t at = start; at + 8 <= parentEnd;) {
        unsigned char header[12];
        position_ = at;
        // A header cut short by the end of the file ends the search just as a read error does.
        if (readAt(header, headerBytes) != static_cast<int64_t>(headerBytes)) break;
        const uint32_t chunkId = le32(header);
        const uint32_t size = le32(header + 4);
        if (chunkId == id && (formType == nullptr || le32(header + 8) == *formType)) {
            found.id = chunkId;
            found.size = size;
            found.formType = formType ? *formType : 0;
            found.dataStart = at + headerBytes;
            // The stated size counts from after the first 8 bytes: a RIFF chunk at 0 of size 36
            // has its data at 12 and its end at 44.
            found.end = at + 8 + size;
            position_ = found.dataStart;
            return true;
        }
        // Odd-sized data is followed by a pad byte: from 12, a chunk of size 5 leads to 26. The
        // sum is 64-bit, so a size near 4 GiB cannot wrap it.
        at += 8 + uint64_t{size} + (size & 1u);
    }
    position_ = start;
    return false;
}

int64_t RiffFile::read(const RiffChunk& chunk, void* destination, uint64_t bytes) {
    if (handle_ < 0) return -1;
    if (position_ >= chunk.end) return 0;
    return readAt(destination, std::min(bytes, chunk.end - position_));
}

uint64_t RiffFile::bytesLeft(const RiffChunk& chunk) const {
    if (handle_ < 0) return 0;
    // A header may state more than the file holds: with the chunk's end at 1000, a file of 600 and
    // the position at 100, 500 are left.
    const uint64_t end = std::min(chunk.end, fileSize_);
    return end > position_ ? end - position_ : 0;
}

bool RiffFile::ascend(const RiffChunk& chunk) {
    if (handle_ < 0) return false;
    // Reckoned from the chunk, so it does not matter how much of its data was read.
    position_ = chunk.end + (chunk.size & 1u);
    return true;
}

int64_t RiffFile::readAt(void* destination, uint64_t bytes) {
    auto* out = static_cast<unsigned char*>(destination);
    uint64_t done = 0;
    while (done < bytes) {
        // The first test keeps the unsigned subtraction from wrapping when the position lies
        // before the buffer.
        if (position_ >= bufferStart_ && position_ - bufferStart_ < bufferLength_) {
            const uint64_t offset = position_ - bufferStart_;
            const uint64_t n = std::min(bufferLength_ - offset, bytes - done);
            std::memcpy(out + done, buffer_.get() + offset, n);
            position_ += n;
            done += n;
            continue;
        }
        // Sample data goes straight into the caller's block, without a copy through the buffer.
        const bool direct = bytes - done >= kBufferSize;
        unsigned char* target = direct ? out + done : buffer_.get();
        const uint64_t wanted = direct ? std::min(bytes - done, kLargestRead) : kBufferSize;
        const ssize_t got = ::pread(static_cast<int>(handle_), target, static_cast<size_t>(wanted),
                                    static_cast<off_t>(position_));
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        if (direct) {
            position_ += static_cast<uint64_t>(got);
            done += static_cast<uint64_t>(got);
        } else {
            // Filling the buffer moves no position; the next pass copies from it.
            bufferStart_ = position_;
            bufferLength_ = static_cast<uint64_t>(got);
        }
    }
    return static_cast<int64_t>(done);
}

} // namespace tbx::platform
