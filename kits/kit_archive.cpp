/*
 * Unpacks a drum kit archive into a temporary folder with libarchive and finds the one drumkit.xml
 * in it. run() opens the archive, makes the folder, then hands each header to unpackEntry(), which
 * checks the limit on entries, the path and the kind before anything is written; a regular file
 * goes on to unpackFile(), which copies its data while counting bytes. Each step gives back an
 * empty optional to carry on or a finished failure to stop at. The folder, the counts and the list
 * of kit files found are shared by these steps through one Unpacker, and the folder passes to the
 * caller only on success.
 */
#include "kits/kit_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tbx::kits {

namespace {

// Compared with the last step of an entry's path, so it is found at any depth, and case matters.
constexpr const char* kKitFile = "drumkit.xml";

using Reader = std::unique_ptr<struct archive, decltype(&archive_read_free)>;

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// Picks the largest unit that divides the size without remainder, so no figure is rounded: 1 GiB
// gives "1 GiB", 1.5 GiB gives "1536 MiB" and 1000 gives "1000 bytes".
std::string sizeText(std::uint64_t bytes) {
    for (const auto& [unit, name] :
         {std::pair{std::uint64_t{1} << 30, " GiB"}, std::pair{std::uint64_t{1} << 20, " MiB"}})
        if (bytes >= unit && bytes % unit == 0) return std::to_string(bytes / unit) + name;
    return std::to_string(bytes) + " bytes";
}

std::string libraryWords(struct archive* reader) {
    const char* words = archive_error_string(reader);
    return words != nullptr ? words : "no reason given";
}

// Joins the first count steps with slashes; run() passes one less than the size to get the folder
// a file stands in.
std::string joined(const FolderSteps& steps, std::size_t count) {
    std::string path;
    for (std::size_t i = 0; i < count; ++i)
        path += (i == 0 ? "" : "/") + steps[i];
    return path;
}

// Where an entry goes below the folder, or why it may not go anywhere. "." and empty steps
// ("./Kit//a.wav") are dropped; a ".." is refused wherever it stands, even one that would
// stay inside, as no kit needs one.
std::optional<std::string> stepsOf(const std::string& name, FolderSteps& steps) {
    if (!name.empty() && name.front() == '/')
        return "has an absolute path, which could write anywhere";
    std::size_t start = 0;
    // The end is included so that the last step is taken whether or not a slash follows it. For
    // "Kit/" the second round starts at 4, the size, where substr() gives an empty step that is
    // dropped; start then becomes 5 and the loop ends.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        std::string step = name.substr(start, end - start);
        if (step == "..")
            return "has \"..\" in its path, which could climb out of the kit's folder";
        if (!step.empty() && step != ".") steps.push_back(std::move(step));
        start = end + 1;
    }
    return std::nullopt;
}

// Only files and folders are unpacked: a link could lead a later entry, or the kit's
// reader, anywhere on the disk, and devices, FIFOs and sockets are no part of a kit.
std::optional<std::string> kindRefused(struct archive_entry* entry) {
    // Asked before the file type, as a hard link can be reported as a regular file and would pass
    // the switch below.
    if (const char* target = archive_entry_hardlink(entry))
        return std::string("is a hard link (to ") + quoted(target) + ")";
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
    case AE_IFDIR: return std::nullopt;
    case AE_IFLNK: {
        const char* target = archive_entry_symlink(entry);
        return "is a symbolic link" +
               (target != nullptr ? std::string(" (to ") + quoted(target) + ")" : "");
    }
    case AE_IFIFO: return "is a FIFO";
    case AE_IFSOCK: return "is a socket";
    case AE_IFCHR: return "is a character device";
    case AE_IFBLK: return "is a block device";
    default: return "is of no kind a kit holds";
    }
}

// Serves one archive and one run(): the reader cannot be rewound, and a successful run() moves the
// folder out.
class Unpacker {
  public:
    Unpacker(const std::string& archive, const ArchiveLimits& limits)
        : archive_(archive), limits_(limits), reader_(archive_read_new(), archive_read_free) {}

    KitUnpacking run();

  private:
    KitUnpacking failed(KitArchiveFailure failure, const std::string& what) const {
        KitUnpacking unpacking;
        unpacking.failure = failure;
        unpacking.message = archive_ + ": " + what;
        return unpacking; // the folder goes with this object, and all it holds
    }
    KitUnpacking entryFailed(KitArchiveFailure failure, const std::string& entry,
                             const std::string& what) const {
        return failed(failure, "entry " + quoted(entry) + " " + what);
    }
    // One entry's header and data; a failure, or none when it is unpacked.
    std::optional<KitUnpacking> unpackEntry(struct archive_entry* entry);
    std::optional<KitUnpacking> unpackFile(const std::string& name, const FolderSteps& steps,
                                           struct archive_entry* entry);

