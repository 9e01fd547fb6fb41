// Outputs checked against the run's inputs and each other before anything is written:
// the same file is the same device and inode, so links, hard links and other spellings
// of a path count.
#pragma once

#include <span>
#include <string>

namespace tbx::files {

struct NamedFile {
    std::string role; // how the message names it: "-o", "the MIDI file", "--save-bank"
    std::string path;
};

// Before a run does any work. InputError naming the first output whose name holds
// something other than a regular file ("OUTPUT: is a named pipe (FIFO), not a file; give a
// file name", as outputTarget says), or that is an input or another output: "OUTPUT: ROLE is
// the same file as ROLE PATH; nothing was written". Outputs that do not exist yet are the
// same when their names lead to the same place.
void checkOutputs(std::span<const NamedFile> outputs, std::span<const NamedFile> inputs);

} // namespace tbx::files
