// The Font dialog.
#include "environment/fontform.h"
#include "core/gui/dialogseam.h"

#include "core/globalvariables.h"
#include "core/gui/qtcolor.h"
#include "ui_fontform.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>

// The numbers are the item data of the character set box. FontFormToFont maps the shown name back
// to its number through this same list.
QVector<QPair<int, QString>> CharsetNames()
{
    return {{0, QStringLiteral("ANSI_CHARSET")},          {1, QStringLiteral("DEFAULT_CHARSET")},
            {2, QStringLiteral("SYMBOL_CHARSET")},        {77, QStringLiteral("MAC_CHARSET")},
            {128, QStringLiteral("SHIFTJIS_CHARSET")},    {129, QStringLiteral("HANGEUL_CHARSET")},
            {130, QStringLiteral("JOHAB_CHARSET")},       {134, QStringLiteral("GB2312_CHARSET")},
            {136, QStringLiteral("CHINESEBIG5_CHARSET")}, {161, QStringLiteral("GREEK_CHARSET")},
            {162, QStringLiteral("TURKISH_CHARSET")},     {163, QStringLiteral("VIETNAMESE_CHARSET")},
            {177, QStringLiteral("HEBREW_CHARSET")},      {178, QStringLiteral("ARABIC_CHARSET")},
            {186, QStringLiteral("BALTIC_CHARSET")},      {204, QStringLiteral("RUSSIAN_CHARSET")},
            {222, QStringLiteral("THAI_CHARSET")},        {238, QStringLiteral("EASTEUROPE_CHARSET")},
            {255, QStringLiteral("OEM_CHARSET")}};
}

int FontNameDrawHeight(const QString &face, int itemHeight)
{
    QFont f(face);
    int height = 20;
    f.setPixelSize(height);
    // The size drops by one pixel per pass and never below 1, so the font size stays valid even
    // when the item is very short.
    for (int i = 0; i < 21 && QFontMetrics(f).boundingRect(QLatin1Char('I')).height() > itemHeight && height > 1; ++i)
        f.setPixelSize(--height);
    return height;
}

void TFontNameDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    // White behind black text, whatever the palette, so every face is drawn the same way; only a
    // selected item follows the palette.
    painter->fillRect(option.rect, selected ? option.palette.highlight() : QBrush(Qt::white));
    const QString text = index.data().toString();
    // A blank name draws the background only.
    if (text.trimmed().isEmpty())
        return;
    QFont f(text);
    f.setPixelSize(FontNameDrawHeight(text, option.rect.height()));
    painter->save();
    painter->setFont(f);
    painter->setPen(selected ? option.palette.highlightedText().color() : QColor(Qt::black));
    // save and restore keep the painter's font and pen unchanged for the next item.
    painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop, text);
    painter->restore();
}

TFontForm::TFontForm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFontForm>())
{
    ui->setupUi(this);
    KeepOpeningSize(*this);
    ui->helpbtn->hide();
    ui->ComboBox_Fontname->clear();
    ui->ComboBox_Fontname->addItems(QFontDatabase::families());
    ui->ComboBox_Fontname->setItemDelegate(new TFontNameDelegate(ui->ComboBox_Fontname));
    // No face is shown until FontToFontForm sets one.
    ui->ComboBox_Fontname->setCurrentIndex(-1);
    ui->ComboBox_Fontname->setEditText(QString());
    ui->ComboBox_charset->clear();
    for (const auto &c : CharsetNames())
        ui->ComboBox_charset->addItem(c.second, c.first);
    // No character set is selected until a font is loaded.
    ui->ComboBox_charset->setCurrentIndex(-1);
    ui->quality_software->clear();
    // The item index is the stored Quality value from 0 to 6, so this order must match
    // FontToFontForm and FontFormToFont.
    ui->quality_software->addItems({QStringLiteral("Default"), QStringLiteral("Draft"), QStringLiteral("Proof"),
                                    QStringLiteral("Non Antialiased"), QStringLiteral("Antialiased"),
                                    QStringLiteral("Clear type"), QStringLiteral("Clear type Natural")});
    // Sets m_color to 0 and draws its swatch, so the colour button always shows the current value.
    SetColor(0);
    connect(ui->fontcolor, &QPushButton::clicked, this, &TFontForm::chooseColor);
    connect(ui->okbtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cancelbtn, &QPushButton::clicked, this, &QDialog::reject);
}

TFontForm::~TFontForm() = default;

void TFontForm::SetColor(int color)
{
    m_color = color;
    QPixmap swatch(32, 14);
    const QColor c = TColorToQColor(color);
    // A colour that does not convert shows a black swatch.
    swatch.fill(c.isValid() ? c : QColor(Qt::black));
    ui->fontcolor->setIcon(QIcon(swatch));
}

void TFontForm::chooseColor()
{
    // Cancelling the dialog gives an invalid colour and leaves m_color unchanged.
    const QColor c = QColorDialog::getColor(TColorToQColor(m_color), this);
    if (c.isValid())
        SetColor(QColorToTColor(c));
}

void TFontForm::FontToFontForm(const TEditorFont *font)
{
    if (!font)
        return;
    // A face that is not installed is kept as the edit text, so FontFormToFont returns the name
    // unchanged through currentText.
    const int i = ui->ComboBox_Fontname->findText(font->Name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (i >= 0)
        ui->ComboBox_Fontname->setCurrentIndex(i);
    else
        ui->ComboBox_Fontname->setEditText(font->Name);
    const int cs = ui->ComboBox_charset->findData(font->Charset);
    // An unknown character set leaves the box's previous selection.
    if (cs >= 0)
        ui->ComboBox_charset->setCurrentIndex(cs);
    ui->fontsize->setValue(font->Size);
    SetColor(font->Color);
    ui->CheckBoxbold->setChecked(font->Bold);
    ui->CheckBoxItalic->setChecked(font->Italic);
    ui->CheckBoxUnder->setChecked(font->Underline);
    ui->CheckBoxStrike->setChecked(font->StrikeOut);
    // A Quality outside 0 to 6 shows "Default".
    ui->quality_software->setCurrentIndex(font->Quality >= 0 && font->Quality <= 6 ? font->Quality : 0);
}

void TFontForm::FontFormToFont(TEditorFont *font) const
{
    if (!font)
        return;
    font->Name = ui->ComboBox_Fontname->currentText();
    // The number is found by the shown name. With nothing selected, the text is empty, nothing
    // matches, and Charset keeps its old value.
    for (const auto &c : CharsetNames())
        if (c.second == ui->ComboBox_charset->currentText())
            font->Charset = c.first;
    font->Size = ui->fontsize->value();
    font->Color = m_color;
    font->Bold = ui->CheckBoxbold->isChecked();
    font->Italic = ui->CheckBoxItalic->isChecked();
    font->Underline = ui->CheckBoxUnder->isChecked();
    font->StrikeOut = ui->CheckBoxStrike->isChecked();
    // With no quality selected the index is -1, which is stored as 0.
    font->Quality = qMax(0, ui->quality_software->currentIndex());
}
