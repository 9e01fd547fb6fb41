// Another program run as a child, without a shell, and the CPU time it took.
#pragma once

#include <string>
#include <vector>

namespace tbx::bench {

struct ChildRun {
    bool started = false;  // false: it could not be started (error says why)
    int exitStatus = -1;   // its exit status; -1 when a signal ended it
    double cpuSeconds = 0; // user and system time of the child alone
    std::string error;
};

// Runs argv[0] (a path) with argv as its arguments and waits for it. Its standard output goes
// to the file standardOutput names (made or emptied), or to ours when that is empty.
ChildRun runChild(const std::vector<std::string>& argv, const std::string& standardOutput = {});

// The program's path from PATH, or empty when none is there.
std::string findProgram(const std::string& name);

} // namespace tbx::bench
