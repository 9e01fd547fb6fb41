// Kit archives written here with libarchive's writing side, good ones unpacked and read as
// kits, hostile ones refused naming the entry, with nothing left in the temporary folder and
// nothing written beside it.
#include "kits/hydrogen_kit.h"
#include "kits/kit_archive.h"
#include "tests/support/packed_archive.h"
#include "tests/support/sound_files.h"
#include "tests/support/temporary_folder.h"

#include <archive.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>

using namespace tbx::testing;
using tbx::kits::ArchiveLimits;
using tbx::kits::KitArchiveFailure;
using tbx::kits::KitUnpacking;
using tbx::kits::unpackKitArchive;

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, just as an empty file does, so a test
// that cares about existence has to ask for it separately.
std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A tar whose one header claims far more than the file holds, as a hostile one may.
bool writeClaimingHeader(const std::string& path, const std::string& name, la_int64_t claimed) {
    // The buffer has to hold the header block and the four data bytes. The claimed size takes no
    // room here, since it is just a number in the header.
    std::vector<char> buffer(4096);
    std::size_t used = 0;
    struct archive* out = archive_write_new();
    archive_write_set_format_pax_restricted(out);
    // With libarchive's default blocking the bytes would wait in its own block, and used would
    // still be 0 when it is read below.
    archive_write_set_bytes_per_block(out, 0); // each write straight into the buffer
    // From here on written gathers each step's result: after a failure the later steps are skipped
    // by the &&, while the entry and the writer are still freed.
    bool written =
        archive_write_open_memory(out, buffer.data(), buffer.size(), &used) == ARCHIVE_OK;
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    // The mismatch is made here: the header promises claimed bytes, and four follow.
    archive_entry_set_size(entry, claimed);
    written = written && archive_write_header(out, entry) == ARCHIVE_OK;
    written = written && archive_write_data(out, "RIFF", 4) == 4;
    archive_entry_free(entry);
    // The header and those four bytes; the closing padding, which fills the buffer, is not kept.
    const std::size_t kept = used;
    // The result is left out of written, because an entry this far short of its claimed size
    // cannot be finished inside the buffer.
    archive_write_close(out);
    archive_write_free(out);
    std::ofstream(path, std::ios::binary).write(buffer.data(), static_cast<std::streamsize>(kept));
    // The stream above was a temporary, so it is already flushed and closed, and a short write
    // shows up as a different size.
    return written && fs::file_size(path) == kept;
}

// Its gzip is as long as it, so that half the archive ends inside it.
std::string noise(std::size_t bytes) {
    // A fixed seed gives the same bytes on each run, so the cut archive is the same each time too.
    std::mt19937 random(25);
    std::string data(bytes, '\0');
    for (char& c : data)
        c = static_cast<char>(random());
    return data;
}

// How writeArchive packs a case's entries. The text and empty kinds ignore the entries, and the 2
// GiB kind takes just the first one's name.
enum class Packing {
    tarGzip,
    zip,
    zipWithoutDirectory, // read as a stream, its entries' sizes are known only at their ends
    tarGzipCutInHalf,
    tarClaiming2GiB, // the first entry's header alone
    text,
    empty,
};

// Returns whether the file came out as asked. The tests assert it, so that a refusal is put down
// to the unpacking and not to an archive that was badly written here.
bool writeArchive(const std::string& path, const std::vector<Entry>& entries,
                  Packing packing = Packing::tarGzip) {
    switch (packing) {
    case Packing::tarGzip:
    case Packing::zip: return writePacked(path, entries, packing == Packing::zip);
    case Packing::zipWithoutDirectory: {
        if (!writePacked(path, entries, true)) return false;
        const std::string bytes = contentsOf(path);
        // These four bytes open a record of a zip's central directory, which follows the entries.
        // The first match is taken, so the entries' own data must not contain them.
        const std::size_t directory = bytes.find(std::string("PK\1\2", 4));
        if (directory == std::string::npos) return false;
        // What stays is each entry's local header and data, with no index at the end to look sizes
        // up in.
        fs::resize_file(path, directory);
        return true;
    }
    case Packing::tarGzipCutInHalf:
        if (!writePacked(path, entries, false)) return false;
        // The cut lands in whichever entry spans the middle of the compressed bytes. With a short
        // drumkit.xml followed by 200000 bytes of noise, that is the noise.
        fs::resize_file(path, fs::file_size(path) / 2);
        return true;
    case Packing::tarClaiming2GiB:
        // The shift is done in 64 bits, as 2 << 30 = 2147483648 does not fit a 32-bit int. The
        // size check shows that the file itself stays tiny. The entries must not be empty, or
        // front() has nothing to give.
        return writeClaimingHeader(path, entries.front().name, la_int64_t{2} << 30) &&
               fs::file_size(path) < 4096;
    case Packing::text:
        return static_cast<bool>(std::ofstream(path) << "<drumkit_info> is text, not an archive\n");
    // Opening the stream for writing is enough to create the file with no bytes in it.
    case Packing::empty: return static_cast<bool>(std::ofstream(path));
    }
    return false;
}

