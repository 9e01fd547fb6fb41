// RIFF files through the multimedia file I/O: mmio buffers the reads and reads each chunk
// header. The file is opened with CreateFileA and handed to mmio's own DOS procedure as a
// handle: by name, mmio would take a '+' for a compound file's element and refuse paths
// longer than 127 bytes, while samples live at paths of up to 319.
//
// The walk over the chunks stays ours, one mmioDescend per chunk: MMIO_FINDCHUNK and
// MMIO_FINDRIFF step on in 32-bit offsets, where a chunk claiming nearly 4 GiB wraps to an
// earlier header and the search never ends. The position is ours as well, and mmio is put
// there before each read, so a failed descent leaves it where it was.
#include "platform/riff/riff_file.h"

#include <windows.h>

#include <mmsystem.h>

#include <algorithm>
#include <climits>

namespace tbx::platform {
namespace {

// mmio's offsets are LONGs.
constexpr uint64_t kLargestFile = LONG_MAX;

HMMIO mmioOf(intptr_t handle) { return reinterpret_cast<HMMIO>(handle); }

bool seekTo(HMMIO file, uint64_t position) {
    return position <= kLargestFile &&
           mmioSeek(file, static_cast<LONG>(position), SEEK_SET) == static_cast<LONG>(position);
}

uint64_t wordsOf(DWORD high, DWORD low) { return uint64_t{high} << 32 | low; }

// The file at path when it is a regular one that mmio can address, with its size and identity.
HANDLE openRegularFile(const char* path, uint64_t& size, FileIdentity& identity) {
    // A folder cannot be opened without FILE_FLAG_BACKUP_SEMANTICS, so it fails here.
    HANDLE file =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    LARGE_INTEGER bytes{};
    BY_HANDLE_FILE_INFORMATION information{};
    // Devices and pipes have no end a chunk search could stop at.
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        !GetFileSizeEx(file, &bytes) || bytes.QuadPart < 0 ||
        static_cast<uint64_t>(bytes.QuadPart) > kLargestFile) {
        CloseHandle(file);
        return nullptr;
    }
    size = static_cast<uint64_t>(bytes.QuadPart);
    // From the handle the bytes are read through, so the identity is that of those bytes.
    identity =
        FileIdentity{information.dwVolumeSerialNumber,
                     wordsOf(information.nFileIndexHigh, information.nFileIndexLow), size,
                     static_cast<int64_t>(wordsOf(information.ftLastWriteTime.dwHighDateTime,
                                                  information.ftLastWriteTime.dwLowDateTime))};
    return file;
}

} // namespace

RiffFile::~RiffFile() { close(); }

bool RiffFile::open(const char* path) {
    close();
    if (path == nullptr || path[0] == '\0') return false;
    uint64_t size = 0;
    FileIdentity identity;
    HANDLE file = openRegularFile(path, size, identity);
    if (file == nullptr) return false;
    MMIOINFO information{};
    information.fccIOProc = FOURCC_DOS;
    // Kernel handles carry 32 significant bits, which is what mmio keeps of them.
    information.adwInfo[0] = static_cast<DWORD>(reinterpret_cast<uintptr_t>(file));
    HMMIO opened = mmioOpenA(nullptr, &information, MMIO_READ | MMIO_ALLOCBUF);
    if (opened == nullptr) {
        CloseHandle(file);
        return false;
    }
    handle_ = reinterpret_cast<intptr_t>(opened);
    fileSize_ = size;
    identity_ = identity;
    position_ = 0;
    return true;
}

void RiffFile::close() {
    // Closes the file handle along with mmio's.
    if (handle_ != -1) mmioClose(mmioOf(handle_), 0);
    handle_ = -1;
}

bool RiffFile::descendRiff(RiffChunk& found, uint32_t formType, const RiffChunk* parent) {
    return search(found, riffCode("RIFF"), &formType, parent ? parent->end : fileSize_);
}

bool RiffFile::descend(RiffChunk& found, uint32_t id, const RiffChunk& parent) {
    return search(found, id, nullptr, parent.end);
}

bool RiffFile::search(RiffChunk& found, uint32_t id, const uint32_t* formType, uint64_t parentEnd) {
    if (handle_ == -1) return false;
    HMMIO file = mmioOf(handle_);
    const uint64_t headerBytes = formType ? 12 : 8;
    // Every step moves on by at least a header, so the walk ends at the parent's end.
    for (uint64_t at = position_; at + 8 <= parentEnd && at + headerBytes <= fileSize_;) {
        MMCKINFO header{};
        if (!seekTo(file, at) || mmioDescend(file, &header, nullptr, 0) != MMSYSERR_NOERROR) break;
        if (header.ckid == id && (formType == nullptr || header.fccType == *formType)) {
            found.id = header.ckid;
            found.size = header.cksize;
            found.formType = formType ? *formType : 0;
            found.dataStart = at + headerBytes;
            found.end = at + 8 + header.cksize;
            position_ = found.dataStart;
            return true;
        }
        at += 8 + uint64_t{header.cksize} + (header.cksize & 1u);
    }
    return false;
}

int64_t RiffFile::read(const RiffChunk& chunk, void* destination, uint64_t bytes) {
    if (handle_ == -1) return -1;
    if (position_ >= chunk.end) return 0;
    // Nothing lies past the file's end; what mmio cannot address is not there either.
    const uint64_t wanted = std::min(bytes, chunk.end - position_);
    if (position_ >= fileSize_ || wanted == 0) return 0;
    HMMIO file = mmioOf(handle_);
    if (!seekTo(file, position_)) return -1;
    auto* out = static_cast<char*>(destination);
    uint64_t done = 0;
    while (done < wanted) {
        const LONG step = static_cast<LONG>(std::min<uint64_t>(wanted - done, LONG_MAX));
        const LONG got = mmioRead(file, out + done, step);
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<uint64_t>(got);
    }
    position_ += done;
    return static_cast<int64_t>(done);
}

uint64_t RiffFile::bytesLeft(const RiffChunk& chunk) const {
    if (handle_ == -1) return 0;
    const uint64_t end = std::min(chunk.end, fileSize_);
    return end > position_ ? end - position_ : 0;
}

bool RiffFile::ascend(const RiffChunk& chunk) {
    if (handle_ == -1) return false;
    MMCKINFO info{};
    info.ckid = chunk.id;
    info.cksize = chunk.size;
    info.dwDataOffset = static_cast<DWORD>(chunk.end - chunk.size);
    // mmio only seeks for a file opened for reading; the position is ours whatever it says,
    // and the next read puts mmio there again.
    if (chunk.end <= kLargestFile) mmioAscend(mmioOf(handle_), &info, 0);
    position_ = chunk.end + (chunk.size & 1u);
    return true;
}

} // namespace tbx::platform
