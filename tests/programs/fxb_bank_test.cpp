/*
 * Checks the bank encoder and decoder against each other and against fixed byte offsets. The tests
 * start from one small bank: one reads its encoded bytes, one decodes them again, and the others
 * patch or splice them first. A refused file must throw BankFileError with a text that tells the
 * reason. Fixed offsets such as 156 + 72 hold only while each program has four values.
 */
#include "programs/fxb_bank.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

using tbx::BankFileError;
using tbx::BankProgram;
using tbx::decodeBank;
using tbx::encodeBank;
using tbx::ParameterBank;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes word32(uint32_t v) {
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

constexpr int32_t kTbRx = 0x54625278;

// Four values make every encoded program 56 + 4 * 4 = 72 bytes long, which the tests below count
// on. The last name has 27 characters, so with a closing zero it just fills the 28 bytes from a
// program's offset 28 to 56.
ParameterBank smallBank() {
    ParameterBank bank;
    bank.pluginId = kTbRx;
    bank.pluginVersion = 1;
    bank.currentProgram = 1;
    bank.programs = {BankProgram{"Init", {1.0f, 0.5f, 60.0f, -1.0f}},
                     BankProgram{"Funk kit", {0.25f, 0.0f, 127.0f, 7.0f}},
                     BankProgram{"a name of twenty-seven char", {0.0f, 1.0f, 0.0f, 3.0f}}};
    return bank;
}

// Overwrites four bytes in place, high byte first. The buffer must already reach at + 4: nothing
// is inserted and no bound is checked.
void putWord(Bytes& bytes, std::size_t at, uint32_t value) {
    const Bytes w = word32(value);
    std::copy(w.begin(), w.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

TEST(FxbBank, LayoutIsTheStandardOneInBigEndian) {
    const Bytes bytes = encodeBank(smallBank());
    // Bank header 156 bytes, then per program 56 bytes and 4 per value.
    ASSERT_EQ(bytes.size(), 156u + 3 * (56 + 16));
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{'C', 'c', 'n', 'K'}));
    // The size leaves out the first eight bytes, the tag and the size field itself: 372 bytes in
    // all give 364.
    EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 8),
              word32(static_cast<uint32_t>(bytes.size() - 8)));
    EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 12), (Bytes{'F', 'x', 'B', 'k'}));
    EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.begin() + 16), word32(2));
    EXPECT_EQ(Bytes(bytes.begin() + 16, bytes.begin() + 20), (Bytes{'T', 'b', 'R', 'x'}));
    EXPECT_EQ(Bytes(bytes.begin() + 24, bytes.begin() + 28), word32(3));
    EXPECT_EQ(Bytes(bytes.begin() + 28, bytes.begin() + 32), word32(1)); // current program
    const std::size_t second = 156 + 72;
    EXPECT_EQ(Bytes(bytes.begin() + second + 8, bytes.begin() + second + 12),
              (Bytes{'F', 'x', 'C', 'k'}));
    EXPECT_EQ(Bytes(bytes.begin() + second + 4, bytes.begin() + second + 8), word32(72 - 8));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[second + 28])), "Funk kit");
    // The third value of the second program, after two floats of four bytes each. It is compared
    // by its bit pattern, stored as a big-endian word like the integers.
    EXPECT_EQ(Bytes(bytes.begin() + second + 56 + 8, bytes.begin() + second + 56 + 12),
              word32(std::bit_cast<uint32_t>(127.0f)));
}

TEST(FxbBank, DecodingGivesBackWhatWasEncoded) {
    const ParameterBank bank = smallBank();
    const ParameterBank back = decodeBank(encodeBank(bank));
    EXPECT_EQ(back.pluginId, bank.pluginId);
    EXPECT_EQ(back.pluginVersion, bank.pluginVersion);
    EXPECT_EQ(back.currentProgram, 1);
    ASSERT_EQ(back.programs.size(), bank.programs.size());
    for (std::size_t p = 0; p < bank.programs.size(); ++p) {
        EXPECT_EQ(back.programs[p].name, bank.programs[p].name);
        EXPECT_EQ(back.programs[p].values, bank.programs[p].values);
    }
}

TEST(FxbBank, AVersionOneBankStartsAtItsFirstProgram) {
    Bytes bytes = encodeBank(smallBank());
    putWord(bytes, 12, 1);
    // As a signed number this is negative, which a version 2 bank is refused for, so decoding
    // succeeds only if the field is ignored.
    putWord(bytes, 28, 0xDEADBEEF); // version 1 has no current program here
    EXPECT_EQ(decodeBank(bytes).currentProgram, 0);
}

