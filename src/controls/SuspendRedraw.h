#pragma once
// Switching a widget's redrawing off and on.

class QWidget;

// suspend = true: the widget stops updating on screen (repaint is not looked
// at).  suspend = false: updating resumes; with repaint = true the widget and
// all its children are repainted at once.
void SuspendRedraw(QWidget* window, bool suspend, bool repaint);
