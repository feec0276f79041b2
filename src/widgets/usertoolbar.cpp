/*
 * Implements the user toolbar, whose buttons each hold a caption, a picture index and an Octave
 * command. A click expands the placeholders in the command and sends the result through
 * SendUserText. ExpandUserCommand scans the command while tracking whether Octave would read code,
 * a comment or a single- or double-quoted string, and escapes each placeholder value to suit that
 * context. Tmytoolbar owns the buttons and a menu whose Add, Edit and Remove act on
 * SelectedButton: a press on a button sets it and a press on the bar clears it. Buttons are saved
 * and loaded as numbered keys in an ini section. Tusertoolbarform is the add/edit dialog; the
 * global usertoolbarform points to the first live one, and Form reuses it.
 */
#include "widgets/usertoolbar.h"

#include "core/commandtable.h"
#include "core/executeoctavecommands.h"
#include "core/tinifile.h"
#include "core/gui/dialogseam.h"
#include "core/uiseam.h"
#include "core/vexmirastrings.h"
#include "widgets/userpictures.h"

#include "ui_usertoolbarform.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <optional>

// The constructor below sets this only when it is null, and the destructor clears it only when it
// points to that dialog, so it always names a live dialog or nothing.
Tusertoolbarform *usertoolbarform = nullptr;

// ---- placeholders ---------------------------------------------------------

namespace {
struct PlaceholderEntry {
    TUserPlaceholder id;
    QLatin1String name;
};

// Longest names first where one begins another ($activescriptfull before
// $activescript), so the first match at a "$" is the right one.
const PlaceholderEntry Placeholders[] = {
    {TUserPlaceholder::SelectedVar, QLatin1String("$selectedvar")},
    {TUserPlaceholder::Variables, QLatin1String("$variables")},
    {TUserPlaceholder::SelectedDirFiles, QLatin1String("$selecteddirfiles")},
    {TUserPlaceholder::Files, QLatin1String("$files")},
    {TUserPlaceholder::ActiveScriptFull, QLatin1String("$activescriptfull")},
    {TUserPlaceholder::ActiveScript, QLatin1String("$activescript")},
    {TUserPlaceholder::SelectedHistoryText, QLatin1String("$selectedhistorytext")},
    {TUserPlaceholder::SelectedScriptText, QLatin1String("$selectedscripttext")},
    {TUserPlaceholder::SelectedConsoleText, QLatin1String("$selectedconsoletext")},
    {TUserPlaceholder::ViewedVariable, QLatin1String("$viewedvariable")},
};
constexpr int PlaceholderCount = int(sizeof(Placeholders) / sizeof(Placeholders[0]));

// Where the command text stands at a given point, as Octave reads it.
enum class Context { Code, Comment, SingleQuoted, DoubleQuoted };

// \r and \n are each a line end, so a \r\n pair is two line ends, and each resets the context.
bool isLineEnd(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); }

// A quote right after one of these is the transpose operator, not a string.
bool endsOperand(QChar c)
{
    // A quote after a letter, digit, underscore, closing bracket, dot or another quote is a
    // transpose, as in x' or a(1)'. After a blank, as in "a '", it opens a string.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char(')')
        || c == QLatin1Char(']') || c == QLatin1Char('}') || c == QLatin1Char('.')
        || c == QLatin1Char('\'');
}

// In code and in comments the value goes in raw, with line ends turned into blanks so it cannot
// split the command line. \r\n is replaced first, so it becomes one blank instead of two.
QString asCode(const QString &value)
{
    QString v = value;
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

// Inside '...'; sets hasBreak when the value had to leave the literal for
// a char(10) or char(13).
QString inSingleQuotes(const QString &value, bool &hasBreak)
{
    // Quotes are doubled. A line end leaves the literal and comes back: a\nb becomes a' char(10)
    // 'b. hasBreak is only ever set, never cleared here; the caller resets it for each literal.
    QString out;
    for (const QChar c : value) {
        if (c == QLatin1Char('\'')) {
            out += QLatin1String("''");
        } else if (isLineEnd(c)) {
            out += QStringLiteral("' char(%1) '").arg(c.unicode());
            hasBreak = true;
        } else {
            out += c;
        }
    }
    return out;
}

QString inDoubleQuotes(const QString &value)
{
    QString out;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('"'))
            out += QLatin1String("\\\"");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else
            out += c;
    }
    return out;
}

