// Idle SQLite connections of this process, kept for the next key on the same file.
// Opening a database costs more than most lookups in it (reading its schema, taking
// file locks); a program switch opens a key once per channel. A connection is used by
// one key at a time and holds no lock while idle, so other processes see no change.
#pragma once

#include <sqlite3.h>

#include <string>

namespace tbx::platform {

// control: an idle connection to the file at path, when one is kept and the path still
// names the same file; otherwise null
sqlite3* takeIdleConnection(const std::string& path);
// control: keeps the connection, outside any transaction, for a later key; closes it
// when enough are kept already
void keepIdleConnection(const std::string& path, sqlite3* db);

} // namespace tbx::platform
