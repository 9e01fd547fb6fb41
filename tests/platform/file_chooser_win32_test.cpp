// The system's open-file dialog on Windows. It is modal and waits for a user, so only what
// happens without showing it is tested: requests it refuses, and polls without a dialog.
#include "platform/dialogs/file_chooser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tbx::platform::createSystemFileChooser;
using tbx::platform::FileRequest;
using Status = tbx::platform::FileChooser::Status;

TEST(FileChooserWin32, WithoutADialogStartedEveryPollHasFailed) {
    auto chooser = createSystemFileChooser();
    std::vector<std::string> paths{"untouched"};
    EXPECT_FALSE(chooser->isRunning());
    EXPECT_EQ(chooser->poll(&paths), Status::kFailed);
    EXPECT_EQ(chooser->poll(nullptr), Status::kFailed);
    chooser->cancel();
    EXPECT_EQ(paths, std::vector<std::string>{"untouched"});
}

// A list of filters the dialog would misread; how long the list is does not matter.
TEST(FileChooserWin32, AFilterListTheDialogWouldMisreadIsRefusedBeforeAnyDialog) {
    const FileRequest refused[] = {
        {"Select Sample", {{std::string("WAV\0x", 5), {"*.wav"}}}, false, 319}, // a zero of its own
        {"Select Sample", {{"WAV Samples", {std::string("*.wav\0", 6)}}}, false, 319},
        {"Select Sample", {{"All files", {"*"}}, {"", {"*.wav"}}}, true, 319}, // no name
        {"Select Sample", {{"Samples", {}}, {"All files", {"*"}}}, true, 319}, // no pattern
        {"Select Sample", {}, false, 319},                                     // no filter
    };
    for (const FileRequest& request : refused) {
        SCOPED_TRACE(request.title);
        auto chooser = createSystemFileChooser();
        EXPECT_FALSE(chooser->start(request));
        EXPECT_FALSE(chooser->isRunning());
        EXPECT_EQ(chooser->poll(nullptr), Status::kFailed);
    }
}

} // namespace