// Compares every name case-insensitively at pos and keeps the longest match, so $ActiveScriptFull
// wins over $activescript whatever the table order. A name running past the end of text does not
// match, and no match gives -1.
int placeholderAt(const QString &text, int pos)
{
    int best = -1;
    for (int k = 0; k < PlaceholderCount; ++k) {
        const QLatin1String name = Placeholders[k].name;
        if (QStringView(text).mid(pos, name.size()).compare(name, Qt::CaseInsensitive) == 0
            && (best < 0 || name.size() > Placeholders[best].name.size()))
            best = k;
    }
    return best;
}

// A function-local static, created on first use and shared by SetUserPlaceholderProvider and
// UserPlaceholderProvider.
TUserPlaceholderProvider &provider()
{
    static TUserPlaceholderProvider p;
    return p;
}
}

// Returns the name as stored in the table, in lower case; an id not in the table gives an empty
// string.
QString UserPlaceholderName(TUserPlaceholder placeholder)
{
    for (const PlaceholderEntry &e : Placeholders)
        if (e.id == placeholder)
            return e.name;
    return {};
}

QString ExpandUserCommand(const QString &command, const TUserPlaceholderProvider &provider)
{
    // Each placeholder's value is asked for at most once, even when it appears several times, and
    // never when it does not appear; an empty provider gives empty values.
    std::optional<QString> values[PlaceholderCount];
    auto valueOf = [&](int k) -> const QString & {
        if (!values[k])
            values[k] = provider ? provider(Placeholders[k].id) : QString();
        return *values[k];
    };

    QString out;
    Context ctx = Context::Code;
    int literalStart = 0;      // position in out of the opening quote
    bool literalBreak = false; // a value in this literal held a line end
    const int n = command.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = command.at(i);
        // A placeholder is recognised in every context, including strings and comments. A "$" that
        // starts no known name is copied as an ordinary character.
        if (c == QLatin1Char('$')) {
            const int k = placeholderAt(command, i);
            if (k >= 0) {
                const QString &value = valueOf(k);
                switch (ctx) {
                case Context::Code:
                case Context::Comment: out += asCode(value); break;
                case Context::SingleQuoted: out += inSingleQuotes(value, literalBreak); break;
                case Context::DoubleQuoted: out += inDoubleQuotes(value); break;
                }
                // Skips the rest of the name; the loop's own ++i moves past its last character.
                i += Placeholders[k].name.size() - 1;
                continue;
            }
        }
        const QChar next = i + 1 < n ? command.at(i + 1) : QChar();
        if (isLineEnd(c)) {
            ctx = Context::Code; // neither strings nor comments go past a line end
            out += c;
            continue;
        }
        switch (ctx) {
        case Context::Code:
            // The test looks at out, not command, so an expanded value counts: with $selectedvar
            // set to x, "$selectedvar'" is read as a transpose of x.
            if (c == QLatin1Char('\'') && !(!out.isEmpty() && endsOperand(out.back()))) {
                ctx = Context::SingleQuoted;
                // Remembers where the literal opens in out, so the whole literal can be wrapped in
                // brackets when it closes.
                literalStart = out.size();
                literalBreak = false;
            } else if (c == QLatin1Char('"')) {
                ctx = Context::DoubleQuoted;
            } else if (c == QLatin1Char('%') || c == QLatin1Char('#')) {
                ctx = Context::Comment;
            }
            out += c;
            break;
        case Context::Comment:
            out += c;
            break;
        case Context::SingleQuoted:
            // Two quotes inside a single-quoted string are an escaped quote: both are copied and
            // the string stays open.
            if (c == QLatin1Char('\'') && next == QLatin1Char('\'')) {
                out += QLatin1String("''");
                ++i;
            } else if (c == QLatin1Char('\'')) {
                out += c;
                ctx = Context::Code;
                if (literalBreak) {
                    // 'a' char(10) 'b' only joins into one text inside brackets.
                    out.insert(literalStart, QLatin1Char('['));
                    out += QLatin1Char(']');
                }
            } else {
                out += c;
            }
            break;
        case Context::DoubleQuoted:
            // A backslash always escapes the next character, "\\$" too: a
            // value must never land right after an unpaired backslash.
            if (c == QLatin1Char('\\') && !next.isNull() && !isLineEnd(next)) {
                out += c;
                out += next;
                ++i;
            } else if (c == QLatin1Char('"') && next == QLatin1Char('"')) {
                out += QLatin1String("\"\"");
                ++i;
            } else {
                if (c == QLatin1Char('"'))
                    ctx = Context::Code;
                out += c;
            }
            break;
        }
    }
    return out;
}

