#include "tools/samples/sample_status.h"

#include "samples/sample_slot.h"
#include "samples/wav_load_error.h"
#include "tools/files/file_kind.h"
#include "tools/samples/dictionary.h"

#include <filesystem>

namespace tbx::sampletool {
namespace {

SampleStatus refused(std::string reason) { return {SampleState::kRefused, std::move(reason)}; }

} // namespace

SampleStatus checkSample(const std::string& text) {
    namespace fs = std::filesystem;
    if (text.size() > kLongestDictionaryText)
        return refused("the path is longer than " + std::to_string(kLongestDictionaryText) +
                       " bytes, more than the plug-in reads back");
    // The plug-in opens the text up to its first zero byte.
    const std::string path = text.c_str();
    if (path.empty()) return {SampleState::kMissing, {}};
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return {SampleState::kMissing, {}};
    if (ec) return refused("cannot be reached: " + ec.message());
    if (status.type() == fs::file_type::directory) return refused("is a folder, not a sample file");
    // Opening a pipe or a device would wait for its writer, or read without end.
    if (status.type() != fs::file_type::regular) return refused("is not a regular file");

    SampleSlot slot; // frees what it read when the check is done
    const int32_t failure = slot.readWav(path.c_str());
    if (failure == kWavLoaded) return {};
    if (failure == kWavOpenFailed) {
        const std::string why = files::openProblem(path);
        return refused(wavLoadErrorWords(failure) + (why.empty() ? "" : " (" + why + ")"));
    }
    return refused(wavLoadErrorWords(failure));
}

const char* stateName(SampleState state) {
    switch (state) {
    case SampleState::kOk: return "ok";
    case SampleState::kMissing: return "missing";
    case SampleState::kRefused: return "refused";
    }
    return "";
}

} // namespace tbx::sampletool
