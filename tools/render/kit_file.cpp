/*
 * Reads a kit file's bytes within the size limit and parses them, rethrowing the library's
 * KitFileError as InputError with its text unchanged.
 */
#include "tools/render/kit_file.h"

#include "tools/files/file_bytes.h"
#include "tools/files/input_error.h"

namespace tbx::render {

Kit parseKit(std::string_view text, const std::string& kitFile) {
    try {
        return kits::parseKit(text, kitFile);
    } catch (const kits::KitFileError& error) {
        throw files::InputError(error.what());
    }
}

Kit readKitFile(const std::string& kitFile) {
    const std::vector<uint8_t> bytes = files::readFileBytes(kitFile, kLargestKitFile, "a kit file");
    // The view borrows bytes, which live until the parse returns.
    return parseKit(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                    kitFile);
}

} // namespace tbx::render
