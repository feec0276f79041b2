// One open script: its tab and editor, loading, saving, closing, the status
// line, block edits, the function menu and the editor's keys.
#include "editor/octavefile.h"

#include "core/dialogfolder.h"
#include "core/filenames.h"
#include "core/globalvariables.h"
#include "core/gui/editorprint.h"
#include "core/gui/editorutils.h"
#include "core/gui/noticebar.h"
#include "core/gui/qtcolor.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/utilities.h"
#include "core/vexmirastrings.h"
#include "editor/octavelexer.h"
#include "editor/scriptfile.h"
#include "editor/scriptstatusbar.h"
#include "editor/scripttext.h"
#include "core/octavehighlighter.h"
#include "editor/gotoline.h"
#include "editor/replacebar.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

long Send(QsciScintilla *ed, unsigned int msg, unsigned long w = 0, long l = 0)
{
    return long(ed->SendScintilla(msg, w, l));
}

QByteArray TextRange(QsciScintilla *ed, long from, long to)
{
    QByteArray bytes(int(to - from) + 1, '\0');
    ed->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, from, to, bytes.data());
    bytes.resize(int(to - from));
    return bytes;
}

QString BaseName(const QString &fileName)
{
    return QFileInfo(fileName).completeBaseName();
}

// The column of pos as Scintilla counts it (a tab runs to the next tab
// stop). Scintilla steps through the line a character at a time, which
// costs a tenth of a second on a line of megabytes; ASCII is counted here
// at memory speed, anything else is left to Scintilla.
long ColumnOf(QsciScintilla *ed, long pos, long line)
{
    const long start = Send(ed, QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const long n = pos - start;
    const auto *p = reinterpret_cast<const unsigned char *>(
        ed->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, start, n));
    // Told while the text is being replaced, the caret may lie past its end.
    if (!p)
        return n > 0 ? Send(ed, QsciScintillaBase::SCI_GETCOLUMN, pos) : 0;
    const long tab = std::max(1L, Send(ed, QsciScintillaBase::SCI_GETTABWIDTH));
    long column = 0;
    for (long i = 0; i < n; ++i) {
        if (p[i] >= 0x80)
            return Send(ed, QsciScintillaBase::SCI_GETCOLUMN, pos);
        column = p[i] == '\t' ? (column / tab + 1) * tab : column + 1;
    }
    return column;
}

constexpr int kLineNumberMargin = 0;
constexpr int kSymbolMargin = 1;
constexpr int kFoldMargin = 2;

Qt::KeyboardModifiers PlainModifiers(const QKeyEvent *e)
{
    return e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

} // namespace

