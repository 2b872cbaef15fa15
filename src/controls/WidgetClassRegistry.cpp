/*
 * Keeps a process-wide map from class names to widget factories. Registering a name inserts its
 * factory or replaces the old one. A lookup of an unknown name gives an empty function. Creating a
 * widget for such a name throws EClassNotFound before any factory runs.
 */
#include "controls/WidgetClassRegistry.h"

#include <QHash>

namespace {

QHash<QString, WidgetFactory>& Registry()
{
    // This function-local static is built on first use, so registrations made during static
    // initialization elsewhere do not depend on initialization order.
    static QHash<QString, WidgetFactory> registry;
    return registry;
}

}  // namespace

void RegisterWidgetClassFactory(const QString& className, WidgetFactory factory)
{
    Registry().insert(className, std::move(factory));
}

WidgetFactory FindWidgetClass(const QString& className)
{
    return Registry().value(className);
}

QWidget* CreateWidgetByClassName(const QString& className, QObject* owner)
{
    const WidgetFactory factory = FindWidgetClass(className);
    if (!factory)
        throw EClassNotFound(QStringLiteral("Class %1 not found").arg(className).toStdString());
    return factory(owner);
}
