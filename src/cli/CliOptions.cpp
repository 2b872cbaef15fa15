/*
 * Turns the quenmark-convert argument list into a CliOptions. getopt_long reads the switches into
 * a Switches record and the options; the remaining names are then checked against the chosen
 * action, made absolute, and given formats from --from/--to or their extensions. Every unusable
 * command line is thrown as a CliUsageError carrying the message, while --help and --version
 * return at once. Formats and extensions are mapped both ways through FormatIndex and kExtensions.
 */
#include "cli/CliOptions.h"

#include "platform/Paths.h"
#include "util/AsciiCase.h"

#include <filesystem>
#include <optional>
#include <getopt.h>

const char* const kCliUsage =
    "Usage: quenmark-convert [options] SOURCE [DESTINATION]\n"
    "       quenmark-convert --repair [options] MAP\n"
    "       quenmark-convert --compare [options] MAP1 MAP2\n"
    "\n"
    "Converts a Harrow map (.mdb) into a Tessel map (.dbm) or the other way round,\n"
    "or rebuilds a map in place (--repair).  An existing destination is kept under\n"
    "its backup name (world.dbm -> world_bak.dbm).\n"
    "\n"
    "Options:\n"
    "  --from mdb|dbm        format of SOURCE (default: from its extension)\n"
    "  --to mdb|dbm          format of DESTINATION (default: from its extension, or\n"
    "                        the other format when DESTINATION is not given)\n"
    "  --repair              rebuild MAP in place\n"
    "  --verify              after the run, compare source and destination table by\n"
    "                        table (tables, columns, types, defaults, keys, indexes,\n"
    "                        every value); fails where the run changed values\n"
    "  --compare             compare two existing maps the same way; nothing is written\n"
    "  --password-file FILE  the password of a protected Harrow map: FILE's first line\n"
    "                        (without it, the password is asked for on a terminal)\n"
    "  -q, --quiet           no progress output and no summary\n"
    "  -h, --help            show this help\n"
    "  --version             show the version\n"
    "\n"
    "Without DESTINATION, the destination is SOURCE's folder and name with the other\n"
    "format's extension.  Tables whose names hold a blank are skipped and named.\n"
    "\n"
    "Exit status: 0 success; 1 the run failed; 2 usage error; 3 source not found;\n"
    "4 finished, but some records could not be copied; 5 the maps compared differ\n"
    "(or the run verified changed values); "
    "130 cancelled.\n";

namespace {

// Indexed by FormatIndex, so the order here must match the index it gives each format.
const char* const kExtensions[] = {".mdb", ".dbm"};

// Codes of options without a short letter start at 256, above any char, so they never clash with
// 'h', 'q', or the ':' and '?' that getopt_long returns; OffendingOption relies on this bound.
enum LongOnly { kFrom = 256, kTo, kRepair, kVersion, kVerify, kCompare, kPasswordFile };

const option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"quiet", no_argument, nullptr, 'q'},
    {"version", no_argument, nullptr, kVersion},
    {"repair", no_argument, nullptr, kRepair},
    {"verify", no_argument, nullptr, kVerify},
    {"compare", no_argument, nullptr, kCompare},
    {"from", required_argument, nullptr, kFrom},
    {"to", required_argument, nullptr, kTo},
    {"password-file", required_argument, nullptr, kPasswordFile},
    {nullptr, 0, nullptr, 0},
};

// The words are matched exactly, so "MDB" is a usage error.
MapFormat ParseFormatWord(const std::string& word)
{
    if (word == "mdb")
        return kHarrowFormat;
    if (word == "dbm")
        return kTesselFormat;
    throw CliUsageError{"unknown format '" + word + "' (use mdb or dbm)"};
}

std::string Absolute(const std::string& name, const std::string& currentDir)
{
    const std::filesystem::path p = platform::PathFromUtf8(name);
    if (p.is_absolute())
        return platform::Utf8FromPath(p.lexically_normal());
    return platform::Utf8FromPath((platform::PathFromUtf8(currentDir) / p).lexically_normal());
}

// What the options say, before the names are checked against them.
struct Switches {
    std::optional<MapFormat> from, to;
    bool repair = false, compare = false;
};

// The option that getopt_long could not use, as the user typed it.
std::string OffendingOption(char* const* argv)
{
    // A short option's letter is in optopt; for a long option, or when optopt is 0, the argument
    // getopt_long just consumed is reported as typed.
    if (optopt != 0 && optopt < kFrom)
        return std::string("-") + static_cast<char>(optopt);
    return argv[optind - 1];
}

MapFormat NamedFormat(const std::string& name, const std::string& absolute, std::optional<MapFormat> given,
                      const char* option)
{
    // An explicit --from or --to wins over the extension.
    std::optional<MapFormat> format = given ? given : FormatOfName(absolute);
    if (!format)
        throw CliUsageError{"cannot tell the format of " + name + " (use " + option + " mdb|dbm)"};
    return *format;
}

}  // namespace

