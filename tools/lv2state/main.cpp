// tbx-lv2-state: a kit file made into the LV2 plug-in's saved state, or an LV2 preset, as a
// host would save it after the kit was set by path.
#include "tools/files/input_error.h"
#include "tools/lv2state/kit_state.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

constexpr char kUsage[] =
    "usage: tbx-lv2-state --kit KIT.txt -o FOLDER [--preset LABEL] [--bundle BUNDLE]\n"
    "  writes FOLDER/state.ttl (and manifest.ttl), the state of the LV2 plug-in holding the\n"
    "  kit; with --preset, a preset named LABEL (put FOLDER in ~/.lv2 for hosts to find it)\n";

} // namespace

int main(int argc, char** argv) {
    tbx::lv2state::KitStateOptions options;
    // Set before the arguments are read, so --bundle replaces the built-in folder.
    options.bundle = TBX_LV2_BUNDLE;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An option that takes a value but stands last falls through to the final branch: a
        // closing --kit is reported as "unexpected --kit" with exit code 2.
        const bool hasValue = i + 1 < argc;
        if (argument == "--help") {
            // Arguments are handled in order, so help ends the run before --kit and -o are
            // required, but a bad argument ahead of it still ends with 2.
            std::fputs(kUsage, stdout);
            return 0;
        } else if (argument == "--kit" && hasValue) {
            // The next argument is taken whatever it looks like: "--kit -o out" makes "-o" the
            // kit, then stops at "out". A repeated option keeps its last value.
            options.kit = argv[++i];
        } else if (argument == "-o" && hasValue) {
            options.folder = argv[++i];
        } else if (argument == "--preset" && hasValue) {
            options.preset = argv[++i];
        } else if (argument == "--bundle" && hasValue) {
            options.bundle = argv[++i];
        } else {
            std::fprintf(stderr, "tbx-lv2-state: unexpected %s\n%s", argument.c_str(), kUsage);
            return 2;
        }
    }
    // An empty value counts as not given.
    if (options.kit.empty() || options.folder.empty()) {
        std::fprintf(stderr, "tbx-lv2-state: --kit and -o are needed\n%s", kUsage);
        return 2;
    }
    try {
        tbx::lv2state::saveKitState(options);
    } catch (const tbx::files::InputError& bad) {
        std::fprintf(stderr, "tbx-lv2-state: %s\n", bad.what());
        return 2;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "tbx-lv2-state: %s\n", failure.what());
        return 1;
    }
    std::printf("tbx-lv2-state: %s written\n", options.folder.c_str());
    return 0;
}
