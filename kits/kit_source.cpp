/*
 * Decides from what lies at a path how to read it, and returns the plan with whatever must stay on
 * disk for it. readKitSource sends folders and *.xml files straight to their readers, and other
 * regular files through fromArchive. That unpacks first, reads the copy as an ordinary kit, and
 * ties the copy's life to the returned KitSource. Failures come back in reading, with a message
 * for the user.
 */
#include "kits/kit_source.h"

#include "kits/kit_archive.h"
#include "kits/sample_folder_kit.h"

#include <filesystem>

namespace tbx::kits {

namespace fs = std::filesystem;

namespace {

// Only ASCII letters are folded, whatever the locale, so "KIT.XML" counts as well.
bool namesXml(const fs::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == ".xml";
}

// Whether path, made lexically plain, lies below folder.
bool inside(const fs::path& path, const fs::path& folder) {
    // For the folder /tmp/k, "/tmp/k/a/../../x.wav" becomes "../x.wav" and is refused. An empty
    // result means no relative path exists, and is tested first because begin() of an empty path
    // must not be dereferenced.
    const fs::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
    return !relative.empty() && *relative.begin() != ".." && relative.is_relative();
}

KitSource fromArchive(const std::string& path, const SampleProblem& problem) {
    KitSource source;
    source.kind = KitSourceKind::hydrogenArchive;
    KitUnpacking unpacking = unpackKitArchive(path);
    if (unpacking.failure != KitArchiveFailure::none) {
        // Any unpacking failure other than an unreadable file is reported as damage.
        source.reading.failure = unpacking.failure == KitArchiveFailure::unreadable
                                     ? KitReadFailure::unreadable
                                     : KitReadFailure::damaged;
        source.reading.message = unpacking.message;
        return source;
    }
    const fs::path kit = unpacking.kitPath;
    source.unpacked = std::make_shared<UnpackFolder>(std::move(unpacking.folder));
    // The test for the folder comes first, so problem is not asked about a path outside it.
    source.reading = readHydrogenKit(kit.string(), [&](const std::string& sample) {
        if (!inside(sample, kit)) return std::string("lies outside the kit's archive");
        return problem(sample);
    });
    // Messages name the archive, not the private copy it was read from.
    const std::string copy = (kit / "drumkit.xml").string();
    // Only a message that starts with the copy's path is rewritten: "COPY/drumkit.xml: bad"
    // becomes "ARCHIVE: its drumkit.xml: bad".
    if (source.reading.failure != KitReadFailure::none && source.reading.message.starts_with(copy))
        source.reading.message =
            path + ": its drumkit.xml" + source.reading.message.substr(copy.size());
    return source;
}

} // namespace

KitSource readKitSource(const std::string& path, const SampleProblem& problem) {
    KitSource source;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::is_directory(status)) {
        // This must come before the sample folder case, or a Hydrogen kit's folder would be read
        // as loose samples.
        if (fs::exists(fs::path(path) / "drumkit.xml", error)) {
            source.reading = readHydrogenKit(path, problem);
            return source;
        }
        source.kind = KitSourceKind::sampleFolder;
        source.reading = readSampleFolder(path, problem);
        return source;
    }
    if (fs::is_regular_file(status)) {
        if (!namesXml(path)) return fromArchive(path, problem);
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
