#include "core/gui/dialogseam.h"

#include "core/uiseam.h"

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
    dialogHandler()(dialog);
    if (dialog.isVisible())
        dialog.close();
    return normalised(dialog.result());
}
