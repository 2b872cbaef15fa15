#pragma once
// Accelerator marks ("&") in captions.

#include <QChar>
#include <QString>

// The caption without its accelerator marks: a single "&" is removed, a
// doubled "&&" becomes one "&", and a lone "&" in the last position stays.
QString StripAccelerators(const QString& text);

// The accelerator character of a caption (the character after a single "&"),
// or a null QChar when it has none.
QChar AcceleratorOf(const QString& text);

// True when `ch` is the accelerator of `text` (compared case-insensitively).
bool IsAccel(QChar ch, const QString& text);