TOctavefile::TOctavefile(const TScriptsShared &shared, QObject *parent)
    : QObject(parent), FShared(shared)
{
    HasFile = false;
    TabCaption = Newscriptfilename;
    TabSheet = new QWidget;
    TabSheet->setObjectName(QStringLiteral("TabSheet"));
    auto *layout = new QVBoxLayout(TabSheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    TextEditor = new QsciScintilla(TabSheet);
    TextEditor->setObjectName(QStringLiteral("TextEditor"));
    layout->addWidget(TextEditor);
    SetupEditor();

    if (FShared.Notebook) {
        connect(FShared.Notebook, &QTabWidget::currentChanged, this, [this] {
            if (TabSheet && FShared.Notebook->currentWidget() == TabSheet)
                TabShow();
        });
        FShared.Notebook->addTab(TabSheet, TabCaption);
        if (!FShared.Background)
            FShared.Notebook->setCurrentWidget(TabSheet);
        FShared.Background = false;
    }
}

TOctavefile::~TOctavefile() = default;

QString TOctavefile::ShownName() const
{
    return TabCaption.startsWith(QLatin1Char('*')) ? TabCaption.mid(1) : TabCaption;
}

void TOctavefile::SetupEditor()
{
    QsciScintilla *ed = TextEditor;
    ed->setUtf8(true);
    ed->setFrameShape(QFrame::NoFrame);
    ed->setEolMode(QsciScintilla::EolUnix);
    ed->setIndentationsUseTabs(true);
    ed->setTabWidth(4);
    // Scintilla measures a whole line whenever it lays one out: a line of
    // megabytes costs seconds, so it is laid out no more often than its
    // text or styles change.
    ed->setWrapMode(QsciScintilla::WrapNone);
    Send(ed, QsciScintillaBase::SCI_SETLAYOUTCACHE, QsciScintillaBase::SC_CACHE_PAGE);

    if (FShared.Highlighter) {
        FLexer = new TOctaveLexer(FShared.Highlighter, ed);
        ed->setLexer(FLexer);
    }
    ed->setMarginLineNumbers(0, true);
    // A click anywhere in the gutter is for the line's breakpoint, the line
    // numbers included (they would select the line otherwise).
    ed->setMarginSensitivity(kLineNumberMargin, true);
    ed->setMarginSensitivity(kSymbolMargin, true);
    ed->setMarginWidth(kSymbolMargin, 16);
    DefineDebugMarkers();
    ApplySettings();

    // Keys of this editor's table beat QScintilla's own bindings.
    for (const int key : {int(Qt::CTRL) | int(Qt::Key_T), int(Qt::CTRL) | int(Qt::Key_U)}) {
        if (QsciCommand *c = ed->standardCommands()->boundTo(key)) {
            if (c->key() == key)
                c->setKey(0);
            else
                c->setAlternateKey(0);
        }
    }

    if (FShared.ScriptPopup) {
        ed->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(ed, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
            if (TextEditor)
                FShared.ScriptPopup->popup(TextEditor->mapToGlobal(p));
        });
    }
    ed->installEventFilter(this);
    ed->viewport()->installEventFilter(this);
    connect(ed, &QsciScintilla::cursorPositionChanged, this, &TOctavefile::EditorStatusChange);
    connect(ed, &QsciScintilla::modificationChanged, this, &TOctavefile::EditorStatusChange);
    connect(ed, &QsciScintilla::marginClicked, this, [this](int, int line, Qt::KeyboardModifiers) {
        EditorGutterClick(line + 1);
    });
    // QScintilla keeps fold-column clicks to itself and drops those beside
    // no fold box; those toggle the breakpoint like the rest of the gutter.
    connect(ed, &QsciScintillaBase::SCN_MARGINCLICK, this, [this](int position, int, int margin) {
        if (margin != kFoldMargin || !TextEditor)
            return;
        const long line = Send(TextEditor, QsciScintillaBase::SCI_LINEFROMPOSITION, position);
        if (!(Send(TextEditor, QsciScintillaBase::SCI_GETFOLDLEVEL, line) & QsciScintillaBase::SC_FOLDLEVELHEADERFLAG))
            EditorGutterClick(int(line) + 1);
    });
    connect(ed, &QsciScintillaBase::SCN_MODIFIED, this, [this](int position, int type) {
        if (FLexer && (type & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT)))
            FLexer->StyleEditedLine(position);
    });
    // Also after the quiet edits (undo, replace all), which report only this.
    connect(ed, &QsciScintilla::textChanged, this, [this] { FitLineNumberMargin(TextEditor); });
}

void TOctavefile::ApplySettings()
{
    if (!TextEditor)
        return;
    QsciScintilla *ed = TextEditor;
    if (FLexer) {
        FLexer->setDefaultFont(ToQFont(EditorFont));
        FLexer->setDefaultPaper(TColorToQColor(Background_color));
        FLexer->setDefaultColor(TColorToQColor(EditorFont.Color));
    }
    ed->setMarginsBackgroundColor(TColorToQColor(GutterColor));
    ed->setMarginsForegroundColor(TColorToQColor(GutterNumberColor));
    if (EditorShowRightLine) {
        ed->setEdgeMode(QsciScintilla::EdgeLine);
        ed->setEdgeColumn(80);
    } else {
        ed->setEdgeMode(QsciScintilla::EdgeNone);
    }
    ApplyHighlighter();
}

void TOctavefile::ApplyHighlighter()
{
    if (!TextEditor)
        return;
    const QFont f = FLexer ? FLexer->defaultFont() : ToQFont(EditorFont);
    TextEditor->setMarginsFont(f);
    FitLineNumberMargin(TextEditor);
    QColor lines = TColorToQColor(EditorFont.Color);
    if (FShared.Highlighter) {
        const int fg = FShared.Highlighter->IdentifierAttri()->Foreground;
        if (fg != clNone && fg != clDefault)
            lines = TColorToQColor(fg);
    }
    SetupFoldMargin(TextEditor, TColorToQColor(Background_color), lines);
    if (FLexer)
        FLexer->ApplyAttributes();
}

