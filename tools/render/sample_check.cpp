#include "tools/render/sample_check.h"

#include "platform/dialogs/message_box.h"
#include "samples/sample_registry.h"
#include "samples/sample_slot.h"
#include "samples/wav_load_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tbx::render {
namespace {

// The messages the registry and the reader show while it lives.
class MessageCapture {
  public:
    MessageCapture() { platform::setMessageSink(&MessageCapture::take, this); }
    ~MessageCapture() { platform::setMessageSink(nullptr, nullptr); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    // The first message's text; empty without one.
    std::string first() const { return texts_.empty() ? std::string() : texts_.front(); }

  private:
    static void take(void* context, const char*, const char* text) {
        static_cast<MessageCapture*>(context)->texts_.emplace_back(text != nullptr ? text : "");
    }
    std::vector<std::string> texts_;
};

// A message's first line without its closing colon: "File seems corrupt".
std::string firstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == ':') line.pop_back();
    return line;
}

// The reader's message put to the user: its own words, and what they mean here.
std::string readerProblem(const std::string& message, const std::filesystem::path& path) {
    const auto is = [&](int32_t code) { return message.rfind(wavLoadErrorText(code), 0) == 0; };
    if (is(kWavOpenFailed)) {
        errno = 0;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file != nullptr) std::fclose(file);
        return "cannot be opened" + (errno != 0 ? ": " + std::string(std::strerror(errno)) : "");
    }
    const std::string words = firstLine(message);
    if (words.empty()) return "the plug-in's reader refuses it";
    const std::string refused = "the plug-in's reader refuses it: " + words;
    if (is(kWavCorrupt)) return refused + " (a chunk is cut short or missing, or no sound)";
    if (is(kWavWrongFormat)) return refused + " (it plays 8- and 16-bit PCM, mono or stereo)";
    return refused;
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

    MessageCapture capture;
    SampleSlot slot; // freed again when the check is done
    if (!slot.loadWav(path.c_str())) return {readerProblem(capture.first(), path)};
    SampleFileCheck check;
    check.frames = slot.channelCount != 0 ? slot.sampleCount / slot.channelCount : 0;
    return check;
}

std::string registeredSamplePath(int32_t sampleId, std::string* problem) {
    MessageCapture capture;
    std::string path = lookupSamplePath(sampleId);
    if (path.empty()) {
        *problem = "sample id " + std::to_string(sampleId) +
                   " is not in this machine's sample path registry";
        const std::string message = firstLine(capture.first());
        if (!message.empty()) *problem += " (" + message + ")";
    }
    return path;
}

} // namespace tbx::render
