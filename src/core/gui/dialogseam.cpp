#include "core/gui/dialogseam.h"

#include "core/uiseam.h"

#include <QApplication>
#include <QDialog>

namespace {
DialogHandler &dialogHandler() { static DialogHandler h; return h; }

int normalised(int result)
{
    // QDialog's own Rejected (0) comes from paths that bypass our buttons.
    return result == 0 ? int(mrCancel) : result;
}
}

void SetDialogHandler(DialogHandler handler) { dialogHandler() = std::move(handler); }

int ExecDialog(QDialog &dialog)
{
    if (!dialogHandler())
        return normalised(dialog.exec());
    dialog.setResult(0);
    dialog.show();
    // The activation that showing asks for arrives now, not after the close.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    dialogHandler()(dialog);
    if (dialog.isVisible())
        dialog.close();
    // A modal loop hands the activation back to the window below; without
    // one (the offscreen platform), a kept dialog would hold it while hidden.
    if (QApplication::activeWindow() == &dialog && dialog.parentWidget())
        QApplication::setActiveWindow(dialog.parentWidget()->window());
    return normalised(dialog.result());
}
