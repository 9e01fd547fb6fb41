/*
 * Checks files named by the user, then answers them in place of a desktop chooser.
 * checkChosenFiles gives absolute paths in the order given, or throws at the first one it cannot
 * accept. An AnsweringChooser needs start before poll, and each poll ends the run, whether it
 * answers or fails.
 */
#include "tools/snapshot/chosen_files.h"

#include "tools/files/file_kind.h"
#include "tools/files/input_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

namespace tbx::snapshot {

std::vector<std::string> checkChosenFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> chosen;
    for (const std::string& path : paths) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0)
            throw files::fileError(path, files::unreachableProblem(path, errno));
        const std::string problem = files::notRegularProblem(info);
        if (!problem.empty()) throw files::fileError(path, problem);
        const std::string unopened = files::openProblem(path);
        if (!unopened.empty()) throw files::fileError(path, "cannot be opened: " + unopened);
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        if (error) throw files::fileError(path, error.message());
        // Normalised as text, without resolving links: "kits/../a.wav" given in /home becomes
        // "/home/a.wav".
        chosen.push_back(absolute.lexically_normal().string());
    }
    return chosen;
}

bool AnsweringChooser::start(const platform::FileRequest& request) {
    if (running_) return false;
    longestPath_ = request.longestPath;
    running_ = true;
    return true;
}

platform::FileChooser::Status AnsweringChooser::poll(std::vector<std::string>* paths) {
    if (!running_) return Status::kFailed;
    // Cleared before the answer, so a second poll without a new start fails.
    running_ = false;
    // One path over the limit fails the whole choice and leaves the caller's list untouched; a
    // path of exactly longestPath_ bytes passes.
    for (const std::string& path : paths_)
        if (path.size() > longestPath_) {
            tooLong_ = path;
            return Status::kFailed;
        }
    answered_ = true;
    if (paths != nullptr) *paths = paths_;
    return Status::kChosen;
}

} // namespace tbx::snapshot
