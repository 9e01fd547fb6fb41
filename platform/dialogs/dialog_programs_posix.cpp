/*
 * Builds, without running anything, the argument lists for two dialog programs and the list of
 * folders to find them in. Both builders take the same request and differ in how they write
 * filters, start folder and multiple choice, but ask for the same answer of one path a line.
 */
#include "platform/dialogs/dialog_programs.h"

namespace tbx::platform {
namespace {

std::string joined(const std::vector<std::string>& patterns) {
    std::string text;
    for (const std::string& pattern : patterns)
        text += (text.empty() ? "" : " ") + pattern;
    return text;
}

std::vector<std::string> zenityCommand(const std::string& file, const FileRequest& request,
                                       const std::string& startFolder) {
    std::vector<std::string> command{file, "--file-selection", "--title=" + request.title};
    // A newline between paths: a chosen path that holds one is refused anyway.
    if (request.multiple) command.insert(command.end(), {"--multiple", "--separator=\n"});
    // The trailing slash opens the folder itself rather than selecting it in its parent.
    if (!startFolder.empty())
        command.push_back("--filename=" + startFolder + (startFolder.back() == '/' ? "" : "/"));
    // Name first, then the patterns: "Samples | *.wav *.aif". Being one element of the command, it
    // may hold spaces.
    for (const FileFilter& filter : request.filters)
        command.push_back("--file-filter=" + filter.name + " | " + joined(filter.patterns));
    return command;
}

std::vector<std::string> kdialogCommand(const std::string& file, const FileRequest& request,
                                        const std::string& startFolder) {
    // KDE's filter text: "PATTERN PATTERN|Name" a line, the first line chosen at open.
    std::string filters;
    // The other way round from zenity, and all filters in a single argument, so a newline goes
    // before each but the first.
    for (const FileFilter& filter : request.filters)
        filters += (filters.empty() ? "" : "\n") + joined(filter.patterns) + "|" + filter.name;
    std::vector<std::string> command{file, "--title", request.title};
    if (request.multiple) command.insert(command.end(), {"--multiple", "--separate-output"});
    // These arguments are told apart by position: the filters come after the folder, so an empty
    // start folder needs "." in its place.
    command.insert(command.end(),
                   {"--getopenfilename", startFolder.empty() ? "." : startFolder, filters});
    return command;
}

} // namespace

std::vector<std::string> dialogProgramFolders(const char* searchPath) {
    std::vector<std::string> folders;
    const std::string path = searchPath != nullptr ? searchPath : "";
    // The bound includes path.size(), and the last folder, which has no colon after it, moves at
    // one past that to end the loop. "/opt/bin::bin:/usr/bin" gives /opt/bin and /usr/bin.
    for (size_t at = 0; at <= path.size();) {
        size_t end = path.find(':', at);
        if (end == std::string::npos) end = path.size();
        if (end > at && path[at] == '/') folders.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    // Added even if the search path named them already; a folder listed twice keeps its earlier
    // place in the order.
    folders.insert(folders.end(), {"/usr/local/bin", "/usr/bin", "/bin"});
    return folders;
}

std::vector<std::string> dialogProgramCommand(DialogProgram program, const std::string& file,
                                              const FileRequest& request,
                                              const std::string& startFolder) {
    return program == DialogProgram::kZenity ? zenityCommand(file, request, startFolder)
                                             : kdialogCommand(file, request, startFolder);
}

} // namespace tbx::platform