void SetUserPlaceholderProvider(TUserPlaceholderProvider p) { provider() = std::move(p); }
const TUserPlaceholderProvider &UserPlaceholderProvider() { return provider(); }

// ---- the pictures ---------------------------------------------------------

const QVector<QPixmap> &UserToolbarImages()
{
    // The pictures are drawn once, on the first call, and the same list serves every toolbar and
    // dialog after that.
    static const QVector<QPixmap> images = [] {
        QVector<QPixmap> list;
        list.reserve(UserToolbarImageCount);
        for (int i = 0; i < UserToolbarImageCount; ++i)
            list << QPixmap::fromImage(DrawUserPicture(i));
        return list;
    }();
    return images;
}

// ---- buttons --------------------------------------------------------------

Tmytoolbutton::Tmytoolbutton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    // A click runs ButtonClick, which expands and sends the button's command.
    connect(this, &QToolButton::clicked, this, &Tmytoolbutton::ButtonClick);
}

void Tmytoolbutton::SetImageIndex(int index, const QVector<QPixmap> &images)
{
    ImageIndex = index;
    // An index outside the list gives an empty icon, but ImageIndex keeps the value as given, and
    // SaveToIni writes it back unchanged.
    setIcon(index >= 0 && index < images.size() ? QIcon(images.at(index)) : QIcon());
}

void Tmytoolbutton::ButtonClick()
{
    // The user's own command, as if typed.
    SendUserText(ExpandUserCommand(Command, UserPlaceholderProvider()));
}

// Selection only works for a button placed directly on a Tmytoolbar; on any other parent nothing
// is set.
void Tmytoolbutton::ButtonMouseDown()
{
    if (auto *bar = qobject_cast<Tmytoolbar *>(parentWidget()))
        bar->SelectedButton = this;
}

void Tmytoolbutton::mousePressEvent(QMouseEvent *e)
{
    // Only buttons given a popup menu, which are those added through Tmytoolbar::AddButton, take
    // part in the selection.
    if (PopupMenu)
        ButtonMouseDown();
    QToolButton::mousePressEvent(e);
    // A right press is the button's too: the toolbar under it would clear
    // the selection that the menu is about to act on.
    if (PopupMenu)
        e->accept();
}

// A button without a menu leaves the event to the base class; one with a menu shows it at the
// mouse and keeps the event.
void Tmytoolbutton::contextMenuEvent(QContextMenuEvent *e)
{
    if (!PopupMenu) {
        QToolButton::contextMenuEvent(e);
        return;
    }
    PopupMenu->popup(e->globalPos());
    e->accept();
}

// Pictures default to the bar's own list; with neither a list nor a Tmytoolbar parent, the button
// gets an empty icon but keeps its index.
void SetupUserButton(Tmytoolbutton *button, QToolBar *parent, QMenu *popupMenu,
                     const QString &command, int imageIndex, const QString &caption,
                     const QVector<QPixmap> *images)
{
    auto *bar = qobject_cast<Tmytoolbar *>(parent);
    if (!images && bar)
        images = &bar->Images;
    if (parent) {
        button->setIconSize(parent->iconSize());
        button->setToolButtonStyle(parent->toolButtonStyle());
        if (bar)
            button->setFixedSize(Tmytoolbar::ButtonWidth, Tmytoolbar::ButtonHeight);
        parent->addWidget(button); // last, after every existing button
    }
    button->PopupMenu = popupMenu;
    button->setText(caption);
    button->SetImageIndex(imageIndex, images ? *images : QVector<QPixmap>());
    button->Command = command;
    button->setToolTip(command);
}

