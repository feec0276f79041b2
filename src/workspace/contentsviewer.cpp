// The contents viewer: one page per file, text in a read-only editor with
// a highlighter chosen by the extension, pictures as images.
#include "workspace/contentsviewer.h"

#include "ui_contentsviewer.h"

#include "core/filenames.h"
#include "core/globalvariables.h"
#include "core/gui/dialogseam.h"
#include "core/gui/editorutils.h"
#include "core/gui/qtcolor.h"
#include "core/uiseam.h"
#include "core/utilities.h"
#include "core/vexmirastrings.h"
#include "widgets/startupforms.h"
#include "workspace/fileproperties.h"
#include "workspace/filescan.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexerbatch.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexerpo.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexertex.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>

namespace {

// Gives every lexer class a factory of one shape, so the table below can hold a plain function
// pointer per row; the owner becomes the lexer's QObject parent and so deletes it.
template <class Lexer>
QsciLexer *make(QObject *owner)
{
    return new Lexer(owner);
}

// The highlighters by component name, each with its identifier style (-1
// for none). PHP pages use the HTML lexer, which colours embedded PHP.
const struct {
    const char *name;
    QsciLexer *(*make)(QObject *);
    // The style number that addTextPage colours with IdentifierColor; the Java row takes its
    // number from QsciLexerCPP.
    int identifierStyle;
} lexers[] = {
    {"SynPythonSyn1", make<QsciLexerPython>, QsciLexerPython::Identifier},
    {"SynBatSyn1", make<QsciLexerBatch>, -1},
    {"SynIniSyn1", make<QsciLexerProperties>, -1},
    {"SynPoSyn1", make<QsciLexerPO>, -1},
    {"SynPasSyn1", make<QsciLexerPascal>, QsciLexerPascal::Identifier},
    {"SynCppSyn1", make<QsciLexerCPP>, QsciLexerCPP::Identifier},
    {"SynJavaSyn1", make<QsciLexerJava>, QsciLexerCPP::Identifier},
    {"SynPerlSyn1", make<QsciLexerPerl>, QsciLexerPerl::Identifier},
    {"SynHTMLSyn1", make<QsciLexerHTML>, -1},
    {"SynXMLSyn1", make<QsciLexerXML>, -1},
    {"SynUNIXShellScriptSyn1", make<QsciLexerBash>, QsciLexerBash::Identifier},
    {"SynSQLSyn1", make<QsciLexerSQL>, QsciLexerSQL::Identifier},
    {"SynTeXSyn1", make<QsciLexerTeX>, -1},
    {"SynCssSyn1", make<QsciLexerCSS>, -1},
    {"SynPHPSyn1", make<QsciLexerHTML>, -1},
};

// A new lexer for one page (a QScintilla lexer serves one editor only).
QsciLexer *makeLexer(const QString &name, QObject *owner, int &identifierStyle)
{
    // Set before the search, so a name with no row leaves the caller with no identifier style as
    // well as no lexer.
    identifierStyle = -1;
    // Names are compared exactly, case and all, and the first matching row wins.
    for (const auto &row : lexers)
        if (name == QLatin1String(row.name)) {
            QsciLexer *l = row.make(owner);
            l->setObjectName(name);
            identifierStyle = row.identifierStyle;
            return l;
        }
    // An empty or unknown name ends here, and addTextPage then styles the bare editor instead.
    return nullptr;
}

// Cuts as many characters off the caption as NameExtension reports: a caption of 8 characters with
// an extension of 4 keeps the first 4.
QString nameWithoutExtension(const QString &path)
{
    const QString name = FileCaption(path);
    return name.left(name.size() - NameExtension(name).size());
}

} // namespace

// ---- Picture page -------------------------------------------------------------

TContentPicture::TContentPicture(const QPixmap &picture, QWidget *parent) : QWidget(parent), Picture(picture) {}

// Stretch decides first: with Proportional it fits the area keeping the aspect ratio, without it
// fills the area exactly. Without Stretch, Proportional only shrinks a picture larger than the
// area. Example: 400 x 200 in a 200 x 200 area with Proportional gives 200 x 100, and with Center
// it starts at (0, 50).
QRect TContentPicture::PictureRect(const QSize &area) const
{
    QSize size = Picture.size();
    if (Stretch) {
        size = Proportional ? Picture.size().scaled(area, Qt::KeepAspectRatio) : area;
    } else if (Proportional && (size.width() > area.width() || size.height() > area.height())) {
        size = Picture.size().scaled(area, Qt::KeepAspectRatio);
    }
    QPoint at(0, 0);
    // Half the leftover space on each side; a picture larger than the area gets a negative offset
    // and is cut equally on both sides.
    if (Center)
        at = QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
    return QRect(at, size);
}

