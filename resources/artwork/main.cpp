// tbx-artwork: draws the editor's bitmaps and writes them as BMP files into a folder.
#include "resources/artwork/artwork.h"

#include <cstdio>
#include <filesystem>
#include <string>

#ifndef TBX_ARTWORK_FONT
#error "TBX_ARTWORK_FONT names the TrueType file the labels are set in"
#endif

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: tbx-artwork OUT_DIR\n", stderr);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::string error;
    if (!tbx::artwork::writeBitmaps(TBX_ARTWORK_FONT, folder, error)) {
        std::fprintf(stderr, "tbx-artwork: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
