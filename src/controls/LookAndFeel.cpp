/*
 * Holds a look-and-feel's kind and native-style flag. Every effective change goes through Change,
 * which emits OnChanged with the set of changed values.
 */
#include "controls/LookAndFeel.h"

TcxLookAndFeel::TcxLookAndFeel(QObject* owner) : QObject(owner) {}

void TcxLookAndFeel::SetKind(TcxLookAndFeelKind value)
{
    // Assigning the current value emits nothing.
    if (FKind == value)
        return;
    FKind = value;
    Change(lfvKind);
}

void TcxLookAndFeel::SetNativeStyle(bool value)
{
    if (FNativeStyle == value)
        return;
    FNativeStyle = value;
    Change(lfvNativeStyle);
}

void TcxLookAndFeel::Assign(const TcxLookAndFeel& source)
{
    TcxLookAndFeelValues changed;
    if (FKind != source.FKind) {
        FKind = source.FKind;
        changed |= lfvKind;
    }
    if (FNativeStyle != source.FNativeStyle) {
        FNativeStyle = source.FNativeStyle;
        changed |= lfvNativeStyle;
    }
    // A single signal carries all changes, for example lfvKind | lfvNativeStyle when both differ.
    if (changed)
        Change(changed);
}

void TcxLookAndFeel::Change(TcxLookAndFeelValues changed)
{
    emit OnChanged(this, changed);
}
