// Archives written by the tests with libarchive's writing side: a gzip-compressed tar or a
// zip of the entries given, hostile ones included (links, FIFOs, names that climb out).
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace tbx::testing {

struct Entry {
    std::string name;
    mode_t type = AE_IFREG;
    std::string data; // a file's bytes
    std::string link; // a link's target
    bool hardLink = false;
};

inline Entry file(const std::string& name, const std::string& data) {
    return {name, AE_IFREG, data, "", false};
}
inline Entry folder(const std::string& name) { return {name, AE_IFDIR, "", "", false}; }
inline Entry symbolicLink(const std::string& name, const std::string& target) {
    return {name, AE_IFLNK, "", target, false};
}
inline Entry hardLink(const std::string& name, const std::string& target) {
    return {name, AE_IFREG, "", target, true};
}
inline Entry fifo(const std::string& name) { return {name, AE_IFIFO, "", "", false}; }

inline bool writePacked(const std::string& path, const std::vector<Entry>& entries, bool zip) {
    struct archive* out = archive_write_new();
    if (zip) {
        archive_write_set_format_zip(out);
    } else {
        archive_write_set_format_pax_restricted(out);
        archive_write_add_filter_gzip(out);
    }
    bool written = archive_write_open_filename(out, path.c_str()) == ARCHIVE_OK;
    for (const Entry& e : entries) {
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.c_str());
        archive_entry_set_filetype(entry, e.type);
        archive_entry_set_perm(entry, e.type == AE_IFDIR ? 0755 : 0644);
        if (e.type == AE_IFLNK) archive_entry_set_symlink(entry, e.link.c_str());
        if (e.hardLink) archive_entry_set_hardlink(entry, e.link.c_str());
        // A zip's sizes then go after each entry's data, and in its closing directory alone.
        if (!zip) archive_entry_set_size(entry, static_cast<la_int64_t>(e.data.size()));
        written = written && archive_write_header(out, entry) == ARCHIVE_OK;
        if (!e.data.empty())
            written = written && archive_write_data(out, e.data.data(), e.data.size()) ==
                                     static_cast<la_ssize_t>(e.data.size());
        archive_entry_free(entry);
    }
    written = archive_write_close(out) == ARCHIVE_OK && written;
    archive_write_free(out);
    return written;
}

} // namespace tbx::testing
