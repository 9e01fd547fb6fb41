// UTF-8 read a character at a time: each well-formed character whole, each ill-formed
// sequence as one replacement character over the bytes it spans, and nothing read
// past the end of the text; and characters written back as the same bytes.
#include "platform/gui/text_encoding.h"
#include "platform/gui/utf8.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using tbx::DecodedCharacter;
using tbx::decodeUtf8;
using tbx::kReplacementCharacter;

constexpr char32_t R = kReplacementCharacter;

// The characters a walk over text reads, each with the bytes it spans.
std::vector<std::pair<char32_t, size_t>> walk(std::string_view text) {
    std::vector<std::pair<char32_t, size_t>> out;
    // The step is taken in the body, by the length just decoded, so the walk ends only if every
    // decode spans at least one byte; a length of 0 would loop forever.
    for (size_t at = 0; at < text.size();) {
        const DecodedCharacter c = decodeUtf8(text.substr(at));
        out.emplace_back(c.value, c.length);
        at += c.length;
    }
    return out;
}

// Lengths are compared as well as values, since they decide where reading resumes. In E0 80 AF the
// 80 cannot follow E0, so E0 is replaced alone and the two bytes after it are strays: three
// replacements of length 1. E2 82 is a good start that merely stops, so before a z it gives one
// replacement of length 2.
TEST(Utf8, ReadsCharactersAndGivesOneReplacementForEachIllFormedSequence) {
    const struct {
        const char* name;
        // A std::string, not a char pointer, so that the case with a NUL inside keeps all 3 of its
        // bytes.
        std::string bytes;
        std::vector<std::pair<char32_t, size_t>> read;
    } cases[] = {
        {"ascii", "a~", {{'a', 1}, {'~', 1}}},
        {"nul inside", std::string("a\0b", 3), {{'a', 1}, {0, 1}, {'b', 1}}},
        {"two bytes", "\xC2\xA0\xC3\xA9\xDF\xBF", {{0xA0, 2}, {0xE9, 2}, {0x7FF, 2}}},
        {"three bytes",
         "\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF",
         {{0x800, 3}, {0x20AC, 3}, {0xFFFF, 3}}},
        {"around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", {{0xD7FF, 3}, {0xE000, 3}}},
        {"four bytes",
         "\xF0\x90\x80\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF",
         {{0x10000, 4}, {0x1F600, 4}, {0x10FFFF, 4}}},
        {"a stray continuation byte", "a\x80z", {{'a', 1}, {R, 1}, {'z', 1}}},
        {"Latin-1 bytes", "\xE9t\xE9", {{R, 1}, {'t', 1}, {R, 1}}},
        {"overlong two bytes", "\xC0\xAF\xC1\xBF", {{R, 1}, {R, 1}, {R, 1}, {R, 1}}},
        {"overlong three bytes", "\xE0\x80\xAF", {{R, 1}, {R, 1}, {R, 1}}},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", {{R, 1}, {R, 1}, {R, 1}, {R, 1}}},
        {"a surrogate", "\xED\xA0\x80", {{R, 1}, {R, 1}, {R, 1}}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {{R, 1}, {R, 1}, {R, 1}, {R, 1}}},
        {"lead bytes that never start one", "\xF5\xFF\xFE", {{R, 1}, {R, 1}, {R, 1}}},
        {"cut at the end", "a\xE2\x82", {{'a', 1}, {R, 2}}},
        {"four cut to three", "\xF0\x9F\x98", {{R, 3}}},
        {"cut before the next", "\xE2\x82z\xC3", {{R, 2}, {'z', 1}, {R, 1}}},
        {"a lead byte instead of a continuation", "\xC3\xC3\xA9", {{R, 1}, {0xE9, 2}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(walk(c.bytes), c.read) << c.name;
}

TEST(Utf8, ReadsNothingPastTheTextsEnd) {
    // Each text in a block of its own size: the address sanitizer catches a read past it.
    for (const std::string bytes : {"\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xF0", "a\xF4\x8F"}) {
        SCOPED_TRACE(bytes.size());
        // Exactly the text's size, with no terminator: a std::string keeps a NUL after its last
        // byte, and reading that one would go unnoticed.
        const auto block = std::make_unique<char[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), block.get());
        size_t spanned = 0;
        for (const auto& [value, length] : walk({block.get(), bytes.size()}))
            spanned += length;
        // A lead byte must not claim bytes that are absent: F0 alone has to span 1, not 4.
        EXPECT_EQ(spanned, bytes.size());
    }
}

TEST(Utf8, WritesEachCharacterAsTheBytesThatReadBackAsIt) {
    // The values stand at the edges where the encoded length changes, such as 0x7F and 0x80 or
    // 0x7FF and 0x800, and on both sides of the surrogates.
    for (const char32_t c :
         {char32_t{0}, char32_t{'a'}, char32_t{0x7F}, char32_t{0x80}, char32_t{0xE9},
          char32_t{0x7FF}, char32_t{0x800}, char32_t{0x20AC}, char32_t{0xD7FF}, char32_t{0xE000},
          char32_t{0xFFFD}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
        // Fresh for each character, because appendUtf8 adds to what is there and the decode below
        // reads only the first character.
        std::string bytes;
        tbx::appendUtf8(bytes, c);
        const DecodedCharacter read = decodeUtf8(bytes);
        EXPECT_EQ(read.value, c);
        EXPECT_EQ(read.length, bytes.size());
    }
    // Fixed bytes as well, since a mistake shared by writer and reader would survive the round
    // trip above.
    std::string euro;
    tbx::appendUtf8(euro, 0x20AC);
    EXPECT_EQ(euro, "\xE2\x82\xAC");
}

#ifndef _WIN32
TEST(LabelText, StepsCountsAndCutsByCharacters) {
    // a, e acute, the euro sign, a stray byte, a sequence cut short, z.
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xFF\xF0\x9F\x98z";
    // Byte offsets where characters begin. FF at 6 counts as one character, and so do the three
    // bytes of the cut sequence at 7; z at 10 ends the 11-byte text.
    const std::vector<size_t> starts = {0, 1, 3, 6, 7, 10};
    EXPECT_EQ(tbx::characterCount(text), starts.size());
    // Stops one short because each pass needs a following start; the step from z to the end is
    // checked after the loop.
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
        EXPECT_EQ(tbx::nextCharacter(text, starts[i]), starts[i + 1]) << i;
        EXPECT_EQ(tbx::previousCharacter(text, starts[i + 1]), starts[i]) << i;
    }
    EXPECT_EQ(tbx::nextCharacter(text, 10), text.size());
    const struct {
        // Both limits hold at once and no character is split: 5 bytes would cut the euro sign, so
        // 3 are kept, and {4, 3, 3} stops at 3 bytes although three characters were allowed.
        size_t bytes, characters, kept;
    } cuts[] = {{0, 99, 0}, {1, 99, 1},   {2, 99, 1},   {3, 99, 3}, {5, 99, 3}, {6, 99, 6},
                {9, 99, 7}, {10, 99, 10}, {99, 99, 11}, {99, 2, 3}, {99, 0, 0}, {4, 3, 3}};
    for (const auto& cut : cuts)
        EXPECT_EQ(tbx::wholeCharacters(text, cut.bytes, cut.characters), cut.kept)
            << cut.bytes << " bytes, " << cut.characters << " characters";
}
#endif

} // namespace
