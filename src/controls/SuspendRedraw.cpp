#include "controls/SuspendRedraw.h"

#include <QWidget>

void SuspendRedraw(QWidget* window, bool suspend, bool repaint)
{
    if (!window)
        return;
    if (suspend) {
        window->setUpdatesEnabled(false);
        return;
    }
    window->setUpdatesEnabled(true);
    if (repaint) {
        // Invalidate, erase and paint the whole window and its children now.
        window->update();
        window->repaint();
    }
}
