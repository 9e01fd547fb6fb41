// The Hydrogen kits Debian ships (hydrogen-data, hydrogen-drumkits), when installed here,
// each imported and every channel of it heard through tbx-render.
#include "tests/tools/kit/kit_folder_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

using namespace tbx::testing;
namespace fs = std::filesystem;

namespace {

// Turns the Hydrogen kits installed on this machine into a trial of the importer: the folders
// holding a drumkit.xml are gathered, imported one after another into the same output folder, and
// played through the inherited channel check. What the tool reports is tallied line by line and
// printed at the end; the tallies themselves are not asserted. Without the kits' directory the
// test is skipped, not failed.
class InstalledKits : public KitFolderChecks {};

TEST_F(InstalledKits, EveryKitImportsAndEveryChannelSounds) {
    const fs::path kits = "/usr/share/hydrogen/data/drumkits";
    std::error_code error;
    if (!fs::is_directory(kits, error))
        GTEST_SKIP() << kits << " is not there: install hydrogen-data (and hydrogen-drumkits)";
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(kits))
        if (fs::exists(entry.path() / "drumkit.xml")) folders.push_back(entry.path());
    // Directory iteration has no set order; sorting makes runs comparable.
    std::sort(folders.begin(), folders.end());

    int whole = 0, channels = 0, converted = 0, copied = 0, resampled = 0;
    for (const fs::path& kit : folders) {
        SCOPED_TRACE(kit.string());
        // The output folder is reused from kit to kit, so --force is needed from the second one
        // on.
        const ToolRun r = run(TBX_KIT_PATH, {"import", kit.string(), "-o", path("kit"), "--rate",
                                             std::to_string(kRate), "--force"});
        ASSERT_EQ(r.status, 0) << r.err;
        for (const std::string& line : linesOf(r.out)) {
            if (line.ends_with("nothing left out")) ++whole;
            // Channel lines start with a number padded to two places, as " 1" or "10", so two
            // leading spaces mark a note on something left out.
            if (line.find(".wav: ") == std::string::npos || line.starts_with("  ")) continue;
            ++channels;
            line.find(".wav: copied") != std::string::npos ? ++copied : ++converted;
            if (line.find("resampled") != std::string::npos) ++resampled;
        }
        expectEveryChannelSounds("kit");
    }
    // The README's figures come from here.
    std::cout << folders.size() << " kits, " << whole << " imported whole; " << channels
              << " channels: " << converted << " files converted (" << resampled << " resampled to "
              << kRate << " Hz), " << copied << " copied\n";
}

} // namespace
