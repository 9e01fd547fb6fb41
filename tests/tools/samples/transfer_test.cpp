// export and import: the dictionary carried in a text file, ids unchanged; what is missing is
// added, what is equal kept, and an id held with another text refuses the whole file.
#include "tests/support/tool_runner.h"
#include "tests/tools/samples/tool_console.h"
#include "tools/samples/text_escape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

using namespace tbx::testing;

// Carries dictionaries through export and import, in process, and compares the store before and
// after. A test writes its text file with put or has export write it, runs import, and reads the
// store back with valuesOf. To play a second machine, it points XDG_DATA_HOME at another folder,
// which leaves the text file where it is but starts from an empty store. The refusal tests check
// the whole store, so that an import that stopped halfway would show. The last test takes the
// escaping functions alone, without a store.
class Transfer : public SampleToolTest {
  protected:
    // The assertion only leaves this helper, not the test that called it; a failed write is still
    // recorded, and the test goes on.
    void put(const std::string& name, const std::string& content) const {
        ASSERT_FALSE(files.write(name, text(content)).empty());
    }
    // For comparisons where the place does not count: export writes in id order, so an imported
    // store may hold the same entries in another order than the source.
    static Values sorted(Values values) {
        std::sort(values.begin(), values.end());
        return values;
    }
};

// Texts a person's files may hold, and some no one should but someone will.
const Values kOddDictionary = {
    {"f1", "/kits/kick.wav"},
    {"f7", "/kits/two\nlines\r.wav"},
    {"f2147483647", "/kits/tab\there.wav"},
    {"f-3", "C:\\Samples\\snare.wav"},
    {"f0", " /kits/blank at both ends "},
    {"f5", "/kits/\\x41 is no escape here.wav"},
    {"f6", "/kits/Gro\xc3\x9ftrommel \x7f\x01.wav"},
    {"f8", std::string("/kits/zero\0after.wav", 20)},
    {"f9", ""},
    {"l1", "Kick"},
    {"l2", "#not a comment"},
    {"l3", "  "},
};

// The ids include 0, a negative one and the largest of 32 bits. The texts include line breaks, a
// zero byte, an empty text and blanks at the ends, all of which a format of one entry a line would
// lose without escapes.
TEST_F(Transfer, ARoundTripIntoAnEmptyStoreKeepsEveryIdAndByte) {
    putValues(kOddDictionary);
    const CommandRun exported = runSamples({"export", file("dictionary.txt")});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out,
              "exported 9 sample paths and 3 labels to " + file("dictionary.txt") + "\n");

    // The exported file stays in the first scratch folder; only the store changes with the
    // variable. The folder is declared first so that it outlives the variable that names it.
    TemporaryFolder otherMachine;
    ScopedEnvironment moved("XDG_DATA_HOME", otherMachine.path().c_str());
    const CommandRun imported = runSamples({"import", file("dictionary.txt")});
    ASSERT_EQ(imported.status, 0) << imported.err;
    // 9 paths and 3 labels make 12. The line is searched for because import also prints a line for
    // each entry it adds.
    EXPECT_NE(imported.out.find("12 entries added, 0 already there\n"), std::string::npos)
        << imported.out;
    const std::optional<Values> carried = valuesOf();
    // Has to stop the test here: the next check reads the value inside the optional.
    ASSERT_TRUE(carried);
    EXPECT_EQ(sorted(*carried), sorted(kOddDictionary));

    // Once more: everything is there already.
    const CommandRun again = runSamples({"import", file("dictionary.txt")});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "0 entries added, 12 already there\n");
    // Compared without sorting this time: an import with nothing to add must not even change the
    // order.
    EXPECT_EQ(valuesOf(), carried);
}

TEST_F(Transfer, TheFileHasOneEntryALineSamplesFirstByIdAfterItsComment) {
    // Stored out of order on purpose. Ids must be sorted as numbers, since as text 10 would come
    // before 2.
    putValues({{"l2", "Snare"},
               {"f10", "/kits/b.wav"},
               {"f2", " /kits/a.wav"},
               {"l1", "hh\tclose"},
               {"f3", "C:\\a.wav"}});
    ASSERT_EQ(runSamples({"export", file("d.txt")}).status, 0);
    std::string entries;
    std::ifstream in(file("d.txt"));
    for (std::string line; std::getline(in, line);) {
        // Drops only the file's own comments: an entry's line starts with its kind, so a text that
        // begins with "#" is not lost here.
        if (!line.starts_with("#")) entries += line + "\n";
    }
    // Only what would be lost or misread is escaped: the blank at the start becomes \x20, the
    // backslash is doubled and the tab becomes \t, while the blank after the id is the plain
    // separator.
    EXPECT_EQ(entries, "sample 2 \\x20/kits/a.wav\n"
                       "sample 3 C:\\\\a.wav\n"
                       "sample 10 /kits/b.wav\n"
                       "label 1 hh\\tclose\n"
                       "label 2 Snare\n");
}

