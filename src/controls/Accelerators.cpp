/*
 * Handles "&" accelerator marks in captions. StripAccelerators produces the text as displayed,
 * AcceleratorOf finds the marked character, and IsAccel compares a key against that character
 * case-insensitively.
 */
#include "controls/Accelerators.h"

namespace {
constexpr QChar kMark = QLatin1Char('&');
}

QString StripAccelerators(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The i + 1 bound keeps a trailing "&" as ordinary text: "A&&B&" strips to "A&B&".
        if (c == kMark && i + 1 < text.size()) {
            // Drop the mark; a doubled mark leaves one "&" behind.
            ++i;
            out.append(text.at(i));
            continue;
        }
        out.append(c);
    }
    return out;
}

QChar AcceleratorOf(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != kMark)
            continue;
        if (text.at(i + 1) != kMark)
            return text.at(i + 1);
        ++i;  // skip the doubled mark
    }
    return QChar();
}

bool IsAccel(QChar ch, const QString& text)
{
    const QChar accel = AcceleratorOf(text);
    return !accel.isNull() && accel.toUpper() == ch.toUpper();
}
