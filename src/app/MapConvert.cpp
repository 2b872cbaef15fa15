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

namespace {

void NameTheProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("quenmark"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(qm::kVersion));
}

}  // namespace

int main(int argc, char* argv[])
{
    if (AsksOnlyForText(argc, argv)) {
        // --help and --version need no display.
        QCoreApplication application(argc, argv);
        NameTheProgram();
        ReadCommandLine(QCoreApplication::arguments());
        return 0;
    }
    SiEnable(true);
    QApplication application(argc, argv);
    NameTheProgram();
    QApplication::setApplicationDisplayName(QStringLiteral("Quenmark Map Conversion"));
    QApplication::setDesktopFileName(QStringLiteral("quenmark"));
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
