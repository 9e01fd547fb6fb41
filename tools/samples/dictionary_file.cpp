/*
 * Converts dictionary entries to the export text and back. Writing puts an explanatory comment
 * before one escaped line per entry. Reading takes the text line by line, trims it, splits off
 * kind and id, unescapes the rest, and stops with an exception at the first line it cannot accept,
 * so a caller gets either the whole file or nothing.
 */
#include "tools/samples/dictionary_file.h"

#include "tools/files/input_error.h"
#include "tools/samples/text_escape.h"

#include <charconv>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace tbx::sampletool {
namespace {

// Every line must start with '#', or the parser would take the explanation for entries.
constexpr std::string_view kHeader =
    "# The sample dictionary of a Tamborix machine, written by tbx-samples export;\n"
    "# tbx-samples import FILE adds it to another. One entry a line: KIND ID TEXT, KIND\n"
    "# \"sample\" (a sample file's path) or \"label\". In TEXT, \\\\ is a backslash, \\t a tab,\n"
    "# \\n a line feed, \\r a carriage return, \\xHH any byte; a blank at either end is \\x20.\n";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view skipBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

// Takes the next word off the front of s, leaving s at the blank after it. The word is empty when
// nothing is left, and it is a view into the caller's text, not a copy.
std::string_view nextWord(std::string_view& s) {
    s = skipBlanks(s);
    std::size_t end = 0;
    while (end < s.size() && !isBlank(s[end]))
        ++end;
    const std::string_view word = s.substr(0, end);
    s.remove_prefix(end);
    return word;
}

std::optional<EntryKind> kindOfWord(std::string_view word) {
    if (word == "sample") return EntryKind::kSamplePath;
    if (word == "label") return EntryKind::kSampleLabel;
    return std::nullopt;
}

// The text first given for a kind and id and the line it stood on, kept to judge and report a
// repeated id.
struct Placed {
    std::string text;
    int line;
};

} // namespace

std::string formatDictionaryFile(const std::vector<Entry>& entries) {
    std::string out(kHeader);
    for (const Entry& entry : entries) {
        out += kindName(entry.kind);
        out += ' ';
        out += std::to_string(entry.id);
        // An empty text ends the line right after the id, without a trailing blank.
        if (!entry.text.empty()) out += ' ' + escapeText(entry.text);
        out += '\n';
    }
    return out;
}

std::vector<Entry> parseDictionaryFile(std::string_view text, const std::string& name) {
    std::vector<Entry> entries;
    std::map<std::pair<EntryKind, int32_t>, Placed> seen;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // A last line without a line feed makes end npos: substr then takes all that is left, and
        // the next line empties the text, which ends the loop.
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        // Only builds the error; each caller throws it. The line number is captured by reference
        // and so is the current one.
        const auto fail = [&](const std::string& problem) {
            return files::InputError(name + ":" + std::to_string(lineNumber) + ": " + problem);
        };

        // Trimming comes before unescaping, so a blank written as \x20 at either end of the text
        // survives.
        while (!line.empty() && (isBlank(line.back()) || line.back() == '\r'))
            line.remove_suffix(1);
        line = skipBlanks(line);
        if (line.empty() || line.front() == '#') continue;

        const std::string_view kindWord = nextWord(line);
        const std::optional<EntryKind> kind = kindOfWord(kindWord);
        if (!kind)
            throw fail("\"" + escapeText(kindWord) +
                       "\" is no kind of entry; each line starts with sample or label");
        const std::string_view idWord = nextWord(line);
        int32_t id = 0;
        // from_chars accepts no plus sign and reports an id beyond 32 bits as an error; the check
        // on stop refuses "12a", where it would halt after 12.
        const auto [stop, error] =
            std::from_chars(idWord.data(), idWord.data() + idWord.size(), id);
        if (idWord.empty() || error != std::errc() || stop != idWord.data() + idWord.size())
            throw fail("\"" + escapeText(idWord) + "\" is no id; an id is a whole number from " +
                       std::to_string(INT32_MIN) + " to " + std::to_string(INT32_MAX));
        std::string problem;
        std::optional<std::string> entryText = unescapeText(skipBlanks(line), problem);
        if (!entryText) throw fail(problem);
        // Measured after unescaping, as that is what gets stored: \x41 counts as one byte, not
        // four.
        if (entryText->size() > kLongestDictionaryText)
            throw fail("the text is " + std::to_string(entryText->size()) +
                       " bytes long; the plug-in reads back at most " +
                       std::to_string(kLongestDictionaryText));

        // The map gets a copy of the text, since the original is moved into the entries below. A
        // repeat with the same text is skipped; with another text, the message names the line that
        // came first. A sample and a label may share an id.
        const auto [place, added] = seen.try_emplace({*kind, id}, Placed{*entryText, lineNumber});
        if (!added) {
            if (place->second.text == *entryText) continue;
            throw fail(std::string(kindName(*kind)) + " " + std::to_string(id) +
                       " has another text on line " + std::to_string(place->second.line));
        }
        entries.push_back({*kind, id, std::move(*entryText)});
    }
    return entries;
}

} // namespace tbx::sampletool
