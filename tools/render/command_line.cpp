/*
 * Turns the command-line arguments into an Options value in one pass from left to right, then
 * checks that the options given make a set that can run. Each option name is matched exactly; its
 * value comes from text attached with "=" or from the next argument. Text that does not parse or
 * lies outside its range ends in an InputError that names the option and quotes the text. When an
 * option with a value is repeated, the last one holds.
 */
#include "tools/render/command_line.h"

#include "tools/files/input_error.h"
#include "tools/render/render_limits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace tbx::render {
namespace {

// Reads the whole text as one number or gives nothing. from_chars stops at the first character it
// cannot use, so the end check is what rejects "48k". A number too large for the type comes back
// as an error, and a leading blank or "+" is refused.
template <typename Number> std::optional<Number> number(const std::string& text) {
    Number value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Both bounds are allowed values, and the message is built from the same two numbers the test
// uses.
int wholeOption(const std::string& option, const std::string& text, int low, int high) {
    std::optional<int> value = number<int>(text);
    if (!value || *value < low || *value > high)
        throw files::InputError(option + " " + text + ": give a whole number from " +
                                std::to_string(low) + " to " + std::to_string(high));
    return *value;
}

// "10" or "1,10": a bit for each MIDI channel, bit 0 for channel 1.
uint16_t channelSet(const std::string& option, const std::string& text) {
    // "1,10" sets bits 0 and 9, giving 0x201. A channel listed twice sets the same bit again and
    // changes nothing.
    uint16_t channels = 0;
    std::size_t start = 0;
    for (;;) {
        // Without a further comma, find gives npos and min turns it into the text's length, which
        // marks the last piece. An empty piece, as in "1,,10" or "10,", fails to parse and is
        // refused.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        std::optional<int> channel = number<int>(text.substr(start, comma - start));
        if (!channel || *channel < 1 || *channel > 16)
            throw files::InputError(option + " " + text +
                                    ": give MIDI channels from 1 to 16, such as 10 or 1,10");
        channels |= static_cast<uint16_t>(1u << (*channel - 1));
        // At least one bit is set by now, so the result is never 0, the value Options keeps for
        // every channel.
        if (comma == text.size()) return channels;
        start = comma + 1;
    }
}

} // namespace

// The defaults named here are written out by hand from Options, so a changed default has to be
// changed in both places.
const char* usageText() {
    return "usage: tbx-render [--plugin FILE.so] [--kit FILE] --midi FILE.mid -o OUT.wav\n"
           "                  [--mix] [--format float|16] [--rate N] [--block N]\n"
           "                  [--length SECONDS] [--channel N[,N...]] [--bank IN.fxb]\n"
           "                  [--save-bank OUT.fxb]\n"
           "\n"
           "Renders a Standard MIDI File through a VST 2 instrument, offline.\n"
           "\n"
           "  --plugin FILE.so    the instrument (default: tamborix.so beside this tool)\n"
           "  --kit FILE          a kit file: one line per channel, see the README\n"
           "  --midi FILE.mid     the notes to play (format 0 or 1)\n"
           "  -o, --output FILE   the WAV file to write\n"
           "  --mix               a stereo mix-down of all output pairs instead of every output\n"
           "  --format float|16   32-bit float (default) or 16-bit values clipped to range\n"
           "  --rate N            sample rate in Hz (default 44100)\n"
           "  --block N           frames per block (default 512)\n"
           "  --length SECONDS    render exactly this long (default: until the sound ends)\n"
           "  --channel N[,N...]  only these MIDI channels (1 to 16) play; 10 for the drums\n"
           "                      of a General MIDI song\n"
           "  --bank IN.fxb       load a parameter bank before the kit and the render\n"
           "  --save-bank OUT.fxb save the plug-in's bank (after --bank and --kit)\n"
           "  -h, --help          this text\n"
           "\n"
           "Without --midi and -o, --save-bank alone builds a bank from a kit.\n"
           "Bad input, or a render stopped by a signal (Ctrl-C, a closed terminal), ends\n"
           "with a message and exit status 2; nothing is left under the output's or the\n"
           "bank's name then.\n";
}

Options parseCommandLine(std::span<const char* const> arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string option = arguments[i];
        std::optional<std::string> attached;
        // Only names starting with "--" are split, and at the first "=", so "--kit=a=b" gives the
        // value "a=b". "-o=x" stays whole and ends as an unknown option.
        if (option.rfind("--", 0) == 0) {
            const std::size_t equals = option.find('=');
            if (equals != std::string::npos) {
                attached = option.substr(equals + 1);
                option = option.substr(0, equals);
            }
        }
        // Moves i past a value taken from the next argument, so a branch must call this only once.
        // The next argument is taken even if it starts with a dash: "--kit --mix" names a kit
        // called "--mix".
        auto value = [&]() -> std::string {
            if (!attached && i + 1 >= arguments.size())
                throw files::InputError(option + " needs a value");
            std::string given = attached ? *attached : arguments[++i];
            // An empty name would otherwise read as the option left out.
            if (given.empty()) throw files::InputError(option + " is given an empty value");
            return given;
        };
        // Refuses "--mix=1", whose value would otherwise be dropped silently.
        auto flag = [&] {
            if (attached) throw files::InputError(option + " takes no value");
        };
        if (option == "-h" || option == "--help") {
            flag();
            options.help = true;
        } else if (option == "--plugin") {
            options.plugin = value();
        } else if (option == "--kit") {
            options.kit = value();
        } else if (option == "--midi") {
            options.midi = value();
        } else if (option == "-o" || option == "--output") {
            options.output = value();
        } else if (option == "--mix") {
            flag();
            options.mix = true;
        } else if (option == "--format") {
            const std::string format = value();
            if (format == "float")
                options.format = SampleFormat::Float32;
            else if (format == "16")
                options.format = SampleFormat::Pcm16;
            else
                throw files::InputError("--format " + format + ": give float or 16");
        } else if (option == "--rate") {
            options.sampleRate = wholeOption(option, value(), 1000, 768000);
        } else if (option == "--block") {
            options.blockSize = wholeOption(option, value(), 1, 65536);
        } else if (option == "--length") {
            const std::string text = value();
            std::optional<double> seconds = number<double>(text);
            // from_chars also reads "inf" and "nan", and NaN would pass both comparisons, so
            // isfinite has to reject it. A negative length is refused because Options uses one to
            // mean that no length was given; 0 is accepted.
            if (!seconds || !std::isfinite(*seconds) || *seconds < 0.0 ||
                *seconds > kLongestRenderSeconds)
                throw files::InputError("--length " + text +
                                        ": give the seconds, 0 to 86400 (24 hours)");
            options.lengthSeconds = *seconds;
        } else if (option == "--channel") {
            options.midiChannels = channelSet(option, value());
        } else if (option == "--bank") {
            options.bankIn = value();
        } else if (option == "--save-bank") {
            options.bankOut = value();
        } else {
            // Quotes the argument as typed, since option may hold just the part before the "=".
            throw files::InputError("unknown option " + std::string(arguments[i]) +
                                    " (see --help)");
        }
    }
    // Help skips the checks below, so "--help" alone is a valid command line. A bad option
    // anywhere beside it has already thrown.
    if (options.help) return options;
    // An empty string means the option was left out, which holds because value() refuses empty
    // ones. With neither a MIDI file nor an output, --save-bank must be there; with one of the
    // two, the other is required whether or not a bank is saved.
    if (options.midi.empty() && options.output.empty()) {
        if (options.bankOut.empty()) throw files::InputError("give --midi and -o (see --help)");
    } else if (options.midi.empty()) {
        throw files::InputError("-o needs a MIDI file to render: give --midi");
    } else if (options.output.empty()) {
        throw files::InputError("--midi needs an output file: give -o");
    }
    return options;
}

} // namespace tbx::render
