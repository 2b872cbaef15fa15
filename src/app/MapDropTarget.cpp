/*
 * Makes an area of the window take drops of one local file while other drags pass through. The
 * target filters events for the area and for each widget in it when it is built; widgets added
 * later are not watched. DroppedFileName decides whether a drag counts, and only the Drop event
 * emits FileDropped.
 */
#include "app/MapDropTarget.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

TMapDropTarget::TMapDropTarget(QWidget* Area) : QObject(Area)
{
    Area->setAcceptDrops(true);
    Area->installEventFilter(this);
    // Widgets that take drops of their own (the text fields) see the drag
    // before the area does.
    for (QWidget* child : Area->findChildren<QWidget*>())
        child->installEventFilter(this);
}

QString TMapDropTarget::DroppedFileName(const QMimeData* Data)
{
    // Null data, no URLs, several URLs, a remote URL, an empty name or a folder all give an empty
    // name.
    if (!Data || !Data->hasUrls())
        return {};
    const QList<QUrl> urls = Data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return {};
    const QString name = urls.front().toLocalFile();
    if (name.isEmpty() || QFileInfo(name).isDir())
        return {};
    return name;
}

bool TMapDropTarget::eventFilter(QObject* Watched, QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // DragEnter, DragMove and Drop events are all QDropEvent objects in Qt, so the cast holds
        // for these three.
        auto* drop = static_cast<QDropEvent*>(Event);
        const QString name = DroppedFileName(drop->mimeData());
        if (name.isEmpty())
            return false;  // not a file: the widget's own handling
        // Accepting DragEnter and DragMove too makes the copy cursor appear. Returning true keeps
        // a text field from pasting the dropped name as text.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (Event->type() == QEvent::Drop)
            emit FileDropped(name);
        return true;
    }
    default:
        return QObject::eventFilter(Watched, Event);
    }
}
