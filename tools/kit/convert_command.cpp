/*
 * Runs the convert command: checks the output folder and each input, converts the files one by one
 * into a partial folder, then commits it. An exception before the commit, from a failed conversion
 * or a requested stop, makes PendingFolder's destructor remove what was written. Each converted
 * file is reported to out as it is done, and the closing summary follows the commit.
 */
#include "tools/kit/convert_command.h"

#include "kits/sample_conversion.h"
#include "tools/files/file_kind.h"
#include "tools/files/input_error.h"
#include "tools/files/pending_folder.h"
#include "tools/kit/interruption.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <map>

namespace tbx::kit {
namespace {

namespace fs = std::filesystem;

// A regular file libsndfile reads as sound, or InputError naming it and what is wrong.
void checkInput(const std::string& path) {
    // The kind is checked before anything is opened, because opening a pipe could wait forever for
    // a writer.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        throw files::fileError(path, files::unreachableProblem(path, errno));
    const std::string problem = files::notRegularProblem(info);
    if (!problem.empty()) throw files::fileError(path, problem);
    const std::string unopened = files::openProblem(path);
    if (!unopened.empty()) throw files::fileError(path, "cannot be opened: " + unopened);
    // libsndfile wants the format field zero when opening for reading.
    SF_INFO header{};
    SNDFILE* sound = sf_open(path.c_str(), SFM_READ, &header);
    // With no handle to ask, sf_strerror(nullptr) gives the reason the last open failed.
    if (sound == nullptr)
        throw files::fileError(path, std::string("is no sound file libsndfile reads: ") +
                                         sf_strerror(nullptr));
    sf_close(sound);
}

std::string filesText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " file" : " files");
}

} // namespace

void runConvert(const ConvertOptions& options, std::FILE* out) {
    std::vector<files::NamedFile> inputs;
    for (const std::string& file : options.files)
        inputs.push_back({"the input", file});
    files::checkFolderOutput({"-o", options.folder}, inputs, options.force);
    // Inputs are all checked before the first conversion, so a bad last file costs no work.
    for (const std::string& file : options.files)
        checkInput(file);

    // Each file becomes NAME.wav; a second file of one name would overwrite the first.
    std::map<std::string, std::string> taken; // output name -> the input that has it
    std::vector<std::string> leftOut;
    files::PendingFolder folder(options.folder);
    for (const std::string& file : options.files) {
        if (stopRequested().load(std::memory_order_relaxed)) throw Interrupted{};
        // Only the last extension goes, and the folder is dropped: "a/kick.flac" and "b/kick.aif"
        // both become "kick.wav".
        const std::string name = fs::path(file).stem().string() + ".wav";
        // emplace leaves an existing entry alone, so on a clash first points to the input that
        // took the name earlier.
        const auto [first, fresh] = taken.emplace(name, file);
        if (!fresh) {
            leftOut.push_back(file + " (its name " + name + " is " + first->second + "'s)");
            continue;
        }
        const std::string destination = (fs::path(folder.partialPath()) / name).string();
        const kits::Conversion done = kits::convertSample(file, destination, options.rate);
        if (done.failure != kits::ConversionFailure::none)
            throw files::fileError(file, kits::failureText(done.failure) + ": " + done.detail +
                                             "; nothing was written");
        std::fprintf(out, "%s: %s, as %s\n", file.c_str(), done.summary.c_str(), name.c_str());
    }
    // A stop requested during the last conversion is seen here, before the old folder is touched.
    if (stopRequested().load(std::memory_order_relaxed)) throw Interrupted{};
    folder.commit();

    // taken holds one entry for each file written; those left out are not counted in it.
    if (leftOut.empty()) {
        std::fprintf(out, "%s: %s; nothing left out\n", options.folder.c_str(),
                     filesText(taken.size()).c_str());
        return;
    }
    std::fprintf(out, "%s: %s; left out:\n", options.folder.c_str(),
                 filesText(taken.size()).c_str());
    for (const std::string& file : leftOut)
        std::fprintf(out, "  %s\n", file.c_str());
}

} // namespace tbx::kit
