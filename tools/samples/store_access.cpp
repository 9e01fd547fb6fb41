/*
 * Opens the dictionary's key for one command and, when that fails, works out why. openDictionary
 * looks at the store's path, then opens or creates the key as the use asks; after a failure that
 * was neither a held lock nor a missing data folder, it calls diagnose, which goes from the file's
 * absence through its permissions and format to a second, read-only open. loadDictionary joins
 * open, read and close for callers that only want the contents; callers of openDictionary hold the
 * key and close it themselves.
 */
#include "tools/samples/store_access.h"

#include "tools/files/file_kind.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace tbx::sampletool {
namespace {

// Reads errno, so call it straight after the failing call, before another library call can
// overwrite it.
std::string systemReason() { return std::strerror(errno); }

// Why the user cannot write the store; empty when nothing on the file's side says so.
std::string whyNotWritable(const std::string& file) {
    if (::access(file.c_str(), W_OK) != 0)
        return "you cannot write the store (" + systemReason() + ")";
    const std::string folder = std::filesystem::path(file).parent_path().string();
    if (::access(folder.c_str(), W_OK) != 0)
        return "you cannot write the store's folder, where its journal goes (" + systemReason() +
               ")";
    return {};
}

// The first test that matches gives the answer, so each later one may presume the earlier ones
// passed: the file is there, can be read and is an SQLite database. Reordering them would blame
// the wrong cause.
std::string diagnose(StoreUse use, const std::string& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        if (use == StoreUse::kAdd) return "the store cannot be made: its folder cannot be written";
        return "no sample dictionary here yet (the plug-in makes it when an instance first "
               "starts)";
    }
    if (::access(file.c_str(), R_OK) != 0) return "cannot be read: " + systemReason();
    if (!files::looksLikeSqliteDatabase(file))
        return "is not a sample dictionary (not an SQLite database); left as it is";
    if (use != StoreUse::kRead) {
        const std::string why = whyNotWritable(file);
        if (!why.empty()) return why + "; nothing was changed";
    }
    // For a use that writes, a read-only open that succeeds here shows that only the writing was
    // refused.
    platform::RegistryKey reader;
    if (reader.open(kDictionaryKeyPath, platform::RegistryAccess::kRead)) {
        reader.close();
        return "the store takes no writes; nothing was changed";
    }
    // The first open was not locked out, or openDictionary would not have asked here; a lock found
    // now was taken since.
    if (reader.wasLockedOut())
        return "another program holds the store; nothing was changed, try again later";
    return "cannot be read as the sample dictionary: it is damaged, or holds no Tamborix key; "
           "left as it is";
}

} // namespace

bool openDictionary(platform::RegistryKey& key, StoreUse use, std::string& problem) {
    const std::string file = platform::registryLocation();
    // Looked at before anything opens it: a pipe opened for reading waits for a writer.
    struct stat info {};
    // A location that is not absolute is a message, not a path, so it is not examined. A failed
    // stat goes on too: the file may not exist yet, and kAdd creates it.
    if (std::filesystem::path(file).is_absolute() && ::stat(file.c_str(), &info) == 0) {
        const std::string notRegular = files::notRegularProblem(info);
        if (!notRegular.empty()) {
            problem = file + ": " + notRegular + "; left as it is";
            return false;
        }
    }
    const bool opened = use == StoreUse::kAdd
                            ? key.create(kDictionaryKeyPath)
                            : key.open(kDictionaryKeyPath, use == StoreUse::kRead
                                                               ? platform::RegistryAccess::kRead
                                                               : platform::RegistryAccess::kStore);
    if (opened) return true;
    // Asked before diagnose, so that a store held by another program is not put down to
    // permissions or damage.
    if (key.wasLockedOut()) {
        // A host's own stores hold the lock for milliseconds; this is someone else.
        problem = file + ": another program held the store for seconds (an open sqlite3 " +
                  "session, say); nothing was changed, try again later";
    } else if (!std::filesystem::path(file).is_absolute()) {
        problem = file; // names the missing data folder itself
    } else {
        problem = file + ": " + diagnose(use, file);
    }
    return false;
}

std::string unreadableValuesProblem() {
    return platform::registryLocation() +
           ": its values cannot all be read: the file is damaged; nothing was changed";
}

bool loadDictionary(Dictionary& dictionary, std::string& problem) {
    platform::RegistryKey key;
    if (!openDictionary(key, StoreUse::kRead, problem)) return false;
    const bool read = readDictionary(key, dictionary);
    // Closed whether or not the read succeeded; the result is kept aside until then.
    key.close();
    if (!read) problem = unreadableValuesProblem();
    return read;
}

} // namespace tbx::sampletool
