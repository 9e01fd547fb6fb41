// libFuzzer target: arbitrary bytes as a WAV file, read twice into one slot (the second read
// replaces the first), once silently and once with its message. Besides the sanitizers it
// checks what every read must leave behind.
#include "platform/dialogs/message_box.h"
#include "samples/sample_slot.h"
#include "samples/wav_load_error.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string inputPath;
int messages = 0;
std::string lastMessage;

void countMessage(void*, const char* caption, const char* text) {
    ++messages;
    lastMessage = text;
    if (std::strcmp(caption, "ERROR") != 0) __builtin_trap();
}

void check(bool condition) {
    if (!condition) __builtin_trap();
}

// What every read leaves in the slot, loaded or not.
void checkSlot(const tbx::SampleSlot& slot, bool loaded) {
    check(loaded == slot.loaded.load());
    if (!loaded) return;
    check(slot.sampleDataOwned && slot.sampleData != nullptr && slot.sampleCount > 0);
    check(slot.channelCount == 1 || slot.channelCount == 2);
    // Every value is read, so the sanitizer sees a block shorter than its count.
    uint32_t sum = 0;
    for (uint32_t i = 0; i < slot.sampleCount; ++i)
        sum += static_cast<uint16_t>(slot.sampleData[i]);
    volatile uint32_t sink = sum;
    (void)sink;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* folder = std::getenv("TMPDIR");
    inputPath = std::string(folder && *folder ? folder : "/tmp") + "/tbx-wav-fuzz-" +
                std::to_string(::getpid()) + ".wav";
    tbx::platform::setMessageSink(&countMessage, nullptr);
    std::atexit([] { ::unlink(inputPath.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = ::open(inputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    const bool written = size == 0 || ::write(fd, data, size) == static_cast<ssize_t>(size);
    ::close(fd);
    if (!written) return 0;

    // The silent read answers a code of its own; loadWav, reading the same file again into
    // the same slot, replaces what the first read left and shows that code's message once.
    tbx::SampleSlot slot;
    const int32_t failure = slot.readWav(inputPath.c_str());
    check(failure >= tbx::kWavLoaded && failure <= tbx::kWavOtherFailure);
    checkSlot(slot, failure == tbx::kWavLoaded);

    messages = 0;
    const bool loaded = slot.loadWav(inputPath.c_str());
    check(loaded == (failure == tbx::kWavLoaded));
    checkSlot(slot, loaded);
    check(messages == (loaded ? 0 : 1));
    if (!loaded) check(lastMessage == std::string(tbx::wavLoadErrorText(failure)) + inputPath);
    return 0;
}
