// The pictures of the commands on the ribbon, in the menus and on the
// panels' own tool bars.
#pragma once

class QIcon;
class QString;

// A picture for the ribbon and the menus, 32 pixels on the tool bars, 16
// in menus and list rows, 48 on large buttons. Theme names come from the
// desktop's icon theme with the Adwaita theme behind it; "@name" pictures
// are drawn here.
QIcon RibbonIcon(const QString &icon);
// Sets up the icon theme the ribbon's pictures come from; the start-up
// calls it before any window or message box exists.
void PrepareIconTheme();
