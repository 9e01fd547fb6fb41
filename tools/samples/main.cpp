// tbx-samples: see, check and repoint the sample path dictionary that programs refer to.
#include "tools/samples/commands.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    tbx::sampletool::Console console{std::cin, std::cout, std::cerr};
    const int status = tbx::sampletool::runCommand(arguments, console);
    std::cout.flush();
    // A listing cut short (a full disk, a closed pipe) is no listing.
    if (!std::cout && status == tbx::sampletool::kExitOk) return tbx::sampletool::kExitFailed;
    return status;
}
