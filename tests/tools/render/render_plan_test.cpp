// The plan of a render, known before it starts: its length and size, told when large,
// refused when the output's file system cannot hold it.
#include "tools/files/input_error.h"
#include "tools/render/render_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tbx::render;

namespace {

MidiMessage noteAt(double seconds) {
    MidiMessage m;
    m.seconds = seconds;
    m.bytes[0] = 0x90;
    m.bytes[1] = 36;
    m.bytes[2] = 100;
    m.size = 3;
    return m;
}

TEST(RenderPlan, TheLengthIsTheGivenOneOrTheSongsEndAndTheSizeFollowsTheFormat) {
    const std::vector<MidiMessage> notes = {noteAt(0.0), noteAt(1.0)};
    RenderSettings settings;
    settings.sampleRate = 1000;
    settings.songEndSeconds = 2.5; // an end-of-track after a closing rest
    RenderPlan plan = planRender(notes, settings, 8, SampleFormat::Float32);
    EXPECT_EQ(plan.frames, 2500);
    EXPECT_TRUE(plan.soundMayFollow);
    EXPECT_GE(plan.bytes, 2500u * 8 * 4);
    EXPECT_LT(plan.bytes, 2500u * 8 * 4 + 1024);

    settings.songEndSeconds = 0.0; // past the last note's own frame
    EXPECT_EQ(planRender(notes, settings, 2, SampleFormat::Pcm16).frames, 1001);

    settings.lengthSeconds = 0.5;
    plan = planRender(notes, settings, 2, SampleFormat::Pcm16);
    EXPECT_EQ(plan.frames, 500);
    EXPECT_FALSE(plan.soundMayFollow);
    EXPECT_GE(plan.bytes, 500u * 2 * 2);
}

TEST(RenderPlan, ALongOrLargeRenderIsToldAndOneThatDoesNotFitIsRefused) {
    // A note a day in: the 24-hour render of 8 float outputs at 44.1 kHz.
    const std::vector<MidiMessage> late = {noteAt(86400.0)};
    RenderSettings settings;
    const RenderPlan day = planRender(late, settings, 8, SampleFormat::Float32);
    EXPECT_EQ(planNotice(day, "out.wav", 44100),
              "out.wav: the render will last at least 24 h 0 min and take at least 121.9 GB "
              "(--length cuts it)");
    try {
        checkRoom(day, "out.wav", 44100, 50000000000u);
        ADD_FAILURE() << "a render of 122 GB fits 50 GB";
    } catch (const tbx::files::InputError& error) {
        EXPECT_STREQ(error.what(), "out.wav: the render needs 121.9 GB (24 h 0 min), its file "
                                   "system has 50.0 GB free; --length cuts it");
    }
    EXPECT_NO_THROW(checkRoom(day, "out.wav", 44100, day.bytes));

    // Eleven minutes told, nine not; a size past 1 GB told however short.
    const std::vector<MidiMessage> eleven = {noteAt(660.0)};
    EXPECT_EQ(planNotice(planRender(eleven, settings, 2, SampleFormat::Pcm16), "o.wav", 44100),
              "o.wav: the render will last at least 11 min 0 s and take at least 116.4 MB "
              "(--length cuts it)");
    const std::vector<MidiMessage> nine = {noteAt(540.0)};
    EXPECT_EQ(planNotice(planRender(nine, settings, 2, SampleFormat::Pcm16), "o.wav", 44100), "");
    settings.lengthSeconds = 60.0;
    settings.sampleRate = 768000;
    EXPECT_EQ(planNotice(planRender(nine, settings, 8, SampleFormat::Float32), "o.wav", 768000),
              "o.wav: the render will last 1 min 0 s and take 1.5 GB (--length cuts it)");
}

} // namespace
