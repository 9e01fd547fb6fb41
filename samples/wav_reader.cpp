// SampleSlot::readWav and loadWav: one WAV file into one channel slot.
#include "platform/dialogs/message_box.h"
#include "platform/memory/sample_memory.h"
#include "platform/riff/riff_file.h"
#include "samples/pcm_conversion.h"
#include "samples/sample_slot.h"
#include "samples/shared_sample_blocks.h"
#include "samples/wav_load_error.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <memory>
#include <new>
#include <string>

namespace tbx {
namespace {

using platform::RiffChunk;
using platform::riffCode;
using platform::RiffFile;

constexpr uint64_t kFormatRecordBytes = 128;
constexpr uint16_t kFormatTagPcm = 1;
constexpr uint64_t kMostValuesPlayable = std::numeric_limits<int32_t>::max();
// 8-bit values are read and widened a piece at a time, a piece small enough for the caches.
constexpr uint64_t k8BitPieceBytes = 64 * 1024;
// From here on a block is far larger than the caches; its stores need not pass through them.
constexpr uint64_t kStreamingFrom = uint64_t{8} << 20;
// The OS copies from a file fastest into memory at the same offset within a page as the
// file position (see allocateSampleBlock); a wrong guess of the page size only costs speed.
constexpr uint64_t kPageGuess = 4096;

uint16_t le16(const unsigned char* bytes) {
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

// Every failing step closes the file before it raises.
[[noreturn]] void fail(RiffFile& file, int32_t code) {
    file.close();
    throw WAVLoadError{code};
}

// Fills values from the data chunk; 0 when all are read, otherwise the failure's code.
int32_t read16BitValues(RiffFile& file, const RiffChunk& data, int16_t* values, uint64_t count) {
    const uint64_t bytes = count * 2;
    const platform::SampleBlockPrefault prefault(values, std::min(bytes, file.bytesLeft(data)));
    if (file.read(data, values, bytes) != static_cast<int64_t>(bytes)) return kWavCorrupt;
    if constexpr (std::endian::native == std::endian::big) {
        for (uint64_t i = 0; i < count; ++i) {
            const auto v = static_cast<uint16_t>(values[i]);
            values[i] = static_cast<int16_t>(static_cast<uint16_t>(v << 8 | v >> 8));
        }
    }
    return 0;
}

int32_t read8BitValues(RiffFile& file, const RiffChunk& data, int16_t* values, uint64_t count) {
    const uint64_t pieceBytes = std::min(count, k8BitPieceBytes);
    const std::unique_ptr<uint8_t[]> room(new (std::nothrow) uint8_t[pieceBytes + kPageGuess]);
    if (!room) return kWavMemoryFull;
    const uint64_t phase = (data.dataStart - reinterpret_cast<uintptr_t>(room.get())) % kPageGuess;
    uint8_t* const piece = room.get() + phase;
    const platform::SampleBlockPrefault prefault(values, std::min(count, file.bytesLeft(data)) * 2);
    const StoreMode mode = count * 2 >= kStreamingFrom ? StoreMode::streaming : StoreMode::cached;
    for (uint64_t done = 0; done < count;) {
        const uint64_t n = std::min(pieceBytes, count - done);
        if (file.read(data, piece, n) != static_cast<int64_t>(n)) return kWavCorrupt;
        widen8BitValues(piece, values + done, n, mode);
        done += n;
    }
    return 0;
}

// The slot plays the shared block and holds a reference to it.
void takeUp(SampleSlot& slot, const SharedSampleBlock& block) {
    slot.sampleData = block.values;
    slot.sampleCount = block.sampleCount;
    slot.channelCount = block.channelCount;
    slot.sharedBlock = &block;
    slot.sampleDataOwned = true;
}

void showLoadError(int32_t code, const char* path) {
    try {
        const platform::ErrorMessage message = wavLoadErrorMessage(code, path);
        platform::showErrorMessage(message.caption.c_str(), message.text.c_str());
    } catch (...) {
        // Nothing leaves the reader, not even a failure to report a failure.
    }
}

} // namespace

const char* wavLoadErrorText(int32_t code) {
    switch (code) {
    case kWavOpenFailed: return "Could not open file:\n";
    case kWavCorrupt: return "File seems corrupt:\n";
    case kWavWrongFormat: return "Wrong file format:\n";
    case kWavMemoryFull: return "Sample memory full:\n";
    default: return "Error while loading file:\n";
    }
}

platform::ErrorMessage wavLoadErrorMessage(int32_t code, const char* path) {
    return {kWavLoadErrorCaption,
            std::string(wavLoadErrorText(code)) + (path != nullptr ? path : "")};
}

std::string wavLoadErrorWords(int32_t code) {
    std::string words = wavLoadErrorText(code);
    while (!words.empty() && (words.back() == '\n' || words.back() == ':'))
        words.pop_back();
    return words;
}

bool SampleSlot::loadWav(const char* path) {
    const int32_t failure = readWav(path);
    if (failure == kWavLoaded) return true;
    showLoadError(failure, path);
    return false;
}

int32_t SampleSlot::readWav(const char* path) {
    // No note starts on the slot, and no audio call still reads it, while its data changes.
    retireSampleData();
    try {
        RiffFile file;
        if (!file.open(path)) fail(file, kWavOpenFailed);

        // The same file, unchanged, is already held by a slot: its block is taken up, the file
        // left unread. The identity comes from the file as opened, so it names these bytes.
        if (const SharedSampleBlock* held = acquireSharedBlock(file.identity())) {
            file.close();
            letGoOfBlock();
            takeUp(*this, *held);
            loaded.store(true, std::memory_order_release);
            return kWavLoaded;
        }

        RiffChunk riff;
        RiffChunk format;
        if (!file.descendRiff(riff, riffCode("WAVE"))) fail(file, kWavCorrupt);
        if (!file.descend(format, riffCode("fmt "), riff)) fail(file, kWavCorrupt);
        // A longer chunk has its first 128 bytes read and the rest skipped; a shorter one
        // leaves the record's later fields 0.
        unsigned char record[kFormatRecordBytes] = {};
        const uint64_t recordBytes = std::min<uint64_t>(format.size, kFormatRecordBytes);
        if (file.read(format, record, recordBytes) != static_cast<int64_t>(recordBytes))
            fail(file, kWavCorrupt);
        const uint16_t formatTag = le16(record);
        const uint16_t channels = le16(record + 2);
        const uint16_t bits = le16(record + 14);
        if ((channels != 1 && channels != 2) || formatTag != kFormatTagPcm)
            fail(file, kWavWrongFormat);
        if (bits != 16 && bits != 8) fail(file, kWavWrongFormat);

        RiffChunk data;
        if (!file.ascend(format) || !file.descend(data, riffCode("data"), riff))
            fail(file, kWavCorrupt);
        // The last byte of an odd-sized 16-bit chunk fills no value; it is left unread.
        const uint64_t count = data.size / (bits / 8u);
        // No complete value: empty, as a chunk of size 0 is.
        if (count == 0) fail(file, kWavCorrupt);

        letGoOfBlock();
        channelCount = channels;
        sampleCount = static_cast<uint32_t>(count);
        // 16-bit values are read straight into the block, 8-bit ones widened into it. Voices
        // count their place in a sample with a signed 32-bit position, so an 8-bit file of
        // more values than that reaches cannot be played and is refused like a block that
        // cannot be had.
        if (count > kMostValuesPlayable)
            sampleData = nullptr;
        else if (bits == 16)
            sampleData = platform::allocateSampleBlock(count * 2, data.dataStart);
        else
            sampleData = platform::allocateSampleBlock(count * 2);
        if (sampleData == nullptr) fail(file, kWavMemoryFull);
        sampleDataOwned = true;

        const int32_t failed = bits == 16 ? read16BitValues(file, data, sampleData, count)
                                          : read8BitValues(file, data, sampleData, count);
        if (failed != 0) {
            file.close();
            platform::releaseSampleBlock(sampleData);
            sampleData = nullptr;
            sampleDataOwned = false;
            throw WAVLoadError{failed};
        }
        file.ascend(data);
        const platform::FileIdentity identity = file.identity();
        file.close();
        // Until here the block was the slot's alone; a failure above leaves no entry behind.
        const SharedSampleBlock* shared =
            publishSharedBlock(SharedSampleBlock{identity, sampleData, sampleCount, channelCount});
        sampleDataOwned = false;
        if (shared == nullptr) {
            sampleData = nullptr;
            throw WAVLoadError{kWavMemoryFull};
        }
        takeUp(*this, *shared);
        // Ordered after every store above: a note that sees loaded sees complete data.
        loaded.store(true, std::memory_order_release);
        return kWavLoaded;
    } catch (const WAVLoadError& error) {
        return error.code;
    } catch (...) {
        return kWavOtherFailure;
    }
}

} // namespace tbx
