#include "cli/CliOptions.h"

#include <filesystem>

const char* const kCliUsage =
    "Usage: quenmark-convert [options] SOURCE [DESTINATION]\n"
    "       quenmark-convert --repair [options] MAP\n"
    "\n"
    "Converts a Harrow map (.mdb) into a Tessel map (.dbm) or the other way round,\n"
    "or rebuilds a map in place (--repair).  An existing destination is kept under\n"
    "its backup name (world.dbm -> world_bak.dbm).\n"
    "\n"
    "Options:\n"
    "  --from mdb|dbm   format of SOURCE (default: from its extension)\n"
    "  --to mdb|dbm     format of DESTINATION (default: from its extension, or the\n"
    "                   other format when DESTINATION is not given)\n"
    "  --repair         rebuild MAP in place\n"
    "  -q, --quiet      no progress output\n"
    "  -h, --help       show this help\n"
    "  --version        show the version\n"
    "\n"
    "Without DESTINATION, the destination is SOURCE's folder and name with the other\n"
    "format's extension.\n"
    "\n"
    "Exit status: 0 success; 1 the run failed; 2 usage error; 3 source not found;\n"
    "4 finished, but some records could not be copied; 130 cancelled.\n";

namespace {

const char* const kExtensions[] = {".mdb", ".dbm"};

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
    std::filesystem::path p(name);
    if (p.is_absolute())
        return p.lexically_normal().string();
    return (std::filesystem::path(currentDir) / p).lexically_normal().string();
}

}  // namespace

MapFormat FormatOfName(const std::string& name)
{
    std::string ext = std::filesystem::path(name).extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    for (MapFormat f : {kHarrowFormat, kTesselFormat})
        if (ext == kExtensions[f])
            return f;
    return -1;
}

CliOptions ParseCliOptions(const std::vector<std::string>& args, const std::string& currentDir)
{
    CliOptions options;
    std::vector<std::string> names;
    MapFormat from = -1, to = -1;
    bool repair = false, optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw CliUsageError{a + " needs a value"};
            return args[++i];
        };
        if (optionsEnded || a.empty() || a[0] != '-' || a == "-") {
            names.push_back(a);
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "-h" || a == "--help") {
            options.action = CliOptions::Action::Help;
            return options;
        } else if (a == "--version") {
            options.action = CliOptions::Action::Version;
            return options;
        } else if (a == "-q" || a == "--quiet") {
            options.quiet = true;
        } else if (a == "--repair") {
            repair = true;
        } else if (a == "--from") {
            from = ParseFormatWord(value());
        } else if (a == "--to") {
            to = ParseFormatWord(value());
        } else if (a.rfind("--from=", 0) == 0) {
            from = ParseFormatWord(a.substr(7));
        } else if (a.rfind("--to=", 0) == 0) {
            to = ParseFormatWord(a.substr(5));
        } else {
            throw CliUsageError{"unknown option " + a};
        }
    }

    if (names.empty())
        throw CliUsageError{repair ? "no map given" : "no source given"};
    if (names.size() > (repair ? 1u : 2u))
        throw CliUsageError{"too many file names"};

    // The engine gives a name without an extension one of its own, which
    // would name another file than the one typed.
    for (const std::string& n : names)
        if (std::filesystem::path(n).extension().empty())
            throw CliUsageError{n + " has no extension"};

    options.source = Absolute(names[0], currentDir);
    options.sourceFormat = from >= 0 ? from : FormatOfName(options.source);
    if (options.sourceFormat < 0)
        throw CliUsageError{"cannot tell the format of " + names[0] + " (use --from mdb|dbm)"};

    if (repair) {
        if (to >= 0 && to != options.sourceFormat)
            throw CliUsageError{"--repair keeps the map's format: --to must match it"};
        options.action = CliOptions::Action::Repair;
        options.destination = options.source;
        options.destFormat = options.sourceFormat;
        return options;
    }

    if (names.size() == 2) {
        options.destination = Absolute(names[1], currentDir);
        options.destFormat = to >= 0 ? to : FormatOfName(options.destination);
        if (options.destFormat < 0)
            throw CliUsageError{"cannot tell the format of " + names[1] + " (use --to mdb|dbm)"};
    } else {
        options.destFormat = to >= 0 ? to : 1 - options.sourceFormat;
        std::filesystem::path p(options.source);
        p.replace_extension(kExtensions[options.destFormat]);
        options.destination = p.string();
    }
    return options;
}
