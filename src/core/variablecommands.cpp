#include "core/variablecommands.h"

#include "core/commandtable.h"
#include "core/dialogfolder.h"
#include "core/conststrings.h"
#include "core/executeoctavecommands.h"
#include "core/filenames.h"
#include "core/globalvariables.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/textrules.h"
#include "core/utilities.h"
#include "core/messageserver.h"
#include "core/safefile.h"
#include "core/siblingfiles.h"
#include "core/vexmirastrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

QString LoadFileName;
QString LoadFileFormat;
bool DeleteVariablesDontShow = false;
TVariableCommandHooks VariableCommandHooks;

namespace {

const QString CRLF = QStringLiteral("\r\n");

struct TSaveFormat {
    int option; // constant string ids
    int ext;
};
// By filter index 1 to 9 of rsvarsave.
const TSaveFormat SaveFormats[9] = {
    {strMat7BinaryOption, strMatWord}, {strMatBinary, strMatWord},  {strMat4Binary, strMatWord},
    {strHdf5, strHdf5Word},            {strFloatHdf5, strFhdf5Word}, {strAscii, strTxtWord},
    {strBinary, strBinWord},           {strFloatBinary, strFbinWord}, {strZip, strZipWord}};

const TSaveFormat &saveFormat(int filterIndex)
{
    return SaveFormats[(filterIndex >= 1 && filterIndex <= 9) ? filterIndex - 1 : 0];
}

// A variable name goes into a command bare: anything but a plain Octave
// identifier could end the command early or run code of its own.
bool refuseName(const QString &name)
{
    if (IsOctaveIdentifier(name))
        return false;
    MessageDlg(rserror, rsvarnamecannotbeblank, mtError, mbOK);
    return true;
}

// The tests a new name must pass: not blank, not splitting the command, not
// taken by a variable of the latest snapshot.
bool acceptableNewName(const QString &name)
{
    if (refuseName(name))
        return false;
    if (VariableExists(name)) {
        MessageDlg(rserror, FormatStr1(rsvarnamealreadyexist, name), mtError, mbOK);
        return false;
    }
    return true;
}

// A name as a double-quoted Octave string, as save takes its names; a name
// that the double-quoted form would change or split goes single-quoted.
QString doubleQuotedName(const QString &name)
{
    if (name.contains(QLatin1Char('"')) || name.contains(QLatin1Char('\\')) || HasLineBreak(name))
        return OctaveStringExpr(name);
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString initialFolder()
{
    return DialogFolder({CurrentOctaveDir});
}


// "disp('text');" for a notice in the console.
QString dispCommand(const QString &text)
{
    return FormatOctaveCommand(QStringLiteral("disp('%s');"), {text});
}

} // namespace

QString FormatOctaveCommand(const QString &templ, const QStringList &args)
{
    QString out;
    int next = 0;
    auto arg = [&]() { return next < args.size() ? args.at(next++) : QString(); };
    // Fills placeholders in [from, to) of the template.
    auto fill = [&](int from, int to) {
        QString piece;
        for (int i = from; i < to; ++i) {
            const QChar c = templ.at(i);
            if (c == QLatin1Char('%') && i + 1 < to) {
                const QChar k = templ.at(i + 1);
                if (k == QLatin1Char('s') || k == QLatin1Char('d')) {
                    piece += arg();
                    ++i;
                    continue;
                }
                if (k == QLatin1Char('%')) {
                    piece += c;
                    ++i;
                    continue;
                }
            }
            piece += c;
        }
        return piece;
    };
    int i = 0;
    while (i < templ.size()) {
        const int open = templ.indexOf(QLatin1Char('\''), i);
        const int close = open < 0 ? -1 : templ.indexOf(QLatin1Char('\''), open + 1);
        if (close < 0) {
            out += fill(i, templ.size());
            break;
        }
        out += fill(i, open);
        out += OctaveStringExpr(fill(open + 1, close));
        i = close + 1;
    }
    return out;
}

QString SaveOptionForFilter(int filterIndex) { return GetString(saveFormat(filterIndex).option); }
QString SaveExtensionForFilter(int filterIndex) { return GetString(saveFormat(filterIndex).ext); }

QString CheckedSaveCommand(const QString &prepare, const QString &option, const TSiblingFile &temp, const QString &target,
                           const QStringList &names, const QString &after, const QStringList &done)
{
    QStringList saved, listed, printed;
    for (const QString &n : names) {
        saved << doubleQuotedName(n);
        listed << OctaveStringExpr(n);
    }
    for (const QString &d : done)
        printed << OctaveStringExpr(d);
    const QString opt = OctaveStringExpr(option), written = OctaveStringExpr(temp.WritePath),
                  tmp = OctaveStringExpr(temp.TempPath);
    // The cleanup runs after an interrupt too: no temporary file and no
    // temporary variable stays behind. Vexmira_quiet keeps the user's last
    // error and debugger stops out of it, and clears the last error for
    // the check to find the save's own.
    return QStringLiteral("unwind_protect,Vexmira_quiet(true);try,") + prepare + QStringLiteral("save(") + opt
           + QLatin1Char(',')
           + written + QLatin1Char(',') + saved.join(QLatin1Char(',')) + QStringLiteral(");catch,end;")
           + QStringLiteral("Vexmira_savecheck(") + written + QLatin1Char(',') + tmp + QLatin1Char(',')
           + OctaveStringExpr(temp.TargetPath) + QLatin1Char(',') + OctaveStringExpr(target) + QStringLiteral(",{")
           + listed.join(QLatin1Char(',')) + QStringLiteral("},") + opt + QStringLiteral(",{")
           + printed.join(QLatin1Char(',')) + QStringLiteral("});unwind_protect_cleanup,") + after
           + QStringLiteral("Vexmira_savecheck(") + tmp + QStringLiteral(");Vexmira_quiet(false);end_unwind_protect");
}

bool PrepareCheckedSave(const QString &target, TSiblingFile *temp)
{
    TFileError error;
    if (SiblingFiles().Create(target, temp, &error))
        return true;
    ShowFileIOError(error.ClassName, error.Message);
    return false;
}

void DiscardHeldBackSave(const QString &command)
{
    for (const TSiblingFile &sibling : SiblingFiles().InWork())
        if (command.contains(OctaveStringExpr(sibling.WritePath)))
            SiblingFiles().Drop(sibling);
}

bool ConfirmReplaceChanged(const QString &confirmed, const QString &written)
{
    return written == confirmed || !PathExists(written)
           || MessageDlg(rsquestion, FormatStr1(rsfileexistsreplace, ShownName(written)), mtConfirmation, mbYes | mbNo) == mrYes;
}

QString SaveFileNameFor(const QString &chosen, int filterIndex)
{
    const QString ext = SaveExtensionForFilter(filterIndex);
    QString name = chosen;
    if (name.endsWith(QLatin1Char('.') + ext))
        name.chop(ext.size() + 1);
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name + QLatin1Char('.') + ext;
}

QString LoadOptionForFile(const QString &fileName)
{
    // Extension -> option: .mat, .hdf5, .fhdf5, .fbin, .bin.
    static const int table[][2] = {{strMatExt, strMatBinary}, {strHdf5Ext, strHdf5}, {strFhdf5Ext, strFhdf5},
                                   {strFbinExt, strFbin}, {strBinExt, strBin}};
    const int slash = fileName.lastIndexOf(QLatin1Char('/'));
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash)
        return QString();
    const QString ext = fileName.mid(dot);
    for (const auto &row : table)
        if (ext == GetString(row[0]))
            return GetString(row[1]);
    return QString();
}

