// The shared helpers that work on widgets: editors, grids, lists and the
// standard buttons.
#include "core/gui/editorutils.h"

#include "core/dialogfolder.h"
#include "core/filenames.h"
#include "core/globalvariables.h"
#include "core/gui/htmlexport.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/safefile.h"
#include "core/utilities.h"
#include "core/vexmirastrings.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QCollator>
#include <QFile>
#include <QItemSelectionModel>
#include <QQueue>
#include <QTreeWidget>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <climits>

// Each call flips the global ListSortDescending, so calling twice on the same column alternates
// the direction.
void SortListViewByColumn(QTreeWidget *list, int column, bool numeric)
{
    ListSortDescending = !ListSortDescending;
    const int count = list->topLevelItemCount();
    QVector<QTreeWidgetItem *> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i)
        items << list->topLevelItem(i);
    // A row with fewer columns sorts with an empty key.
    auto keyOf = [column](QTreeWidgetItem *it) {
        return column < it->columnCount() ? it->text(column) : QString();
    };

    QVector<int> order(count);
    if (numeric) {
        QVector<TSortPair> pairs(count);
        for (int i = 0; i < count; ++i) {
            bool ok = false;
            // Text that is not a whole number gets -1, so it groups with, and sorts before, all
            // non-negative values.
            const qint32 v = keyOf(items[i]).trimmed().toInt(&ok);
            pairs[i] = TSortPair{ok ? v : -1, i};
        }
        ShellSortPairs(pairs, count - 1);
        for (int i = 0; i < count; ++i)
            order[i] = pairs[i].Index;
    } else {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        for (int i = 0; i < count; ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return collator.compare(keyOf(items[a]), keyOf(items[b])) < 0;
        });
    }
    // The flag, after its flip, picks the direction: the computed order is kept when it is true
    // and reversed when false.
    if (!ListSortDescending)
        std::reverse(order.begin(), order.end());

    // Switching the view's own sorting off also makes its header ignore
    // clicks: it is touched only when it was on.
    const bool sorting = list->isSortingEnabled();
    if (sorting)
        list->setSortingEnabled(false);
    // Items are taken out without being deleted; the vector still holds them, and adding them back
    // returns them to the list.
    while (list->topLevelItemCount())
        list->takeTopLevelItem(0);
    for (int i : order)
        list->addTopLevelItem(items[i]);
    if (sorting)
        list->setSortingEnabled(true);
}

bool LoadFileToStrings(const QString &fileName, QsciScintilla *editor)
{
    // A missing file returns false with no message; only a file that exists but cannot be opened
    // is reported.
    if (!PathExists(fileName))
        return false;
    QFile f;
    if (!OpenFileByName(f, fileName, QIODevice::ReadOnly)) {
        // A name that is not UTF-8 opens without QFile, which then knows no reason.
        const QFileDevice::FileError error = f.error() == QFileDevice::NoError ? QFileDevice::OpenError : f.error();
        QString text;
        IOErrorText(IOResultOf(error, true), text);
        MessageDlg(rserror, text, mtError, mbOK);
        return false;
    }
    QByteArray data = f.readAll();
    // Lines are read one by one: the last line end ends the last line.
    if (data.endsWith('\n'))
        data.chop(1);
    if (data.endsWith('\r'))
        data.chop(1);
    QString text = QString::fromUtf8(data);
    // CR LF becomes LF; a lone CR is kept as it is.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A null editor still reports whether the file could be read.
    if (editor)
        editor->setText(text);
    return true;
}

void RelabelStandardButtons()
{
    // Breadth-first over every top-level widget and all of its descendant objects. Buttons are
    // matched by object name only, so any button named okbtn anywhere gets the OK text.
    QQueue<QObject *> queue;
    for (QWidget *w : QApplication::topLevelWidgets())
        queue.enqueue(w);
    while (!queue.isEmpty()) {
        QObject *o = queue.dequeue();
        if (auto *b = qobject_cast<QAbstractButton *>(o)) {
            const QString name = b->objectName();
            if (name == QLatin1String("helpbtn"))
                b->setText(rshelpbtn);
            else if (name == QLatin1String("okbtn"))
                b->setText(rsokbtn);
            else if (name == QLatin1String("cancelbtn"))
                b->setText(rscancelbtn);
        }
        for (QObject *c : o->children())
            queue.enqueue(c);
    }
}

