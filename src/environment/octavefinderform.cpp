// The Octave finder dialog.
#include "environment/octavefinderform.h"

#include "core/commandtable.h"
#include "core/globalvariables.h"
#include "core/uiseam.h"
#include "core/utilities.h"
#include "core/vexmirastrings.h"
#include "environment/envstrings.h"
#include "environment/octavefinderscan.h"
#include "widgets/startupforms.h"
#include "mainwindow/mainide.h"
#include "ui_octavefinderform.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>

namespace {
// Canonical paths are compared, so a link or a relative path to this program still matches. If
// this program's path cannot be resolved, the result is always false. A typed path that does not
// exist resolves to empty and also gives false.
bool isOwnProgram(const QString &path)
{
    const QString own = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const QString typed = QFileInfo(path).canonicalFilePath();
    return !own.isEmpty() && typed == own;
}

// Only the file name is checked, in any case. For example, "Octave-7.exe" passes without a
// question, while "oct.exe" needs the user's yes.
bool looksLikeOctave(const QString &path)
{
    return QFileInfo(path).fileName().toLower().contains(QLatin1String("octave"));
}
}

Toctavefinderform::Toctavefinderform(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::Toctavefinderform>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::Tool);
    // Continue appears only once a path is accepted, and Abort only while a search runs.
    ui->continueButton->hide();
    ui->BitBtn3->hide();
    // Wide enough at first for the success text, the longest the status
    // shows but for folder names.
    const QMargins outer = layout()->contentsMargins();
    const int statusMargins = 24; // the status bar's own, left and right of its message
    // The width is the success message plus the status bar's margins plus the layout's outer
    // margins, or the current width if that is larger.
    resize(qMax(width(), ui->Status->fontMetrics().horizontalAdvance(rsoctavefound) + statusMargins + outer.left() +
                             outer.right()),
           height());
    m_etwt.setInterval(500);
    connect(&m_etwt, &QTimer::timeout, this, &Toctavefinderform::etwtot);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &Toctavefinderform::BitBtn_selectClick);
    connect(ui->SpeedButton2, &QToolButton::clicked, this, &Toctavefinderform::BitBtn2Click);
    connect(ui->BitBtn3, &QPushButton::clicked, this, &Toctavefinderform::BitBtn3Click);
    connect(ui->continueButton, &QPushButton::clicked, this, &Toctavefinderform::continueButtonClick);
    // Enter in the path box is caught here and handled by Edit1Enter.
    ui->Edit1->installEventFilter(this);
}

// A search loop still inside processEvents also checks its QPointer, which becomes null once the
// dialog is destroyed.
Toctavefinderform::~Toctavefinderform() { m_searchRunning = false; }

void Toctavefinderform::done(int result)
{
    // Every way of closing (OK, Cancel, Esc) clears the flag. The search sees it through Aborted
    // after its next directory entry and ends as aborted.
    m_searchRunning = false;
    QDialog::done(result);
}

bool Toctavefinderform::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Edit1Enter();
            // The key is consumed, so it goes no further than the path box.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool Toctavefinderform::refusedName(const QString &path)
{
    // The setting is kept in local.ini, where the name would come back as
    // another file's.
    if (!HasLineBreak(path))
        return false;
    MessageDlg(rserror, rsfinderlinebreak, mtError, mbOK);
    return true;
}

// This accepts a path without closing the dialog. It records the path in Octave_executible, shows
// the success text and offers Continue.
void Toctavefinderform::accept(const QString &path)
{
    if (refusedName(path))
        return;
    ui->Edit1->setText(path);
    Octave_executible = path;
    ui->Status->showMessage(rsoctavefound);
    ui->continueButton->show();
}

// The checks run in order: line break, then this program itself, then the name test or the user's
// confirmation.
void Toctavefinderform::Edit1Enter()
{
    const QString text = ui->Edit1->text();
    if (refusedName(text))
        return;
    if (isOwnProgram(text)) {
        MessageDlg(rserror, rsvexmirafound, mtError, mbOK);
        return;
    }
    if (looksLikeOctave(text) || MessageDlg(rsquestion, rsoctavepathq, mtConfirmation, mbYes | mbNo) == mrYes)
        accept(text);
}

// A picked file sets the path directly rather than through accept, so the status text stays as it
// was.
void Toctavefinderform::BitBtn_selectClick()
{
    ui->continueButton->hide();
    FileDialogRequest r;
    r.kind = FileDialogRequest::Open;
    r.caption = rsopenexistingfile;
    r.filter = QStringLiteral("All Files (*)|*");
    const QStringList files = FileDialog(r);
    // A cancelled file dialog returns an empty list.
    if (files.isEmpty())
        return;
    const QString file = files.first();
    if (refusedName(file))
        return;
    if (looksLikeOctave(file) || MessageDlg(rsquestion, rsoctavepathq, mtConfirmation, mbYes | mbNo) == mrYes) {
        ui->Edit1->setText(file);
        Octave_executible = file;
        ui->continueButton->show();
    }
}