int TOctavefile::FontSize() const
{
    return FLexer ? FLexer->defaultFont().pointSize() : TextEditor->font().pointSize();
}

void TOctavefile::SetFontSize(int size)
{
    if (!FLexer)
        return;
    QFont f = FLexer->defaultFont();
    f.setPointSize(size);
    FLexer->setDefaultFont(f);
    ApplyHighlighter();
}

// ---- Text ---------------------------------------------------------------------

bool TOctavefile::Modified() const
{
    return TextEditor && TextEditor->isModified();
}

QByteArray TOctavefile::Bytes() const
{
    return TextEditor ? EditorBytes(TextEditor) : QByteArray();
}

void TOctavefile::SetBytes(const QByteArray &bytes)
{
    QsciScintilla *ed = TextEditor;
    Send(ed, QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0);
    Send(ed, QsciScintillaBase::SCI_CLEARALL);
    ed->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, uintptr_t(bytes.size()), bytes.constData());
    Send(ed, QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1);
    Send(ed, QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    Send(ed, QsciScintillaBase::SCI_SETSAVEPOINT);
    // The caret to the start without scrolling to it, which would lay out
    // the first line before it is styled.
    Send(ed, QsciScintillaBase::SCI_SETEMPTYSELECTION, 0);
    Send(ed, QsciScintillaBase::SCI_SETXOFFSET, 0);
    // New lines take the file's own line end.
    const QByteArray eol = FirstLineEnd(bytes);
    ed->setEolMode(eol == "\r\n" ? QsciScintilla::EolWindows
                   : eol == "\r" ? QsciScintilla::EolMac
                                 : QsciScintilla::EolUnix);
}