QString FreeCopyName(const QString &name)
{
    const QString base = name + rsdublicatevarname;
    if (!VariableExists(base))
        return base;
    for (int n = 1;; ++n) {
        const QString candidate = base + QString::number(n);
        if (!VariableExists(candidate))
            return candidate;
    }
}

QString QuickSaveFileBase(const QString &folder)
{
    const QString base = IncludeTrailingPathDelimiter(folder) + GetString(strSnapshotBase);
    for (int i = 1;; ++i)
        if (!QFileInfo::exists(base + QString::number(i) + GetString(strMatExt)))
            return base + QString::number(i);
}

void CreateBlankVariable()
{
    QString name;
    if (!VariableCommandHooks.AskVariableName || VariableCommandHooks.AskVariableName(name) != mrOk)
        return;
    if (!acceptableNewName(name))
        return;
    SendOctaveCommandFlagged(name + QStringLiteral("=[];"), true);
}

void RenameVariable(const QString &oldName)
{
    QString newName;
    if (!VariableCommandHooks.AskText
        || VariableCommandHooks.AskText(newName, rsrenamevarcaption, rsrenamevarprompt, oldName) != mrOk)
        return;
    if (!acceptableNewName(newName) || refuseName(oldName))
        return;
    SendOctaveCommandFlagged(newName + QLatin1Char('=') + oldName + QStringLiteral(";clear(")
                                 + OctaveStringExpr(oldName) + QStringLiteral(");"),
                             true);
}

