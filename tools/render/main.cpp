// tbx-render: plays a Standard MIDI File through a VST 2 instrument into a WAV file.
#include "tools/files/input_error.h"
#include "tools/render/command_line.h"
#include "tools/render/render_job.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

std::atomic<bool> interrupted{false};

extern "C" void onInterrupt(int) { interrupted.store(true, std::memory_order_relaxed); }

constexpr int kBadInput = 2;

} // namespace

int main(int argc, char** argv) {
    using namespace tbx::render;
    Options options;
    try {
        options = parseCommandLine({argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)});
    } catch (const tbx::files::InputError& error) {
        std::fprintf(stderr, "tbx-render: %s\n", error.what());
        return kBadInput;
    }
    if (options.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    // The tool runs unattended: without a display the plug-in writes its messages to
    // standard error instead of opening boxes that wait for a click.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // A render stopped with Ctrl-C removes its partial file on the way out (exit 2).
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    try {
        const std::string summary = runRenderJob(options, &interrupted);
        std::fputs(summary.c_str(), stdout);
        return 0;
    } catch (const tbx::files::InputError& error) {
        std::fprintf(stderr, "tbx-render: %s\n", error.what());
        return kBadInput;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tbx-render: %s\n", error.what());
        return 1;
    }
}
