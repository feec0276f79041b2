// The Package Functions dialog listing 20,000 functions on a double click
// of the root, next to a QTreeWidget batch fill and one sort.
#include "core/gui/dialogseam.h"
#include "environment/envmodels.h"
#include "environment/packagefunctionsform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetDialogHandler([](QDialog &) {});
    Tpackagefunctionsform form;
    for (int p = 0; p < 20; ++p) {
        T_packagefunction_main pkg{QString("pkg%1").arg(p), "1.0", "d", {}};
        for (int c = 0; c < 10; ++c) {
            T_packagefunctions cat{QString("cat%1").arg(c), {}};
            for (int f = 0; f < 100; ++f)
                cat.Functions << QString("fn_%1_%2_%3").arg((f * 7919 + c * 31 + p) % 1000).arg(p).arg(c);
            pkg.Categories << cat;
        }
        form.PackageDescriptions << pkg;
    }
    form.FillPackageTree();
    form.show();
    auto *tree = form.findChild<QTreeWidget *>("TW");
    auto *lw = form.findChild<QTreeView *>("LW");
    double listing = 1e18, anchor = 1e18;
    for (int run = 0; run < 5; ++run) {
        tree->setCurrentItem(tree->topLevelItem(0));
        QElapsedTimer t;
        t.start();
        form.TWDblClick();
        lw->viewport()->repaint();
        QApplication::processEvents();
        listing = std::min(listing, t.nsecsElapsed() / 1e6);

        QTreeWidget widget;
        widget.setColumnCount(3);
        widget.resize(lw->size());
        widget.show();
        QElapsedTimer a;
        a.start();
        QList<QTreeWidgetItem *> items;
        items.reserve(20000);
        for (const auto &row : PackageFunctionRows(form.PackageDescriptions, QString()))
            items << new QTreeWidgetItem(row);
        widget.addTopLevelItems(items);
        widget.sortItems(0, Qt::AscendingOrder);
        widget.viewport()->repaint();
        QApplication::processEvents();
        anchor = std::min(anchor, a.nsecsElapsed() / 1e6);
    }
    std::printf("package functions: root listing of %d functions\n", form.Functions()->rowCount());
    std::printf("  listing %.1f ms, QTreeWidget fill and sort %.1f ms: %.2fx (goal: at most 2x)\n", listing, anchor,
                listing / anchor);
    SetDialogHandler({});
    return 0;
}