std::optional<MapFormat> FormatOfName(const std::string& name)
{
    // The extension includes its dot and is lowered, so World.DBM matches ".dbm"; a name with
    // neither extension gives nothing.
    const std::string ext = AsciiLower(platform::Utf8FromPath(platform::PathFromUtf8(name).extension()));
    for (MapFormat f : {kHarrowFormat, kTesselFormat})
        if (ext == kExtensions[FormatIndex(f)])
            return f;
    return std::nullopt;
}

CliOptions ParseCliOptions(const std::vector<std::string>& args, const std::string& currentDir)
{
    // getopt_long permutes its argument vector: it works on a copy.
    std::vector<std::string> storage{"quenmark-convert"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    // argc counts the program name but not the closing null pointer.
    int argc = static_cast<int>(storage.size());

    CliOptions options;
    Switches sw;
    optind = 0;  // a full restart of getopt's scan
    opterr = 0;  // the messages are ours
    // The leading ':' makes a missing option value return ':' instead of '?', so it gets its own
    // message below.
    for (int c; (c = getopt_long(argc, argv.data(), ":hq", kLongOptions, nullptr)) != -1;) {
        switch (c) {
        // Help and version return at once; arguments after them, even invalid ones, are not
        // checked.
        case 'h':
            options.action = CliOptions::Action::Help;
            return options;
        case kVersion:
            options.action = CliOptions::Action::Version;
            return options;
        case 'q':
            options.quiet = true;
            break;
        case kRepair:
            sw.repair = true;
            break;
        case kVerify:
            options.verify = true;
            break;
        case kCompare:
            sw.compare = true;
            break;
        case kFrom:
            sw.from = ParseFormatWord(optarg);
            break;
        case kTo:
            sw.to = ParseFormatWord(optarg);
            break;
        case kPasswordFile:
            options.passwordFile = Absolute(optarg, currentDir);
            break;
        case ':':
            throw CliUsageError{OffendingOption(argv.data()) + " needs a value"};
        default:
            throw CliUsageError{"unknown option " + OffendingOption(argv.data())};
        }
    }
    // getopt_long has moved the non-option names to the end, starting at optind.
    std::vector<std::string> names(argv.begin() + optind, argv.begin() + argc);

    if (sw.compare && (sw.repair || options.verify))
        throw CliUsageError{"--compare cannot be combined with --repair or --verify"};
    // Compare takes exactly two names, repair exactly one, a conversion one or two.
    std::size_t wanted = sw.compare ? 2 : sw.repair ? 1 : 2;
    if (names.empty())
        throw CliUsageError{sw.repair    ? "no map given"
                            : sw.compare ? "--compare needs two maps"
                                         : "no source given"};
    if (names.size() > wanted)
        throw CliUsageError{"too many file names"};
    // Only Compare rejects a single name; a one-name conversion derives its destination below.
    if (sw.compare && names.size() < 2)
        throw CliUsageError{"--compare needs two maps"};

    // The engine gives a name without an extension one of its own, which
    // would name another file than the one typed.
    for (const std::string& n : names)
        if (platform::PathFromUtf8(n).extension().empty())
            throw CliUsageError{n + " has no extension"};

    // The first name is the source, or Compare's first map; it is made absolute before its format
    // is looked up.
    options.source = Absolute(names[0], currentDir);
    options.sourceFormat = NamedFormat(names[0], options.source, sw.from, "--from");

    // Repair writes over its source, so destination and format copy the source's and --to may only
    // repeat that format.
    if (sw.repair) {
        if (sw.to && *sw.to != options.sourceFormat)
            throw CliUsageError{"--repair keeps the map's format: --to must match it"};
        options.action = CliOptions::Action::Repair;
        options.destination = options.source;
        options.destFormat = options.sourceFormat;
        return options;
    }
    if (sw.compare)
        options.action = CliOptions::Action::Compare;

    // For Compare and a two-name conversion, the second name gives the destination and its format.
    if (names.size() == 2) {
        options.destination = Absolute(names[1], currentDir);
        options.destFormat = NamedFormat(names[1], options.destination, sw.to, "--to");
    } else {
        // Without a destination: --to's format or the other one, and the source's path with that
        // extension, e.g. /maps/world.mdb becomes /maps/world.dbm.
        options.destFormat = sw.to ? *sw.to : OtherFormat(options.sourceFormat);
        std::filesystem::path p = platform::PathFromUtf8(options.source);
        p.replace_extension(kExtensions[FormatIndex(options.destFormat)]);
        options.destination = platform::Utf8FromPath(p);
    }
    return options;
}
