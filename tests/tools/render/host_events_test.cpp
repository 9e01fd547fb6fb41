// The host's event list outlives effProcessEvents: an instrument that reads the
// events during the following processReplacing finds them as they were sent.
#include "tools/vsthost/plugin_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// Freed memory is overwritten at once, so a read of a list that was let go reads
// this pattern instead of the events that happened to be left there.
void* operator new(std::size_t size) {
    if (void* block = std::malloc(size != 0 ? size : 1)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t size) noexcept {
    if (block != nullptr) std::memset(block, 0xA5, size);
    std::free(block);
}

namespace {

using tbx::host::AudioBuffers;
using tbx::host::midiEvent;
using tbx::host::PluginInstance;
using tbx::host::PluginLibrary;

TEST(HostEvents, TheListStaysValidUntilTheNextSendEvents) {
    std::string error;
    auto library = PluginLibrary::open(TBX_LATE_READER_PATH, &error);
    ASSERT_NE(library, nullptr) << error;
    PluginInstance plugin(library);
    ASSERT_NE(plugin.effect(), nullptr);
    plugin.start();
    AudioBuffers out(2, 8);

    // Each round sends a list of another length, so the host must make its list anew.
    const std::vector<std::vector<VstMidiEvent>> rounds = {
        {midiEvent(0, 0x90, 36, 100), midiEvent(3, 0x90, 38, 90)},
        {midiEvent(1, 0x99, 40, 1), midiEvent(2, 0x89, 40, 0), midiEvent(7, 0x90, 127, 127),
         midiEvent(7, 0xB0, 7, 64), midiEvent(7, 0x90, 42, 5)},
        {midiEvent(5, 0x90, 60, 77)},
    };
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        plugin.sendEvents(rounds[r]);
        for (int block = 0; block < 2; ++block) { // the list is still there a block later
            plugin.processReplacing(out.data(), 8);
            for (std::size_t f = 0; f < 8; ++f) {
                const bool sent = f < rounds[r].size();
                const auto note = sent ? static_cast<uint8_t>(rounds[r][f].midiData[1]) : 0;
                const auto velocity = sent ? static_cast<uint8_t>(rounds[r][f].midiData[2]) : 0;
                EXPECT_EQ(out.channel(0)[f], note) << "round " << r << " event " << f;
                EXPECT_EQ(out.channel(1)[f], velocity) << "round " << r << " event " << f;
            }
        }
    }
}

} // namespace
