#pragma once
// The window's command line: `quenmark [MAP]`.  A map named there becomes
// the source, as if its full name had been typed into the source fields.

#include <QString>
#include <QStringList>

// The full name of the map an argument names: a relative name is made
// absolute against the current folder (which a file dialog may change
// later); a file:// URL gives its local file.
QString StartMapName(const QString& Argument);

// Reads the program's arguments (`Arguments` with the program itself
// first).  Answers the map's full name, or empty when none is named.
// --help and --version print their text and end the program; so does a
// wrong command line (an unknown option, more than one map), with a message
// and exit code 1.
QString ReadCommandLine(const QStringList& Arguments);

// True when the command line asks for --help (or -h, --help-all) or
// --version (-v): answered without opening a window.
bool AsksOnlyForText(int argc, char* argv[]);
