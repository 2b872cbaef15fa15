/*
 * Turns the program's arguments into the full name of the map to open. ReadCommandLine leaves
 * --help, --version and unknown options to QCommandLineParser, stops on more than one map, and
 * passes a single map to StartMapName. AsksOnlyForText checks the raw argv for the text-only
 * options without a parser.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <string_view>

QString StartMapName(const QString& Argument)
{
    if (Argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(Argument);
        // A file URL that is not local falls through and is treated as an ordinary name.
        if (url.isLocalFile())
            return QDir::cleanPath(url.toLocalFile());
    }
    // cleanPath drops "." and ".." parts, so "maps/../a.dbm" in /data becomes /data/a.dbm.
    return QDir::cleanPath(QDir::current().absoluteFilePath(Argument));
}

QString ReadCommandLine(const QStringList& Arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Converts MUD automapper maps between Harrow (.mdb) and Tessel (.dbm) files, "
                       "or repairs a map."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("map"), QStringLiteral("A map to open as the source."),
                                 QStringLiteral("[MAP]"));
    parser.process(Arguments);  // --help, --version and unknown options end here
    const QStringList maps = parser.positionalArguments();
    if (maps.size() > 1) {
        std::fprintf(stderr, "%s: only one map can be named\n",
                     qPrintable(QCoreApplication::applicationName()));
        std::exit(EXIT_FAILURE);
    }
    return maps.isEmpty() ? QString() : StartMapName(maps.front());
}

bool AsksOnlyForText(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        // After "--", even "-h" is a map name and not an option.
        if (arg == "--")
            return false;  // what follows are names
        if (arg == "-h" || arg == "--help" || arg == "--help-all" || arg == "-v" || arg == "--version")
            return true;
    }
    return false;
}
