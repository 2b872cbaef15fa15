// The program: logging on, the application, the one window ConvMain, and the
// message loop until that window is closed.  The command line may name a map
// (`quenmark [MAP]`), which the shown window takes as its source.  No
// settings are kept.
#include "app/AppPictures.h"
#include "app/CommandLine.h"
#include "app/MapConvMain.h"
#include "log/Log.h"
#include "util/Version.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char* argv[])
{
    SiEnable(true);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quenmark"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quenmark Map Conversion"));
    QApplication::setDesktopFileName(QStringLiteral("quenmark"));
    QApplication::setApplicationVersion(QString::fromLatin1(qm::kVersion));
    const QString map = ReadCommandLine(QApplication::arguments());
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    QApplication::setWindowIcon(ProgramIcon());

    TConvMain ConvMain;
    ConvMain.show();
    if (!map.isEmpty())
        ConvMain.SelectSourceFile(map.toStdString());
    return application.exec();
}
