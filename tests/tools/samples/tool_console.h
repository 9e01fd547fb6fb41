// A tbx-samples command run in the test's own process, with its streams captured, on the
// registry of the test (registry_fixture.h), and sample files written by the test.
#pragma once

#include "samples/sample_dictionary.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/wav_bytes.h"
#include "tools/samples/commands.h"

#include <sstream>
#include <string>
#include <vector>

namespace tbx::testing {

struct CommandRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline CommandRun runSamples(const std::vector<std::string>& arguments,
                             const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    sampletool::Console console{in, out, err};
    CommandRun run;
    run.status = sampletool::runCommand(arguments, console);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// Base of the tool's tests: a registry of its own, and a folder for sample files.
class SampleToolTest : public RegistryTest {
  protected:
    // A short file the plug-in's reader loads.
    std::string goodWav(const std::string& name) const {
        return files.write(name, wav16(1, {100, -100, 200, -200}));
    }
    std::string file(const std::string& name) const { return files.path() + "/" + name; }

    ScratchFolder files;
};

} // namespace tbx::testing
