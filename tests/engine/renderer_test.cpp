/*
 * Checks the renderer with small samples whose output can be worked out by hand. A test loads
 * values into a slot, sends note events that start voices, renders one or more blocks and compares
 * the floats exactly, with no tolerance. Rendering goes either through add, which sums onto what
 * the buffers hold, or through replace, which overwrites them. Voices outlive a block, so the
 * loops over cases call clearVoices first; otherwise an earlier case's voice would still sound and
 * be summed in. Cut-offs are set straight on a voice's stopDelta and stopPending, without a second
 * event.
 */
#include "tests/engine/engine_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

using tbx::kSampleScale;
using tbx::host::AudioBuffers;
using tbx::testing::countingValues;
using tbx::testing::EngineTest;
using tbx::testing::noteOn;

namespace {

// Not zero, so a frame left alone can be told from a cleared one. Adding an int16_t value over
// 32768 to 0.25 is also exact in a float, so the sums can be compared with ==.
constexpr float kUntouched = 0.25f;

// What a value plays as at velocity 127 with volume and both pan gains 1.0.
float full(int32_t value) { return static_cast<float>(value) * kSampleScale; }

// The fixture takes the name Renderer in this unnamed namespace, so the class under test has to be
// written tbx::Renderer here.
class Renderer : public EngineTest {
  protected:
    // One block through process into buffers that hold kUntouched.
    AudioBuffers added(int32_t frames) {
        // Eight outputs are four stereo pairs. Frames may be 0, which the one-value stereo test
        // uses.
        AudioBuffers out(8, frames, kUntouched);
        engine->renderer.add(out.data(), frames);
        return out;
    }
};

TEST_F(Renderer, BlockWithoutVoicesLeavesProcessOutputsAloneAndReplacesWithSilence) {
    // The slot holds a sample but no note is sent, so the silence comes from having no voice and
    // not from an empty slot.
    load(0, countingValues(100));
    AudioBuffers out = added(256);
    AudioBuffers replaced(8, 256, kUntouched);
    engine->renderer.replace(replaced.data(), 256);
    for (int32_t o = 0; o < 8; ++o) {
        for (int32_t f = 0; f < 256; ++f) {
            ASSERT_EQ(out.channel(o)[f], kUntouched) << o << ',' << f;
            ASSERT_EQ(replaced.channel(o)[f], 0.0f) << o << ',' << f;
        }
    }
}

TEST_F(Renderer, StartOffsetInsideTheBlockElseFrameZero) {
    load(0, countingValues(1000));
    struct Case {
        int32_t deltaFrames;
        int32_t firstFrame;
    };
    // In a block of 256 frames the offsets 0 to 255 are inside and are kept. The others, 256
    // itself included, count as frame 0. The two extremes would overflow if the renderer did sums
    // with the offset before checking its range.
    const Case cases[] = {{100, 100}, {0, 0},  {255, 255},     {256, 0},
                          {300, 0},   {-1, 0}, {INT32_MIN, 0}, {INT32_MAX, 0}};
    for (const Case& c : cases) {
        engine->voices.clearVoices();
        send({noteOn(c.deltaFrames, 36)});
        AudioBuffers first = added(256);
        for (int32_t f = 0; f < 256; ++f) {
            // The sample counts up from 1, so the frame where the voice starts holds 1. With
            // offset 100, frame 99 is untouched and frame 100 plays value 1.
            const float expected =
                f < c.firstFrame ? kUntouched : kUntouched + full(f - c.firstFrame + 1);
            ASSERT_EQ(first.channel(0)[f], expected) << c.deltaFrames << " frame " << f;
        }
        // The next block goes on from its frame 0.
        AudioBuffers next = added(256);
        // With offset 100 the first block plays values 1 to 156, so the next one must open with
        // 157. An offset applied a second time would leave this frame untouched.
        ASSERT_EQ(next.channel(0)[0], kUntouched + full(256 - c.firstFrame + 1)) << c.deltaFrames;
    }
}

TEST_F(Renderer, MonoSampleOfThousandValuesEndsInTheFourthBlockAtFrame231) {
    load(0, countingValues(1000));
    send({noteOn(0, 36)});
    for (int32_t block = 0; block < 4; ++block) {
        AudioBuffers out = added(256);
        for (int32_t f = 0; f < 256; ++f) {
            const int32_t index = block * 256 + f;
            // 1000 is 3 x 256 + 232, so in the last block index 999 falls on frame 231 and the
            // frames from 232 on stay as they were.
            const float expected = index < 1000 ? kUntouched + full(index + 1) : kUntouched;
            ASSERT_EQ(out.channel(0)[f], expected) << block << ',' << f;
            ASSERT_EQ(out.channel(1)[f], expected) << block << ',' << f;
        }
        // The voice is freed in the very block that plays its last value, not in the one after it.
        EXPECT_EQ(voice(0).active.load(), block < 3) << block;
    }
    AudioBuffers after = added(256);
    EXPECT_EQ(after.channel(0)[0], kUntouched);
}

// Whole playbacks of short samples, frame by frame against the values they hold.
TEST_F(Renderer, PlaybackFramesForwardAndReverseMonoAndStereo) {
    struct Case {
        const char* what;
        uint32_t channels;
        std::size_t count;
        bool reverse;
        std::vector<int32_t> left;
        std::vector<int32_t> right;
    };
    // A stereo frame takes two values, left first, so nine values make 9 / 2 = 4 frames. The ninth
    // is not played in either direction: reverse begins with the pair 7 and 8, not with 9.
    const Case cases[] = {
        {"mono forward", 1, 5, false, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {"mono reverse", 1, 5, true, {5, 4, 3, 2, 1}, {5, 4, 3, 2, 1}},
        {"stereo forward", 2, 8, false, {1, 3, 5, 7}, {2, 4, 6, 8}},
        {"stereo reverse starts with the last frame", 2, 8, true, {7, 5, 3, 1}, {8, 6, 4, 2}},
        {"stereo forward, a value left over", 2, 9, false, {1, 3, 5, 7}, {2, 4, 6, 8}},
        {"stereo reverse, a value left over", 2, 9, true, {7, 5, 3, 1}, {8, 6, 4, 2}},
    };
    for (const Case& c : cases) {
        engine->voices.clearVoices();
        load(0, countingValues(c.count), c.channels);
        // Note 36 starts slot 0 forwards and note 0 starts it in reverse.
        send({noteOn(0, c.reverse ? 0 : 36)});
        std::vector<float> left, right;
        // Three blocks of 7 give 21 frames, while the longest sample lasts 5. The rest shows that
        // nothing is added once a voice has ended, within its last block or in later ones.
        for (int32_t block = 0; block < 3; ++block) {
            AudioBuffers out(8, 7);
            engine->renderer.add(out.data(), 7);
            left.insert(left.end(), out.channel(0).begin(), out.channel(0).end());
            right.insert(right.end(), out.channel(1).begin(), out.channel(1).end());
        }
        for (std::size_t f = 0; f < left.size(); ++f) {
            const float l = f < c.left.size() ? full(c.left[f]) : 0.0f;
            const float r = f < c.right.size() ? full(c.right[f]) : 0.0f;
            ASSERT_EQ(left[f], l) << c.what << " frame " << f;
            ASSERT_EQ(right[f], r) << c.what << " frame " << f;
        }
        EXPECT_EQ(activeVoices(), 0) << c.what;
    }
}

TEST_F(Renderer, StereoSampleOfThousandValuesLastsFiveHundredFramesEitherWay) {
    const std::vector<int16_t> values = countingValues(1000);
    load(0, values, 2);
    for (bool reverse : {false, true}) {
        engine->voices.clearVoices();
        send({noteOn(0, reverse ? 0 : 36)});
        for (int32_t block = 0; block < 2; ++block) {
            AudioBuffers out = added(256);
            for (int32_t f = 0; f < 256; ++f) {
                const int32_t frame = block * 256 + f;
                // Reverse walks the frames backwards but does not swap the sides: frame 0 plays
                // source frame 499, values[998] on the left and values[999] on the right. Past
                // frame 499 the source turns negative, so the values are read only where plays is
                // true.
                const int32_t source = reverse ? 499 - frame : frame;
                const bool plays = frame < 500;
                ASSERT_EQ(out.channel(0)[f],
                          plays ? kUntouched + full(values[2 * source]) : kUntouched)
                    << reverse << ' ' << frame;
                ASSERT_EQ(out.channel(1)[f],
                          plays ? kUntouched + full(values[2 * source + 1]) : kUntouched)
                    << reverse << ' ' << frame;
            }
        }
        EXPECT_EQ(activeVoices(), 0) << reverse;
    }
}

TEST_F(Renderer, ScheduledCutOffPlaysTheFramesBeforeItThenFreesTheVoice) {
    load(0, countingValues(2000));
    struct Case {
        const char* what;
        int32_t startDelta;
        bool laterBlock; // cut off in the block after the start
        int32_t stopDelta;
        int32_t firstFrame;
        int32_t endFrame;
    };
    // The cut-off frame itself is silent: a start at 32 and a cut at 96 play frames 32 to 95,
    // which is 64 values. A cut at or before the start plays nothing. A cut outside the block
    // counts as frame 0, so the voice is ended and not left to a later block.
    const Case cases[] = {
        {"later block at 64", 0, true, 64, 0, 64},
        {"started at 32, cut at 96", 32, false, 96, 32, 96},
        {"cut before it starts", 96, false, 32, 0, 0},
        {"cut where it starts", 50, false, 50, 0, 0},
        {"cut at frame 0, as a program change", 0, true, 0, 0, 0},
        {"cut beyond the block counts as frame 0", 0, true, 256, 0, 0},
        {"negative cut counts as frame 0", 10, false, -5, 0, 0},
    };
    for (const Case& c : cases) {
        engine->voices.clearVoices();
        send({noteOn(c.startDelta, 36)});
        int32_t played = 0;
        if (c.laterBlock) {
            // Rendered only to move the voice on by a block. The output is dropped, and the next
            // block should open with value 257.
            added(256);
            played = 256 - c.startDelta;
        }
        // The first note into an empty pool takes voice 0. The offset is stored before the flag,
        // since it counts only while stopPending is set.
        voice(0).stopDelta.store(c.stopDelta);
        voice(0).stopPending.store(true);
        AudioBuffers out = added(256);
        for (int32_t f = 0; f < 256; ++f) {
            const bool plays = f >= c.firstFrame && f < c.endFrame;
            const int32_t index = played + (c.laterBlock ? f : f - c.startDelta);
            ASSERT_EQ(out.channel(0)[f], plays ? kUntouched + full(index + 1) : kUntouched)
                << c.what << " frame " << f;
        }
        EXPECT_FALSE(voice(0).active.load()) << c.what;
        EXPECT_FALSE(voice(0).stopPending.load()) << c.what;
    }
}

// A host block longer than the renderer's piece is still one block to every voice:
// offsets count from its first frame and hold wherever the pieces end.
TEST_F(Renderer, HostBlockOfManyPiecesKeepsOffsetsCutOffsAndEndsWhereverThePiecesEnd) {
    // The lengths and offsets below are built from the renderer's own piece size, so the cases
    // stay on and beside the boundaries if that size changes.
    constexpr auto kPiece = static_cast<int32_t>(tbx::Renderer::kPieceFrames);
    constexpr int32_t kFrames = 4 * kPiece + kPiece / 2; // four whole pieces and a part
    constexpr int32_t kNone = -1000;                     // no cut-off
    struct Case {
        const char* what;
        int32_t length; // values of the sample
        int32_t startDelta;
        int32_t stopDelta;
        int32_t firstFrame;
        int32_t endFrame;
    };
    // Twice the block, so that a voice without a cut-off cannot run out of values in the first
    // block and still has one for the first frame of the next.
    const int32_t kLong = 2 * kFrames;
    // Read piece by piece, an offset of kPiece would lie outside the first piece and start the
    // voice at frame 0, and a cut-off there would end it at once. In the last case 2 x kPiece + 9
    // values starting at kPiece - 9 end exactly where the third piece does.
    const Case cases[] = {
        {"starts on the first piece's last frame", kLong, kPiece - 1, kNone, kPiece - 1, kFrames},
        {"starts on the second piece's first frame", kLong, kPiece, kNone, kPiece, kFrames},
        {"starts one frame into the second piece", kLong, kPiece + 1, kNone, kPiece + 1, kFrames},
        {"starts on the block's last frame", kLong, kFrames - 1, kNone, kFrames - 1, kFrames},
        {"an offset at the block's end starts at frame 0", kLong, kFrames, kNone, 0, kFrames},
        {"cut off where the second piece starts", kLong, 100, kPiece, 100, kPiece},
        {"cut off one frame into the third piece", kLong, 0, 2 * kPiece + 1, 0, 2 * kPiece + 1},
        {"started and cut off within the last piece", kLong, 4 * kPiece + 10, kFrames - 10,
         4 * kPiece + 10, kFrames - 10},
        {"cut off before its start, in an earlier piece", kLong, 3 * kPiece, kPiece + 7, 0, 0},
        {"a cut-off at the block's end counts as frame 0", kLong, 70, kFrames, 0, 0},
        {"its sample ends inside the third piece", 2 * kPiece, kPiece / 2, kNone, kPiece / 2,
         2 * kPiece + kPiece / 2},
        {"its sample ends on the third piece's last frame", 2 * kPiece + 9, kPiece - 9, kNone,
         kPiece - 9, 3 * kPiece},
    };
    for (const Case& c : cases) {
        engine->voices.clearVoices();
        load(0, countingValues(c.length));
        send({noteOn(c.startDelta, 36)});
        if (c.stopDelta != kNone) {
            voice(0).stopDelta.store(c.stopDelta);
            voice(0).stopPending.store(true);
        }
        AudioBuffers out = added(kFrames);
        for (int32_t f = 0; f < kFrames; ++f) {
            const bool plays = f >= c.firstFrame && f < c.endFrame;
            ASSERT_EQ(out.channel(0)[f],
                      plays ? kUntouched + full(f - c.firstFrame + 1) : kUntouched)
                << c.what << " frame " << f;
        }
        // Playing up to the last frame means the voice goes on, because no case here has a sample
        // that ends exactly with the block.
        const bool goesOn = c.stopDelta == kNone && c.endFrame == kFrames;
        EXPECT_EQ(voice(0).active.load(), goesOn) << c.what;
        if (!goesOn) continue;
        AudioBuffers next = added(kFrames);
        EXPECT_EQ(next.channel(0)[0], kUntouched + full(kFrames - c.firstFrame + 1)) << c.what;
    }
}

TEST_F(Renderer, GainsFromVelocityPanGainsAndVolume) {
    load(0, std::vector<int16_t>(16, 16384));
    struct Case {
        int32_t velocity;
        float volume;
        float gainLeft;
        float gainRight;
        float left;
        float right;
    };
    // Formed in double, v x gain x volume, and rounded to float once.
    auto gain = [](int32_t velocity, float pan, float volume) {
        // Multiplied from left to right, the first product is already a double and the float
        // factors are widened to match, so the cast is the only step that rounds to float.
        return static_cast<float>(velocity * 0.007874015748031496 * pan * volume);
    };
    // 16384 is half of full scale, so velocity 127 gives 0.5 and velocity 64 gives 64 / 127 x 0.5,
    // about 0.25197. The third case has unequal pan gains, so swapped sides would show. In the
    // last, a right gain of 0 must give exactly 0.
    const Case cases[] = {
        {127, 1.0f, 1.0f, 1.0f, 0.5f, 0.5f},
        {64, 1.0f, 1.0f, 1.0f, 0.251968503f, 0.251968503f},
        {100, 0.7f, 0.3f, 0.9f, 16384.0f * gain(100, 0.3f, 0.7f) * kSampleScale,
         16384.0f * gain(100, 0.9f, 0.7f) * kSampleScale},
        {1, 0.1f, 1.0f, 0.0f, 16384.0f * gain(1, 1.0f, 0.1f) * kSampleScale, 0.0f},
    };
    for (const Case& c : cases) {
        engine->voices.clearVoices();
        engine->slots[0].volume.store(c.volume);
        engine->slots[0].gainLeft.store(c.gainLeft);
        engine->slots[0].gainRight.store(c.gainRight);
        send({noteOn(0, 36, c.velocity)});
        AudioBuffers out(8, 4);
        engine->renderer.add(out.data(), 4);
        EXPECT_EQ(out.channel(0)[0], c.left) << c.velocity;
        EXPECT_EQ(out.channel(1)[0], c.right) << c.velocity;
    }
}

TEST_F(Renderer, SettingsChangedDuringAVoiceCountFromItsNextBlock) {
    load(0, std::vector<int16_t>(64, 16384));
    send({noteOn(0, 36)});
    AudioBuffers first(8, 8);
    engine->renderer.add(first.data(), 8);
    // Changed between two blocks of the same voice, with no new note. The next block must play 0.5
    // x 0.5 = 0.25, on outputs 6 and 7 in place of 0 and 1.
    engine->slots[0].volume.store(0.5f);
    engine->slots[0].outputPair.store(3);
    AudioBuffers second(8, 8);
    engine->renderer.add(second.data(), 8);
    EXPECT_EQ(first.channel(0)[7], 0.5f);
    EXPECT_EQ(second.channel(0)[0], 0.0f);
    EXPECT_EQ(second.channel(6)[0], 0.25f);
    EXPECT_EQ(second.channel(7)[7], 0.25f);
}

TEST_F(Renderer, OutputPairRoutesToItsTwoOutputsOnly) {
    load(0, std::vector<int16_t>(64, 16384));
    for (int32_t pair = 0; pair < 4; ++pair) {
        engine->voices.clearVoices();
        engine->slots[0].outputPair.store(pair);
        send({noteOn(0, 36)});
        AudioBuffers out = added(16);
        // Only 16 of the 64 values have been played, so the first voice still sounds. Without this
        // the second note would add to it and the routed outputs would hold 1.0 instead of 0.5.
        engine->voices.clearVoices();
        send({noteOn(0, 36)});
        AudioBuffers replaced(8, 16, kUntouched);
        engine->renderer.replace(replaced.data(), 16);
        for (int32_t o = 0; o < 8; ++o) {
            // Pair p owns outputs 2p and 2p + 1, so pair 2 is heard on outputs 4 and 5.
            const bool routed = o / 2 == pair;
            for (int32_t f = 0; f < 16; ++f) {
                ASSERT_EQ(out.channel(o)[f], routed ? kUntouched + 0.5f : kUntouched)
                    << pair << ' ' << o;
                ASSERT_EQ(replaced.channel(o)[f], routed ? 0.5f : 0.0f) << pair << ' ' << o;
            }
        }
    }
}

TEST_F(Renderer, TwoVoicesOnOnePairSumAndReplacingMatchesAddingOnZeroedBuffers) {
    const std::vector<int16_t> a = {1000, -32768, 32767, 3};
    const std::vector<int16_t> b = {-7, 12345, -1, 30000};
    load(0, a);
    load(1, b);
    engine->slots[1].volume.store(0.3f);
    auto twoVoices = [&] { send({noteOn(0, 36, 100), noteOn(1, 37, 55)}); };

    twoVoices();
    AudioBuffers out(8, 4);
    engine->renderer.add(out.data(), 4);
    const float ga = static_cast<float>(100 * 0.007874015748031496);
    // Worked in double like the renderer's own gain, with the slot's volume first stored as the
    // float 0.3f and then widened. A plain 0.3 could round differently.
    const float gb = static_cast<float>(55 * 0.007874015748031496 * 1.0 * double(0.3f));
    for (int32_t f = 0; f < 4; ++f) {
        float expected = 0.0f;
        expected += static_cast<float>(a[f]) * ga * kSampleScale;
        // The second note starts at frame 1, so frame 1 plays b[0] and frame 3 plays b[2]; b[3] is
        // beyond this block.
        if (f >= 1) expected += static_cast<float>(b[f - 1]) * gb * kSampleScale;
        ASSERT_EQ(out.channel(0)[f], expected) << f;
        ASSERT_EQ(out.channel(1)[f], expected) << f;
    }

    engine->voices.clearVoices();
    twoVoices();
    // Filled with a value far from the result, so a frame that was added to or skipped would show.
    // The comparison is by bytes and takes in the six silent outputs, where even a negative zero
    // would fail.
    AudioBuffers replaced(8, 4, -9.0f);
    engine->renderer.replace(replaced.data(), 4);
    for (int32_t o = 0; o < 8; ++o)
        EXPECT_EQ(std::memcmp(replaced.channel(o).data(), out.channel(o).data(), 4 * sizeof(float)),
                  0)
            << o;
}

TEST_F(Renderer, EmptyOrNegativeBlockWritesNothingAndOnlyEndsScheduledCutOffs) {
    load(0, countingValues(1000));
    for (int32_t frames : {0, -1, -256}) {
        for (bool replacing : {false, true}) {
            engine->voices.clearVoices();
            send({noteOn(0, 36), noteOn(10, 36)});
            // Voice 1 is due to be cut off and voice 0 is not. A block without frames must end the
            // first and leave the second active at position 0, with its start still to come.
            voice(1).stopDelta.store(0);
            voice(1).stopPending.store(true);
            AudioBuffers out(8, 16, kUntouched);
            if (replacing)
                engine->renderer.replace(out.data(), frames);
            else
                engine->renderer.add(out.data(), frames);
            for (int32_t o = 0; o < 8; ++o)
                for (int32_t f = 0; f < 16; ++f)
                    ASSERT_EQ(out.channel(o)[f], kUntouched) << frames << ' ' << replacing;
            EXPECT_TRUE(voice(0).active.load()) << frames << ' ' << replacing;
            EXPECT_EQ(voice(0).position, 0) << frames << ' ' << replacing;
            EXPECT_FALSE(voice(1).active.load()) << frames << ' ' << replacing;
            EXPECT_FALSE(voice(1).stopPending.load()) << frames << ' ' << replacing;
        }
    }
}

TEST_F(Renderer, AClearedPoolWithASoundingVoiceAddsNothing) {
    load(0, countingValues(1000));
    send({noteOn(0, 36)});
    added(64); // sounding
    // 936 of the 1000 values are still unplayed, so the silence that follows comes from the
    // clearing and not from the end of the sample.
    engine->voices.clearVoices();
    AudioBuffers out = added(256);
    AudioBuffers replaced(8, 256, kUntouched);
    engine->renderer.replace(replaced.data(), 256);
    for (int32_t o = 0; o < 8; ++o) {
        for (int32_t f = 0; f < 256; ++f) {
            ASSERT_EQ(out.channel(o)[f], kUntouched) << o << ',' << f;
            ASSERT_EQ(replaced.channel(o)[f], 0.0f) << o << ',' << f;
        }
    }
}

// A stereo sample of one value holds no whole frame: a voice on it plays nothing and ends
// in its first block with frames. A reverse one starts before the first value, with
// nothing left, and so ends even in a block of no frames.
TEST_F(Renderer, StereoSampleOfOneValuePlaysNothingAndEnds) {
    struct Case {
        int32_t note;
        int32_t frames;
        int endsWith; // voices left after the block
    };
    // With 64 frames the block asks for 128 values and one is left, so the voice ends after 1 / 2
    // = 0 frames. With 0 frames it asks for none, and the forward voice stays because its one
    // value is still left.
    for (const Case c : {Case{36, 64, 0}, Case{36, 0, 1}, Case{0, 64, 0}, Case{0, 0, 0}}) {
        engine->voices.clearVoices();
        load(0, {1234}, 2);
        send({noteOn(0, c.note)});
        ASSERT_EQ(activeVoices(), 1);
        // A reverse stereo voice starts on the right value of the last whole frame, 2 x (count /
        // 2) - 1. For one value that is -1.
        EXPECT_EQ(voice(0).position, c.note == 0 ? -1 : 0);
        const AudioBuffers out = added(c.frames);
        for (int32_t o = 0; o < 8; ++o)
            for (int32_t f = 0; f < c.frames; ++f)
                ASSERT_EQ(out.channel(o)[f], kUntouched) << c.note << ' ' << c.frames;
        EXPECT_EQ(activeVoices(), c.endsWith) << c.note << ' ' << c.frames;
    }
}

// Under AddressSanitizer this also shows that the released block is never read.
TEST_F(Renderer, VoiceWhoseSampleWasRetiredEndsWithoutReadingIt) {
    load(0, countingValues(1000));
    send({noteOn(0, 36)});
    added(64);
    // Released with the voice 64 values into the sample, so the next block meets an active voice
    // whose data has gone.
    engine->slots[0].releaseSample();
    AudioBuffers out = added(64);
    EXPECT_EQ(out.channel(0)[0], kUntouched);
    EXPECT_EQ(activeVoices(), 0);

    // New data in the slot is not played by a voice started on the old data.
    load(0, countingValues(1000));
    send({noteOn(0, 36)});
    added(64);
    // The new sample has the same length as the old, so length alone cannot tell them apart. A
    // voice that wrongly carried on at its old position would play 5 and fail the next check.
    load(0, std::vector<int16_t>(1000, 5));
    out = added(64);
    EXPECT_EQ(out.channel(0)[0], kUntouched);
    send({noteOn(0, 36)});
    out = added(64);
    EXPECT_EQ(out.channel(0)[0], kUntouched + full(5));
}

} // namespace

namespace {

// Replacing clears a large block piece by piece. A host that hands one buffer to all eight
// outputs must still get what adding onto a zeroed buffer gives: every voice's frames, on
// every pair, across the piece boundaries, with nothing of an earlier piece cleared again.
TEST_F(Renderer, ReplacingIntoOneBufferForEveryOutputKeepsEveryPiece) {
    constexpr int32_t kFrames = 1000; // four pieces, the last a short one
    load(0, countingValues(4000));
    load(1, countingValues(4000), 2);
    engine->slots[1].outputPair.store(3);
    auto start = [&] {
        engine->voices.clearVoices();
        // The block takes 1000 values of the mono sample and 700 x 2 = 1400 of the stereo one, so
        // both voices sound up to its last frame.
        send({noteOn(0, 36), noteOn(300, 37)});
    };
    auto render = [&](bool replacing, float before) {
        std::vector<float> buffer(kFrames, before);
        // All eight pointers lead to the same memory, so both sides of both pairs add up in it.
        // Frame 0 holds the mono voice's value 1 twice, 2 / 32768. Clearing one output after
        // another had been rendered would wipe frames already there.
        std::vector<float*> outputs(8, buffer.data());
        if (replacing)
            engine->renderer.replace(outputs.data(), kFrames);
        else
            engine->renderer.add(outputs.data(), kFrames);
        return buffer;
    };
    start();
    const std::vector<float> added = render(false, 0.0f);
    // Both renders must begin from the same fresh voices, as the first one moved their positions
    // on.
    start();
    const std::vector<float> replaced = render(true, kUntouched);
    ASSERT_EQ(std::memcmp(replaced.data(), added.data(), kFrames * sizeof(float)), 0);
    // Two silent buffers would also compare equal, so this makes sure there was something to
    // compare.
    EXPECT_NE(added[kFrames - 1], 0.0f) << "the voices sounded to the block's end";
}

} // namespace