// Blanks and a carriage return at the end of a line are dropped, so a blank that belongs to the
// text has to be written as \x20. Hex digits may be of either case: \x4a and \x4A both give J. The
// entries are added in the file's order, which puts sample 5 after the labels.
TEST_F(Transfer, AFileWrittenByHandIsReadAsAPersonMeansIt) {
    putValues({});
    put("hand.txt", "# my kits\r\n"
                    "\r\n"
                    "   sample\t 4   /kits/kick.wav  \r\n"
                    "sample 4 /kits/kick.wav\n"       // the same twice is the same entry
                    "label 1 Kick\\x20\n"             // a blank at the end, written so it shows
                    "label 2\n"                       // no text
                    "sample 5 /kits/\\x4a\\x4A.wav"); // no line break at the end
    const CommandRun run = runSamples({"import", file("hand.txt")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(
        valuesOf(),
        (Values{{"f4", "/kits/kick.wav"}, {"l1", "Kick "}, {"l2", ""}, {"f5", "/kits/JJ.wav"}}));
}

TEST_F(Transfer, AnIdHeldWithAnotherTextRefusesTheWholeFileNamingIt) {
    const Values store = {{"f1", "/here/kick.wav"}, {"f2", "/here/snare.wav"}, {"l1", "Kick"}};
    putValues(store);
    // One line of each sort: samples 1 and label 1 clash, sample 2 is equal, and sample 3 is new
    // and could be added if the others did not refuse the file.
    put("theirs.txt", "sample 1 /there/kick.wav\n"
                      "sample 2 /here/snare.wav\n"
                      "sample 3 /there/hat.wav\n"
                      "label 1 Bassdrum\n");
    const CommandRun run = runSamples({"import", file("theirs.txt")});
    EXPECT_EQ(run.status, 2);
    // Nothing may be announced as added, not even sample 3, so the clashes have to be found before
    // the first entry is written or reported.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("sample 1 is /here/kick.wav here, and /there/kick.wav in the file\n"),
              std::string::npos)
        << run.err;
    // The second clash is named as well as the first, so a person can settle both before trying
    // again.
    EXPECT_NE(run.err.find("label 1 is Kick here, and Bassdrum in the file\n"), std::string::npos);
    EXPECT_NE(run.err.find("nothing was changed"), std::string::npos);
    EXPECT_EQ(valuesOf(), store) << "sample 3 was added all the same";
}

TEST_F(Transfer, ImportAddsWhatIsMissingAndKeepsWhatIsEqual) {
    putValues({{"f1", "/kits/kick.wav"}, {"l1", "Kick"}});
    // Sample 2 has the path of sample 1 under a new id. That is no clash, since only the id
    // decides: it is added and a note tells of it.
    put("more.txt", "sample 1 /kits/kick.wav\n"
                    "sample 2 /kits/kick.wav\n"
                    "sample 9 /kits/tom.wav\n"
                    "label 1 Kick\n");
    const CommandRun dry = runSamples({"import", file("more.txt"), "--dry-run"});
    EXPECT_EQ(dry.status, 0);
    EXPECT_NE(dry.out.find("would add sample 9  /kits/tom.wav\n"), std::string::npos) << dry.out;
    EXPECT_EQ(valuesOf(), (Values{{"f1", "/kits/kick.wav"}, {"l1", "Kick"}}));

    const CommandRun run = runSamples({"import", file("more.txt")});
    EXPECT_EQ(run.status, 0) << run.err;
    // Compared whole: the equal entries, sample 1 and label 1, are counted in the last line but
    // get no line of their own.
    EXPECT_EQ(run.out, "added sample 2  /kits/kick.wav\n"
                       "added sample 9  /kits/tom.wav\n"
                       "note: sample 2: /kits/kick.wav is also sample 1\n"
                       "2 entries added, 2 already there\n");
    // New entries follow the old ones in the file's order; those already there keep their places.
    EXPECT_EQ(valuesOf(), (Values{{"f1", "/kits/kick.wav"},
                                  {"l1", "Kick"},
                                  {"f2", "/kits/kick.wav"},
                                  {"f9", "/kits/tom.wav"}}));
    // The plug-in's own store goes on above every id, the imported ones too.
    EXPECT_EQ(tbx::addEntry(tbx::EntryKind::kSamplePath, "/kits/new.wav").id, 10);
}

TEST_F(Transfer, AFileThatDoesNotParseIsRefusedNamingItsLine) {
    const Values store = {{"f1", "/keep.wav"}};
    struct BadFile {
        const char* what;
        std::string content;
        std::string message;
    };
    const std::vector<BadFile> cases = {
        {"no kind", "sample 2 /a.wav\nframe 1 /a.wav\n",
         ":2: \"frame\" is no kind of entry; each line starts with sample or label"},
        {"a word for an id", "sample one /a.wav\n", ":1: \"one\" is no id"},
        {"no id", "label\n", ":1: \"\" is no id"},
        {"an id past 32 bits", "sample 2147483648 /a.wav\n", ":1: \"2147483648\" is no id"},
        {"a sign alone", "sample - /a.wav\n", ":1: \"-\" is no id"},
        {"an unknown escape", "\n\nsample 2 /a\\q.wav\n", ":3: a backslash starts none"},
        {"an escape cut short", "sample 2 /a\\x4\n", ":1: a backslash starts none"},
        {"a backslash at the end", "sample 2 /a\\\n", ":1: a backslash starts none"},
        {"a text the plug-in cannot read back", "sample 2 /" + std::string(600, 'a') + "\n",
         ":1: the text is 601 bytes long; the plug-in reads back at most 511"},
        {"one id, two texts", "sample 2 /a.wav\nlabel 2 x\nsample 2 /b.wav\n",
         ":3: sample 2 has another text on line 1"},
    };
    // Filled once for all rows: none may change it, and the check at the end of each row would
    // show the one that did.
    putValues(store);
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        put("bad.txt", c.content);
        const CommandRun run = runSamples({"import", file("bad.txt")});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("tbx-samples: " + file("bad.txt") + c.message), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("nothing was imported"), std::string::npos);
        // The first and last rows have good lines before the bad one; a store that gained sample 2
        // would mean entries were written before the whole file was read.
        EXPECT_EQ(valuesOf(), store);
    }
}