// The picture sits in the scroll area's viewport, so the page is two parents up. Before setWidget
// has placed it there this does nothing, which is why addPicturePage calls it afterwards.
void TContentPicture::ApplyAutoSize()
{
    // The page is a scroll area whose viewport holds the picture.
    auto *page = parentWidget() ? qobject_cast<QScrollArea *>(parentWidget()->parentWidget()) : nullptr;
    if (!page)
        return;
    // With AutoSize the scroll area stops sizing the widget, so it keeps the picture's own size
    // and scrolls; without it the widget follows the viewport and PictureRect fits the picture
    // into it.
    page->setWidgetResizable(!AutoSize);
    if (AutoSize)
        resize(Picture.size());
}

void TContentPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Whatever of the rectangle falls outside the widget is clipped.
    p.drawPixmap(PictureRect(size()), Picture);
}

// ---- The viewer ----------------------------------------------------------------

TviewcontentsForm::TviewcontentsForm(QWidget *parent) : QDialog(parent), ui(new Ui::TviewcontentsForm)
{
    ui->setupUi(this);
    PopupMenuImages = new QMenu(this);
    PopupMenuImages->setObjectName(QStringLiteral("PopupMenuImages"));
    const struct {
        const char *text;
        void (TviewcontentsForm::*slot)();
    } items[] = {{"Autosize", &TviewcontentsForm::MenuItem1Click},
                 {"Proportional", &TviewcontentsForm::MenuItem2Click},
                 {"Stretch", &TviewcontentsForm::MenuItem3Click},
                 {"Centered", &TviewcontentsForm::MenuItem4Click}};
    // Counting from 1 gives the actions the object names MenuItem1 to MenuItem4, matching the
    // slots they are connected to.
    int n = 1;
    for (const auto &item : items) {
        QAction *a = PopupMenuImages->addAction(QString::fromLatin1(item.text));
        a->setObjectName(QStringLiteral("MenuItem%1").arg(n++));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, item.slot);
    }
    // The check marks are set just before the menu shows; PopupMenuImagesPopup reads the four
    // actions by position, so they must keep this order.
    connect(PopupMenuImages, &QMenu::aboutToShow, this, &TviewcontentsForm::PopupMenuImagesPopup);
}

TviewcontentsForm::~TviewcontentsForm() = default;

QTabWidget *TviewcontentsForm::PageControl() const { return ui->PageControl; }

void TviewcontentsForm::addTextPage(const QString &path)
{
    auto *editor = new QsciScintilla;
    editor->setObjectName(QStringLiteral("contentsEditor"));
    const QColor paper = TColorToQColor(Background_color);
    const QColor ink = TColorToQColor(IdentifierColor);
    int identifierStyle = -1;
    // The highlighter is picked from the extension of the file's caption; the editor is the
    // lexer's parent, so the lexer is deleted with the page.
    if (QsciLexer *lexer = makeLexer(HighlighterForExtension(NameExtension(FileCaption(path))), editor,
                                     identifierStyle)) {
        lexer->setDefaultFont(ToQFont(EditorFont));
        // Style -1 applies the font to all of the lexer's styles, not only the default.
        lexer->setFont(ToQFont(EditorFont), -1);
        // An invalid colour leaves the lexer's own colours in place.
        if (paper.isValid()) {
            lexer->setDefaultPaper(paper);
            lexer->setPaper(paper, -1);
        }
        // Only rows that name an identifier style get the identifier colour; the others keep the
        // lexer's colours.
        if (identifierStyle >= 0 && ink.isValid())
            lexer->setColor(ink, identifierStyle);
        editor->setLexer(lexer);
    } else {
        // Without a highlighter the editor itself takes the font and colours.
        editor->setFont(ToQFont(EditorFont));
        if (paper.isValid())
            editor->setPaper(paper);
        if (ink.isValid())
            editor->setColor(ink);
    }
    LoadFileToStrings(path, editor);
    editor->setReadOnly(true);
    ui->PageControl->addTab(editor, FileCaption(path));
}