void DuplicateVariable()
{
    if (!VariableCommandHooks.SelectedVariableName)
        return;
    const QString name = VariableCommandHooks.SelectedVariableName();
    if (name.isEmpty() || refuseName(name))
        return;
    // The CR LF ends the line, so the sender adds no line feed of its own.
    SendOctaveCommandFlagged(FreeCopyName(name) + QLatin1Char('=') + name + CRLF, true);
}

void DeleteSelectedVariables()
{
    QString names, listed;
    for (const TVariable &v : WorkspaceVariables) {
        if (!v.Selected || !IsOctaveIdentifier(v.Name))
            continue; // a pattern such as "*" would clear everything
        names += OctaveStringExpr(v.Name) + QLatin1Char(',');
        listed += CRLF + v.Name;
    }
    names.chop(1);
    names = TrimBlanks(names);
    if (names.isEmpty())
        return;
    const QString message = rsdeletevarsquestion + listed;
    int answer;
    if (VariableCommandHooks.QuestionDialog)
        answer = VariableCommandHooks.QuestionDialog(message, DeleteVariablesDontShow);
    else
        answer = DeleteVariablesDontShow ? int(mrOk) : MessageDlg(rsquestion, message, mtConfirmation, mbOK | mbCancel);
    if (answer != mrOk)
        return;
    SendOctaveCommandFlagged(FormatOctaveCommand(GetOctaveCommand(cmdClearVars), {names}), true);
}

void SaveVariablesDialog(bool ask, bool all)
{
    QStringList names;
    for (const TVariable &v : WorkspaceVariables)
        if ((all || v.Selected) && IsOctaveIdentifier(v.Name))
            names << v.Name;
    if (names.isEmpty())
        return;

    QString option = GetString(strMat7Binary), file;
    if (ask) {
        FileDialogRequest r;
        r.kind = FileDialogRequest::Save;
        r.caption = rssavevarsas;
        r.initialDir = initialFolder();
        r.filter = rsvarsave;
        r.filterIndex = 1;
        const QStringList chosen = FileDialog(r);
        if (chosen.isEmpty() || chosen.first().isEmpty())
            return;
        option = SaveOptionForFilter(r.filterIndex);
        file = SaveFileNameFor(chosen.first(), r.filterIndex);
        // The dialog asked about the name typed, not about the one with
        // the extension added.
        if (!ConfirmReplaceChanged(chosen.first(), file))
            return;
    } else {
        file = QuickSaveFileBase(initialFolder()) + GetString(strMatExt);
    }
    // Nothing would write the new file: make none.
    TSiblingFile temp;
    if (!IsOctaveRunning() || !PrepareCheckedSave(file, &temp))
        return;
    // Octave is busy until the file is in place (a large workspace takes
    // a while): the status says so and the interruption key reaches it.
    SendOctaveCommandFlagged(CheckedSaveCommand(QString(), option, temp, file, names, QString(), {rssavedvarsto, file}),
                             true);
}

void LoadVariablesDialog()
{
    if (!IsOctaveRunning())
        return;
    FileDialogRequest r;
    r.kind = FileDialogRequest::OpenMany;
    r.caption = rsloadvarsfrom;
    r.initialDir = initialFolder();
    r.filter = rsvarsave;
    for (const QString &file : FileDialog(r)) {
        const QString option = LoadOptionForFile(file);
        if (!option.isEmpty()) {
            LoadFileName = file;
            LoadVariablesFromFile(file, option);
        } else if (IsTextFile(file) && VariableCommandHooks.OpenImportFile) {
            VariableCommandHooks.OpenImportFile(file, QStringLiteral(" "));
        }
    }
}