// Puts a button on any toolbar without a popup menu, so it can be clicked but never selected,
// edited or removed through the bar's menu.
QToolButton *AddCommandButton(QToolBar *toolbar, const QString &caption, const QString &command,
                              int imageIndex, const QVector<QPixmap> &images)
{
    auto *button = new Tmytoolbutton(toolbar);
    SetupUserButton(button, toolbar, nullptr, command, imageIndex, caption, &images);
    return button;
}

// ---- the toolbar ----------------------------------------------------------

Tmytoolbar::Tmytoolbar(QWidget *parent) : QToolBar(parent), Images(UserToolbarImages())
{
    setObjectName(QStringLiteral("UserToolbar"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(32, 32));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setFixedHeight(74);

    ToolbarMenu = new QMenu(this);
    ToolbarMenu->setObjectName(QStringLiteral("ToolbarMenu"));
    AddItem = ToolbarMenu->addAction(QStringLiteral("Add"));
    AddItem->setObjectName(QStringLiteral("AddItem"));
    EditItem = ToolbarMenu->addAction(QStringLiteral("Edit"));
    EditItem->setObjectName(QStringLiteral("EditItem"));
    RemoveItem = ToolbarMenu->addAction(QStringLiteral("Remove"));
    RemoveItem->setObjectName(QStringLiteral("RemoveItem"));
    // The menu items are enabled or disabled just before each showing, from the current selection.
    connect(ToolbarMenu, &QMenu::aboutToShow, this, &Tmytoolbar::ToolbarPopup);
    connect(AddItem, &QAction::triggered, this, &Tmytoolbar::AddItemClick);
    connect(EditItem, &QAction::triggered, this, &Tmytoolbar::EditItemClick);
    connect(RemoveItem, &QAction::triggered, this, &Tmytoolbar::RemoveItemClick);
}

// Prefers the shared dialog. Otherwise the bar creates its own, once, as its child. That new
// dialog makes itself usertoolbarform when none exists, so later calls from other bars return it
// too.
Tusertoolbarform *Tmytoolbar::Form()
{
    if (usertoolbarform)
        return usertoolbarform;
    if (!m_ownForm)
        m_ownForm = new Tusertoolbarform(this, Images);
    return m_ownForm;
}

// Collects buttons in action order, which is their order on the bar, skipping actions and widgets
// of any other kind; SaveToIni numbers them in this order.
QList<Tmytoolbutton *> Tmytoolbar::Buttons() const
{
    QList<Tmytoolbutton *> list;
    for (QAction *a : actions())
        if (auto *b = qobject_cast<Tmytoolbutton *>(widgetForAction(a)))
            list << b;
    return list;
}

Tmytoolbutton *Tmytoolbar::AddButton(const QString &caption, const QString &command, int imageIndex)
{
    auto *button = new Tmytoolbutton(this);
    SetupUserButton(button, this, ToolbarMenu, command, imageIndex, caption);
    return button;
}

// Finds the action that wraps the button; a button that is not on this bar is left alone.
void Tmytoolbar::RemoveButton(Tmytoolbutton *button)
{
    if (!button)
        return;
    for (QAction *a : actions())
        if (widgetForAction(a) == button) {
            removeAction(a);
            delete a; // takes the button with it
            break;
        }
}

// Adds the loaded buttons after any already on the bar; nothing is removed first.
void Tmytoolbar::LoadFromFile(const QString &fileName, const QString &section)
{
    const TIniFile ini(fileName);
    LoadFromIni(ini, section);
}

// Returns what UpdateFile reports, and fills error when writing fails.
bool Tmytoolbar::SaveToFile(const QString &fileName, const QString &section, TFileError *error)
{
    TIniFile ini(fileName);
    SaveToIni(ini, section);
    return ini.UpdateFile(error);
}

// Reads caption, image and function under the numbered keys that NumberedKeys gives; a missing
// image reads as -1, which gives no icon.
void Tmytoolbar::LoadFromIni(const TIniFile &ini, const QString &section)
{
    const int count = ini.ReadInteger(section, QStringLiteral("count"), 0);
    const QStringList keys = {QStringLiteral("caption"), QStringLiteral("image"), QStringLiteral("function")};
    for (int i : ini.NumberedKeys(section, keys, count)) {
        const QString n = QString::number(i);
        AddButton(ini.ReadString(section, QStringLiteral("caption") + n, QString()),
                  ini.ReadString(section, QStringLiteral("function") + n, QString()),
                  ini.ReadInteger(section, QStringLiteral("image") + n, -1));
    }
}

void Tmytoolbar::SaveToIni(TIniFile &ini, const QString &section) const
{
    // The section is erased first, so keys of removed buttons do not survive: saving 3 buttons
    // after 5 leaves no caption4 or caption5.
    ini.EraseSection(section);
    const QList<Tmytoolbutton *> buttons = Buttons();
    ini.WriteInteger(section, QStringLiteral("count"), buttons.size());
    int i = 1;
    for (const Tmytoolbutton *b : buttons) {
        const QString n = QString::number(i++);
        ini.WriteString(section, QStringLiteral("caption") + n, b->text());
        ini.WriteInteger(section, QStringLiteral("image") + n, b->ImageIndex);
        ini.WriteString(section, QStringLiteral("function") + n, b->Command);
    }
}

void Tmytoolbar::ToolbarPopup()
{
    // Add is offered only when no button is selected, and Edit and Remove only when one is.
    AddItem->setEnabled(!SelectedButton);
    EditItem->setEnabled(bool(SelectedButton));
    RemoveItem->setEnabled(bool(SelectedButton));
}

void Tmytoolbar::ToolbarMouseDown() { SelectedButton = nullptr; }

// A press on the bar itself clears the selection. A right press on a button with a menu is
// accepted by the button and does not get here.
void Tmytoolbar::mousePressEvent(QMouseEvent *e)
{
    ToolbarMouseDown();
    QToolBar::mousePressEvent(e);
}

void Tmytoolbar::contextMenuEvent(QContextMenuEvent *e)
{
    ToolbarMenu->popup(e->globalPos());
    e->accept();
}

void Tmytoolbar::AddItemClick()
{
    // The dialog keeps what it showed last time: a series of similar
    // buttons needs only the differences typed.
    if (ExecDialog(*Form()) == 1)
        AddButtonFromDialog();
}

// SelectedImage holds whatever the dialog last marked, which may be a picture left from an earlier
// edit.
void Tmytoolbar::AddButtonFromDialog()
{
    Tusertoolbarform *f = Form();
    AddButton(f->Edit1()->text(), f->Edit2()->text(), f->SelectedImage);
}

void Tmytoolbar::EditItemClick() { EditUserButton(SelectedButton); }

void Tmytoolbar::EditUserButton(Tmytoolbutton *button)
{
    if (!button)
        return;
    // The modal dialog runs its own event loop and the button may be deleted meanwhile; the guard
    // then drops the edits.
    QPointer<Tmytoolbutton> guard(button);
    Tusertoolbarform *f = Form();
    f->Edit1()->setText(button->text());
    f->Edit2()->setText(button->Command);
    // Marking the button's current picture also sets SelectedImage, so pressing OK without
    // choosing another picture keeps it.
    f->ClearImageMarks();
    f->MarkImage(button->ImageIndex);
    if (ExecDialog(*f) != 1 || !guard)
        return;
    button->setText(f->Edit1()->text());
    button->Command = f->Edit2()->text();
    button->setToolTip(button->Command);
    button->SetImageIndex(f->SelectedImage, Images);
}

void Tmytoolbar::RemoveItemClick()
{
    // The selection is cleared as well, so it never points at the deleted button.
    RemoveButton(SelectedButton);
    SelectedButton = nullptr;
}

// ---- the add/edit dialog --------------------------------------------------

namespace {
// Each picture button is 55 x 54 pixels, and six make a row: picture 13 goes to row 2, column 1.
constexpr int ImageButtonWidth = 55;
constexpr int ImageButtonHeight = 54;
constexpr int ImageColumns = 6;
}

Tusertoolbarform::Tusertoolbarform(QWidget *parent, const QVector<QPixmap> &images)
    : QDialog(parent), ui(std::make_unique<Ui::Tusertoolbarform>())
{
    ui->setupUi(this);
    // uic drops a text that is only a blank.
    ui->Edit1->setText(QStringLiteral(" "));
    ui->Edit2->setText(QStringLiteral(" "));
    // The first dialog made becomes the shared one; later ones stay private to their owners.
    if (!usertoolbarform)
        usertoolbarform = this;

    auto *grid = new QGridLayout(ui->ToolBar1);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The grid's full size is the widget's least size, so the scroll box
    // scrolls instead of squeezing the pictures into its own height.
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    m_imageButtons.reserve(images.size());
    for (int i = 0; i < images.size(); ++i) {
        auto *b = new QToolButton(ui->ToolBar1);
        b->setObjectName(QStringLiteral("ImageButton%1").arg(i));
        b->setFixedSize(ImageButtonWidth, ImageButtonHeight);
        b->setIconSize(QSize(32, 32));
        b->setIcon(QIcon(images.at(i)));
        b->setAutoRaise(true);
        // The buttons can be checked; ImageButtonClick clears the others first, so only one is
        // checked at a time.
        b->setCheckable(true);
        connect(b, &QToolButton::clicked, this, [this, i] { ImageButtonClick(i); });
        grid->addWidget(b, i / ImageColumns, i % ImageColumns);
        m_imageButtons << b;
    }
    // OK closes the dialog with result 1 only when neither field holds a line break; otherwise it
    // shows the error and leaves the dialog open.
    connect(ui->Button1, &QPushButton::clicked, this, [this] {
        // Saved in local.ini, a line break would come back as a blank: the
        // command would be another.
        if (HasLineBreak(ui->Edit1->text()) || HasLineBreak(ui->Edit2->text())) {
            MessageDlg(rserror, rsbuttonlinebreak, mtError, mbOK);
            return;
        }
        done(1);
    });
}

Tusertoolbarform::~Tusertoolbarform()
{
    if (usertoolbarform == this)
        usertoolbarform = nullptr;
}

QLineEdit *Tusertoolbarform::Edit1() const { return ui->Edit1; }
QLineEdit *Tusertoolbarform::Edit2() const { return ui->Edit2; }
QPushButton *Tusertoolbarform::Button1() const { return ui->Button1; }
QWidget *Tusertoolbarform::ToolBar1() const { return ui->ToolBar1; }
int Tusertoolbarform::ImageButtonCount() const { return m_imageButtons.size(); }

// Out-of-range indexes, -1 included, give null instead of failing.
QToolButton *Tusertoolbarform::ImageButton(int index) const
{
    return index >= 0 && index < m_imageButtons.size() ? m_imageButtons.at(index) : nullptr;
}

void Tusertoolbarform::ClearImageMarks()
{
    for (QToolButton *b : m_imageButtons)
        b->setChecked(false);
}

void Tusertoolbarform::ImageButtonClick(int index)
{
    ClearImageMarks();
    MarkImage(index);
}

// Checks the picture without clearing the others; callers run ClearImageMarks first. It also
// scrolls the grid to bring the picture into view.
void Tusertoolbarform::MarkImage(int index)
{
    if (QToolButton *b = ImageButton(index)) {
        b->setChecked(true);
        ui->ScrollBox1->ensureWidgetVisible(b);
    }
    // Set even when no button has that index, so -1 stays -1 and is saved as a button without a
    // picture.
    SelectedImage = index;
}
