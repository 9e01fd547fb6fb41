/*
 * Checks the path first, then decodes block by block until a non-zero value turns up or the
 * reading stops.
 */
#include "kits/sound_check.h"

#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace tbx::kits {

std::string soundProblem(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return "is missing";
    if (!std::filesystem::is_regular_file(path, error)) return "is not a file";
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return std::string("cannot be read: ") + sf_strerror(nullptr);
    constexpr sf_count_t kBlockFrames = 4096;
    std::vector<float> block(static_cast<std::size_t>(kBlockFrames) * info.channels);
    // The verdict that stands unless a non-zero value clears it, so a file with no frames at all
    // counts as silence too.
    std::string problem = "holds only silence";
    for (;;) {
        const sf_count_t got = sf_readf_float(file, block.data(), kBlockFrames);
        if (got <= 0) break;
        const auto end = block.begin() + got * info.channels;
        if (std::find_if(block.begin(), end, [](float v) { return v != 0.0f; }) != end) {
            problem.clear();
            break;
        }
    }
    // A failed read ends the loop just as the end of the file does, and sf_error tells the two
    // apart. Sound already found wins over an error.
    if (problem.empty() || sf_error(file) == SF_ERR_NO_ERROR) {
        sf_close(file);
        return problem;
    }
    problem = std::string("cannot be read: ") + sf_strerror(file);
    sf_close(file);
    return problem;
}

} // namespace tbx::kits
