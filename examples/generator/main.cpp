// tbx-kitgen: writes the demo kit (WAVs and kit.txt) and the demo groove
// (groove.mid) into a folder.
#include "examples/generator/demo_groove.h"
#include "examples/generator/demo_kit.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: tbx-kitgen FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "tbx-kitgen: %s: %s\n", folder.c_str(), ec.message().c_str());
        return 2;
    }
    if (!tbx::kitgen::writeDemoKit(folder)) return 2;
    if (!tbx::kitgen::writeDemoGroove(folder + "/groove.mid")) return 2;
    return 0;
}
