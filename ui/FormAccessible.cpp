/*
 * Registers an accessibility factory, once through a function-local static, that gives TForm1's
 * widgets the Window role; other objects get nullptr and are left to the other factories.
 */
#include "FormAccessible.h"

#include <QAccessibleWidget>

#include "ui/TForm1.h"

namespace quarzel {

namespace {

QAccessibleInterface* FormInterface(const QString& ClassName, QObject* Object) {
    if (ClassName != QLatin1String(TForm1::staticMetaObject.className()) ||
        !Object->isWidgetType()) {
        return nullptr;
    }
    return new QAccessibleWidget(static_cast<QWidget*>(Object), QAccessible::Window);
}

bool Install() {
    QAccessible::installFactory(FormInterface);
    return true;
}

}  // namespace

void InstallFormAccessible() {
    [[maybe_unused]] static const bool installed = Install();
}

}  // namespace quarzel
