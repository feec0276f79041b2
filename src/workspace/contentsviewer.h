// The contents viewer: one page per file, text in a read-only editor with
// a highlighter chosen by the extension, pictures as images.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <memory>

namespace Ui { class TviewcontentsForm; }
class QMenu;
class QTabWidget;

// A picture on its page: filling the page, scaled (proportionally or
// stretched) and centred as its popup menu says, or, sized automatically,
// as large as the picture itself, the page scrolling when it is larger.
class TContentPicture : public QWidget
{
    Q_OBJECT
public:
    explicit TContentPicture(const QPixmap &picture, QWidget *parent = nullptr);
    bool AutoSize = false;
    bool Proportional = false;
    bool Stretch = false;
    bool Center = false;
    QPixmap Picture;
    // Where the picture is drawn in a widget of the given size.
    QRect PictureRect(const QSize &area) const;
    // Takes the size AutoSize asks for on its scrolling page.
    void ApplyAutoSize();

protected:
    void paintEvent(QPaintEvent *) override;
};

class TviewcontentsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TviewcontentsForm(QWidget *parent = nullptr);
    ~TviewcontentsForm() override;

    QTabWidget *PageControl() const;
    QMenu *PopupMenuImages = nullptr;
    QPointer<TContentPicture> ImagePopupTarget;

    // Builds the pages, shows the viewer modally, then removes the pages.
    void ShowFileContents(const QStringList &paths);
    void PopupMenuImagesPopup();
    void ImageMouseDown(TContentPicture *picture);
    void MenuItem1Click(); // Autosize
    void MenuItem2Click(); // Proportional
    void MenuItem3Click(); // Stretch
    void MenuItem4Click(); // Centered

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addTextPage(const QString &path);
    void addPicturePage(const QString &path);
    void flip(bool TContentPicture::*setting);
    void removePages();
    std::unique_ptr<Ui::TviewcontentsForm> ui;
};

// Shows the files in the start-up viewer (or a viewer made for the call).
void ShowFileContents(const QStringList &paths);
