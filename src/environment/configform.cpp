// The Octave Configuration dialog.
#include "environment/configform.h"

#include "core/gui/dialogseam.h"
#include "core/appsession.h"
#include "core/utilities.h"
#include "environment/envmodels.h"
#include "environment/envreplies.h"
#include "ui_configform.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {
// The bounds of the names' column.
constexpr int ConfigNameMinWidth = 100;
// ShowReply clamps the names' column between these bounds. The minimum is also the header's
// smallest section.
constexpr int ConfigNameMaxWidth = 400;

// The property names stand on grey, like a title column.
class TGreyColumnDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The base class fills the option first; the brush set afterwards paints every cell of the
        // names' column grey.
        option->backgroundBrush = QColor(Qt::lightGray);
    }
};
}

// The model takes the dialog as its parent, so the dialog deletes it with itself.
Tconfigform::Tconfigform(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::Tconfigform>()),
      m_model(new TTextTableModel({QStringLiteral("Properties"), QStringLiteral("Value")}, this))
{
    ui->setupUi(this);
    ui->sg->setModel(m_model);
    ui->sg->verticalHeader()->hide();
    ui->sg->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ui->sg->horizontalHeader()->setStretchLastSection(true);
    ui->sg->horizontalHeader()->setMinimumSectionSize(ConfigNameMinWidth);
    // A starting width that ShowReply replaces once rows arrive.
    ui->sg->setColumnWidth(0, 200);
    ui->sg->setItemDelegateForColumn(0, new TGreyColumnDelegate(ui->sg));
    ui->sg->setShowGrid(false);
    ui->sg->horizontalHeader()->setSortIndicatorShown(true);
    // Only OK remains, and it accepts the dialog.
    ui->cancelbtn->hide();
    connect(ui->okbtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->helpbtn, &QPushButton::clicked, this, &Tconfigform::helpbtnClick);
}

Tconfigform::~Tconfigform() = default;

void Tconfigform::ShowReply(const QString &fileName)
{
    QVector<QPair<QString, QString>> rows;
    TReplyError error;
    const TReplyStatus status = OcnfReply(fileName, rows, &error);
    // A missing reply returns quietly without showing anything; a read error is reported instead
    // of showing the dialog.
    if (status == TReplyStatus::Missing)
        return;
    if (status == TReplyStatus::Error) {
        ShowFileIOError(error.ClassName, error.Message);
        return;
    }
    m_model->SetRows(ConfigRows(rows));
    // The names whole, as far as the column's widest allows.
    ui->sg->resizeColumnToContents(0);
    // The column fits its widest name, then is clamped: a need of 550 becomes 400, one of 60
    // becomes 100.
    ui->sg->setColumnWidth(0, qBound(ConfigNameMinWidth, ui->sg->columnWidth(0), ConfigNameMaxWidth));
    // The dialog opens only after its rows and column widths are set.
    ExecDialog(*this);
}

void Tconfigform::helpbtnClick()
{
    // Without a session object the help button does nothing.
    if (AppSession)
        AppSession->ShowHelpPage(QStringLiteral("OctaveConfiguration.html"));
}