void LoadVariablesFromFile(const QString &fileName, const QString &option)
{
    if (!FileExistsAndOpenable(fileName))
        return;
    // Octave's load knows no "-fhdf5": single-precision HDF5 loads as HDF5.
    LoadFileFormat = option == GetString(strFhdf5) ? GetString(strHdf5) : option;
    QString load;
    // Octave 7.3 detects these formats itself; "-mat-binary" would refuse
    // the MAT v4 files that the save dialog writes.
    if (LoadFileFormat == GetString(strFbin) || LoadFileFormat == GetString(strBin) || LoadFileFormat == GetString(strMatBinary))
        load = FormatOctaveCommand(QStringLiteral("load('%s')"), {fileName});
    else
        load = FormatOctaveCommand(QStringLiteral("load('%s','%s')"), {LoadFileFormat, fileName});
    // The file and option ride along, so that the list names its own file
    // when several are loaded at once.
    NoteLoadVarsRequest(fileName);
    SendOctaveCommandFlagged(GetOctaveCommand(cmdLoadVarsFn) + QLatin1Char('(') + load + QLatin1Char(',')
                                 + OctaveStringExpr(fileName) + QLatin1Char(',') + OctaveStringExpr(LoadFileFormat)
                                 + QStringLiteral(");"),
                             true);
}

void AddUserPaths(bool silent)
{
    if (UserDirs.isEmpty())
        return;
    if (!silent)
        SendOctaveCommand(dispCommand(rsuserfilesaadd));
    for (int i = UserDirs.size() - 1; i >= 0; --i) {
        if (IsExistingFolder(UserDirs.at(i))) {
            if (!AddOctavePath(UserDirs.at(i)))
                WarnPathRefused(UserDirs.at(i));
        } else {
            UserDirs.removeAt(i);
        }
    }
}

bool FolderFitsOctavePath(const QString &folder)
{
    return !folder.contains(QLatin1Char(':'));
}

QString PathRefusedText(const QString &folder)
{
    return FormatStr1(rspathseparator, ShownName(folder));
}

void WarnPathRefused(const QString &folder)
{
    SendOctaveCommand(QStringLiteral("disp(") + OctaveStringExpr(PathRefusedText(folder)) + QStringLiteral(");"));
}

bool AddOctavePath(const QString &folder)
{
    // addpath would split the name at ":" and add other folders instead.
    if (!FolderFitsOctavePath(folder))
        return false;
    SendOctaveCommand(FormatOctaveCommand(GetOctaveCommand(cmdAddPath), {folder}));
    return true;
}

bool RemoveOctavePath(const QString &folder)
{
    if (!FolderFitsOctavePath(folder))
        return false;
    SendOctaveCommand(FormatOctaveCommand(GetOctaveCommand(cmdRmPath), {folder}));
    return true;
}

void RequestPathList() { SendOctaveCommand(GetOctaveCommand(cmdPathList)); }
void RequestPackageList() { SendOctaveCommand(GetOctaveCommand(cmdPckList)); }

void RequestPackageDescriptions()
{
    // The helper asks pkg('describe') itself: with no package installed
    // Octave 7.3 fails there, before any function could be called.
    SendOctaveCommand(GetOctaveCommand(cmdPkgDescribe));
}

void RequestOctaveConfig() { SendOctaveCommand(GetOctaveCommand(cmdOctaveConfig)); }

// head is the command form's start ("pkg install ", "pkg load").
QString PackageCommand(const QString &verb, const QString &head, const QStringList &options, const QString &argument)
{
    if (!HasLineBreak(argument))
        return head + options.join(QString()) + QStringLiteral(" '")
               + QuoteOctaveString(argument) + QLatin1Char('\'');
    // Command syntax cannot carry a line break; the call form can.
    QString command = QStringLiteral("pkg('") + verb + QLatin1Char('\'');
    for (const QString &o : options)
        command += QLatin1Char(',') + OctaveStringExpr(o.trimmed());
    return command + QLatin1Char(',') + OctaveStringExpr(argument) + QLatin1Char(')');
}

namespace {
struct TNotedInstall {
    QString Name;
    bool AutoLoad = false;
};
TNotedInstall &notedInstall()
{
    static TNotedInstall noted;
    return noted;
}
} // namespace

void PackageListArrived(const QStringList &names)
{
    TNotedInstall &noted = notedInstall();
    if (!noted.Name.isEmpty() && names.contains(noted.Name)) {
        AutoloadPackages.removeAll(noted.Name);
        if (noted.AutoLoad)
            AutoloadPackages << noted.Name;
    }
    noted = TNotedInstall();
}

