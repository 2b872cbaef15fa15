// Writes the program icon as PNG files for the desktop:
//   quenmark-icons <folder> <size>...   ->  <folder>/<size>x<size>/quenmark.png
#include "app/AppPictures.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    // A folder and at least one size are needed; otherwise print the usage line and end with
    // status 2.
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s folder size...\n", argv[0]);
        return 2;
    }
    QGuiApplication application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        // atoi gives 0 for a word that is not a number, which the size check below treats as a
        // failure, like a negative size.
        const int size = std::atoi(argv[i]);
        // For folder icons and size 48 this is icons/48x48.
        const QString sub = QStringLiteral("%1/%2x%2").arg(folder).arg(size);
        if (size <= 0 || !QDir().mkpath(sub) ||
            !ProgramIconImage(size).save(sub + QStringLiteral("/quenmark.png"))) {
            std::fprintf(stderr, "cannot write the %s icon into %s\n", argv[i], argv[1]);
            return 1;
        }
    }
    return 0;
}
