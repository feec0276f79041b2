// The chooser of the built-in layouts: one picture button per layout,
// drawn from the layout tables.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QVector>
#include <memory>

namespace Ui { class TLayoutSelectionForm; }
class QCheckBox;
class QToolButton;

constexpr int LayoutPictureSize = 48;

enum class TLayoutPictureKind { Plain, Marked, Hover };
// The picture of built-in layout n (1 to LayoutCount): its panels, their tab
// rows and the splitters between them, scaled into a small window. Marked
// is the chosen layout; Hover is shown under the mouse. A null pixmap for
// any other n.
QPixmap LayoutPicture(int n, TLayoutPictureKind kind);

class TLayoutSelectionForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLayoutSelectionForm(QWidget *parent = nullptr);
    ~TLayoutSelectionForm() override;

    // Pictures 0 to 28 show layouts 1 to 29, 29 to 57 the same marked.
    QVector<QPixmap> ImageList1;
    // The hover picture of each layout.
    QVector<QPixmap> ImageList2;
    // ToolBar1's buttons, button i showing layout i + 1.
    QVector<QToolButton *> LayoutButtons;

    QCheckBox *sspcCheckBox() const;

    // Releases every button and gives each its own picture.
    void ClearLayoutMarks();
    // Presses button i alone and gives it its marked picture; an i out of
    // range leaves every button released.
    void MarkButton(int i);
    void LayoutButtonClick(int i);
    // The first pressed button, or -1.
    int PressedPosition() const;

public slots:
    void reject() override;

private:
    void FormCreate();
    void setButtonPicture(int i, bool marked);
    void fitPictures();
    std::unique_ptr<Ui::TLayoutSelectionForm> ui;
};

// Lets the user pick a built-in layout, starting with current (1 to 29)
// marked. On OK hideSingles := the "Hide single page captions" box and the
// result is the picked layout's position 0 to 28 (-1 when none is marked);
// otherwise -1 with hideSingles unchanged.
int SelectLayout(bool &hideSingles, int current);
