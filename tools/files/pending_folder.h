// A folder of outputs made in full beside its name and given the name only by commit, so
// that a run that fails part way leaves nothing under it and any folder there as it was.
#pragma once

#include "tools/files/same_file.h"

#include <span>
#include <string>

namespace tbx::files {

// Before a run does any work. InputError naming the folder when something other than a
// folder stands there, when a folder stands there and replace is false, or when an input
// is that folder's own or lies inside it (replacing the folder would remove it).
void checkFolderOutput(const NamedFile& folder, std::span<const NamedFile> inputs, bool replace);

class PendingFolder {
  public:
    // Makes "DIR/.NAME.partial-PID" beside path; InputError naming path when it cannot.
    explicit PendingFolder(const std::string& path);
    // Removes the written folder unless it was committed.
    ~PendingFolder();

    PendingFolder(const PendingFolder&) = delete;
    PendingFolder& operator=(const PendingFolder&) = delete;

    // Where the files go until commit.
    const std::string& partialPath() const { return partial_; }
    // Puts the folder under its name, replacing a folder there; InputError naming the
    // folder when a rename fails (the old folder is then put back).
    void commit();

  private:
    std::string target_;
    std::string partial_;
    bool committed_ = false;
};

} // namespace tbx::files