    std::string archive_;
    ArchiveLimits limits_;
    Reader reader_;
    // Empty until run() has made it. On failure it stays here and is removed with this object.
    UnpackFolder folder_;
    // Counts headers, folders as well as files, and numbers an entry that has no name.
    std::uint64_t entries_ = 0;
    // Bytes of all files so far. It never passes limits_.totalBytes, so the subtractions from that
    // limit cannot wrap round.
    std::uint64_t totalBytes_ = 0;
    // The path of each drumkit.xml unpacked; run() accepts exactly one.
    std::vector<FolderSteps> kitFiles_;
};

KitUnpacking Unpacker::run() {
    if (!reader_) return failed(KitArchiveFailure::unreadable, "out of memory");
    struct archive* reader = reader_.get();
    archive_read_support_filter_all(reader);
    archive_read_support_format_all(reader);
    // Opened once just to tell a file that cannot be read, with the system's reason, from one that
    // libarchive does not recognise.
    std::ifstream probe(archive_, std::ios::binary);
    if (!probe)
        return failed(KitArchiveFailure::unreadable,
                      std::string("cannot be opened: ") + std::strerror(errno));
    probe.close();
    // The library tells the kind of archive and its compression at the open.
    if (archive_read_open_filename(reader, archive_.c_str(), 64 * 1024) != ARCHIVE_OK)
        return failed(KitArchiveFailure::notArchive,
                      "not an archive (" + libraryWords(reader) + ")");

    std::string error;
    // Made only after the archive has been recognised, so a wrong file creates no folder. An empty
    // path is the sign that making it failed.
    folder_ = UnpackFolder::make(error);
    if (folder_.path().empty()) return failed(KitArchiveFailure::writeFailed, error);

    for (;;) {
        struct archive_entry* entry = nullptr;
        const int read = archive_read_next_header(reader, &entry);
        if (read == ARCHIVE_EOF) break;
        // ARCHIVE_WARN still comes with a usable entry and is let through; the codes below it mean
        // that this entry or the whole archive cannot be read.
        if (read < ARCHIVE_WARN)
            return failed(KitArchiveFailure::damaged,
                          "damaged or cut short: " + libraryWords(reader));
        if (std::optional<KitUnpacking> failure = unpackEntry(entry)) return std::move(*failure);
    }
    // libarchive takes a file of no bytes for an archive without entries, so the open succeeds and
    // the loop ends at once. Without this test the message would be that the kit file is not in
    // it.
    if (archive_format(reader) == ARCHIVE_FORMAT_EMPTY)
        return failed(KitArchiveFailure::notArchive, "not an archive (the file is empty)");

    if (kitFiles_.empty())
        return failed(KitArchiveFailure::noKit,
                      std::string("no ") + kKitFile + " in it; not a Hydrogen kit");
    // The paths are listed in the message, so that the user can see which kits the archive holds.
    if (kitFiles_.size() > 1) {
        std::string names;
        for (const FolderSteps& steps : kitFiles_)
            names += (names.empty() ? "" : ", ") + joined(steps, steps.size());
        return failed(KitArchiveFailure::severalKits, std::string("more than one ") + kKitFile +
                                                          " (" + names +
                                                          "); which kit to take is not clear");
    }
    KitUnpacking unpacking;
    const FolderSteps& kit = kitFiles_.front();
    // Read before folder_ is moved from below. With the steps "Kit" and "drumkit.xml" the result
    // is the folder's path plus "/Kit"; with "drumkit.xml" alone it is the folder itself.
    unpacking.kitPath = folder_.path();
    if (kit.size() > 1) unpacking.kitPath += "/" + joined(kit, kit.size() - 1);
    unpacking.folder = std::move(folder_);
    return unpacking;
}

