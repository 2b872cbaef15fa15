#pragma once
// The look-and-feel object a control follows: a kind and whether the
// desktop's native style is used.  Every change of the effective look raises
// OnChanged with the object and the set of values that changed.

#include <QFlags>
#include <QObject>

enum TcxLookAndFeelKind { lfFlat, lfStandard, lfUltraFlat, lfOffice11 };

enum TcxLookAndFeelValue {
    lfvKind = 0x1,
    lfvNativeStyle = 0x2,
};
Q_DECLARE_FLAGS(TcxLookAndFeelValues, TcxLookAndFeelValue)
Q_DECLARE_OPERATORS_FOR_FLAGS(TcxLookAndFeelValues)

class TcxLookAndFeel : public QObject {
    Q_OBJECT
public:
    // Defaults: kind lfStandard, native style off.
    explicit TcxLookAndFeel(QObject* owner = nullptr);

    TcxLookAndFeelKind Kind() const { return FKind; }
    void SetKind(TcxLookAndFeelKind value);

    bool NativeStyle() const { return FNativeStyle; }
    void SetNativeStyle(bool value);

    // Copies the values of `source`; raises OnChanged once when any changed.
    void Assign(const TcxLookAndFeel& source);

signals:
    void OnChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues);

private:
    void Change(TcxLookAndFeelValues changed);

    TcxLookAndFeelKind FKind = lfStandard;
    bool FNativeStyle = false;
};
