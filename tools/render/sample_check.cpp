#include "tools/render/sample_check.h"

#include "samples/sample_dictionary.h"
#include "samples/sample_slot.h"
#include "samples/wav_load_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace tbx::render {
namespace {

// The reader's failure put to the user: its own words, and what they mean here.
std::string readerProblem(int32_t failure, const std::filesystem::path& path) {
    if (failure == kWavOpenFailed) {
        errno = 0;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file != nullptr) std::fclose(file);
        return "cannot be opened" + (errno != 0 ? ": " + std::string(std::strerror(errno)) : "");
    }
    // The reader's own words without the line break and colon that lead to the path.
    std::string words = wavLoadErrorText(failure);
    while (!words.empty() && (words.back() == '\n' || words.back() == ':'))
        words.pop_back();
    const std::string refused = "the plug-in's reader refuses it: " + words;
    if (failure == kWavCorrupt) return refused + " (a chunk is cut short or missing, or no sound)";
    if (failure == kWavWrongFormat)
        return refused + " (it plays 8- and 16-bit PCM, mono or stereo)";
    return refused;
}

// Why the dictionary gave no path, as the plug-in's message tells it.
const char* lookupProblem(DictionaryFailure failure) {
    switch (failure) {
    case DictionaryFailure::kKeyNotOpened: return "the registry cannot be opened";
    default: return "";
    }
}

} // namespace

SampleFileCheck checkSampleFile(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return {"no such file"};
    if (status.type() == fs::file_type::directory) return {"is a folder, not a sample file"};
    // Opening a pipe or a device would wait for its writer, or read without end.
    if (status.type() != fs::file_type::regular) return {"is not a regular file"};

    SampleSlot slot; // freed again when the check is done
    const int32_t failure = slot.readWav(path.c_str());
    if (failure != kWavLoaded) return {readerProblem(failure, path)};
    SampleFileCheck check;
    check.channels = slot.channelCount;
    check.frames = slot.channelCount != 0 ? slot.sampleCount / slot.channelCount : 0;
    return check;
}

std::string registeredSamplePath(int32_t sampleId, std::string* problem) {
    DictionaryText found = findEntry(EntryKind::kSamplePath, sampleId);
    if (found.text.empty()) {
        *problem = "sample id " + std::to_string(sampleId) +
                   " is not in this machine's sample path registry";
        const std::string why = lookupProblem(found.failure);
        if (!why.empty()) *problem += " (" + why + ")";
    }
    return std::move(found.text);
}

} // namespace tbx::render
