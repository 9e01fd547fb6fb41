// Sample memory changing hands while the audio thread plays: one thread renders blocks
// with note-ons without pause and sets sample ids as hosts do from their audio threads,
// the plug-in's loader loads them, another thread switches programs, sets parameters and
// reloads samples, and the editor's thread asks to hear channels from their lamps. Run
// under ThreadSanitizer and AddressSanitizer, any read of freed or half-written sample
// data, or any unordered access, is reported.
#include "editor/tbx_editor.h"
#include "samples/audio_epoch.h"
#include "samples/sample_registry.h"
#include "shell/tamborix_synth.h"
#include "tests/support/message_log.h"
#include "tests/support/quiet_host.h"
#include "tests/support/wav_bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tbx::testing;
using namespace std::chrono_literals;

TEST(AudioEpoch, AWriterWaitsOnlyForTheAudioCallAlreadyRunning) {
    tbx::AudioEpoch epoch;
    epoch.waitForBoundary(); // no call running: returns at once

    std::atomic<bool> passed{false};
    std::thread writer;
    {
        const tbx::AudioCallScope call(epoch);
        writer = std::thread([&] {
            epoch.waitForBoundary();
            passed.store(true);
        });
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(passed.load()) << "returned while the audio call was still running";
    }
    writer.join();
    EXPECT_TRUE(passed.load());

    // Calls that begin after the writer looked are not waited for.
    epoch.enter();
    epoch.leave();
    epoch.waitForBoundary();
}

// Keeps the automation thread's reads from being optimised away.
std::atomic<float> readBack{0.0f};

double stressSeconds() {
    const char* text = std::getenv("TBX_STRESS_SECONDS");
    const double seconds = text != nullptr ? std::atof(text) : 0.0;
    return seconds > 0.0 ? seconds : 1.0;
}

constexpr int32_t kBlock = 128;
constexpr int32_t kFiles = 6;

class SampleSwap : public ::testing::Test {
  protected:
    void SetUp() override {
        // Built first: the synth creates the registry key the paths go into.
        synth = std::make_unique<tbx::TamborixSynth>(quietHost);
        // Files of different lengths and widths, long enough to still sound at a switch.
        for (int32_t f = 0; f < kFiles; ++f) {
            const uint16_t channels = f % 2 == 0 ? 1 : 2;
            std::vector<int16_t> values(static_cast<std::size_t>(2000 + 1500 * f) * channels);
            for (std::size_t i = 0; i < values.size(); ++i)
                values[i] = static_cast<int16_t>((i * 37 + f * 1000) % 20000 - 10000);
            paths.push_back(
                folder.write("s" + std::to_string(f) + ".wav", wav16(channels, values)));
            ASSERT_FALSE(paths.back().empty());
            ids.push_back(tbx::storeSamplePath(paths.back()));
        }
        // Program 0 plays a file on every channel, program 1 on every third, with a
        // reverse root on each; the rest stay empty.
        for (int32_t c = 0; c < tbx::kNumChannels; ++c) {
            synth->setParameter(288 + c, static_cast<float>(ids[c % kFiles]));
            synth->setParameter(240 + c, static_cast<float>(84 + c % 40));
            synth->setParameter(96 + c, static_cast<float>(c % 4));
            synth->setParameter(144 + c, static_cast<float>(c % 4));
        }
        synth->setProgram(1);
        for (int32_t c = 0; c < tbx::kNumChannels; c += 3)
            synth->setParameter(288 + c, static_cast<float>(ids[(c + 1) % kFiles]));
        synth->setProgram(0);
    }

    ScratchFolder folder;
    MessageLog log; // a failed load would show a box
    std::vector<std::string> paths;
    std::vector<int32_t> ids;
    std::unique_ptr<tbx::TamborixSynth> synth;
};

