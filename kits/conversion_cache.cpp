/*
 * Turns a source file into a converted copy in a cache folder, and hands the same copy back when
 * the same request comes again. The file name does the whole lookup: it holds a hash of the
 * source's identity and the rate, so a changed size or modification time leads to a new name and a
 * new conversion. A fresh conversion is written under a temporary name, its attenuation is noted
 * beside the final name, and a rename then publishes it.
 */
#include "kits/conversion_cache.h"

#include "kits/kit_import.h"
#include "platform/gui/text_encoding.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace tbx::kits {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kNameBytes = 48; // of the source's name: the path stays far below 511

// FNV-1a, 64 bits: names files apart, no secret to keep.
uint64_t hashed(const std::string& text) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Where a conversion's attenuation is kept beside it, so that a file used again is made up
// for at the mix as it was the first time.
std::string gainNoteOf(const std::string& path) { return path + ".attenuation"; }

double readGainNote(const std::string& path) {
    std::ifstream note(gainNoteOf(path));
    double db = 0.0;
    // A missing or unreadable note gives 0.0, the same as no attenuation; so does a value outside
    // the open range 0 to 200.
    if (note >> db && db > 0.0 && db < 200.0) return db;
    return 0.0;
}

} // namespace

std::string convertedFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative value is passed over as if unset, so the folder never depends on the host's
    // working directory.
    if (dataHome != nullptr && dataHome[0] == '/')
        return std::string(dataHome) + "/tamborix/converted";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/share/tamborix/converted";
    return {};
}

std::string convertedName(const std::string& source, const std::string& key, int rate) {
    std::error_code error;
    const fs::path absolute = fs::absolute(source, error).lexically_normal();
    if (error) return {};
    const auto size = fs::file_size(absolute, error);
    if (error) return {};
    const auto modified = fs::last_write_time(absolute, error);
    if (error) return {};
    // The zero bytes keep the fields apart: without them size 12 with time 3 would read the same
    // as size 1 with time 23.
    const std::string identity =
        (key.empty() ? absolute.string() : key) + '\0' + std::to_string(size) + '\0' +
        std::to_string(modified.time_since_epoch().count()) + '\0' + std::to_string(rate);
    std::string stem = fileNameFromName(absolute.stem().string());
    stem.resize(wholeCharacters(stem, kNameBytes));
    char tail[48];
    // At most 16 hex digits, a dash, 11 characters of rate, ".wav" and the final zero: 33 bytes,
    // within the 48.
    std::snprintf(tail, sizeof tail, "%016llx-%d.wav",
                  static_cast<unsigned long long>(hashed(identity)), rate);
    return (stem.empty() ? std::string() : stem + "-") + tail;
}

CachedConversion convertIntoCache(const std::string& source, const std::string& key, int rate,
                                  const std::string& folder) {
    CachedConversion result;
    const auto fail = [&](ConversionFailure failure, const std::string& detail) {
        result.path.clear();
        result.conversion.failure = failure;
        result.conversion.detail = detail;
        return result;
    };
    const std::string name = convertedName(source, key, rate);
    if (name.empty()) return fail(ConversionFailure::notSound, "it cannot be looked at");
    if (folder.empty())
        return fail(ConversionFailure::writeFailed,
                    "no data folder (XDG_DATA_HOME and HOME unset)");
    const fs::path target = fs::path(folder) / name;
    std::error_code error;
    // An error in this check counts as "not there" and leads to a conversion.
    if (fs::is_regular_file(target, error)) {
        result.path = target.string();
        result.reused = true;
        result.conversion.attenuationDb = readGainNote(result.path);
        return result;
    }
    fs::create_directories(folder, error);
    if (error) return fail(ConversionFailure::writeFailed, folder + ": " + error.message());

    // Apart from every other writer's, another instance's too.
    static std::atomic<unsigned> written{0};
    // In the target's own folder, so the rename stays within one file system. The process id tells
    // processes apart, the counter the calls within one.
    const fs::path partial =
        fs::path(folder) / ("." + name + ".partial-" + std::to_string(::getpid()) + "-" +
                            std::to_string(written.fetch_add(1, std::memory_order_relaxed)));
    result.conversion = convertSample(source, partial.string(), rate);
    if (result.conversion.failure != ConversionFailure::none) {
        fs::remove(partial, error);
        return fail(result.conversion.failure, result.conversion.detail);
    }
    // Noted before the rename, so whoever finds the finished file can find its attenuation too.
    if (result.conversion.attenuationDb > 0.0) {
        std::ofstream note(gainNoteOf(target.string()), std::ios::trunc);
        note << result.conversion.attenuationDb << '\n';
    }
    fs::rename(partial, target, error);
    if (error) {
        // The message is built first, because the remove below overwrites error.
        const std::string why = target.string() + ": " + error.message();
        fs::remove(partial, error);
        return fail(ConversionFailure::writeFailed, why);
    }
    result.path = target.string();
    return result;
}

} // namespace tbx::kits
