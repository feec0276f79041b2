#include "core/gui/dialogseam.h"

#include "core/uiseam.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>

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

namespace {
class TOpeningSizeKeeper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<QDialog *>(watched)) {
                // Contents may have changed since the last opening.
                dialog->setMinimumSize(0, 0);
                dialog->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
                QSize size = dialog->size().expandedTo(dialog->minimumSizeHint());
                // Wrapped text needs the height its width gives it.
                if (const QLayout *layout = dialog->layout(); layout && layout->hasHeightForWidth())
                    size.setHeight(qMax(size.height(), layout->totalHeightForWidth(size.width())));
                dialog->setFixedSize(size);
            }
        return false;
    }
};
} // namespace

void KeepOpeningSize(QDialog &dialog)
{
    dialog.installEventFilter(new TOpeningSizeKeeper(&dialog));
}