// The audio thread: note-ons on every root, controller 126 now and then, both kinds of
// render call. It never waits; how long it runs is up to the control thread.
void renderUntilStopped(tbx::TamborixSynth& synth, const std::vector<int32_t>& ids,
                        const std::atomic<bool>& stop, std::atomic<uint64_t>& blocks) {
    std::array<std::array<float, kBlock>, tbx::kNumOutputs> buffers{};
    std::array<float*, tbx::kNumOutputs> outputs{};
    for (int32_t o = 0; o < tbx::kNumOutputs; ++o)
        outputs[o] = buffers[o].data();
    std::array<VstMidiEvent, 4> midi{};
    // Hosts declare the list with as many pointers as they send, past the record's two.
    struct {
        VstEvents head;
        VstEvent* more[2];
    } list{};
    list.head.numEvents = 4;
    for (std::size_t i = 0; i < midi.size(); ++i) {
        midi[i].type = kVstMidiType;
        midi[i].byteSize = sizeof(VstMidiEvent);
        VstEvent* event = reinterpret_cast<VstEvent*>(&midi[i]);
        if (i < 2)
            list.head.events[i] = event;
        else
            list.more[i - 2] = event;
    }

    uint32_t n = 0;
    while (!stop.load(std::memory_order_relaxed)) {
        for (std::size_t i = 0; i < midi.size(); ++i) {
            ++n;
            const bool silence = n % 97 == 0;
            midi[i].midiData[0] = static_cast<char>(silence ? 0xB0 : 0x90 | (n & 0x0F));
            midi[i].midiData[1] = static_cast<char>(silence ? 126 : 36 + n % 88);
            midi[i].midiData[2] = static_cast<char>(1 + n % 127);
            midi[i].deltaFrames = static_cast<int32_t>(n * 31 % kBlock);
        }
        synth.processEvents(&list.head);
        // A sample id set between blocks, or none: the loader takes it from here.
        if (n % 24 == 0) {
            const auto channel = static_cast<int32_t>(n / 24 % tbx::kNumChannels);
            const int32_t id = n % 120 == 0 ? -1 : ids[n / 24 % ids.size()];
            synth.setParameter(288 + channel, static_cast<float>(id));
        }
        if (n % 8 == 0)
            synth.process(nullptr, outputs.data(), kBlock);
        else
            synth.processReplacing(nullptr, outputs.data(), kBlock);
        blocks.fetch_add(1, std::memory_order_relaxed);
    }
}

TEST_F(SampleSwap, ControlChangesNeverLetTheAudioThreadReadRetiredData) {
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> blocks{0};
    std::thread audio(renderUntilStopped, std::ref(*synth), std::cref(ids), std::cref(stop),
                      std::ref(blocks));
    // A host's automation thread, writing and reading settings while programs change.
    std::thread automation([&] {
        char text[32];
        for (uint32_t n = 0; !stop.load(std::memory_order_relaxed); ++n) {
            const auto index = static_cast<int32_t>(n * 7 % 288);
            synth->setParameter(index, static_cast<float>(n % 100) / 50.0f);
            readBack += synth->getParameter(index);
            synth->getParameterDisplay(index, text);
        }
    });

    // The editor's thread: right presses on the lamps, each channel heard at a next block.
    std::atomic<bool> editorOpened{false};
    std::thread gui([&] {
        auto* editor = dynamic_cast<tbx::TBXEditor*>(synth->getEditor());
        if (editor == nullptr) return;
        editor->setOffscreen(true);
        if (!editor->open(nullptr)) return;
        editorOpened.store(true);
        for (int32_t n = 0; !stop.load(std::memory_order_relaxed); ++n) {
            const tbx::CPoint lamp{40 + 56 * (n % 8) + 14, 20 + 46 * (n / 8 % 6)};
            editor->getFrame()->handleEvent(
                tbx::pointerEvent(tbx::InputEvent::Kind::kPress, lamp, tbx::kRButton));
            editor->getFrame()->handleEvent(
                tbx::pointerEvent(tbx::InputEvent::Kind::kRelease, lamp, tbx::kRButton));
            editor->idle();
        }
        editor->close();
    });

    std::mt19937 random(20261222);
    uint64_t changes = 0;
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(stressSeconds());
    while (std::chrono::steady_clock::now() < end) {
        switch (random() % 6) {
        case 0: synth->setProgram(static_cast<int32_t>(random() % 3)); break;
        case 1: { // a sample loaded into one channel, as the editor does, among the loaders
            const std::lock_guard loaders(synth->instrument.loader.channelLock());
            synth->instrument.engine.slots[random() % tbx::kNumChannels].loadWav(
                paths[random() % kFiles].c_str());
            break;
        }
        case 2: {
            const std::lock_guard loaders(synth->instrument.loader.channelLock());
            synth->instrument.engine.slots[random() % tbx::kNumChannels].releaseSample();
            break;
        }
        case 3: synth->instrument.engine.voices.clearVoices(); break;
        default: // settings the audio thread reads while it mixes
            synth->setParameter(static_cast<int32_t>(random() % 288),
                                static_cast<float>(random() % 1000) / 500.0f);
            break;
        }
        ++changes;
    }
    stop.store(true);
    audio.join();
    automation.join();
    gui.join();
    EXPECT_TRUE(editorOpened.load());
    synth->instrument.loader.settle(); // its messages, if any, are shown by now
    EXPECT_GT(blocks.load(), 0u);
    EXPECT_GT(changes, 0u);
    EXPECT_TRUE(log.messages.empty()) << log.messages.front().text;
}

} // namespace
