// The user toolbar: buttons the user defines on the ribbon page "User",
// each with a caption, a picture and an Octave command whose $ placeholders
// are filled from the panels when it is clicked. Plug-in pages put the same
// buttons on their own tool bars (AddCommandButton).
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QVector>
#include <functional>
#include <memory>

class QLineEdit;
class QMenu;
class QPushButton;
class TIniFile;
struct TFileError;
namespace Ui { class Tusertoolbarform; }

// ---- placeholders ---------------------------------------------------------

enum class TUserPlaceholder {
    SelectedVar,         // $selectedvar: selected rows of the variable list, joined with ","
    Variables,           // $variables: all rows of the variable list, joined with ","
    SelectedDirFiles,    // $selecteddirfiles: selected entries of the file list, joined with ","
    Files,               // $files: all entries of the file list, joined with ","
    ActiveScriptFull,    // $activescriptfull: full path of the active script
    ActiveScript,        // $activescript: tab caption of the active script
    SelectedHistoryText, // $selectedhistorytext
    SelectedScriptText,  // $selectedscripttext
    SelectedConsoleText, // $selectedconsoletext
    ViewedVariable,      // $viewedvariable: caption of the viewer's active tab
};

// The placeholder as it is written in a command, lower case, with the "$".
QString UserPlaceholderName(TUserPlaceholder placeholder);

// Gives the current value of a placeholder; empty when its source is missing.
using TUserPlaceholderProvider = std::function<QString(TUserPlaceholder)>;

// The command with every placeholder (any case) replaced by its value, in
// one pass: text that a value brings in is never looked at again. The
// provider is asked once for each placeholder that occurs, and not at all
// for the others; an empty provider gives empty values.
// Where a placeholder stands decides how its value is written:
//  - inside '...': single quotes doubled; when the value holds line ends the
//    whole literal becomes ['...' char(10) '...'];
//  - inside "...": \ and " escaped, line ends written as \n and \r;
//  - elsewhere (names, code, comments): as it is, but each line end becomes
//    a blank, so the value never splits the command.
QString ExpandUserCommand(const QString &command, const TUserPlaceholderProvider &provider);

// The provider every user and plug-in button asks; the main window sets it.
void SetUserPlaceholderProvider(TUserPlaceholderProvider provider);
const TUserPlaceholderProvider &UserPlaceholderProvider();

// ---- the pictures ---------------------------------------------------------

// The pictures a user button can show (32 x 32), built on first use; a
// button's image index is its position here.
const QVector<QPixmap> &UserToolbarImages();
constexpr int UserToolbarImageCount = 862;

// ---- buttons and toolbar --------------------------------------------------

class Tmytoolbar;

class Tmytoolbutton : public QToolButton
{
    Q_OBJECT
public:
    explicit Tmytoolbutton(QWidget *parent = nullptr);

    QString Command;
    int ImageIndex = -1;
    QMenu *PopupMenu = nullptr; // none on plug-in pages

    // Shows picture index of images; no picture for an index outside them.
    void SetImageIndex(int index, const QVector<QPixmap> &images);

    void ButtonClick();     // expands the command and sends it, flagged
    void ButtonMouseDown(); // becomes its toolbar's SelectedButton

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
};

// Puts button last on parent and gives it caption, picture and command.
// images: the picture list of parent; none means the toolbar's own list
// when parent is a Tmytoolbar. With a popup menu the button also opens it
// and tracks the selection on its Tmytoolbar.
void SetupUserButton(Tmytoolbutton *button, QToolBar *parent, QMenu *popupMenu,
                     const QString &command, int imageIndex, const QString &caption,
                     const QVector<QPixmap> *images = nullptr);

// A user button put last on a tool bar of another page (a plug-in's): the
// caption, picture imageIndex of images (none for an index outside them)
// and the command it expands and sends, flagged, when clicked. It has no
// menu.
QToolButton *AddCommandButton(QToolBar *toolbar, const QString &caption, const QString &command,
                              int imageIndex, const QVector<QPixmap> &images);

class Tusertoolbarform;

class Tmytoolbar : public QToolBar
{
    Q_OBJECT
public:
    static constexpr int ButtonWidth = 55;
    static constexpr int ButtonHeight = 55;

    explicit Tmytoolbar(QWidget *parent = nullptr);

    QMenu *ToolbarMenu = nullptr;
    QAction *AddItem = nullptr;
    QAction *EditItem = nullptr;
    QAction *RemoveItem = nullptr;
    QPointer<Tmytoolbutton> SelectedButton;
    QVector<QPixmap> Images; // UserToolbarImages() unless replaced

    // The dialog that Add and Edit show: the start-up instance, else one of
    // the toolbar's own.
    Tusertoolbarform *Form();

    QList<Tmytoolbutton *> Buttons() const; // in toolbar order
    Tmytoolbutton *AddButton(const QString &caption, const QString &command, int imageIndex);
    void RemoveButton(Tmytoolbutton *button);

    void LoadFromFile(const QString &fileName, const QString &section);
    // False, with the reason in *error, when the file cannot be written.
    bool SaveToFile(const QString &fileName, const QString &section, TFileError *error = nullptr);
    void LoadFromIni(const TIniFile &ini, const QString &section);
    void SaveToIni(TIniFile &ini, const QString &section) const;

    void ToolbarPopup();
    void ToolbarMouseDown();
    void AddItemClick();
    void AddButtonFromDialog();
    void EditItemClick();
    void EditUserButton(Tmytoolbutton *button);
    void RemoveItemClick();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    QPointer<Tusertoolbarform> m_ownForm;
};

// ---- the add/edit dialog --------------------------------------------------

class Tusertoolbarform : public QDialog
{
    Q_OBJECT
public:
    explicit Tusertoolbarform(QWidget *parent = nullptr,
                              const QVector<QPixmap> &images = UserToolbarImages());
    ~Tusertoolbarform() override;

    int SelectedImage = 0;

    QLineEdit *Edit1() const;    // caption
    QLineEdit *Edit2() const;    // command
    QPushButton *Button1() const; // "Save"
    QWidget *ToolBar1() const;   // holds the picture buttons
    QToolButton *ImageButton(int index) const; // nullptr outside the list
    int ImageButtonCount() const;

    void ClearImageMarks();
    void ImageButtonClick(int index);
    // Marks picture index as chosen (none for an index outside the list)
    // and makes it SelectedImage.
    void MarkImage(int index);

private:
    std::unique_ptr<Ui::Tusertoolbarform> ui;
    QVector<QToolButton *> m_imageButtons;
};

// The start-up instance; lives for the whole run.
extern Tusertoolbarform *usertoolbarform;