namespace {
// Empty when the dialog is cancelled; otherwise the first chosen name.
QString askSaveName(const QString &filter, const QString &ext)
{
    FileDialogRequest r;
    r.kind = FileDialogRequest::Save;
    r.initialDir = DialogFolder({CurrentOctaveDir});
    r.filter = filter;
    r.defaultExt = ext;
    const QStringList chosen = FileDialog(r);
    return chosen.isEmpty() ? QString() : chosen.first();
}
}

void SaveEditorAsHtml(QsciScintilla *editor)
{
    const QString name = askSaveName(rshtmlfilter, QStringLiteral(".html"));
    if (name.isEmpty())
        return;
    TFileError error;
    // Failures are reported through the error's class name and message; success shows nothing.
    if (!TSynExporterHTML::SaveHtml(editor, name, QString(), &error))
        ShowFileIOError(error.ClassName, error.Message);
}

void SaveEditorAsText(QsciScintilla *editor)
{
    SaveTextAs(editor->text());
}

void SaveTextAs(const QString &editorText)
{
    const QString name = askSaveName(rstextfilter, QStringLiteral(".txt"));
    if (name.isEmpty())
        return;
    QString text = editorText;
    // A last line without a line end gets one: "x" is written as "x\n". An empty text stays empty.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    TFileError error;
    // The text is always written as UTF-8.
    if (!WriteFileSafely(name, text.toUtf8(), TFileAccess::Shared, &error))
        ShowFileIOError(error.ClassName, error.Message);
}

void CopyGridSelection(QAbstractItemView *grid, bool clear)
{
    QAbstractItemModel *model = grid ? grid->model() : nullptr;
    QItemSelectionModel *sel = grid ? grid->selectionModel() : nullptr;
    if (!model || !sel || sel->selection().isEmpty())
        return;
    // The copied block is the bounding rectangle of all selected ranges. Ranges at rows 1–2,
    // column 0 and at row 4, column 3 copy rows 1..4 and columns 0..3.
    int top = INT_MAX, left = INT_MAX, bottom = -1, right = -1;
    for (const QItemSelectionRange &range : sel->selection()) {
        top = std::min(top, range.top());
        left = std::min(left, range.left());
        bottom = std::max(bottom, range.bottom());
        right = std::max(right, range.right());
    }
    QVector<QStringList> rows;
    for (int r = top; r <= bottom; ++r) {
        QStringList row;
        for (int c = left; c <= right; ++c) {
            const QModelIndex idx = model->index(r, c);
            row << model->data(idx, Qt::DisplayRole).toString();
            // With clear, every cell of that rectangle is set to an empty string after its text is
            // taken.
            if (clear)
                model->setData(idx, QString(), Qt::EditRole);
        }
        rows << row;
    }
    QGuiApplication::clipboard()->setText(GridRectangleText(rows));
}

void ChangeFontSize(QWidget *control, int step)
{
    if (!control)
        return;
    QFont f = control->font();
    // A font sized in pixels reports pointSize -1 and is treated as 10 points before the step is
    // applied.
    const int size = ClampedFontSize(f.pointSize() > 0 ? f.pointSize() : 10, step);
    f.setPointSize(size);
    control->setFont(f);
    if (auto *editor = qobject_cast<QsciScintilla *>(control)) {
        if (QsciLexer *lexer = editor->lexer()) {
            // Lexer styles run 0..127; a style without a description is not used by the lexer and
            // is skipped.
            for (int style = 0; style < 128; ++style) {
                if (lexer->description(style).isEmpty())
                    continue;
                QFont sf = lexer->font(style);
                sf.setPointSize(size);
                lexer->setFont(sf, style);
            }
            QFont df = lexer->defaultFont();
            df.setPointSize(size);
            lexer->setDefaultFont(df);
        }
        // The margins, line numbers among them, follow the text size.
        editor->setMarginsFont(f);
    }
}

