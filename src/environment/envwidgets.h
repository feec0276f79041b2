// Small widget helpers the environment dialogs share.
#pragma once

class QAbstractItemView;
class QLabel;
class QString;

// The lists' colours from the settings: Background_color behind,
// IdentifierColor for the text.
void ApplyListColors(QAbstractItemView *view);
// Link style (blue, underlined, hand cursor) when on, the default look
// when off.
void SetLinkLook(QLabel *label, bool on);
