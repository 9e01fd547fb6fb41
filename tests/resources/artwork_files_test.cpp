// The committed bitmap files: the generator still draws exactly them, each has the
// form and size the editor loads, and the resource script binds each to its id.
#include "resources/artwork/artwork.h"
#include "tests/resources/bmp_picture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

using namespace tbx::testing;

// One table of ids, file names and sizes is what the tests compare against. The generator's fresh
// output goes to a temporary folder and is matched byte for byte with the committed files, while
// other tests check the generator's list, the committed files' dimensions and the resource script.
// A changed bitmap therefore needs its row changed too, and the rows must keep the order in which
// drawBitmaps returns its list, because one test compares the two by index.
struct Expected {
    int id;
    const char* file;
    int width, height;
};

// The editor's bitmaps by id, in the order of the resource script.
constexpr std::array<Expected, 12> kBitmaps{{
    {128, "background.bmp", 630, 300},
    {129, "fader_body.bmp", 40, 152},
    {130, "fader_handle.bmp", 38, 30},
    {256, "channel_button.bmp", 28, 40},
    {257, "field.bmp", 50, 16},
    {258, "small_field.bmp", 40, 16},
    {259, "small_button.bmp", 20, 28},
    {260, "pan_body.bmp", 50, 22},
    {261, "pan_handle.bmp", 12, 22},
    {262, "keyboard.bmp", 424, 84},
    {263, "load_button.bmp", 24, 48},
    {264, "splash.bmp", 326, 246},
}};

// The process id in the name keeps test programs running at the same time apart. Two objects in
// one process would share the folder, so each must be gone before the next is made.
class TempFolder {
  public:
    TempFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("tbx-artwork-test-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // The overload taking an error code does not throw when removal fails; an exception
        // leaving a destructor would end the test program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

TEST(ArtworkFiles, CommittedFilesAreWhatTheGeneratorDrawsNow) {
    TempFolder folder;
    std::string error;
    ASSERT_TRUE(tbx::artwork::writeBitmaps(TBX_ARTWORK_FONT, folder.path(), error)) << error;

    // Sets make the comparison independent of the directory's listing order, and catch an extra
    // file as well as a missing one.
    std::set<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        written.insert(entry.path().filename().string());
    std::set<std::string> expected;
    for (const Expected& e : kBitmaps)
        expected.insert(e.file);
    EXPECT_EQ(written, expected);

    for (const Expected& e : kBitmaps) {
        SCOPED_TRACE(e.file);
        const std::vector<uint8_t> drawn = fileBytes(folder.path() / e.file);
        const std::vector<uint8_t> committed =
            fileBytes(std::filesystem::path(TBX_BITMAP_DIR) / e.file);
        // Two empty byte vectors would compare equal, so an empty drawn file must stop the test
        // here.
        ASSERT_FALSE(drawn.empty());
        // On a difference, run tbx-artwork resources/bitmaps and commit its output.
        EXPECT_TRUE(drawn == committed) << "the committed file is not what the generator draws";
    }
}

TEST(ArtworkFiles, GeneratorNamesEachBitmapByItsResourceId) {
    const tbx::artwork::Font font(TBX_ARTWORK_FONT);
    ASSERT_TRUE(font.loaded());
    const std::vector<tbx::artwork::Bitmap> bitmaps = tbx::artwork::drawBitmaps(font);
    // The loop indexes both lists by the table's size, so a shorter list has to stop the test
    // first.
    ASSERT_EQ(bitmaps.size(), kBitmaps.size());
    for (size_t i = 0; i < kBitmaps.size(); ++i) {
        EXPECT_EQ(bitmaps[i].id, kBitmaps[i].id);
        EXPECT_EQ(bitmaps[i].file, kBitmaps[i].file);
    }
}

TEST(ArtworkFiles, AnUnreadableFontIsReportedAndNothingIsWritten) {
    TempFolder folder;
    std::string error;
    EXPECT_FALSE(tbx::artwork::writeBitmaps("/nonexistent/font.ttf", folder.path(), error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

class CommittedBitmap : public ::testing::TestWithParam<Expected> {};

TEST_P(CommittedBitmap, IsAnEightBitPaletteFileOfItsSize) {
    const Expected& e = GetParam();
    const BmpPicture picture = committedBitmap(e.file);
    ASSERT_EQ(picture.problem, "");
    EXPECT_EQ(picture.width, e.width);
    EXPECT_EQ(picture.height, e.height);
}

INSTANTIATE_TEST_SUITE_P(AllTwelve, CommittedBitmap, ::testing::ValuesIn(kBitmaps),
                         [](const ::testing::TestParamInfo<Expected>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "fader_body.bmp" becomes "fader_body".
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

TEST(ArtworkFiles, ResourceScriptBindsEachIdToItsFile) {
    std::ifstream in(TBX_RESOURCE_SCRIPT);
    ASSERT_TRUE(in);
    // Lines of the form: ID BITMAP "bitmaps/FILE"
    std::map<int, std::string> bound;
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream words(text);
        int id = 0;
        std::string kind, file;
        // A line that does not start with a number fails the extraction and is skipped, as are
        // resources of other types.
        if (!(words >> id >> kind >> file) || kind != "BITMAP") continue;
        const std::string prefix = "\"bitmaps/";
        // The size is tested first: the closing quote must be a character beyond the prefix, or
        // the length computed below would wrap around. For "bitmaps/field.bmp" in its quotes, 19 -
        // 9 - 1 leaves the 9 characters of field.bmp.
        if (file.size() < prefix.size() + 1 || file.compare(0, prefix.size(), prefix) != 0 ||
            file.back() != '"')
            continue;
        const std::string name = file.substr(prefix.size(), file.size() - prefix.size() - 1);
        // emplace keeps the first binding, so a repeated id would go unnoticed in the final
        // comparison without this check.
        EXPECT_TRUE(bound.emplace(id, name).second) << text;
    }
    std::map<int, std::string> expected;
    for (const Expected& e : kBitmaps)
        expected.emplace(e.id, e.file);
    EXPECT_EQ(bound, expected);
}

} // namespace
