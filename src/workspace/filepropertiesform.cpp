// The file-properties dialog: names, dates, size, type and attributes of
// one file.
#include "workspace/filepropertiesform.h"

#include "ui_filepropertiesform.h"

#include "core/gui/dialogseam.h"
#include "workspace/fileproperties.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

Tfilepropertyform::Tfilepropertyform(QWidget *parent) : QDialog(parent), ui(new Ui::Tfilepropertyform)
{
    // setupUi creates the widgets that ShowProperties fills, so a constructed dialog is needed
    // before it is filled.
    ui->setupUi(this);
    KeepOpeningSize(*this);
}

Tfilepropertyform::~Tfilepropertyform() = default;

void Tfilepropertyform::ShowProperties(const TFileProperties &p)
{
    ui->Label5->setText(p.ShortName);
    ui->Label6->setText(p.FullName);
    ui->Label7->setText(p.Created);
    ui->Label8->setText(p.Modified);
    ui->Label10->setText(p.SizeText);
    ui->Label11->setText(p.Description);
    ui->symlink->setChecked(p.SymLink);
    ui->textfile->setChecked(p.TextFile);
    ui->readonly->setChecked(p.ReadOnly);
    ui->writable->setChecked(p.Writable);
    ui->isexe->setChecked(p.Executable);
    // The icon falls back from the type's theme icon to its generic one. It falls back to the
    // style's plain file icon only when a MIME comment was found. Otherwise the pixmap is cleared,
    // so no earlier icon stays.
    QIcon icon = QIcon::fromTheme(p.IconName);
    if (icon.isNull())
        icon = QIcon::fromTheme(p.GenericIconName);
    if (icon.isNull() && !p.Description.isEmpty())
        icon = style()->standardIcon(QStyle::SP_FileIcon);
    ui->Image1->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(48, 48));
}

void ShowFileProperties(const QString &path, QWidget *parent)
{
    Tfilepropertyform form(parent);
    form.ShowProperties(FilePropertiesOf(path));
    // The dialog is centred in the primary screen's available area. Without a primary screen it
    // keeps Qt's placement.
    if (const QScreen *screen = QApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    ExecDialog(form);
}
