// The grid of a viewer tab: a table view that sizes its columns to their
// texts without asking the style about every sampled cell.
#pragma once

#include <QTableView>

#include <memory>

class TPlainAdvances;

class TViewerGrid : public QTableView
{
public:
    explicit TViewerGrid(QWidget *parent = nullptr);
    ~TViewerGrid() override;

protected:
    // The same rows as the standard view looks at (those on screen, then
    // alternately above and below them, up to the header's precision) and
    // the same width. Texts of characters that the font sets without
    // kerning are measured by adding up their advances, and only the widest
    // of them is measured by the delegate; other texts go to the delegate.
    int sizeHintForColumn(int column) const override;

private:
    const TPlainAdvances &plainAdvances(const QFont &font) const;

    mutable std::unique_ptr<TPlainAdvances> m_advances; // of the font last sized with
};