void Toctavefinderform::setSearching(bool on)
{
    // No second search, pick or typing while one runs.
    ui->SpeedButton1->setEnabled(!on);
    ui->SpeedButton2->setEnabled(!on);
    ui->Edit1->setEnabled(!on);
    ui->BitBtn3->setVisible(on);
}

void Toctavefinderform::BitBtn2Click()
{
    // processEvents in the loop below can deliver a second click, so this guard keeps a new search
    // from starting inside a running one.
    if (m_searchRunning)
        return;
    ui->continueButton->hide();
    FileDialogRequest r;
    r.kind = FileDialogRequest::Folder;
    r.caption = rsdrive;
    const QStringList chosen = FileDialog(r);
    if (chosen.isEmpty()) {
        // A cancelled folder choice shows the not-found text with a count of 0.
        ui->Status->showMessage(rsoctaveexecpr + QLatin1Char('0'));
        return;
    }
    m_searchRunning = true;
    setSearching(true);
    ui->Edit1->clear();
    m_dots = 0;
    m_etwt.start();

    // processEvents can destroy the dialog. self becomes null then, and the abort callback and the
    // loop check it before touching any member.
    QPointer<Toctavefinderform> self(this);
    TOctaveFinderScan scan(QCoreApplication::applicationFilePath());
    scan.Aborted = [self] { return !self || !self->m_searchRunning; };
    scan.AskHit = [](const QString &path, bool inRoot) {
        // A hit in the root folder gives the bare question; a deeper hit appends " -> " and its
        // path.
        const QString text = inRoot ? rsoctavepathq2 : rsoctavepathq2 + QStringLiteral(" -> ") + path;
        return MessageDlg(rsquestion, text, mtConfirmation, mbYes | mbNo) == mrYes;
    };
    // Start scans the root folder at once, so a hit there can be asked about and accepted before
    // the loop runs.
    scan.Start(chosen.first());
    while (!scan.Done()) {
        // Named before it is scanned: a hit's question comes while its
        // folder is shown.
        const QString next = scan.NextFolder();
        if (!next.isEmpty())
            ui->Status->showMessage(rsnumberofpaths + QString::number(scan.FoldersCounted() + 1) +
                                    QStringLiteral(" - ") + next);
        // Abort, the animation and painting get their turn once per folder.
        QCoreApplication::processEvents();
        if (!self)
            return;
        if (!scan.Step())
            break;
    }
    if (!self)
        return;
    // The flag is read before it is cleared. False here means Abort or done() ended the search,
    // and Abort has already shown its status.
    const bool aborted = !m_searchRunning;
    m_searchRunning = false;
    stopTimer();
    if (aborted)
        return;
    // Without a hit, the status shows the number of folders stepped through; a search through 120
    // folders with no hit ends with rsoctaveexecpr followed by "120".
    if (!scan.Found().isEmpty())
        accept(scan.Found());
    else
        ui->Status->showMessage(rsoctaveexecpr + QString::number(scan.FoldersCounted()));
}

void Toctavefinderform::etwtot()
{
    // The dots cycle 0, 1, 2, 3, 0, giving "searching" with up to three dots every 500 ms.
    m_dots = (m_dots + 1) % 4;
    ui->Edit1->setText(rssearching + QString(m_dots, QLatin1Char('.')));
}

void Toctavefinderform::stopTimer()
{
    m_etwt.stop();
    // The path box showed the animation: once the search is over it holds
    // a path again (the one found) or nothing.
    ui->Edit1->clear();
    setSearching(false);
}

void Toctavefinderform::BitBtn3Click()
{
    // Clearing the flag makes Aborted true, so the running loop stops after its current entry and
    // returns without touching the status.
    m_searchRunning = false;
    stopTimer();
    ui->Status->showMessage(rsaborted);
}

void Toctavefinderform::continueButtonClick()
{
    // The preferences field is filled only if that form and its edit exist.
    if (QDialog *prefs = StartupForm(QStringLiteral("preferencesform")))
        if (auto *edit = prefs->findChild<QLineEdit *>(QStringLiteral("edit_whereisoctave")))
            edit->setText(Octave_executible);
    QDialog::accept();
    // While an Octave runs, connecting would end it: the field is filled
    // and the next connection uses the new path.
    if (MainIDE)
        MainIDE->ConnectOctave();
}