void LoadAutoloadPackages()
{
    for (const QString &name : std::as_const(AutoloadPackages))
        SendOctaveCommand(PackageCommand(QStringLiteral("load"), QStringLiteral("pkg load"), {}, name) + QLatin1Char(';'));
}

namespace {

// Octave's pkg install hands the archive's full name to a shell in double
// quotes (and to glob before that): only these characters mean nothing
// to either.
bool plainForShell(const QString &path)
{
    for (const QChar c : path) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
                           || QStringView(u"/._+-,=@%: '").contains(c)
                           || (u >= 0x80 && !c.isSurrogate() && c.isLetterOrNumber());
        if (!plain)
            return false;
    }
    return !path.isEmpty();
}

// The archive kinds pkg install tells apart by their ending.
QString archiveSuffix(const QString &name)
{
    const QString lower = name.toLower();
    for (const char *suffix : {".tar.gz", ".tar.bz2", ".tar.bz", ".tar.xz", ".tgz", ".tbz2", ".tbz", ".tar", ".zip",
                               ".gz", ".bz2", ".z"})
        if (lower.endsWith(QLatin1String(suffix)))
            return QString::fromLatin1(suffix);
    return QString();
}

// A private folder of plain name for the links: the session's own when its
// name is plain, else one made for the run under /tmp.
QString plainLinkFolder()
{
    const QString session = AppSession ? AppSession->TempScriptsFolder() : QString();
    if (plainForShell(session) && QFileInfo(session).isDir())
        return session;
    static QByteArray made;
    if (made.isEmpty()) {
        QByteArray pattern("/tmp/vexmira-pkg-XXXXXX");
        if (::mkdtemp(pattern.data()))
            made = pattern;
        // Gone with the run, with the links in it.
        static const struct TRemover {
            ~TRemover()
            {
                if (!made.isEmpty())
                    QDir(QString::fromLatin1(made)).removeRecursively(); // links, not what they name
            }
        } remover;
    }
    return QString::fromLatin1(made);
}

} // namespace

QString PackageFileForOctave(const QString &fileName)
{
    const QString absolute = AbsolutePath(fileName);
    // A file that is not there never reaches the shell: Octave names it as
    // the user gave it.
    if (plainForShell(absolute) || !IsExistingFile(absolute))
        return absolute;
    const QString folder = plainLinkFolder();
    if (folder.isEmpty())
        return absolute;
    const QByteArray target = EncodeFileName(absolute);
    for (int n = 1; n <= 1000; ++n) {
        const QString link = folder + QStringLiteral("/package") + QString::number(n) + archiveSuffix(absolute);
        const QByteArray name = EncodeFileName(link);
        if (::symlink(target.constData(), name.constData()) == 0)
            return link;
        if (errno != EEXIST)
            break;
    }
    return absolute;
}

void InstallPackage(const QString &fileName, bool checkDependencies, bool global, bool autoLoad, bool verbose,
                    const QString &packageName)
{
    notedInstall() = {packageName, autoLoad};
    QStringList options;
    if (!checkDependencies)
        options << GetString(strPkgNoDeps);
    // -auto and -noauto are left out: Octave 7 only warns about them; the
    // program loads the package at each start itself.
    options << GetString(global ? strPkgGlobal : strPkgLocal);
    if (verbose)
        options << GetString(strPkgVerbose);
    // The end marker on the same line: after an error Octave skips it, so
    // "finished" is printed only for a package that was installed.
    const QString command = PackageCommand(QStringLiteral("install"), GetOctaveCommand(cmdPkgInstall), options,
                                           PackageFileForOctave(fileName));
    SendOctaveCommand(dispCommand(rspleasebepatient_add_pck));
    SendOctaveCommand(command + QLatin1Char(';') + GetOctaveCommand(cmdPkgInstallEnd));
    RequestPackageList();
}

void UninstallPackage(const QString &name)
{
    // The helper passes the scope the package is listed in and reports
    // success only when the package is gone from the list.
    AutoloadPackages.removeAll(name);
    SendOctaveCommand(dispCommand(rspleasebepatient_rem_pck));
    SendOctaveCommand(QStringLiteral("Vexmira_pkgrm(") + OctaveStringExpr(name) + QStringLiteral(");"));
}

void LoadPackage(const QString &name, bool load)
{
    const QString verb = load ? QStringLiteral("load") : QStringLiteral("unload");
    SendOctaveCommandFlagged(PackageCommand(verb, QStringLiteral("pkg ") + verb, {}, name), true);
}
