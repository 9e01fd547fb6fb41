// A private folder that an archive is unpacked into: made fresh, written only below itself
// and never through a link, and removed with everything in it when it goes away.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tbx::kits {

// An entry's place below the folder, one name a step; none is empty, "." or "..".
using FolderSteps = std::vector<std::string>;

class UnpackFolder {
  public:
    UnpackFolder() = default; // none: removes nothing
    // control: a new folder of mode 0700 under the system's temporary folder; none, with
    // error set to why, when it cannot be made.
    static UnpackFolder make(std::string& error);
    ~UnpackFolder();

    UnpackFolder(UnpackFolder&& other) noexcept;
    UnpackFolder& operator=(UnpackFolder&& other) noexcept;
    UnpackFolder(const UnpackFolder&) = delete;
    UnpackFolder& operator=(const UnpackFolder&) = delete;

    const std::string& path() const { return path_; } // empty for none

    // Makes each folder of steps that is not there yet (mode 0755); a step that is there
    // must be a folder. false with error set otherwise.
    bool makeFolders(const FolderSteps& steps, std::string& error);

    class NewFile;
    // Opens a file that is not there yet (the folders before it are made); an invalid
    // NewFile with error set when something of that name is there or it cannot be made.
    NewFile createFile(const FolderSteps& steps, std::string& error);

  private:
    // The folder at steps[0..count), opened without following links; -1 with error set.
    int openFolder(const FolderSteps& steps, std::size_t count, std::string& error);

    std::string path_;
};

class UnpackFolder::NewFile {
  public:
    NewFile() = default;
    ~NewFile();
    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&& other) noexcept;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    bool valid() const { return fd_ >= 0; }
    // The whole of data; false with error set when it cannot be.
    bool write(const void* data, std::size_t size, std::string& error);
    // false with error set when what was written may not all be there.
    bool close(std::string& error);

  private:
    friend class UnpackFolder;
    explicit NewFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace tbx::kits
