// Ribbon pages, buttons and menu items of the plug-ins.
#include "environment/pluginpages.h"

#include "environment/pluginmanager.h"
#include "widgets/usertoolbar.h"

#include <QAction>
#include <QBitmap>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TPluginPage::TPluginPage(const T_plugin &plugin, QStackedWidget *pageControl, QMenu *menu)
    : QWidget(pageControl), m_pageControl(pageControl), m_toolbar(new QToolBar(this))
{
    // The object name is "plugin_" followed by the plug-in's name, so each page can be told apart
    // among the ribbon's pages.
    setObjectName(QStringLiteral("plugin_") + plugin.Name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolbar);
    layout->addStretch();
    // The 32 x 32 icon size matches the size that PluginButtonPicture scales every picture to.
    m_toolbar->setIconSize(QSize(32, 32));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setFixedHeight(55);
    // Once added to pageControl, the page is one that MenuItemClick can make current.
    pageControl->addWidget(this);
    if (menu) {
        m_menuItem = menu->addAction(plugin.Name);
        connect(m_menuItem, &QAction::triggered, this, &TPluginPage::MenuItemClick);
    }
    for (const T_pluginbutton &b : plugin.Buttons)
        AddButton(b.Caption, b.Function, b.Image);
}

void TPluginPage::AddButton(const QString &caption, const QString &command, const QString &pictureFile)
{
    // An index of -1 gives the button no picture. Otherwise the index is the pixmap's position in
    // m_images, so unreadable files leave no gap: with pictures for buttons 1 and 3 only, button 3
    // gets index 1.
    int index = -1;
    const QPixmap picture = PluginButtonPicture(pictureFile);
    if (!picture.isNull()) {
        m_images << picture;
        index = m_images.size() - 1;
    }
    AddCommandButton(m_toolbar, caption, command, index, m_images)->setFixedSize(48, 55);
}

void TPluginPage::MenuItemClick()
{
    m_pageControl->setCurrentWidget(this);
}

QPixmap PluginButtonPicture(const QString &file)
{
    QImage image(file);
    if (image.isNull())
        return QPixmap();
    // Any pixel whose colour matches the bottom-left pixel becomes transparent. The 0xffffff mask
    // compares only the colour bytes and ignores alpha.
    if (!image.hasAlphaChannel()) {
        const QRgb key = image.pixel(0, image.height() - 1);
        // The conversion to ARGB32 is needed so that each scan line can be read as QRgb values,
        // with an alpha byte that can be set to 0.
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if ((line[x] & 0xffffff) == (key & 0xffffff))
                    line[x] = 0;
        }
    }
    // KeepAspectRatio keeps the shape, so a 64 x 48 picture becomes 32 x 24, not 32 x 32.
    return QPixmap::fromImage(image.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void CreatePluginPages(const T_pluginManager &manager, QStackedWidget *pageControl, QMenu *menuPlugins)
{
    // Any entry in Plugins makes the menu visible, and gets a page below. Neither the Removed flag
    // nor the Enabled flag is checked here.
    if (menuPlugins)
        menuPlugins->menuAction()->setVisible(!manager.Plugins.isEmpty());
    // The menu's visibility is still set when there is no pageControl.
    if (!pageControl)
        return;
    for (const T_plugin &p : manager.Plugins)
        new TPluginPage(p, pageControl, menuPlugins);
}

void AttachPluginPages(QWidget *window, const T_pluginManager &manager)
{
    if (!window)
        return;
    auto *pages = window->findChild<QStackedWidget *>(QStringLiteral("PageControl1"));
    auto *menu = window->findChild<QMenu *>(QStringLiteral("MenuPlugins"));
    // A missing menu is created only on a QMainWindow. It is named "MenuPlugins" so that a later
    // call finds it. For other windows menu stays null, and the pages get no menu item.
    if (!menu) {
        if (auto *main = qobject_cast<QMainWindow *>(window)) {
            menu = main->menuBar()->addMenu(QStringLiteral("&Plugins"));
            menu->setObjectName(QStringLiteral("MenuPlugins"));
        }
    }
    CreatePluginPages(manager, pages, menu);
}