QStringList TOctavefile::Lines() const
{
    QString text = QString::fromUtf8(Bytes());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

void TOctavefile::GotoLine(int line)
{
    if (!TextEditor)
        return;
    QsciScintilla *ed = TextEditor;
    const long lines = Send(ed, QsciScintillaBase::SCI_GETLINECOUNT);
    const long target = std::clamp<long>(line, 1, lines) - 1;
    const long column = Send(ed, QsciScintillaBase::SCI_GETCOLUMN, Send(ed, QsciScintillaBase::SCI_GETCURRENTPOS));
    Send(ed, QsciScintillaBase::SCI_ENSUREVISIBLEENFORCEPOLICY, target);
    Send(ed, QsciScintillaBase::SCI_GOTOPOS, Send(ed, QsciScintillaBase::SCI_FINDCOLUMN, target, column));
}

// ---- Loading ------------------------------------------------------------------

bool TOctavefile::LoadFromFile(const QString &fileName, QString *error)
{
    if (!FileExistsAndOpenable(fileName)) {
        if (error)
            *error = FormatStr1(serrfiledoesnotexist, ::ShownName(fileName));
        return false;
    }
    QByteArray bytes;
    TFileError failure;
    TFileIdentity read;
    if (!ReadScriptFile(fileName, bytes, &failure, &read)) {
        if (error)
            *error = failure.Message;
        return false;
    }
    FileName = fileName;
    TabCaption = BaseName(fileName);
    SetTabText(TabCaption);
    FileTime = ScriptFileTime(fileName);
    FileId = read;
    SetBytes(bytes);
    NoteFileText(bytes);
    HasFile = true;
    emit recentFile(fileName);
    // A tab behind the current one is not the script the user works in:
    // only its caption changes.
    if (!FShared.Notebook || FShared.Notebook->currentWidget() == TabSheet)
        TabShow();
    else
        UpdateStatus();
    return true;
}

bool TOctavefile::Reload()
{
    QByteArray bytes;
    TFileError failure;
    TFileIdentity read;
    QString turned;
    // The file the next save writes, never one a link put in its place leads to.
    if (!ReadScriptEntry(FileName, FileId, bytes, &failure, &read, &turned)) {
        if (!turned.isEmpty())
            MessageDlg(rserror, FormatStr1(rsscriptnotreloaded, turned), mtError, mbOK);
        else
            ShowFileIOError(failure.ClassName, failure.Message);
        return false;
    }
    SetBytes(bytes);
    NoteFileText(bytes);
    FileTime = ScriptFileTime(FileName);
    FileId = read;
    UpdateStatus();
    return true;
}

// ---- Saving -------------------------------------------------------------------

bool TOctavefile::WriteTo(const QString &fileName)
{
    TFileError failure;
    // The script's own file is written where it was read, whatever the
    // name leads to now; one deleted meanwhile is made again there.
    TFileIdentity expected;
    if (HasFile && fileName == FileName) {
        QString turned;
        expected = FileId;
        if (!FileIdentityNow(FileName, FileId, &turned).Exists)
            expected.Exists = false;
    }
    TFileIdentity written;
    if (!WriteScriptFile(fileName, Bytes(), &failure, expected, &written)) {
        if (failure.Refused)
            MessageDlg(rserror, FormatStr1(rsscriptnotsaved, failure.Message), mtError, mbOK);
        else
            ShowFileIOError(failure.ClassName, failure.Message);
        return false;
    }
    FileId = written;
    return true;
}

bool TOctavefile::MayOverwrite()
{
    if (!HasFile)
        return true;
    QString turned;
    const TFileIdentity now = FileIdentityNow(FileName, FileId, &turned);
    // Someone else's link in the script's place would take the script's
    // text to whatever file it names: never written, whatever the user says.
    if (!turned.isEmpty()) {
        MessageDlg(rserror, FormatStr1(rsscriptnotsaved, turned), mtError, mbOK);
        return false;
    }
    if (!now.Exists || SameFile(now, FileId))
        return true;
    if (MessageDlg(rsquestion, FormatStr1(rsfilechangedondisk, ::ShownName(FileName)), mtConfirmation, mbYes | mbNo) != mrYes)
        return false;
    FileId = now; // what is there now is what the user agreed to replace
    return true;
}

void TOctavefile::AfterWrite()
{
    HasFile = true;
    TabCaption = BaseName(FileName);
    SetTabText(TabCaption);
    Send(TextEditor, QsciScintillaBase::SCI_SETSAVEPOINT);
    NoteFileText(Bytes());
    FileTime = ScriptFileTime(FileName);
    UpdateStatus();
}

bool TOctavefile::Save(bool saveAs)
{
    if (!TextEditor)
        return false;
    if (!saveAs && DebugMode && IsInDebugStack(FileName) && Modified()) {
        const int answer = MessageDlg(rsquestion, rsdebugfilecannotsaved + QStringLiteral("\n") + rsexisandsave,
                                      mtConfirmation, mbYes | mbNo);
        if (answer != mrYes)
            return false;
        QuitDebugging();
        if (!MayOverwrite() || !WriteTo(FileName))
            return false;
        ClearBreakpointMarks();
        AfterWrite();
        return true;
    }
    const bool exists = IsExistingFile(FileName);
    // A file gone from its folder (renamed or moved from outside) is still
    // proposed by its name: the dialog opens in a folder that exists.
    if (!exists)
        return SaveAsDialog(SaveNameFromFunctionLine(Lines(), QFileInfo(FileName).fileName()));
    if (saveAs)
        return SaveAsDialog(BaseName(FileName));
    // Rewriting an unmodified script would only overwrite changes made on
    // disk (and drop Octave's breakpoints in it).
    if (!Modified())
        return true;
    if (!MayOverwrite())
        return false;
    ClearBreakpointMarks();
    if (!WriteTo(FileName))
        return false;
    AfterWrite();
    return true;
}

bool TOctavefile::SaveAsDialog(const QString &suggestion)
{
    // The dialog may be one of several (closing the window, closing all):
    // the script it saves is in front and named in its caption.
    if (FShared.Notebook && TabSheet)
        FShared.Notebook->setCurrentWidget(TabSheet);
    if (TabSheet && !TabSheet->isVisible())
        emit forwardRequested();
    const QString shownName = ShownName();
    FileDialogRequest r;
    r.kind = FileDialogRequest::Save;
    r.caption = rssavescriptas + QStringLiteral(" - ") + shownName;
    r.filter = rsscriptfilter;
    r.fileName = suggestion;
    // A script with a file starts in its own folder, so that Enter saves it
    // where it was.
    r.initialDir = DialogFolder({HasFile ? QFileInfo(FileName).absolutePath() : QString(), CurrentOctaveDir});
    const QString suffix = QFileInfo(HasFile ? FileName : suggestion).suffix();
    r.filterIndex = suffix == QLatin1String("sci") ? 2 : (suffix.isEmpty() || suffix == QLatin1String("m")) ? 1 : 3;

    const QStringList chosen = FileDialog(r);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    const QString typed = chosen.first();
    QString name = typed;
    if (r.filterIndex == 2)
        ForceFileExtension(typed, QStringLiteral("sci"), name);
    else if (r.filterIndex != 3)
        ForceFileExtension(typed, QStringLiteral("m"), name);
    // The dialog asked about the name typed; the name written may be another.
    if (name != typed && QFileInfo::exists(name)
        && MessageDlg(rsquestion, FormatStr1(rsfileexistsreplace, ::ShownName(name)), mtConfirmation, mbYes | mbNo) != mrYes)
        return false;
    if (Modified())
        ClearBreakpointMarks();
    if (!WriteTo(name))
        return false;
    FileName = name;
    AfterWrite();
    emit recentFile(name);
    return true;
}

// ---- Closing ------------------------------------------------------------------

bool TOctavefile::Close(bool ask)
{
    if (!TabSheet)
        return true;
    if (ask
        && MessageDlg(rsquestion, rsclosefile + QStringLiteral("\n") + ::ShownName(TabCaption), mtConfirmation,
                      mbYes | mbNo)
               != mrYes)
        return false;
    if (Modified()) {
        const int answer = MessageDlg(rsquestion, rssavechanged + QStringLiteral("\n") + ::ShownName(TabCaption),
                                      mtConfirmation, mbYes | mbNo | mbIgnore);
        if (answer == mrYes) {
            // A save that was cancelled or failed keeps the tab and its text.
            if (IsExistingFile(FileName)) {
                if (!MayOverwrite() || !WriteTo(FileName))
                    return false;
            } else if (!Save(true)) {
                return false;
            }
        } else if (answer != mrNo) {
            return false;
        }
    }
    // The shared find bar may sit in this tab: it outlives it.
    if (FShared.FindReplaceFrame && FShared.FindReplaceFrame->parentWidget() == TabSheet) {
        FShared.FindReplaceFrame->hide();
        FShared.FindReplaceFrame->setParent(FShared.Notebook ? FShared.Notebook->parentWidget() : nullptr);
        FShared.FindReplaceFrame->TargetEditor = nullptr;
    }
    if (FShared.Notebook) {
        const int index = FShared.Notebook->indexOf(TabSheet);
        if (index >= 0)
            FShared.Notebook->removeTab(index);
    }
    // Its question about the disk has no tab left to ask for.
    if (TNoticeBar *bar = NoticeBar())
        bar->Drop(QStringLiteral("disk:") + FileName);
    TabSheet->hide();
    TabSheet->deleteLater(); // the editor may be in one of its own events
    TabSheet = nullptr;
    TextEditor = nullptr;
    FLexer = nullptr;
    emit tabsChanged();
    emit closed(this);
    return true;
}

// ---- Status -------------------------------------------------------------------

void TOctavefile::SetTabText(const QString &caption)
{
    if (!FShared.Notebook || !TabSheet)
        return;
    const int index = FShared.Notebook->indexOf(TabSheet);
    if (index >= 0)
        FShared.Notebook->setTabText(index, caption);
}

void TOctavefile::UpdateStatus()
{
    if (!TextEditor)
        return;
    QsciScintilla *ed = TextEditor;
    const long pos = Send(ed, QsciScintillaBase::SCI_GETCURRENTPOS);
    const long line = Send(ed, QsciScintillaBase::SCI_LINEFROMPOSITION, pos);
    const long column = ColumnOf(ed, pos, line) + 1;

    const bool modified = Modified();
    const int index = FShared.Notebook ? FShared.Notebook->indexOf(TabSheet) : -1;
    const QString shown = index >= 0 ? FShared.Notebook->tabText(index) : TabCaption;
    QString name = HasFile ? BaseName(FileName) : Newscriptfilename;
    if (modified)
        name = shown.startsWith(QLatin1Char('*')) ? shown : QStringLiteral("*") + name;
    TabCaption = name;
    if (shown.trimmed() != name)
        SetTabText(name);

    // The status line is the shown script's: a tab behind it keeps out.
    TScriptStatusBar *s = FShared.Status;
    if (s && (!FShared.Notebook || FShared.Notebook->currentWidget() == TabSheet)) {
        s->SetPanelText(0, QStringLiteral("%1 : %2").arg(line + 1).arg(column));
        s->SetPanelText(1, modified ? rsmodified : QString());
        s->SetPanelText(2, ed->overwriteMode() ? rsovr : rsins);
        s->SetPanelText(3, FileName);
    }
    emit tabsChanged();
}

void TOctavefile::TabShow()
{
    emit activated(this);
    UpdateStatus();
}

void TOctavefile::EditorStatusChange()
{
    UpdateStatus();
}

// ---- Block edits --------------------------------------------------------------

template <typename Edit> void TOctavefile::EditBlock(Edit edit)
{
    if (!TextEditor)
        return;
    QsciScintilla *ed = TextEditor;
    const long selStart = Send(ed, QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long selEnd = Send(ed, QsciScintillaBase::SCI_GETSELECTIONEND);
    const TSelectedLines lines = SelectedLines(ed);
    const long from = Send(ed, QsciScintillaBase::SCI_POSITIONFROMLINE, lines.First);
    const long to = Send(ed, QsciScintillaBase::SCI_GETLINEENDPOSITION, lines.Last);
    const QByteArray block = TextRange(ed, from, to);

    const TBlockEdit change = edit(block);
    if (change.Edits.isEmpty())
        return;
    // Line by line, so that marks on the lines stay where they are.
    Send(ed, QsciScintillaBase::SCI_BEGINUNDOACTION);
    for (int i = int(change.Edits.size()) - 1; i >= 0; --i) {
        const TTextEdit &e = change.Edits[i];
        Send(ed, QsciScintillaBase::SCI_SETTARGETSTART, from + e.Pos);
        Send(ed, QsciScintillaBase::SCI_SETTARGETEND, from + e.Pos + e.Removed);
        ed->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, uintptr_t(e.Inserted.size()), e.Inserted.constData());
    }
    Send(ed, QsciScintillaBase::SCI_ENDUNDOACTION);
    if (lines.Selected && change.RestoreSelection) {
        // A selection of whole lines stays one, up to the next line's start.
        const long end = lines.EndsAtLineStart ? Send(ed, QsciScintillaBase::SCI_POSITIONFROMLINE, lines.Last + 1)
                                               : selEnd + change.EndShift;
        Send(ed, QsciScintillaBase::SCI_SETSEL, selStart + change.StartShift, end);
    }
    UpdateStatus();
}

void TOctavefile::CommentSelection()
{
    EditBlock(CommentBlock);
}

void TOctavefile::UncommentSelection()
{
    EditBlock(UncommentBlock);
}

void TOctavefile::IndentSelection()
{
    EditBlock(IndentBlock);
}

void TOctavefile::UnindentSelection()
{
    EditBlock(UnindentBlock);
}

void TOctavefile::ChangeCase(bool toLower)
{
    if (!TextEditor)
        return;
    QsciScintilla *ed = TextEditor;
    const long anchor = Send(ed, QsciScintillaBase::SCI_GETANCHOR);
    const long caret = Send(ed, QsciScintillaBase::SCI_GETCURRENTPOS);
    const long start = std::min(anchor, caret), end = std::max(anchor, caret);
    if (start == end)
        return;
    const QByteArray text = TextRange(ed, start, end);
    const QByteArray changed = ChangeAsciiCase(text, toLower);
    if (changed != text) {
        Send(ed, QsciScintillaBase::SCI_SETTARGETSTART, start);
        Send(ed, QsciScintillaBase::SCI_SETTARGETEND, end);
        ed->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, uintptr_t(changed.size()), changed.constData());
    }
    Send(ed, QsciScintillaBase::SCI_SETSEL, anchor, caret);
    UpdateStatus();
}

