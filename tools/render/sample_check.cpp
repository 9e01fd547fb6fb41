#include "tools/render/sample_check.h"

#include "samples/sample_dictionary.h"
#include "samples/sample_slot.h"
#include "samples/wav_load_error.h"
#include "tools/files/file_kind.h"
#include "tools/render/registry_problem.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace tbx::render {
namespace {

// "an AIFF", "a FLAC", ... as libsndfile finds the file to be; empty when it knows it not.
std::string soundFileKind(const std::filesystem::path& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return {};
    sf_close(file);
    switch (info.format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX: return "WAV";
    case SF_FORMAT_AIFF: return "an AIFF";
    case SF_FORMAT_FLAC: return "a FLAC";
    case SF_FORMAT_OGG: return "an Ogg";
    case SF_FORMAT_CAF: return "a CAF";
    case SF_FORMAT_AU: return "an AU";
    case SF_FORMAT_W64: return "a Wave64";
    case SF_FORMAT_RF64: return "an RF64";
    default: return "a non-WAV sound";
    }
}

// The sample rate in the file's header, as libsndfile reads it; 0 when it cannot.
int sampleRateOf(const std::filesystem::path& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return 0;
    sf_close(file);
    return info.samplerate;
}

// The reader's failure put to the user: its own words, and what they mean here.
std::string readerProblem(int32_t failure, const std::filesystem::path& path) {
    if (failure == kWavOpenFailed) {
        const std::string why = files::openProblem(path.string());
        return "cannot be opened" + (why.empty() ? "" : ": " + why);
    }
    const std::string refused = "the plug-in's reader refuses it: " + wavLoadErrorWords(failure);
    // What the file is, where it is no WAV file at all, says more than the reader can.
    const std::string kind = soundFileKind(path);
    if (!kind.empty() && kind != "WAV")
        return refused + " (it is " + kind + " file; the plug-in plays WAV files)";
    if (failure == kWavCorrupt) return refused + " (a chunk is cut short or missing, or no sound)";
    if (failure == kWavWrongFormat)
        return refused + " (it plays 8- and 16-bit PCM, mono or stereo)";
    return refused;
}

} // namespace

SampleFileCheck checkSampleFile(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        SampleFileCheck unreachable{files::unreachableProblem(path.string(), error)};
        struct stat link {};
        unreachable.missing = error == ENOENT && ::lstat(path.c_str(), &link) != 0;
        if (unreachable.missing) unreachable.problem = "no such file";
        return unreachable;
    }
    if (S_ISDIR(info.st_mode)) return {"is a folder, not a sample file"};
    // Opening a pipe or a device would wait for its writer, or read without end.
    const std::string notRegular = files::notRegularProblem(info);
    if (!notRegular.empty()) return {notRegular};

    SampleSlot slot; // freed again when the check is done
    const int32_t failure = slot.readWav(path.c_str());
    if (failure != kWavLoaded) return {readerProblem(failure, path)};
    SampleFileCheck check;
    check.channels = slot.channelCount;
    check.frames = slot.channelCount != 0 ? slot.sampleCount / slot.channelCount : 0;
    check.sampleRate = sampleRateOf(path);
    return check;
}

std::string registeredSamplePath(int32_t sampleId, std::string* problem) {
    DictionaryText found = findEntry(EntryKind::kSamplePath, sampleId);
    if (found.text.empty()) {
        if (found.failure == DictionaryFailure::kKeyNotOpened ||
            found.failure == DictionaryFailure::kLockedOut)
            *problem = "sample id " + std::to_string(sampleId) +
                       " cannot be looked up: the sample path registry " +
                       registryProblem(found.failure);
        else
            *problem = "sample id " + std::to_string(sampleId) +
                       " is not in this machine's sample path registry";
    }
    return std::move(found.text);
}

std::string rateWarning(const std::string& where, int sampleRate, int renderRate) {
    if (sampleRate <= 0 || sampleRate == renderRate) return {};
    char text[256];
    std::snprintf(text, sizeof text,
                  ": recorded at %d Hz, played at the render's %d Hz, so at %.3g times its speed "
                  "and pitch (the plug-in plays a sample's values at the host's rate)",
                  sampleRate, renderRate, static_cast<double>(renderRate) / sampleRate);
    return where + text;
}

} // namespace tbx::render
