// The Package Functions dialog.
#include "environment/packagefunctionsform.h"

#include "core/gui/dialogseam.h"
#include "core/utilities.h"
#include "environment/envmodels.h"
#include "environment/envstrings.h"
#include "environment/envwidgets.h"
#include "environment/inspackages.h"
#include "widgets/icons.h"
#include "ui_packagefunctionsform.h"

#include <QHeaderView>
#include <QStyle>
#include <QTreeWidgetItem>

namespace {
// The depth of a node: the single root is 0, a package is 1 and a category is 2.
enum { kRootLevel = 0, kPackageLevel = 1, kCategoryLevel = 2 };
// It counts parents, so a root node gives 0 and a category under a package gives 2.
int levelOf(const QTreeWidgetItem *item)
{
    int level = 0;
    for (const QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        ++level;
    return level;
}
}

Tpackagefunctionsform::Tpackagefunctionsform(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::Tpackagefunctionsform>()),
      m_functions(new TTextTableModel({QStringLiteral("Function Name"), QStringLiteral("Category"), QStringLiteral("Package")}, this))
{
    ui->setupUi(this);
    ui->LW->setModel(m_functions);
    ui->LW->header()->setSortIndicatorShown(true);
    // The first title whole, sort mark beside it.
    const QStyle *style = ui->LW->header()->style();
    // The first column is at least wide enough for its title plus two header margins and two
    // sort-mark widths.
    ui->LW->header()->resizeSection(
        0, qMax(ui->LW->header()->sectionSize(0),
                ui->LW->header()->fontMetrics().horizontalAdvance(m_functions->headerData(0, Qt::Horizontal).toString())
                    + 2 * style->pixelMetric(QStyle::PM_HeaderMargin) + 2 * style->pixelMetric(QStyle::PM_HeaderMarkSize)));
    ApplyListColors(ui->LW);
    ApplyListColors(ui->TW);
    connect(ui->TW, &QTreeWidget::itemDoubleClicked, this, &Tpackagefunctionsform::TWDblClick);
}

Tpackagefunctionsform::~Tpackagefunctionsform() = default;

void Tpackagefunctionsform::ReadPackageDescriptionFile(const QString &fileName)
{
    TReplyError error;
    const TReplyStatus status = ::ReadPackageDescriptionFile(fileName, PackageDescriptions, &error);
    // With no reply file, nothing changes and the dialog is not shown.
    if (status == TReplyStatus::Missing)
        return;
    if (status == TReplyStatus::Error)
        ShowFileIOError(error.ClassName, error.Message); // what was read is shown
    FillPackageTree();
    const QString wanted = SelectedPackageName.trimmed();
    if (!wanted.isEmpty()) {
        // The search is recursive and exact, so a category with the same text can match too; the
        // first match is taken.
        const QList<QTreeWidgetItem *> found = ui->TW->findItems(wanted, Qt::MatchExactly | Qt::MatchRecursive);
        if (!found.isEmpty()) {
            found.first()->setExpanded(true);
            ui->TW->setCurrentItem(found.first());
        }
    }
    // The name is cleared whether or not it was found, so a later opening does not jump to it.
    SelectedPackageName.clear();
    // The dialog is shown modally here, after the tree is filled.
    ExecDialog(*this);
}

void Tpackagefunctionsform::FillPackageTree()
{
    // The info labels and the function list are emptied as well, so nothing from a previous
    // package stays visible.
    ui->Label_name->clear();
    ui->Label_version->clear();
    ui->description_Memo->clear();
    ui->TW->clear();
    m_functions->SetRows({});
    const QIcon package = RibbonIcon(PackagePicture);
    const QIcon category = RibbonIcon(QStringLiteral("folder"));
    // One root node holds every package, each with one child per category.
    auto *root = new QTreeWidgetItem(ui->TW, {rspackages});
    root->setIcon(0, RibbonIcon(QStringLiteral("system-software-install")));
    for (const T_packagefunction_main &p : std::as_const(PackageDescriptions)) {
        auto *node = new QTreeWidgetItem(root, {p.Name});
        node->setIcon(0, package);
        for (const T_packagefunctions &c : p.Categories)
            (new QTreeWidgetItem(node, {c.Category}))->setIcon(0, category);
    }
}

void Tpackagefunctionsform::showInfo(const T_packagefunction_main *p)
{
    ui->Label_name->setText(p ? p->Name : QString());
    ui->Label_version->setText(p ? p->Version : QString());
    ui->description_Memo->clear();
    if (p)
        ui->description_Memo->appendPlainText(p->Description);
}

void Tpackagefunctionsform::TWDblClick()
{
    const QTreeWidgetItem *node = ui->TW->currentItem();
    if (!node)
        return;
    const int level = levelOf(node);
    QVector<QStringList> rows;
    const T_packagefunction_main *shown = nullptr;
    if (level == kRootLevel) {
        // At the root, the functions of all packages are listed and no package info is shown.
        rows = PackageFunctionRows(PackageDescriptions, QString());
    } else {
        // For a category node, the package is its parent's text and the category is the node's own
        // text.
        const QString package = level == kPackageLevel ? node->text(0) : node->parent()->text(0);
        rows = PackageFunctionRows(PackageDescriptions, package, node->text(0), level == kCategoryLevel);
        // The info group shows the last package of that name.
        for (const T_packagefunction_main &p : std::as_const(PackageDescriptions))
            if (p.Name == package)
                shown = &p;
    }
    m_functions->SetRows(std::move(rows));
    // The rows are sorted by function name, and the header's sort mark is set to match.
    m_functions->sort(0, Qt::AscendingOrder);
    ui->LW->header()->setSortIndicator(0, Qt::AscendingOrder);
    // A null pointer empties the name, version and description.
    showInfo(shown);
}