// ---- Function menu, find bar, printing ---------------------------------------

void TOctavefile::FillFunctionMenu()
{
    QMenu *menu = FShared.FunctionPopup;
    if (!menu)
        return;
    menu->clear();
    const QVector<TFunctionMenuEntry> entries = FunctionMenuEntries(Lines());
    for (int i = 0; i < entries.size(); ++i) {
        QAction *item = menu->addAction(entries[i].Caption);
        item->setObjectName(QStringLiteral("menu_it_%1").arg(i));
        connect(item, &QAction::triggered, this, [this, item] { FunctionMenuClick(item); });
    }
}

void TOctavefile::FunctionMenuClick(QAction *item)
{
    const int line = item ? FunctionMenuLine(item->text()) : -1;
    if (line >= 0)
        GotoLine(line);
}

void TOctavefile::ShowFindBar()
{
    if (!FShared.FindReplaceFrame || !TabSheet)
        return;
    FShared.FindReplaceFrame->PlaceIn(TabSheet);
    FShared.FindReplaceFrame->Attach(TextEditor, false, false);
    FShared.FindReplaceFrame->FocusFindBox();
}

void TOctavefile::ShowReplaceBar()
{
    if (!FShared.FindReplaceFrame || !TabSheet)
        return;
    FShared.FindReplaceFrame->PlaceIn(TabSheet);
    FShared.FindReplaceFrame->Attach(TextEditor, false, true);
    // What the user types next is the text to look for, not code.
    FShared.FindReplaceFrame->FocusFindBox();
}

