/*
 * Estimates frames and bytes from the settings or the events before any audio is rendered, and
 * turns the estimate into a notice or a refusal. The plan from planRender feeds both planNotice,
 * which only returns text, and checkRoom, which throws; freeSpaceFor supplies the figure that
 * checkRoom compares with. No state is kept between calls, and an unknown free space is left to
 * the caller.
 */
#include "tools/render/render_plan.h"

#include "tools/files/file_bytes.h"
#include "tools/files/input_error.h"

#include <sys/statvfs.h>

#include <cstdio>
#include <filesystem>

namespace tbx::render {
namespace {

// The header of a WAV or RF64 file with an extended format record, with room to spare.
constexpr uint64_t kHeaderBytes = 128;

// Smaller units are cut off, not rounded: 3725 s reads "1 h 2 min". sampleRate must be above zero.
std::string durationText(int64_t frames, int sampleRate) {
    const double seconds = static_cast<double>(frames) / sampleRate;
    char text[48];
    if (seconds >= 3600.0)
        std::snprintf(text, sizeof text, "%d h %d min", static_cast<int>(seconds / 3600.0),
                      static_cast<int>(seconds / 60.0) % 60);
    else if (seconds >= 60.0)
        std::snprintf(text, sizeof text, "%d min %d s", static_cast<int>(seconds / 60.0),
                      static_cast<int>(seconds) % 60);
    else
        std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

} // namespace

RenderPlan planRender(std::span<const MidiMessage> messages, const RenderSettings& settings,
                      int fileChannels, SampleFormat format) {
    RenderPlan plan;
    // A negative length means none was given; 0 counts as a given length.
    const bool fixed = settings.lengthSeconds >= 0.0;
    plan.frames = fixed ? frameOf(settings.lengthSeconds, settings.sampleRate)
                        : eventsEndFrame(messages, settings);
    plan.soundMayFollow = !fixed;
    // Widened before multiplying. Stereo float takes 8 bytes a frame, so 60 s at 44100 Hz gives
    // 2646000 * 8 + 128 = 21168128 bytes.
    const uint64_t frameBytes =
        static_cast<uint64_t>(fileChannels) * (format == SampleFormat::Float32 ? 4u : 2u);
    plan.bytes = static_cast<uint64_t>(plan.frames) * frameBytes + kHeaderBytes;
    return plan;
}

std::string planNotice(const RenderPlan& plan, const std::string& output, int sampleRate) {
    const double seconds = static_cast<double>(plan.frames) / sampleRate;
    // Passing one limit is enough for a notice; exactly 600 s does not pass.
    if (seconds <= kLongRenderSeconds && plan.bytes <= kLargeRenderBytes) return {};
    return output + ": the render will last " + (plan.soundMayFollow ? "at least " : "") +
           durationText(plan.frames, sampleRate) + " and take " +
           (plan.soundMayFollow ? "at least " : "") + files::sizeText(plan.bytes) +
           " (--length cuts it)";
}

void checkRoom(const RenderPlan& plan, const std::string& output, int sampleRate,
               uint64_t freeBytes) {
    if (plan.bytes <= freeBytes) return;
    throw files::fileError(output, "the render needs " + files::sizeText(plan.bytes) + " (" +
                                       durationText(plan.frames, sampleRate) +
                                       "), its file system has " + files::sizeText(freeBytes) +
                                       " free; --length cuts it");
}

std::optional<uint64_t> freeSpaceFor(const std::string& target) {
    std::filesystem::path folder = std::filesystem::path(target).parent_path();
    // A bare file name has no parent path, and statvfs fails on an empty one.
    if (folder.empty()) folder = ".";
    struct statvfs space {};
    if (::statvfs(folder.c_str(), &space) != 0) return std::nullopt;
    // f_bavail counts blocks of f_frsize bytes, not of f_bsize.
    return static_cast<uint64_t>(space.f_bavail) * space.f_frsize;
}

} // namespace tbx::render
