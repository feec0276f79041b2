// Small widget helpers the environment dialogs share.
#pragma once

class QAbstractItemView;
class QComboBox;
class QLabel;
class QString;

// The lists' colours from the settings: Background_color behind,
// IdentifierColor for the text.
void ApplyListColors(QAbstractItemView *view);
// Link style (blue, underlined, hand cursor) when on, the default look
// when off.
void SetLinkLook(QLabel *label, bool on);

// A colour box: the standard and extended colours with their names,
// "Default" and "Custom..." (which asks with the colour dialog); its value
// is the stored colour integer. A value of no item is shown as an extra
// item, so that reading the box back gives it unchanged.
void FillColorBox(QComboBox *box);
void SetColorBoxValue(QComboBox *box, int color);
int ColorBoxValue(const QComboBox *box);