void FitLineNumberMargin(QsciScintilla *editor)
{
    if (!editor)
        return;
    // At least five digits. For 123456 lines that is six, giving the sample text " 000000".
    const int digits = std::max(5, int(QString::number(std::max(1, editor->lines())).size()));
    // The blank makes room for the gap the editor keeps right of the number,
    // which would otherwise cut off its first digit.
    editor->setMarginWidth(0, QLatin1Char(' ') + QString(digits, QLatin1Char('0')));
}

QByteArray EditorBytes(QsciScintilla *editor)
{
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // SCI_GETTEXT writes a terminating NUL after the text, so the buffer has one extra byte, which
    // the resize then drops.
    QByteArray bytes(int(length) + 1, '\0');
    editor->SendScintilla(QsciScintillaBase::SCI_GETTEXT, uintptr_t(length + 1), bytes.data());
    bytes.resize(int(length));
    return bytes;
}

void SetEditorBytes(QsciScintilla *editor, const QByteArray &bytes)
{
    // The bytes go in as they are, with no conversion, after the old text is cleared.
    editor->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, uintptr_t(bytes.size()), bytes.constData());
}

// The current mask is kept so the destructor can restore it exactly.
TQuietModifications::TQuietModifications(QsciScintilla *editor)
    : FEditor(editor), FMask(long(editor->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK)))
{
    // Every flag off: an insert also carries SC_PERFORMED_USER and the like,
    // which would let its notification through.
    FEditor->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0L);
}

TQuietModifications::~TQuietModifications()
{
    FEditor->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, FMask);
    // What listens to text changes hears of them once.
    emit FEditor->textChanged();
}

TSelectedLines SelectedLines(QsciScintilla *editor)
{
    TSelectedLines s;
    const auto send = [editor](unsigned int message, unsigned long w = 0) {
        return long(editor->SendScintilla(message, w, 0L));
    };
    s.Start = send(QsciScintillaBase::SCI_GETSELECTIONSTART);
    s.End = send(QsciScintillaBase::SCI_GETSELECTIONEND);
    // Without a selection Start equals End at the caret, so First and Last are both the caret's
    // line.
    s.Selected = s.End > s.Start;
    s.First = int(send(QsciScintillaBase::SCI_LINEFROMPOSITION, s.Start));
    s.Last = int(send(QsciScintillaBase::SCI_LINEFROMPOSITION, s.End));
    if (s.Selected && s.Last > s.First && s.End == send(QsciScintillaBase::SCI_POSITIONFROMLINE, s.Last)) {
        --s.Last;
        s.End = send(QsciScintillaBase::SCI_GETLINEENDPOSITION, s.Last);
        s.EndsAtLineStart = true;
    }
    return s;
}

QString SelectedLinesText(QsciScintilla *editor)
{
    // A block (Alt+drag) or several selections are no run of lines: their
    // text is what they show.
    const long ranges = long(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONS));
    // For a rectangle, Scintilla keeps one range per line, so the parts are the block's line
    // pieces joined by LF.
    if (editor->SendScintilla(QsciScintillaBase::SCI_SELECTIONISRECTANGLE) || ranges > 1) {
        QStringList parts;
        for (long i = 0; i < ranges; ++i)
            parts << editor->text(int(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONNSTART, i)),
                                  int(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONNEND, i)));
        return parts.join(QLatin1Char('\n'));
    }
    const TSelectedLines s = SelectedLines(editor);
    return s.Selected ? editor->text(int(s.Start), int(s.End)) : QString();
}

bool ClipboardMayHoldText()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    // When another program holds the clipboard on a platform that has a selection clipboard, the
    // answer is true without asking that program for its data.
    if (!clipboard->ownsClipboard() && clipboard->supportsSelection())
        return true;
    const QMimeData *data = clipboard->mimeData();
    // Otherwise the data is read, and only non-empty text counts.
    return data && data->hasText() && !data->text().isEmpty();
}
