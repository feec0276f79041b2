// The Package Details dialog.
#include "environment/packageinfoform.h"

#include "core/uiseam.h"
#include "environment/envreplies.h"
#include "environment/envwidgets.h"
#include "ui_packageinfoform.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPushButton>

namespace {
// The labels o2 to o16 in their rows, with the field each shows.
constexpr int kFieldOfRow[] = {1, 2, 3, 4, 5, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
}

TpackageinfoForm::TpackageinfoForm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TpackageinfoForm>())
{
    ui->setupUi(this);
    QFont bold = ui->t1->font();
    bold.setBold(true);
    ui->t1->setFont(bold);
    // These two labels get a filter so that a mouse release on them can open them as links.
    ui->o5->installEventFilter(this); // Directory
    ui->o7->installEventFilter(this); // Web Url
    connect(ui->okbtn, &QPushButton::clicked, this, &QDialog::accept);
}

TpackageinfoForm::~TpackageinfoForm() = default;

void TpackageinfoForm::ShowPackage(const QStringList &fields)
{
    ui->t1->setText(fields.value(0).toUpper());
    // Rows map to labels o2 to o16 through kFieldOfRow; row 5 fills o7 from field 7, and o8 gets
    // field 6. Fields that are missing show as empty. Fields 14 and 15 are shown as flag text.
    for (int row = 0; row < 15; ++row) {
        auto *label = findChild<QLabel *>(QStringLiteral("o%1").arg(row + 2));
        QString text = fields.value(kFieldOfRow[row]);
        if (kFieldOfRow[row] >= 14)
            text = PackageFlagText(text);
        label->setText(text);
    }
    // The URL looks like a link whenever it has text; the directory looks like one only if the
    // path exists.
    SetLinkLook(ui->o7, !ui->o7->text().trimmed().isEmpty());
    SetLinkLook(ui->o5, !ui->o5->text().isEmpty() && QFileInfo::exists(ui->o5->text()));
}

bool TpackageinfoForm::eventFilter(QObject *watched, QEvent *event)
{
    // The same tests as in ShowPackage, so a click opens only what is shown as a link; the event
    // still passes on.
    if (event->type() == QEvent::MouseButtonRelease && (watched == ui->o5 || watched == ui->o7)) {
        auto *label = static_cast<QLabel *>(watched);
        const QString text = watched == ui->o7 ? label->text().trimmed() : label->text();
        const bool link = watched == ui->o7 ? !text.isEmpty() : (!text.isEmpty() && QFileInfo::exists(text));
        if (link)
            OpenUrlExternally(text);
    }
    return QDialog::eventFilter(watched, event);
}
