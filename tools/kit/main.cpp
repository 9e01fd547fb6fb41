// tbx-kit: sound files made into the kits the plug-in plays.
#include "tools/files/input_error.h"
#include "tools/kit/command_line.h"
#include "tools/kit/convert_command.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr int kBadInput = 2;
constexpr int kToolFailure = 1;

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty() || arguments[0] != "convert") {
        std::fputs(tbx::kit::kUsage, stderr);
        return kBadInput;
    }
    std::string error;
    const auto options = tbx::kit::parseConvert({arguments.begin() + 1, arguments.end()}, &error);
    if (!options) {
        std::fprintf(stderr, "tbx-kit: %s\n%s", error.c_str(), tbx::kit::kUsage);
        return kBadInput;
    }
    try {
        tbx::kit::runConvert(*options, stdout);
    } catch (const tbx::files::InputError& bad) {
        std::fprintf(stderr, "tbx-kit: %s\n", bad.what());
        return kBadInput;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "tbx-kit: %s\n", failure.what());
        return kToolFailure;
    }
    return 0;
}