std::optional<KitUnpacking> Unpacker::unpackEntry(struct archive_entry* entry) {
    // The library can give null for a name, for instance one it cannot convert; it is then treated
    // like an empty one.
    const char* rawName = archive_entry_pathname(entry);
    const std::string name = rawName != nullptr ? rawName : "";
    if (archive_format(reader_.get()) == ARCHIVE_FORMAT_MTREE)
        // A list of files elsewhere on this disk, whose contents the library would read.
        return failed(KitArchiveFailure::notArchive,
                      "not an archive: a list of files elsewhere (mtree), which holds none");
    // Counted before the comparison, so with a limit of 100000 the entry numbered 100001 is the
    // first refused.
    if (++entries_ > limits_.entries)
        return entryFailed(KitArchiveFailure::tooLarge, name,
                           "is past the limit of " + std::to_string(limits_.entries) +
                               " entries for a kit");
    if (name.empty())
        return failed(KitArchiveFailure::unsafeEntry,
                      "entry " + std::to_string(entries_) + " has no name");
    FolderSteps steps;
    if (std::optional<std::string> refused = stepsOf(name, steps))
        return entryFailed(KitArchiveFailure::unsafeEntry, name, *refused);
    if (std::optional<std::string> refused = kindRefused(entry))
        return entryFailed(KitArchiveFailure::unsafeEntry, name,
                           *refused + "; a kit may hold only files and folders");

    std::string error;
    // An archive made from inside a folder often starts with "./", which leaves no steps: that is
    // the unpack folder itself, and there is nothing to make.
    if (archive_entry_filetype(entry) == AE_IFDIR) {
        if (!steps.empty() && !folder_.makeFolders(steps, error))
            return entryFailed(KitArchiveFailure::writeFailed, name,
                               "cannot be unpacked: " + error);
        return std::nullopt;
    }
    if (steps.empty())
        return entryFailed(KitArchiveFailure::unsafeEntry, name, "is a file without a name");
    return unpackFile(name, steps, entry);
}

std::optional<KitUnpacking> Unpacker::unpackFile(const std::string& name, const FolderSteps& steps,
                                                 struct archive_entry* entry) {
    // Worded to follow either "claims N bytes," or "is", for a header that claims too much and for
    // data that turns out too long.
    const std::string entryLimit =
        "past the limit of " + sizeText(limits_.entryBytes) + " for one file";
    const std::string totalLimit =
        "takes the unpacked kit past the limit of " + sizeText(limits_.totalBytes);
    // A claim past the limits is refused before any of it is read; what is then read is
    // counted, as a header may claim less than its entry holds.
    if (archive_entry_size_is_set(entry)) {
        // A negative size is raised to 0 first, as the cast would turn it into a huge claim.
        const auto claimed =
            static_cast<std::uint64_t>(std::max<la_int64_t>(0, archive_entry_size(entry)));
        if (claimed > limits_.entryBytes)
            return entryFailed(KitArchiveFailure::tooLarge, name,
                               "claims " + std::to_string(claimed) + " bytes, " + entryLimit);
        if (claimed > limits_.totalBytes - totalBytes_)
            return entryFailed(KitArchiveFailure::tooLarge, name, totalLimit);
    }

    std::string error;
    UnpackFolder::NewFile file = folder_.createFile(steps, error);
    if (!file.valid())
        return entryFailed(KitArchiveFailure::writeFailed, name, "cannot be unpacked: " + error);
    // Only the last step counts, so "Kit/drumkit.xml" and "Kit/old/drumkit.xml" are two kit files
    // and run() refuses the archive.
    if (steps.back() == kKitFile) kitFiles_.push_back(steps);

    std::array<char, 64 * 1024> block; // not zeroed: only what was read is written
    std::uint64_t bytes = 0;
    for (;;) {
        const la_ssize_t read = archive_read_data(reader_.get(), block.data(), block.size());
        if (read == 0) break;
        // Stricter than for headers: a mere warning is negative too and ends the unpacking here,
        // since the sound data may be wrong.
        if (read < 0)
            return entryFailed(KitArchiveFailure::damaged, name,
                               "is damaged or cut short: " + libraryWords(reader_.get()));
        const auto size = static_cast<std::uint64_t>(read);
        // Both limits are tested before the block is written or counted. Subtracting from the
        // limit avoids a sum that could overflow: with 10 bytes left, a block of 65536 is refused
        // whole, and bytes never exceeds the limit.
        if (size > limits_.entryBytes - bytes)
            return entryFailed(KitArchiveFailure::tooLarge, name, "is " + entryLimit);
        if (size > limits_.totalBytes - totalBytes_)
            return entryFailed(KitArchiveFailure::tooLarge, name, totalLimit);
        bytes += size;
        totalBytes_ += size;
        if (!file.write(block.data(), size, error))
            return entryFailed(KitArchiveFailure::writeFailed, name,
                               "cannot be unpacked: " + error);
    }
    // Closing can report a write error that came late, so the entry counts as unpacked only after
    // this.
    if (!file.close(error))
        return entryFailed(KitArchiveFailure::writeFailed, name, "cannot be unpacked: " + error);
    return std::nullopt;
}

} // namespace

KitUnpacking unpackKitArchive(const std::string& archive, const ArchiveLimits& limits) {
    return Unpacker(archive, limits).run();
}

} // namespace tbx::kits
