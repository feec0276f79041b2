/*
 * Keeps a name-to-dialog registry in a function-local static hash. Its QPointer entries turn null
 * when their dialog is destroyed, so a lookup then returns nullptr.
 */
#include "widgets/startupforms.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

namespace {
QHash<QString, QPointer<QDialog>> &forms()
{
    static QHash<QString, QPointer<QDialog>> f;
    return f;
}
}

QDialog *StartupForm(const QString &name)
{
    return forms().value(name).data();
}

void AddStartupForm(QDialog *form)
{
    // A second form with the same objectName replaces the first form's entry.
    forms().insert(form->objectName(), form);
}
