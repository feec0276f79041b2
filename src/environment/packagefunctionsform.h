// The Package Functions dialog: the installed packages with their
// categories in a tree, and the functions of the chosen node in a list.
#pragma once

#include "environment/envreplies.h"

#include <QDialog>
#include <QVector>
#include <memory>

namespace Ui {
class Tpackagefunctionsform;
}
class TTextTableModel;
class QTreeWidgetItem;

class Tpackagefunctionsform : public QDialog
{
    Q_OBJECT
public:
    explicit Tpackagefunctionsform(QWidget *parent = nullptr);
    ~Tpackagefunctionsform() override;

    // Reads a Vexmira_gpd reply, fills the tree and shows the dialog.
    void ReadPackageDescriptionFile(const QString &fileName);
    void FillPackageTree();
    // Lists the functions of the selected node.
    void TWDblClick();

    QVector<T_packagefunction_main> PackageDescriptions;
    TTextTableModel *Functions() const { return m_functions; }

private:
    void showInfo(const T_packagefunction_main *p);

    std::unique_ptr<Ui::Tpackagefunctionsform> ui;
    TTextTableModel *m_functions;
};
