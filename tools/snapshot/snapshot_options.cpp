/*
 * Turns the command line into an Options, or throws an InputError worded for the user.
 * parseCommandLine goes through the arguments once from the left, and an option with values moves
 * the index past them. Rules that concern several options wait until the loop is done. A repeated
 * option with a single value keeps the last one, while each --choose adds to the list. Whether the
 * files exist is left to the caller.
 */
#include "tools/snapshot/snapshot_options.h"

#include "tools/files/input_error.h"

#include <charconv>
#include <string_view>

namespace tbx::snapshot {

// The option names and the channel range are repeated by hand in parseCommandLine, so a change to
// one needs the same change in the other.
const char* usageText() {
    return "usage: tbx-snapshot [--kit KIT.txt | --bank BANK.fxb] [--select N]\n"
           "                    [--choose FILE...] [--popup fwd|rev|about] -o PICTURE.png\n"
           "Opens the Tamborix editor offscreen on a kit or a bank, as tbx-render takes them,\n"
           "and writes a picture of its window.\n"
           "  --kit FILE     a kit file (see tbx-render)\n"
           "  --bank FILE    a bank saved by a host or by tbx-render --save-bank\n"
           "  --select N     the channel the strip shows, 1 to 48 (default 1)\n"
           "  --choose FILE...  the files the load button loads, as if chosen in its\n"
           "                 chooser (sound files from the selected channel, or one kit:\n"
           "                 drumkit.xml, .h2drumkit, kit file, .fxb); every argument up to\n"
           "                 the next option\n"
           "  --popup WHICH  opens the forward or reverse root keyboard, or the about picture\n"
           "  -o FILE        the PNG to write\n";
}

Options parseCommandLine(std::span<const char* const> arguments) {
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view option = arguments[i];
        // Moves i onto the value, so the loop's own step then reaches the next option. The value
        // is taken whatever it begins with, unlike the files of --choose.
        auto value = [&]() -> std::string_view {
            if (i + 1 >= arguments.size())
                throw files::InputError(std::string(option) + " needs a value");
            return arguments[++i];
        };
        if (option == "-h" || option == "--help") {
            options.help = true;
        } else if (option == "--kit") {
            options.kit = value();
        } else if (option == "--bank") {
            options.bank = value();
        } else if (option == "--choose") {
            // A path that begins with "-" is given as "./-name".
            const size_t first = options.chosen.size();
            // Leaves i on the last file taken: "--choose a.wav b.wav -o p.png" takes two and the
            // loop goes on at "-o". An empty argument has the terminating zero as its first
            // character and so counts as a file.
            while (i + 1 < arguments.size() && arguments[i + 1][0] != '-')
                options.chosen.emplace_back(arguments[++i]);
            // Compared with the size before this option, since an earlier --choose may have filled
            // the list already.
            if (options.chosen.size() == first)
                throw files::InputError("--choose needs at least one file");
        } else if (option == "-o") {
            options.output = value();
        } else if (option == "--select") {
            const std::string_view text = value();
            int channel = 0;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), channel);
            // from_chars stops at the first character that is no digit, so "7x" reads as 7 and is
            // refused only because end falls short of the text's end. Empty text and numbers too
            // large for an int set error.
            if (error != std::errc() || end != text.data() + text.size() || channel < 1 ||
                channel > 48)
                throw files::InputError("--select takes a channel from 1 to 48, not \"" +
                                        std::string(text) + "\"");
            // Given from 1 to 48, stored from 0 to 47.
            options.channel = channel - 1;
        } else if (option == "--popup") {
            const std::string_view which = value();
            if (which == "fwd")
                options.popup = Popup::kForward;
            else if (which == "rev")
                options.popup = Popup::kReverse;
            else if (which == "about")
                options.popup = Popup::kAbout;
            else
                throw files::InputError("--popup takes fwd, rev or about, not \"" +
                                        std::string(which) + "\"");
        } else {
            throw files::InputError("unknown option \"" + std::string(option) +
                                    "\" (see tbx-snapshot --help)");
        }
    }
    // Returned before the checks below, so --help works without -o. The loop has still read every
    // argument, so an unknown option beside --help is an error.
    if (options.help) return options;
    if (options.output.empty()) throw files::InputError("no picture to write: give -o FILE.png");
    if (!options.kit.empty() && !options.bank.empty())
        throw files::InputError("give a kit or a bank, not both");
    return options;
}

} // namespace tbx::snapshot