// The text is 217 bytes long, and the limits in the hostile cases depend on that. A limit of 250
// for one file lets it through and stops a file of 300. Of 500 in total, 217 + 150 = 367 fits, and
// a second 150 makes 517. Lengthening it can make those cases fail at the wrong entry.
const char* const kKitXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<drumkit_info>\n <name>Packed Kit</name>\n"
    " <instrumentList>\n  <instrument>\n   <name>Kick</name>\n"
    "   <filename>kick.wav</filename>\n  </instrument>\n </instrumentList>\n</drumkit_info>\n";

// Each test gets its own root, holding the archive, the sentinel and a tmp folder that TMPDIR
// points to. Whatever the unpacking leaves in tmp, or writes to the watched places beside it, can
// then be seen, and goes with root at the end.
class KitArchive : public ::testing::Test {
  protected:
    void SetUp() override {
        root = makeTemporaryFolder("tbx-archive-test-");
        ASSERT_FALSE(root.empty());
        // The unpacking's own temporary folders go here, where the test sees every one.
        temporary = root + "/tmp";
        fs::create_directory(temporary);
        // The value is copied because getenv's pointer may not outlast the setenv below. An empty
        // optional means the variable was not set, which differs from set to nothing.
        if (const char* was = std::getenv("TMPDIR")) oldTemporary = was;
        ::setenv("TMPDIR", temporary.c_str(), 1);
        sentinel = root + "/sentinel";
        // The symbolic link case aims here: from K inside the unpacking's folder,
        // ../../../sentinel climbs out of K, that folder and tmp, and arrives in root.
        std::ofstream(sentinel) << "untouched";

        const std::string wav = root + "/kick.wav";
        ASSERT_TRUE(writeSound(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100,
                               std::vector<float>(64, 0.25f)));
        kick = contentsOf(wav);
        // Just the bytes are needed from now on, as they go into archives as an entry's content.
        fs::remove(wav);
    }
    // The environment belongs to the whole process, so it is put back before the folder it names
    // is deleted.
    void TearDown() override {
        if (oldTemporary)
            ::setenv("TMPDIR", oldTemporary->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        fs::remove_all(root);
    }

    // Looks one level deep and gives bare names. The order of a directory listing is unspecified,
    // so comparing the result with a list is sound for at most one name.
    std::vector<std::string> leftInTemporary() const {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(temporary))
            names.push_back(item.path().filename().string());
        return names;
    }

    std::string root;
    std::string temporary;
    std::optional<std::string> oldTemporary;
    std::string sentinel;
    std::string kick; // a tiny WAV's bytes
};

TEST_F(KitArchive, AGoodKitUnpacksAndReadsAsAKit) {
    const struct {
        const char* layout;
        std::vector<Entry> entries;
        std::string kitFolder; // below the unpacking's folder
        Packing packing = Packing::tarGzip;
    } cases[] = {
        {"one folder at the top",
         {folder("Packed"), file("Packed/drumkit.xml", kKitXml), file("Packed/kick.wav", kick)},
         "/Packed"},
        {"drumkit.xml at the top, no folder entries",
         {file("drumkit.xml", kKitXml), file("kick.wav", kick)},
         ""},
        {"names through ./ and doubled slashes",
         {folder("./"), file("./Packed//drumkit.xml", kKitXml), file("./Packed/./kick.wav", kick)},
         "/Packed"},
        {"a zip, by the library's own detection",
         {file("Packed/drumkit.xml", kKitXml), file("Packed/kick.wav", kick)},
         "/Packed",
         Packing::zip},
    };
    // The name stays the same for the zip case, so the extension cannot be what tells the formats
    // apart.
    const std::string archive = root + "/kit.h2drumkit";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        ASSERT_TRUE(writeArchive(archive, c.entries, c.packing));
        std::string unpackedIn;
        {
            // The unpacking owns its folder, and the inner braces end its life before the checks
            // that the folder is gone.
            const KitUnpacking unpacked = unpackKitArchive(archive);
            ASSERT_EQ(unpacked.failure, KitArchiveFailure::none) << unpacked.message;
            unpackedIn = unpacked.folder.path();
            // The folder has to sit directly in the test's tmp, or leftInTemporary would prove
            // nothing.
            EXPECT_EQ(fs::path(unpackedIn).parent_path(), fs::path(temporary));
            EXPECT_EQ(unpacked.kitPath, unpackedIn + c.kitFolder);
            struct stat info {};
            ASSERT_EQ(::stat(unpackedIn.c_str(), &info), 0);
            // The mask drops the file type bits and leaves the permissions: everything for the
            // owner, nothing for anyone else.
            EXPECT_EQ(info.st_mode & 0777, 0700u);

            // Read while unpacked is still alive, since the plan's sample paths point into its
            // folder.
            const tbx::kits::KitReading reading = tbx::kits::readHydrogenKit(unpacked.kitPath);
            ASSERT_EQ(reading.failure, tbx::kits::KitReadFailure::none) << reading.message;
            EXPECT_EQ(reading.plan.name, "Packed Kit");
            ASSERT_EQ(reading.plan.channels.size(), 1u);
            // Compared as text, so ./Packed/./kick.wav must have come out under the plain path
            // /Packed/kick.wav.
            EXPECT_EQ(reading.plan.channels[0].samplePath, unpacked.kitPath + "/kick.wav");
            EXPECT_EQ(contentsOf(reading.plan.channels[0].samplePath), kick);
        }
        EXPECT_FALSE(fs::exists(unpackedIn));
        EXPECT_TRUE(leftInTemporary().empty());
    }
}

