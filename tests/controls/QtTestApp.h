#pragma once
// One QApplication for the whole test program, created on first use.

#include <QApplication>
#include <QImage>
#include <QPainter>

inline QApplication& EnsureApp()
{
    static int argc = 1;
    static char name[] = "test_controls";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // A fixed style and palette, so that system colours are the same everywhere.
        QApplication::setStyle(QStringLiteral("Fusion"));
        auto* a = new QApplication(argc, argv);
        return a;
    }();
    return *app;
}

// A solid w x h image of `fill` with a one-pixel border of `key` (so that the
// pixel at (0, 0), the mask colour, is `key`).
inline QImage KeyedImage(int w, int h, QColor key, QColor fill)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(key);
    QPainter p(&img);
    p.fillRect(1, 1, w - 2, h - 2, fill);
    return img;
}