void TOctavefile::Print()
{
    if (!TextEditor)
        return;
    // The script's name is the document's title, and its PDF goes beside it.
    const QFileInfo file(FileName);
    const bool named = HasFile && !FileName.isEmpty();
    const QString pdf = named && file.dir().exists()
                            ? file.dir().filePath(file.completeBaseName() + QStringLiteral(".pdf"))
                            : QString();
    PrintEditor(TextEditor, named ? file.fileName() : Newscriptfilename, pdf);
}

// ---- Folding and undo ---------------------------------------------------------

void TOctavefile::FoldAll()
{
    if (TextEditor)
        FoldAllBlocks(TextEditor, true);
}

void TOctavefile::UnfoldAll()
{
    if (TextEditor)
        FoldAllBlocks(TextEditor, false);
}

bool TOctavefile::Undo()
{
    if (!TextEditor || !Send(TextEditor, QsciScintillaBase::SCI_CANUNDO))
        return false;
    TQuietModifications quiet(TextEditor);
    Send(TextEditor, QsciScintillaBase::SCI_UNDO);
    return true;
}

// ---- Mouse and keys -------------------------------------------------------------

bool TOctavefile::EditorMouseDown()
{
    if (AutoSwitchIDEpages)
        emit showScriptsRequested();
    if (!HasFile)
        return false;
    // The click was for the text, not for this question: the user types
    // on, so it waits for a click of its own.
    const QPointer<TOctavefile> self(this);
    const QString key = QStringLiteral("disk:") + FileName;
    const QString name = ::ShownName(FileName) + QLatin1Char('\n');
    if (FileExistsAndOpenable(FileName)) {
        if (ScriptFileTime(FileName) == FileTime)
            return false;
        AskUnasked(key, rsquestion, name + rsfiledatechange, mtInformation, mbYes | mbNo | mbCancel,
                   [self](int answer) {
                       if (self && answer == mrYes)
                           self->Reload();
                   });
        return true;
    }
    AskUnasked(key, rsquestion, name + rsfileisdeletedafterload, mtInformation, mbYes | mbNo | mbCancel,
               [self](int answer) {
                   if (self && answer == mrYes)
                       self->Save(true);
               });
    return true;
}

