// The program: logging on, the application, the one window ConvMain, and the
// message loop until that window is closed.  No command-line arguments are
// read and no settings are kept.
#include "app/AppPictures.h"
#include "app/MapConvMain.h"
#include "log/Log.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char* argv[])
{
    SiEnable(true);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quenmark"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quenmark Map Conversion"));
    QApplication::setDesktopFileName(QStringLiteral("quenmark"));
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    QApplication::setWindowIcon(ProgramIcon());

    TConvMain ConvMain;
    ConvMain.show();
    return application.exec();
}
