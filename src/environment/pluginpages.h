// The plug-ins on the main window: one ribbon page a plug-in with its
// toolbar of command buttons, reached through the "&Plugins" menu.
#pragma once

#include <QPixmap>
#include <QVector>
#include <QWidget>

class QAction;
class QMenu;
class QStackedWidget;
class QToolBar;
class T_plugin;
class T_pluginManager;

class TPluginPage : public QWidget
{
    Q_OBJECT
public:
    // A page on pageControl with the plug-in's buttons and its item in menu.
    TPluginPage(const T_plugin &plugin, QStackedWidget *pageControl, QMenu *menu);

    QToolBar *ToolBar() const { return m_toolbar; }
    QAction *MenuItem() const { return m_menuItem; }
    const QVector<QPixmap> &Images() const { return m_images; }

    // A button with the caption, command and picture (none when the file
    // cannot be read).
    void AddButton(const QString &caption, const QString &command, const QString &pictureFile);
    // Makes this page the ribbon's active page.
    void MenuItemClick();

private:
    QStackedWidget *m_pageControl;
    QToolBar *m_toolbar;
    QAction *m_menuItem = nullptr;
    QVector<QPixmap> m_images;
};

// A 32 x 32 button picture; without alpha its bottom-left pixel counts as
// transparent. Null when the file is not a picture.
QPixmap PluginButtonPicture(const QString &file);

// Puts a page for each registered plug-in on pageControl and an item in
// menuPlugins, which is shown only when there is a plug-in. The main window
// calls it once the Plugins dialog (and so the manager) exists.
void CreatePluginPages(const T_pluginManager &manager, QStackedWidget *pageControl, QMenu *menuPlugins);
// The same for a window: its ribbon "PageControl1" and its menu
// "MenuPlugins", which is added hidden to the menu bar when missing.
void AttachPluginPages(QWidget *window, const T_pluginManager &manager);
