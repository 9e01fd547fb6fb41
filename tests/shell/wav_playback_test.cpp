// A file read by the WAV reader, played by the synth as a host would drive it.
#include "shell/tamborix_synth.h"
#include "tests/support/message_log.h"
#include "tests/support/quiet_host.h"
#include "tests/support/wav_bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using namespace tbx::testing;

// Longer than the files played here (200 and 100 frames), so a note ends inside one block and its
// silent tail can be checked too.
constexpr int32_t kBlock = 256;

class Playback : public ::testing::Test {
  protected:
    void SetUp() override {
        synth = std::make_unique<tbx::TamborixSynth>(quietHost);
        for (int32_t o = 0; o < tbx::kNumOutputs; ++o)
            outputs[o] = buffers[o].data();
    }

    // One channel set up to play at full gain on the master pair.
    tbx::SampleSlot& channel(int32_t index, int32_t forwardRoot) {
        // The settings are written straight into the slot, not through host parameters, so gains
        // are exactly 1. The reverse root goes to 127, away from the notes the tests play.
        tbx::SampleSlot& slot = synth->instrument.engine.slots[index];
        slot.volume.store(1.0f);
        slot.gainLeft.store(1.0f);
        slot.gainRight.store(1.0f);
        slot.outputPair.store(0);
        slot.muteGroup.store(0);
        slot.rootFwd.store(forwardRoot);
        slot.rootRvs.store(127);
        return slot;
    }

    void noteOn(int32_t note) {
        // Zero-initialised, so deltaFrames is 0 and the note starts on the block's first frame;
        // the frame-by-frame comparison relies on that. The event and its list are locals, so
        // their pointers are valid only during processEvents.
        VstMidiEvent midi{};
        midi.type = kVstMidiType;
        midi.byteSize = sizeof midi;
        midi.midiData[0] = static_cast<char>(0x90);
        midi.midiData[1] = static_cast<char>(note);
        midi.midiData[2] = 127;
        VstEvents events{};
        events.numEvents = 1;
        events.events[0] = reinterpret_cast<VstEvent*>(&midi);
        synth->processEvents(&events);
    }

    void render() {
        // 16-bit samples scale to between -1 and 1, so a leftover -9 shows a frame that was not
        // written, and a sum near -9 one that was added to instead of replaced.
        for (auto& buffer : buffers)
            buffer.fill(-9.0f);
        synth->processReplacing(nullptr, outputs.data(), kBlock);
    }

    // Members are destroyed in reverse order, so the synth goes before the log and the folder.
    ScratchFolder folder;
    MessageLog log;
    std::unique_ptr<tbx::TamborixSynth> synth;
    std::array<std::array<float, kBlock>, tbx::kNumOutputs> buffers{};
    std::array<float*, tbx::kNumOutputs> outputs{};
};

TEST_F(Playback, LoadedFileSoundsOnItsForwardRootWithTheFilesValues) {
    constexpr int32_t kFrames = 200;
    std::vector<int16_t> values;
    // Left climbs from -16000 to 15840 and right falls from 16000 to -13850, both within int16.
    // The different slopes expose swapped channels or shifted frames.
    for (int32_t f = 0; f < kFrames; ++f) {
        values.push_back(static_cast<int16_t>(f * 160 - 16000)); // left
        values.push_back(static_cast<int16_t>(16000 - f * 150)); // right
    }
    const std::string path = folder.write("stereo.wav", wav16(2, values));
    ASSERT_TRUE(channel(5, 64).loadWav(path.c_str()));

    noteOn(64);
    render();
    // Velocity 127 at full volume and gains plays each value as value / 32768.
    for (int32_t f = 0; f < kBlock; ++f) {
        SCOPED_TRACE(f);
        // Frame 1 holds -15840 on the left, which gives -0.4833984375; frames 200 to 255 lie past
        // the file's end and must be silent.
        const float left = f < kFrames ? values[2 * f] / 32768.0f : 0.0f;
        const float right = f < kFrames ? values[2 * f + 1] / 32768.0f : 0.0f;
        ASSERT_FLOAT_EQ(buffers[0][f], left);
        ASSERT_FLOAT_EQ(buffers[1][f], right);
        for (int32_t o = 2; o < tbx::kNumOutputs; ++o)
            ASSERT_EQ(buffers[o][f], 0.0f);
    }
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(Playback, SlotThatFailedALaterReadStartsNothing) {
    const std::string good = folder.write("good.wav", wav16(1, std::vector<int16_t>(100, 8000)));
    const std::string wrongFormat =
        folder.write("float.wav", riff("WAVE", {fmt(3, 1, 44100, 32), chunk("data", Bytes(8, 1))}));
    tbx::SampleSlot& slot = channel(0, 60);
    ASSERT_TRUE(slot.loadWav(good.c_str()));
    // The slot held a playable file until this read failed, so any sound below would come from the
    // earlier data.
    ASSERT_FALSE(slot.loadWav(wrongFormat.c_str()));

    noteOn(60);
    // Looked at before rendering, because a voice playing the 100-frame file could start and
    // finish within the block and seem never to have been active.
    for (const tbx::Voice& voice : synth->instrument.engine.voices)
        EXPECT_FALSE(voice.active.load());
    render();
    for (const auto& buffer : buffers)
        for (float value : buffer)
            ASSERT_EQ(value, 0.0f);
}

} // namespace
