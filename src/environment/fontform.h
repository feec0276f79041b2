// The Font dialog: face, character set, quality, size, colour and styles
// of the editor font.
#pragma once

#include <QDialog>
#include <QStyledItemDelegate>
#include <memory>

namespace Ui {
class TFontForm;
}
struct TEditorFont;

// The character sets the font keeps (stored, no effect on Linux): number
// and name, in number order.
QVector<QPair<int, QString>> CharsetNames();

// The pixel height a font-name item is drawn with: 20, made smaller (at
// most 21 times) while an "I" of that face is taller than the item.
int FontNameDrawHeight(const QString &face, int itemHeight);

// Draws each font name in its own face, on the highlight colour when
// selected, else on white.
class TFontNameDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class TFontForm : public QDialog
{
    Q_OBJECT
public:
    explicit TFontForm(QWidget *parent = nullptr);
    ~TFontForm() override;

    void FontToFontForm(const TEditorFont *font);
    void FontFormToFont(TEditorFont *font) const;

    int Color() const { return m_color; }
    void SetColor(int color);

private:
    void chooseColor();

    std::unique_ptr<Ui::TFontForm> ui;
    int m_color = 0;
};
