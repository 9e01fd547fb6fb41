/*
 * Guesses a percussion note for each drum sound from the words in its name, then makes the notes
 * of a kit distinct. A name is split into lower-case words, and the first matching rule in guess
 * decides. Most sounds get their note at once, but toms and crashes depend on what else is in the
 * kit, so generalMidiRoots collects the toms and places them after all sounds have been seen.
 * separateNotes is a later step on plain numbers: the caller first fills in a note for each sound
 * that got none.
 */
#include "kits/general_midi_roots.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>

namespace tbx::kits {

namespace {

constexpr int kKick = 36;
constexpr int kSideStick = 37;
constexpr int kSnare = 38;
constexpr int kClap = 39;
constexpr int kClosedHat = 42;
constexpr int kPedalHat = 44;
constexpr int kOpenHat = 46;
constexpr int kFirstCrash = 49;
constexpr int kSecondCrash = 57;
constexpr int kRide = 51;
constexpr int kChina = 52;
constexpr int kRideBell = 53;
constexpr int kTambourine = 54;
constexpr int kSplash = 55;
constexpr int kCowbell = 56;
// From the low floor tom to the high tom.
constexpr std::array<int, 6> kToms = {41, 43, 45, 47, 48, 50};
constexpr int kMiddleTom = 45;

// Lower-case runs of letters: "Tom_Hi2" -> tom, hi; "HiHat-Open" -> hihat, open.
std::vector<std::string> wordsOf(std::string_view name) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : name) {
        // The cast matters: a plain char may be negative, which isalpha and tolower do not accept.
        // Only non-letters split words, not a change of case, so "KickDrum" becomes the single
        // word "kickdrum" and does not match "kick".
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            // A moved-from string has no promised content, so it is emptied before the next word.
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

struct Words {
    std::vector<std::string> list;
    // Compares whole words, not parts of them: "tomato" is no "tom".
    bool any(std::initializer_list<std::string_view> wanted) const {
        return std::any_of(list.begin(), list.end(), [&](const std::string& w) {
            return std::find(wanted.begin(), wanted.end(), w) != wanted.end();
        });
    }
};

// Toms and crashes have kinds of their own because their final note depends on the other sounds of
// the kit; the note of an other is final.
enum class Kind { none, tom, crash, other };

// A tom whose name gives no height is taken for one between the low and the middle tom.
constexpr int kUnsaidHeight = 2;

struct Guess {
    Kind kind = Kind::none;
    int note = 0;
    int tomHeight = kUnsaidHeight; // 0 floor .. 4 high
};

Guess guess(std::string_view name) {
    const Words w{wordsOf(name)};
    const auto other = [](int note) { return Guess{Kind::other, note}; };
    // Most specific first: "ride bell" before "ride", a hat's pedal before its plain note,
    // "hi" as a hat's before a tom's height.
    if (w.any({"cowbell"}) || (w.any({"cow"}) && w.any({"bell"}))) return other(kCowbell);
    if (w.any({"tambourine", "tamb", "tambo"})) return other(kTambourine);
    if (w.any({"clap", "claps", "handclap"})) return other(kClap);
    if (w.any({"china"})) return other(kChina);
    if (w.any({"splash"})) return other(kSplash);
    if (w.any({"ride"})) return other(w.any({"bell"}) ? kRideBell : kRide);
    // The note serves a single name; in a whole kit, generalMidiRoots gives later crashes the
    // second note.
    if (w.any({"crash"})) return {Kind::crash, kFirstCrash};
    if (w.any({"phh"})) return other(kPedalHat);
    if (w.any({"ohh"})) return other(kOpenHat);
    if (w.any({"chh"})) return other(kClosedHat);
    if (w.any({"hat", "hats", "hihat", "hh"})) {
        if (w.any({"pedal", "foot"})) return other(kPedalHat);
        if (w.any({"open", "opened"})) return other(kOpenHat);
        return other(kClosedHat);
    }
    // Tested before the snare, so "Snare Rim" becomes a side stick.
    if (w.any({"rim", "rimshot", "stick", "sidestick"})) return other(kSideStick);
    if (w.any({"snare", "sd", "snr"})) return other(kSnare);
    if (w.any({"kick", "bd", "bassdrum"}) || (w.any({"bass"}) && w.any({"drum"})))
        return other(kKick);
    if (w.any({"tom", "toms", "floortom"})) {
        Guess tom{Kind::tom, kMiddleTom};
        // The first height that matches wins, so "Low Floor Tom" counts as floor. "Hi Tom" gets
        // here because "hi" alone is not among the hat's words.
        if (w.any({"floor", "floortom"}))
            tom.tomHeight = 0;
        else if (w.any({"low", "lo"}))
            tom.tomHeight = 1;
        else if (w.any({"mid", "middle"}))
            tom.tomHeight = 3;
        else if (w.any({"high", "hi"}))
            tom.tomHeight = 4;
        return tom;
    }
    return {};
}

Guess guess(const SoundNames& sound) {
    const Guess byName = guess(sound.name);
    // The file name counts only when the label tells nothing: a label "Tom" beats a file called
    // "snare".
    return byName.kind != Kind::none ? byName : guess(sound.fileName);
}

} // namespace

std::optional<int> generalMidiRoot(std::string_view name) {
    const Guess g = guess(name);
    if (g.kind == Kind::none) return std::nullopt;
    return g.note;
}

std::vector<std::optional<int>> generalMidiRoots(const std::vector<SoundNames>& sounds) {
    std::vector<std::optional<int>> roots(sounds.size());
    // Indexes into sounds; heights runs parallel to it until toms is reordered below.
    std::vector<std::size_t> toms;
    std::vector<int> heights;
    bool crashSeen = false;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const Guess g = guess(sounds[i]);
        if (g.kind == Kind::tom) {
            toms.push_back(i);
            heights.push_back(g.tomHeight);
        } else if (g.kind == Kind::crash) {
            roots[i] = crashSeen ? kSecondCrash : kFirstCrash;
            crashSeen = true;
        } else if (g.kind == Kind::other) {
            roots[i] = g.note;
        }
    }
    // From low to high as the names say; toms of the same height in the kit's order.
    std::vector<std::size_t> order(toms.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    // Sorts positions rather than the toms themselves, since the comparison looks heights up by
    // their original position. Being stable, it keeps the kit's order among equal heights.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return heights[a] < heights[b]; });
    std::vector<std::size_t> sorted;
    for (const std::size_t k : order)
        sorted.push_back(toms[k]);
    toms = std::move(sorted);
    // heights was not reordered with toms, but with a single tom both have just the one entry. A
    // lone tom takes the note of its own height, 45 when it names none.
    if (toms.size() == 1) {
        constexpr std::array<int, 5> kByHeight = {41, 43, kMiddleTom, 47, 50};
        roots[toms[0]] = kByHeight[static_cast<std::size_t>(heights[0])];
    } else if (toms.size() > 1) {
        // Spread over the six tom notes, lowest and highest always used.
        const std::size_t used = std::min(toms.size(), kToms.size());
        // Whole-number steps through the six notes: two toms take 41 and 50, three take 41, 45 and
        // 50, four take 41, 43, 47 and 50. used is at least 2 here, so the divisor is never 0. A
        // seventh tom keeps its empty root.
        for (std::size_t k = 0; k < used; ++k)
            roots[toms[k]] = kToms[k * (kToms.size() - 1) / (used - 1)];
    }
    return roots;
}

void separateNotes(std::vector<int>& roots) {
    // The General MIDI map's second kick, snare and ride.
    const auto twin = [](int note) {
        return note == kKick ? 35 : note == kSnare ? 40 : note == kRide ? 59 : -1;
    };
    std::array<bool, 128> taken{};
    std::vector<std::size_t> moved;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        int& note = roots[i];
        // Held to the range before it serves as an index into taken.
        note = std::clamp(note, 0, 127);
        if (!taken[static_cast<std::size_t>(note)]) {
            taken[static_cast<std::size_t>(note)] = true;
            continue;
        }
        // Of three sounds on 36, the first keeps it, the second goes to 35, and the third waits
        // for the second pass.
        const int other = twin(note);
        if (other >= 0 && !taken[static_cast<std::size_t>(other)]) {
            note = other;
            taken[static_cast<std::size_t>(note)] = true;
        } else {
            moved.push_back(i);
        }
    }
    // The rest after every sound that kept its note, so none takes a note a later sound has.
    for (const std::size_t i : moved) {
        // The third of those sounds has place 2 and tries 38 first, then 39 and so on, wrapping
        // from 127 to 0. The step count ends the search when all 128 notes are taken; the sound
        // then shares a note.
        int note = std::min(36 + static_cast<int>(i), 127);
        for (int step = 0; step < 128 && taken[static_cast<std::size_t>(note)]; ++step)
            note = (note + 1) % 128;
        roots[i] = note;
        taken[static_cast<std::size_t>(note)] = true;
    }
}

} // namespace tbx::kits
