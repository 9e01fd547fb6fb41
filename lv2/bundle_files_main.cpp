// tbx-lv2-bundle FOLDER: writes the bundle's manifest.ttl and tamborix.ttl into FOLDER; the
// build runs it, so the files always match the binary beside them.
#include "lv2/bundle_text.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) std::fprintf(stderr, "tbx-lv2-bundle: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tbx-lv2-bundle FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool written = writeFile(folder + "/manifest.ttl", tbx::lv2ManifestText()) &&
                         writeFile(folder + "/tamborix.ttl", tbx::lv2PluginText());
    return written ? 0 : 1;
}
