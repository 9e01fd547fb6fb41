#include "kits/kit_source.h"

#include "kits/sample_folder_kit.h"

#include <filesystem>

namespace tbx::kits {

namespace fs = std::filesystem;

KitSource readKitSource(const std::string& path, const SampleProblem& problem) {
    KitSource source;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::is_directory(status)) {
        if (fs::exists(fs::path(path) / "drumkit.xml", error)) {
            source.reading = readHydrogenKit(path, problem);
            return source;
        }
        source.kind = KitSourceKind::sampleFolder;
        source.reading = readSampleFolder(path, problem);
        return source;
    }
    if (fs::is_regular_file(status)) {
        source.reading = readHydrogenKit(path, problem);
        return source;
    }
    source.reading.failure = KitReadFailure::unreadable;
    source.reading.message =
        path + (status.type() == fs::file_type::not_found ? ": no such file or folder"
                                                          : ": is neither a file nor a folder");
    return source;
}

} // namespace tbx::kits
