// What stands at a path, said the way a user looks at it, for the messages about a
// file that is not one: a folder, a pipe, a device, a loop of links.
#pragma once

#include <sys/stat.h>

#include <string>

namespace tbx::files {

// "is a folder", "is a named pipe (FIFO)", "is a character device", ... for what a
// stat of it gave; empty for a regular file.
std::string notRegularProblem(const struct stat& info);

// Why path cannot be looked at, from the errno of a failed stat or open: "is a loop
// of symbolic links", "is a symbolic link to a missing file", or the system's words.
std::string unreachableProblem(const std::string& path, int error);

// Why path cannot be opened for reading, in the system's words; empty when it can.
std::string openProblem(const std::string& path);

// Whether the file starts as an SQLite database does (an empty file counts: SQLite makes
// it one on first use); true too when it cannot be read, which says nothing of damage.
bool looksLikeSqliteDatabase(const std::string& path);

} // namespace tbx::files