struct BrokenBank {
    const char* what;
    Bytes bytes;
    const char* message;
};

TEST(FxbBank, ShortDamagedAndForeignFilesAreRefused) {
    const Bytes good = encodeBank(smallBank());
    auto with = [&](std::size_t at, uint32_t value) {
        Bytes bytes = good;
        putWord(bytes, at, value);
        return bytes;
    };
    const std::size_t program2 = 156 + 72;
    // The patched bank fields are the size at 4, the kind at 8, the version at 12, the program
    // count at 24 and the current program at 28. A size of 156 stands for 156 + 8 = 164 bytes,
    // while the programs run to 372. 0x7FC00000 is the bit pattern of a quiet NaN.
    const BrokenBank cases[] = {
        {"empty", {}, "too short"},
        {"eight bytes", Bytes(good.begin(), good.begin() + 8), "too short"},
        {"not a chunk", with(0, 0x52494646), "no 'CcnK' header"},
        {"opaque chunk bank", with(8, 0x46424368), "own data chunk ('FBCh')"},
        {"a single program", with(8, 0x4678436B), "single program"},
        {"another kind", with(8, 0x41424344), "not a parameter bank"},
        {"cut short", Bytes(good.begin(), good.end() - 10), "is cut short"},
        {"header cut short", Bytes(good.begin(), good.begin() + 100), "cut short"},
        {"version 3", with(12, 3), "bank version 3"},
        {"no programs", with(24, 0), "claims 0 programs"},
        {"more programs than follow", with(24, 4), "cut short at program 4"},
        {"program without header", with(program2, 0x12345678), "program 2 has no 'CcnK' / 'FxCk'"},
        {"program of another plug-in", with(program2 + 16, 0x41424344),
         "program 2 belongs to plug-in 'ABCD'"},
        {"program of wrong size", with(program2 + 4, 100), "program 2 has a wrong size"},
        {"a value that is no number", with(program2 + 56, 0x7FC00000), "not a number"},
        {"current program past the last", with(28, 3),
         "its current program is 3, it holds "
         "programs 0 to 2"},
        {"current program below 0", with(28, 0xFFFFFFFF), "its current program is -1"},
        {"bank size that overflows", with(4, 0xFFFFFFF0), "size field 4294967280 overflows"},
        {"bank size that understates the file", with(4, 156),
         "its header's size field gives 164 bytes, its programs take"},
    };
    for (const BrokenBank& broken : cases) {
        try {
            decodeBank(broken.bytes);
            ADD_FAILURE() << broken.what << ": accepted";
        } catch (const BankFileError& error) {
            // Part of the text is enough, but it must be this case's part: a file refused for
            // another reason fails here.
            EXPECT_NE(std::string(error.what()).find(broken.message), std::string::npos)
                << broken.what << ": " << error.what();
        }
    }
}

TEST(FxbBank, ProgramsWithDifferentValueCountsAreRefused) {
    ParameterBank bank = smallBank();
    Bytes first = encodeBank(bank);
    // A fifth value in all three programs keeps the wider bank consistent in itself and makes each
    // program 56 + 20 = 76 bytes long.
    bank.programs[1].values.push_back(1.0f);
    bank.programs[0].values.push_back(1.0f);
    bank.programs[2].values.push_back(1.0f);
    Bytes wider = encodeBank(bank);
    // Program 2 of the wider bank placed after program 1 of the narrow one.
    Bytes mixed(first.begin(), first.begin() + 156 + 72);
    mixed.insert(mixed.end(), wider.begin() + 156 + 76, wider.begin() + 156 + 2 * 76);
    mixed.insert(mixed.end(), first.begin() + 156 + 2 * 72, first.end());
    // The splice holds 156 + 72 + 76 + 72 = 376 bytes, so the size becomes 368. Left at 364 it
    // would not fit the programs, which is a different error from the one wanted here.
    putWord(mixed, 4, static_cast<uint32_t>(mixed.size() - 8));
    EXPECT_THROW(
        {
            try {
                decodeBank(mixed);
            } catch (const BankFileError& error) {
                EXPECT_NE(std::string(error.what()).find("different numbers of values"),
                          std::string::npos)
                    << error.what();
                // Passed on so that EXPECT_THROW still sees it; the inner catch only looks at the
                // text.
                throw;
            }
        },
        BankFileError);
}

} // namespace