void TOctavefile::EditorGutterClick(int line)
{
    if (IsExistingFile(FileName)) {
        if (ScriptFileTime(FileName) != FileTime) {
            if (MessageDlg(rsquestion, rsfiledatechange, mtInformation, mbYes | mbNo | mbCancel) != mrYes)
                return;
            if (!Reload())
                return;
        }
        ToggleBreakpoint(line);
        return;
    }
    // A script never saved is named as its tab names it.
    const QString name = HasFile ? ::ShownName(FileName) : ShownName();
    if (MessageDlg(rsquestion, FormatStr1(rsfilenotfound2, name), mtInformation, mbYes | mbNo | mbCancel) == mrYes)
        Save(true);
}

bool TOctavefile::IsTableKey(const QKeyEvent *e) const
{
    const int key = e->key();
    if (PlainModifiers(e) == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_Tab: case Qt::Key_A: case Qt::Key_F: case Qt::Key_H: case Qt::Key_G: case Qt::Key_I:
        case Qt::Key_J: case Qt::Key_N: case Qt::Key_O: case Qt::Key_R: case Qt::Key_S: case Qt::Key_T:
        case Qt::Key_U: case Qt::Key_Z: case Qt::Key_F4:
            return true;
        case Qt::Key_Plus: case Qt::Key_Minus:
            return e->modifiers() & Qt::KeypadModifier;
        default:
            return false;
        }
    }
    return key == Qt::Key_F1 || (key == Qt::Key_F3 && HaveLastSearchText());
}