void TviewcontentsForm::addPicturePage(const QString &path)
{
    auto *page = new QScrollArea;
    page->setObjectName(QStringLiteral("contentsPicturePage"));
    page->setFrameShape(QFrame::NoFrame);
    // Read by the name's own bytes: QPixmap would look for another file
    // when the name is not UTF-8.
    QPixmap pixmap;
    QFile f;
    // When the file cannot be opened the pixmap stays null and the page is still added, showing
    // nothing.
    if (OpenFileByName(f, path, QIODevice::ReadOnly))
        pixmap.loadFromData(f.readAll());
    auto *picture = new TContentPicture(pixmap);
    picture->setObjectName(QStringLiteral("contentsPicture"));
    picture->setContextMenuPolicy(Qt::DefaultContextMenu);
    // The form filters the picture's events, so its clicks and context menus reach ImageMouseDown
    // and the popup menu.
    picture->installEventFilter(this);
    page->setWidget(picture);
    // Called after setWidget so the scroll area can be found; with AutoSize off at the start it
    // makes the area resize the picture.
    picture->ApplyAutoSize();
    ui->PageControl->addTab(page, FileCaption(path));
}

bool TviewcontentsForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *picture = qobject_cast<TContentPicture *>(watched);
    if (picture && event->type() == QEvent::MouseButtonPress)
        ImageMouseDown(picture);
    if (picture && event->type() == QEvent::ContextMenu) {
        ImageMouseDown(picture);
        PopupMenuImages->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        // Consumed, so the context menu is not handled a second time elsewhere.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TviewcontentsForm::ImageMouseDown(TContentPicture *picture) { ImagePopupTarget = picture; }

void TviewcontentsForm::PopupMenuImagesPopup()
{
    const QList<QAction *> a = PopupMenuImages->actions();
    // ImagePopupTarget is a QPointer, so a picture already deleted reads as null and every item
    // shows unchecked.
    TContentPicture *t = ImagePopupTarget;
    a[0]->setChecked(t && t->AutoSize);
    a[1]->setChecked(t && t->Proportional);
    a[2]->setChecked(t && t->Stretch);
    a[3]->setChecked(t && t->Center);
}

// Toggles one of the four flags through the member pointer, then reapplies the scroll area sizing
// and repaints; with no recorded picture nothing happens.
void TviewcontentsForm::flip(bool TContentPicture::*setting)
{
    if (TContentPicture *t = ImagePopupTarget) {
        t->*setting = !(t->*setting);
        t->ApplyAutoSize();
        t->update();
    }
}

void TviewcontentsForm::MenuItem1Click() { flip(&TContentPicture::AutoSize); }
void TviewcontentsForm::MenuItem2Click() { flip(&TContentPicture::Proportional); }
void TviewcontentsForm::MenuItem3Click() { flip(&TContentPicture::Stretch); }
void TviewcontentsForm::MenuItem4Click() { flip(&TContentPicture::Center); }

void TviewcontentsForm::removePages()
{
    // Cleared first so no menu action can reach a picture that is about to be deleted.
    ImagePopupTarget = nullptr;
    while (ui->PageControl->count()) {
        QWidget *page = ui->PageControl->widget(0);
        // removeTab does not delete the page, so it is deleted here along with its editor and
        // lexer or its picture.
        ui->PageControl->removeTab(0);
        delete page;
    }
}

void TviewcontentsForm::ShowFileContents(const QStringList &paths)
{
    removePages();
    QString errors;
    for (const QString &path : paths) {
        // Paths that IsExistingFile rejects are skipped without a word.
        if (!IsExistingFile(path))
            continue;
        if (!FileExistsAndOpenable(path)) {
            // One existing file that cannot be opened ends the whole call: the pages built so far
            // go, one error is shown and the viewer never appears.
            removePages();
            MessageDlg(rserror, rsfilenotreadable, mtError, mbOK);
            return;
        }
        switch (ContentKindOf(path)) {
        case TContentKind::Text: addTextPage(path); break;
        case TContentKind::Picture: addPicturePage(path); break;
        // Unsupported files are gathered into one message, one line each, shown after the loop.
        case TContentKind::Other: errors += nameWithoutExtension(path) + QStringLiteral(" cannot be read.\n"); break;
        }
    }
    if (!errors.isEmpty())
        MessageDlg(rserror, errors, mtError, mbOK);
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ExecDialog(*this);
    // The pages are removed after the modal dialog closes, so the next call starts empty.
    removePages();
}

void ShowFileContents(const QStringList &paths)
{
    // The start-up viewer is preferred; otherwise a viewer on the stack serves this call and is
    // gone when it returns.
    if (auto *form = qobject_cast<TviewcontentsForm *>(StartupForm(QStringLiteral("viewcontentsForm")))) {
        form->ShowFileContents(paths);
        return;
    }
    TviewcontentsForm form;
    form.ShowFileContents(paths);
}
