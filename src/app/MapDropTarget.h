#pragma once
// Lets a file dragged from a file manager be dropped onto an area of the
// window: the area and every widget in it take the drag when it carries one
// local file (a text/uri-list with a single file:// URL naming no folder);
// other drags, such as text onto a field, go on as they would without it.

#include <QObject>
#include <QString>

class QMimeData;
class QWidget;

class TMapDropTarget : public QObject {
    Q_OBJECT
public:
    // Watches `Area` and the widgets in it; owned by `Area`.
    explicit TMapDropTarget(QWidget* Area);

    // The full name of the one local file `Data` carries; empty when it
    // carries none, several, a folder or a remote URL.
    static QString DroppedFileName(const QMimeData* Data);

signals:
    void FileDropped(const QString& FullName);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};