bool TOctavefile::EditorKeyDown(QKeyEvent *e)
{
    emit activated(this);
    const int key = e->key();
    const Qt::KeyboardModifiers mods = PlainModifiers(e);
    if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && mods == Qt::ShiftModifier))
        return CompleteWordKeyDown(e);

    bool consumed = false;
    bool status = true;
    if (mods == Qt::ControlModifier) {
        consumed = true;
        switch (key) {
        case Qt::Key_Tab:
            // Next tab, staying on the last; the notebook must not wrap to the first.
            if (FShared.Notebook) {
                const int index = FShared.Notebook->currentIndex();
                if (index + 1 < FShared.Notebook->count())
                    FShared.Notebook->setCurrentIndex(index + 1);
            }
            break;
        case Qt::Key_A: TextEditor->selectAll(true); break;
        case Qt::Key_F: ShowFindBar(); break;
        // As Search > Replace, whose key it is.
        case Qt::Key_H: ShowReplaceBar(); break;
        case Qt::Key_G: {
            int line = 0;
            consumed = GotoLineDialog(line) == mrOk;
            if (consumed)
                GotoLine(std::max(line, 0));
            break;
        }
        case Qt::Key_I: IndentSelection(); break;
        case Qt::Key_J: break;
        case Qt::Key_N: emit newFileRequested(); break;
        case Qt::Key_O: emit openFilesRequested(); break;
        case Qt::Key_R: CommentSelection(); break;
        case Qt::Key_S: Save(false); break;
        case Qt::Key_T: UncommentSelection(); break;
        case Qt::Key_U: UnindentSelection(); break;
        case Qt::Key_Z: consumed = Undo(); break;
        case Qt::Key_Plus: case Qt::Key_Minus:
            // Numeric pad only; QScintilla would zoom instead.
            consumed = e->modifiers() & Qt::KeypadModifier;
            if (consumed)
                SetFontSize(ClampedFontSize(FontSize(), key == Qt::Key_Plus ? 1 : -1));
            break;
        case Qt::Key_F4:
            Close(Modified());
            status = false;
            break;
        default:
            consumed = false;
        }
    } else {
        switch (key) {
        case Qt::Key_F1:
            if (AppSession)
                AppSession->ShowHelpPage(QStringLiteral("scripts.html"));
            consumed = true;
            break;
        case Qt::Key_F3:
            if (HaveLastSearchText() && FShared.FindReplaceFrame) {
                FShared.FindReplaceFrame->SearchAgain(TextEditor, mods & Qt::ShiftModifier);
                consumed = true;
            }
            break;
        case Qt::Key_F5:
            status = false;
            consumed = DebugKeyDown(e);
            break;
        case Qt::Key_F6: case Qt::Key_F7: case Qt::Key_F8: case Qt::Key_F9: case Qt::Key_F10:
            consumed = DebugKeyDown(e);
            break;
        default:
            break;
        }
    }
    // After the editor's own handling of the key.
    if (status)
        QMetaObject::invokeMethod(this, &TOctavefile::UpdateStatus, Qt::QueuedConnection);
    return consumed;
}

bool TOctavefile::eventFilter(QObject *watched, QEvent *event)
{
    if (TextEditor && watched == TextEditor) {
        if (event->type() == QEvent::ShortcutOverride) {
            // The table's keys go to the editor, not to window shortcuts.
            if (IsTableKey(static_cast<QKeyEvent *>(event)))
                event->accept();
            return false;
        }
        if (event->type() == QEvent::KeyPress)
            return EditorKeyDown(static_cast<QKeyEvent *>(event));
    } else if (TextEditor && watched == TextEditor->viewport() && event->type() == QEvent::MouseButtonPress) {
        return EditorMouseDown();
    }
    return QObject::eventFilter(watched, event);
}
