// tbx-render: plays a Standard MIDI File through a VST 2 instrument into a WAV file.
#include "tools/files/input_error.h"
#include "tools/files/plugin_messages.h"
#include "tools/render/command_line.h"
#include "tools/render/render_job.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

namespace {

std::atomic<bool> interrupted{false};

extern "C" void onInterrupt(int) { interrupted.store(true, std::memory_order_relaxed); }

constexpr int kBadInput = 2;
constexpr int kToolFault = 1; // a failure of the tool itself, never of its input

// Every signal that would end the tool stops the render instead, which then removes
// its partial files on the way out (exit 2): Ctrl-C, a closed terminal, kill, Ctrl-\.
void stopOnSignals() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU})
        sigaction(signal, &action, nullptr);
    // A closed pipe or a file size limit makes the write fail with its reason instead.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

// A message of several lines gets the tool's name on each.
void showError(const char* message) {
    std::string text = message;
    std::size_t start = 0;
    do {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::fprintf(stderr, "tbx-render: %s\n", text.substr(start, end - start).c_str());
        start = end + 1;
    } while (start < text.size());
}

} // namespace

int main(int argc, char** argv) {
    using namespace tbx::render;
    Options options;
    try {
        options = parseCommandLine({argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)});
    } catch (const tbx::files::InputError& error) {
        showError(error.what());
        return kBadInput;
    }
    if (options.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    tbx::files::sendPluginMessagesToStandardError();
    stopOnSignals();
    try {
        const std::string summary = runRenderJob(options, &interrupted);
        std::fputs(summary.c_str(), stdout);
        return 0;
    } catch (const tbx::files::InputError& error) {
        showError(error.what());
        return kBadInput;
    } catch (const std::bad_alloc&) {
        // The readers and the render name their file; this is the plug-in or its kit.
        showError("there is not enough memory to load the plug-in with its bank and kit");
        return kBadInput;
    } catch (const std::exception& error) {
        showError((std::string("internal failure: ") + error.what()).c_str());
        return kToolFault;
    }
}
