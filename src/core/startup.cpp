#include "core/startup.h"

#include "core/globalvariables.h"
#include "core/utilitiesunit.h"

#include <QApplication>
#include <QMainWindow>

int RunVexmira(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vexmira"));
    InitializeGlobals();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vexmira"));
    window.resize(1000, 700);
    window.show();
    const int rc = app.exec();
    SaveSettings();
    AppSession->EndSession();
    FinalizeGlobals();
    return rc;
}