TEST_F(KitArchive, TheFolderGoesWithItsLastOwnerAndOnlyIt) {
    const std::string archive = root + "/kit.h2drumkit";
    ASSERT_TRUE(writeArchive(archive, {file("K/drumkit.xml", kKitXml)}));
    std::optional<KitUnpacking> last;
    std::string unpackedIn;
    {
        KitUnpacking first = unpackKitArchive(archive);
        ASSERT_EQ(first.failure, KitArchiveFailure::none) << first.message;
        unpackedIn = first.folder.path();
        // After the move, first is destroyed at the closing brace. If it still held the folder,
        // the files would vanish there and the next check would fail.
        last.emplace(std::move(first));
    }
    EXPECT_TRUE(fs::exists(unpackedIn + "/K/drumkit.xml"));
    // Something else in the temporary folder, made meanwhile, is not the unpacking's.
    std::ofstream(temporary + "/other") << "other";
    last.reset();
    EXPECT_FALSE(fs::exists(unpackedIn));
    EXPECT_EQ(leftInTemporary(), std::vector<std::string>{"other"});
    EXPECT_TRUE(fs::exists(archive));
}

TEST_F(KitArchive, HostileAndBrokenArchivesAreRefusedLeavingNothing) {
    const std::string archive = root + "/kit.h2drumkit";
    // Lies inside root, so a file that did escape to this absolute path would be noticed and then
    // cleared away by TearDown.
    const std::string absolute = root + "/abs";
    // Many cases put a good drumkit.xml before the bad entry, so that something may already be on
    // disk when the refusal comes and has to be cleaned up.
    const struct {
        const char* what;
        std::vector<Entry> entries;
        KitArchiveFailure failure;
        std::string named; // in the message
        // A case names the one limit it tests and keeps the defaults for the others. Folders count
        // as entries: with a limit of 2, K and K/drumkit.xml use it up and K/a.wav is refused.
        ArchiveLimits limits = {};
        Packing packing = Packing::tarGzip;
    } cases[] = {
        {"a name climbing out",
         {file("K/drumkit.xml", kKitXml), file("../x", "escaped")},
         KitArchiveFailure::unsafeEntry,
         "\"../x\" has \"..\" in its path"},
        {"a climb hidden inside a name",
         {file("a/../../x", "escaped")},
         KitArchiveFailure::unsafeEntry,
         "\"a/../../x\" has \"..\" in its path"},
        {"an absolute name",
         {file(absolute, "escaped")},
         KitArchiveFailure::unsafeEntry,
         "\"" + absolute + "\" has an absolute path"},
        {"a symbolic link, then a file written through it",
         {file("K/drumkit.xml", kKitXml), symbolicLink("K/link", "../../../sentinel"),
          file("K/link", "overwritten")},
         KitArchiveFailure::unsafeEntry,
         "\"K/link\" is a symbolic link (to \"../../../sentinel\")"},
        {"a hard link, then a file written through it",
         {file("K/drumkit.xml", kKitXml), hardLink("K/hard", root + "/sentinel"),
          file("K/hard", "overwritten")},
         KitArchiveFailure::unsafeEntry,
         "\"K/hard\" is a hard link (to \"" + root + "/sentinel\")"},
        {"a FIFO",
         {file("K/drumkit.xml", kKitXml), fifo("K/fifo")},
         KitArchiveFailure::unsafeEntry,
         "\"K/fifo\" is a FIFO"},
        {"one name twice",
         {file("K/drumkit.xml", kKitXml), file("K/a.wav", "one"), file("K/a.wav", "two")},
         KitArchiveFailure::writeFailed,
         "\"K/a.wav\" cannot be unpacked: a.wav is there already"},
        {"a file where a folder is wanted",
         {file("K", "a file"), file("K/drumkit.xml", kKitXml)},
         KitArchiveFailure::writeFailed,
         "\"K/drumkit.xml\" cannot be unpacked: K is there already as something else"},
        {"a file past the limit for one",
         {file("K/drumkit.xml", kKitXml), file("K/big.wav", std::string(300, 'x'))},
         KitArchiveFailure::tooLarge,
         "\"K/big.wav\" claims 300 bytes, past the limit of 250 bytes for one file",
         {.entryBytes = 250}},
        {"files past the limit for the whole",
         {file("K/drumkit.xml", kKitXml), file("K/a.wav", std::string(150, 'x')),
          file("K/b.wav", std::string(150, 'x'))},
         KitArchiveFailure::tooLarge,
         "\"K/b.wav\" takes the unpacked kit past the limit of 500 bytes",
         {.totalBytes = 500}},
        {"more entries than the limit",
         {folder("K"), file("K/drumkit.xml", kKitXml), file("K/a.wav", "a")},
         KitArchiveFailure::tooLarge,
         "\"K/a.wav\" is past the limit of 2 entries",
         {.entries = 2}},
        {"no drumkit.xml",
         {file("K/kick.wav", "kick")},
         KitArchiveFailure::noKit,
         "no drumkit.xml in it"},
        {"two drumkit.xml",
         {file("A/drumkit.xml", kKitXml), file("B/drumkit.xml", kKitXml)},
         KitArchiveFailure::severalKits,
         "more than one drumkit.xml (A/drumkit.xml, B/drumkit.xml)"},
        {"a file whose header gives no size, counted as it is read",
         {file("K/drumkit.xml", kKitXml), file("K/big.wav", std::string(300, 'x'))},
         KitArchiveFailure::tooLarge,
         "\"K/big.wav\" is past the limit of 250 bytes for one file",
         {.entryBytes = 250},
         Packing::zipWithoutDirectory},
        {"a header claiming 2 GiB",
         {file("K/huge.wav", "")},
         KitArchiveFailure::tooLarge,
         "\"K/huge.wav\" claims 2147483648 bytes, past the limit of 1 GiB for one file",
         {},
         Packing::tarClaiming2GiB},
        {"a gzip cut short in a file",
         {file("K/drumkit.xml", kKitXml), file("K/noise.wav", noise(200000))},
         KitArchiveFailure::damaged,
         "\"K/noise.wav\" is damaged or cut short: ",
         {},
         Packing::tarGzipCutInHalf},
        {"not an archive", {}, KitArchiveFailure::notArchive, "not an archive", {}, Packing::text},
        {"an empty file",
         {},
         KitArchiveFailure::notArchive,
         "not an archive (the file is empty)",
         {},
         Packing::empty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case with no archive, so that nothing of the previous one can be unpacked by
        // mistake.
        fs::remove(archive);
        ASSERT_TRUE(writeArchive(archive, c.entries, c.packing));

        const KitUnpacking unpacked = unpackKitArchive(archive, c.limits);
        EXPECT_EQ(unpacked.failure, c.failure) << unpacked.message;
        // rfind with position 0 can match at the very start alone, so this asks that the message
        // begins with the archive's path.
        EXPECT_EQ(unpacked.message.rfind(archive + ": ", 0), 0u) << unpacked.message;
        EXPECT_NE(unpacked.message.find(c.named), std::string::npos) << unpacked.message;
        EXPECT_TRUE(unpacked.folder.path().empty());
        EXPECT_TRUE(unpacked.kitPath.empty());

        // Checked while unpacked is still in scope, so the cleaning up was done by the failed call
        // itself and not by a destructor.
        EXPECT_TRUE(leftInTemporary().empty());
        EXPECT_EQ(contentsOf(sentinel), "untouched");
        // Both climbing names, ../x and a/../../x, would land at tmp/x; root/x is one level
        // further up. symlink_status does not follow links, so even a dangling link left there
        // counts as existing.
        for (const std::string& outside : {temporary + "/x", root + "/x", absolute})
            EXPECT_FALSE(fs::exists(fs::symlink_status(outside))) << outside;
    }
}

TEST_F(KitArchive, AMissingArchiveIsUnreadable) {
    const std::string archive = root + "/none.h2drumkit";
    const KitUnpacking unpacked = unpackKitArchive(archive);
    // A file that is not there is told apart from an empty one, which is reported as notArchive.
    EXPECT_EQ(unpacked.failure, KitArchiveFailure::unreadable);
    EXPECT_EQ(unpacked.message.rfind(archive + ": cannot be opened", 0), 0u) << unpacked.message;
    EXPECT_TRUE(leftInTemporary().empty());
}

} // namespace