TEST_F(Transfer, TheStandardStreamsCarryTheFileToo) {
    putValues({{"f1", "/kits/kick.wav"}, {"l1", "Kick"}});
    const CommandRun exported = runSamples({"export", "-"});
    EXPECT_EQ(exported.status, 0);
    EXPECT_NE(exported.out.find("\nsample 1 /kits/kick.wav\nlabel 1 Kick\n"), std::string::npos);
    EXPECT_EQ(exported.err, "exported 1 sample path and 1 label\n");

    TemporaryFolder otherMachine;
    ScopedEnvironment moved("XDG_DATA_HOME", otherMachine.path().c_str());
    // The captured output is handed over as the standard input, as a pipe would do it. It works
    // only because the summary went to the other stream.
    const CommandRun imported = runSamples({"import", "-"}, exported.out);
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(valuesOf(), (Values{{"f1", "/kits/kick.wav"}, {"l1", "Kick"}}));
}

TEST_F(Transfer, AnExportNeverReplacesTheStoreOrAFolder) {
    putValues({{"f1", "/kits/kick.wav"}});
    // The bytes are kept, not just the values: an export that opened the file for writing before
    // noticing what it is would already have emptied it.
    const std::string before = fileText(databasePath());
    const CommandRun overStore = runSamples({"export", databasePath().string()});
    EXPECT_EQ(overStore.status, 2);
    EXPECT_NE(overStore.err.find("is the store itself"), std::string::npos) << overStore.err;
    EXPECT_EQ(fileText(databasePath()), before);

    const CommandRun overFolder = runSamples({"export", files.path()});
    EXPECT_EQ(overFolder.status, 2);
    EXPECT_NE(overFolder.err.find(files.path() + ": is a folder"), std::string::npos)
        << overFolder.err;
}

TEST(TextEscape, EveryByteComesBackAndNoneOfThemIsUnseen) {
    std::string all;
    // Counts in an int: an unsigned char would wrap from 255 to 0 and the loop would not end.
    for (int byte = 0; byte < 256; ++byte)
        all += char(byte);
    for (const std::string& text : {all, std::string(" a "), std::string(" "), std::string()}) {
        const std::string escaped = tbx::sampletool::escapeText(text);
        for (char c : escaped) {
            // Where char is signed, bytes from 0x80 up are negative and would wrongly fail the
            // comparison with 0x20.
            const auto byte = static_cast<unsigned char>(c);
            EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << int(byte) << " left in " << escaped;
        }
        // Import trims blanks at the ends of a line, so one left bare there would be lost. The
        // empty text stays empty and has no ends to look at.
        EXPECT_FALSE(!escaped.empty() && (escaped.front() == ' ' || escaped.back() == ' '));
        std::string problem;
        EXPECT_EQ(tbx::sampletool::unescapeText(escaped, problem), text) << problem;
    }
}

} // namespace
