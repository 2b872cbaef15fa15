#pragma once
// A registry of widget classes by name, so that a widget can be created from
// a class name given at run time (the panel's FormName, for example).
//
//     RegisterWidgetClass<TAboutForm>("TAboutForm");
//     QWidget* w = CreateWidgetByClassName("TAboutForm", owner);

#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <stdexcept>

// Raised when no class is registered under a name: "Class <name> not found".
class EClassNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Builds a widget; `owner` is the component the widget is created for.
using WidgetFactory = std::function<QWidget*(QObject* owner)>;

// Registers (or replaces) the factory for a class name.
void RegisterWidgetClassFactory(const QString& className, WidgetFactory factory);

// The factory registered under a name (compared exactly), or an empty
// function when there is none.
WidgetFactory FindWidgetClass(const QString& className);

// Creates a widget of the named class; throws EClassNotFound when no class is
// registered under the name.  The widget is created without a parent.
QWidget* CreateWidgetByClassName(const QString& className, QObject* owner);

// Registers class T (constructible from a QWidget* parent) under `className`.
template <typename T>
void RegisterWidgetClass(const QString& className)
{
    RegisterWidgetClassFactory(className, [](QObject*) -> QWidget* { return new T(nullptr); });
}
