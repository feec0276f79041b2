/*
 * Keeps the program's settings as globals and moves them to and from an ini file through one
 * table, settingsTable, which names each key's section, its variable, its default and its range.
 * SetDefaultSettings fills the globals from the table, LoadSettingsFrom reads them back with
 * bounds applied, and SaveSettingsTo writes them out. Keys outside the table (the line separator,
 * history file, scripts folder, font, folder lists and script lists) are handled by hand in each
 * of the three. InitializeGlobals runs the defaults and then the load, and FinalizeGlobals empties
 * the lists. Session state such as workspace variables, breakpoints and debug frames also lives
 * here.
 */
#include "core/globalvariables.h"

#include "core/appsession.h"
#include "core/commandtable.h"
#include "core/textrules.h"
#include "core/filenames.h"
#include "core/tinifile.h"
#include "core/uiseam.h"
#include "core/vexmirastrings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

bool showsplashscreen;
bool IDEdockable;
bool AutoOpenDebugScript;
bool CompareDirContentBeforeFillDirContentList;
bool AutoSwitchIDEpages;
QString Octave_executible;
int Octave_output_reading_interval_msec;
int Octave_executible_hider_interval_msec;
int Octave_priority;
int Maximum_console_lines;
QString Octave_prompt;
bool NoinitialFile;
bool Silent_connection;
QString Octave_prompt2;
QString Startup_directory;
int Interruption_key;
bool Use_Custom_StartUp_Option;
QString Custom_StartUp_Option;
bool Connectioncheck;
QString Octave_download_page;
// Its row is NoDefault, so this start value is what the defaults leave and what a missing key
// reads as.
bool IsfirstTimeTabPress = false;
QString Debugstring;
int Connectioncheckfreq;
bool Auto_connect_at_startup;
int Maxlinecount;
QString HistoryFile;
bool usehistoryfile;
QString Scriptsfolder;
// A NoDefault row as well: this start value stands until a file sets it.
bool EditorShowRightLine = false;
int Background_color;
int Previousfilecount;
QString Newscriptfilename;
int Modificationcolor;
int Modificationalpha;
bool DeleteTempFileonExit;
int KeywordsColor;
int StringColor;
int CommentColor;
int IdentifierColor;
bool KeywordsBold;
bool StringBold;
bool CommentBold;
bool IdentifierBold;
bool KeywordsItal;
bool StringItal;
bool CommentItal;
bool IdentifierItal;
int GutterColor;
int GutterNumberColor;
int ErrorColor;
int WarningColor;
TPageMargins PageMargins;
TEditorFont EditorFont;

// Reset by SetDefaultSettings and set to Background_color after each load.
int AlternateRowColor = 16777215;
QStringList UserDirs;
QStringList AutoloadPackages;
// Owned here: a fresh list is allocated on each load and freed in FinalizeGlobals. It is null
// before the first load, and a save then writes an empty list.
QStringList *StoredNavigationDirs = nullptr;
QStringList StoredOpenScripts;
QStringList StoredRecentScripts;
QString StoredActiveScript;

QVector<TVariable> WorkspaceVariables;
QVector<T_breakpoint> BreakpointList;
QVector<T_debugStack> DebugStackFrames;
QString CurrentOctaveDir;
QStringList CompletionNames;
QStringList OctavePathList;

bool DebugMode = false;
bool StartupComplete = false;
bool RestartRequested = false;

// Callbacks the widget layer may set. When one is set, a save asks it for the live value instead
// of the Stored copy.
TSettingsProviders SettingsProviders;
// Unset, defaultFontName falls back to a fixed family.
std::function<QString()> DefaultFontNameProbe;

namespace {

// GutterColor's table default. With CurrentAsDefault, a load falls back to whatever GutterColor
// holds, which SetDefaultSettings sets to this.
const int clBtnFace = static_cast<int>(0x8000000F);
const int DefaultMaximumConsoleLines = 5000;
// Kept within 0..31 by SetLineSeparator.
int lineSeparator = 10;

// One row per key: section, key, the global, its default and how it is
// read and written. Loading, saving and the defaults all walk this table.
enum class Kind { Bool, Int, Text };
// Bits, combined with | as the page margin rows do.
enum Flags {
    None = 0,
    NoDefault = 1,       // keeps its start value: the defaults step skips it
    ReadOnly = 2,        // read, never written
    CurrentAsDefault = 4 // read with its current value as read default
};

// What a stored number outside its range reads as: the nearest bound (an
// interval set too long or too short), or the default (a value that means
// nothing, such as a negative count). Below means "default below the
// range, nearest bound above it".
enum class Bound { None, Clamp, Default, DefaultBelow };

// target points at the global, and kind says what to cast it to. intDefault serves Bool rows
// (nonzero is true) and Int rows. A null textDefault means an empty text from the defaults and the
// current value as read default.
struct SettingDef {
    const char *section;
    const char *key;
    Kind kind;
    void *target;
    int intDefault;
    const char *textDefault;
    int flags;
    // minValue and maxValue matter only when bound is not None.
    Bound bound = Bound::None;
    int minValue = 0;
    int maxValue = 0;
};

// B turns its key token into text with #key, so the key written equals the token; the other macros
// take a literal.
#define B(sec, key, var, def) {sec, #key, Kind::Bool, &var, def, nullptr, None}
#define I(sec, key, var, def) {sec, key, Kind::Int, &var, def, nullptr, None}
// An integer that must lie in lo..hi to work.
#define R(sec, key, var, def, bound, lo, hi) {sec, key, Kind::Int, &var, def, nullptr, None, Bound::bound, lo, hi}
#define T(sec, key, var, def) {sec, key, Kind::Text, &var, 0, def, None}

// Defaults, loading and saving walk these rows in this order. Rows that need flags are written out
// in full braces.
const SettingDef settingsTable[] = {
    B("General", showsplashscreen, showsplashscreen, true),
    B("General", IDEdockable, IDEdockable, false),
    B("General", AutoOpenDebugScript, AutoOpenDebugScript, true),
    B("General", CompareDirContentBeforeFillDirContentList, CompareDirContentBeforeFillDirContentList, true),
    B("General", AutoSwitchIDEpages, AutoSwitchIDEpages, true),
    T("Connection", "Octave_executible", Octave_executible, ""),
    // Output waits at most this long to be shown: past a second the console
    // looks frozen, and 0 would poll without pause.
    R("Connection", "Octave_output_reading_interval_(msec)", Octave_output_reading_interval_msec, 10, Clamp, 1, 1000),
    R("Connection", "Octave_executible_hider_interval_(msec)", Octave_executible_hider_interval_msec, 5000, Clamp, 1, 60000),
    R("Connection", "Octave_priority", Octave_priority, 1, Default, 0, 3),
    R("Connection", "Maximum_console_lines", Maximum_console_lines, DefaultMaximumConsoleLines, DefaultBelow, 1, 1000000),
    T("Connection", "Octave_prompt", Octave_prompt, ">>"),
    B("Connection", NoinitialFile, NoinitialFile, false),
    B("Connection", Silent_connection, Silent_connection, false),
    T("Connection", "Octave_prompt2", Octave_prompt2, ""),
    T("Connection", "Startup_directory", Startup_directory, nullptr), // documents folder
    R("Connection", "Interruption_key", Interruption_key, 66, Default, 0, 255), // a virtual-key code
    // Line_separator goes through Set/GetLineSeparator: handled apart.
    B("Connection", Use_Custom_StartUp_Option, Use_Custom_StartUp_Option, false),
    T("Connection", "Custom_StartUp_Option", Custom_StartUp_Option, ""),
    B("Connection", Connectioncheck, Connectioncheck, true),
    T("Connection", "Octave_download_page", Octave_download_page, "https://www.gnu.org/software/octave/download"),
    {"Console", "IsfirstTimeTabPress", Kind::Bool, &IsfirstTimeTabPress, 0, nullptr, NoDefault},
    T("Console", "Debugstring", Debugstring, "debug>"),
    R("Console", "Connectioncheckfreq", Connectioncheckfreq, 3000, Clamp, 1, 60000),
    B("Local", Auto_connect_at_startup, Auto_connect_at_startup, true),
    R("History", "Maxlinecount", Maxlinecount, 5000, DefaultBelow, 1, MaxHistoryLines),
    // History/File is HistoryFile: handled apart (computed default, empty read default).
    B("History", usehistoryfile, usehistoryfile, true),
    // Settings/Scriptsfolder: handled apart.
    {"Settings", "EditorShowRightLine", Kind::Bool, &EditorShowRightLine, 0, nullptr, NoDefault},
    I("Editor", "Background_color", Background_color, 16777215),
    R("Editor", "Previousfilecount", Previousfilecount, 10, DefaultBelow, 0, 100),
    T("Scripts", "Newscriptfilename", Newscriptfilename, "Untitled"),
    {"Scripts", "Modificationcolor", Kind::Int, &Modificationcolor, 255, nullptr, ReadOnly},
    {"Scripts", "Modificationalpha", Kind::Int, &Modificationalpha, 50, nullptr, ReadOnly, Bound::Default, 0, 255},
    B("Advanced", DeleteTempFileonExit, DeleteTempFileonExit, true),
    I("ScriptHighlighter", "KeywordsColor", KeywordsColor, 16711680),
    I("ScriptHighlighter", "StringColor", StringColor, 255),
    I("ScriptHighlighter", "CommentColor", CommentColor, 32768),
    I("ScriptHighlighter", "IdentifierColor", IdentifierColor, 0),
    B("ScriptHighlighter", KeywordsBold, KeywordsBold, true),
    B("ScriptHighlighter", StringBold, StringBold, false),
    B("ScriptHighlighter", CommentBold, CommentBold, false),
    B("ScriptHighlighter", IdentifierBold, IdentifierBold, false),
    B("ScriptHighlighter", KeywordsItal, KeywordsItal, false),
    B("ScriptHighlighter", StringItal, StringItal, false),
    B("ScriptHighlighter", CommentItal, CommentItal, true),
    B("ScriptHighlighter", IdentifierItal, IdentifierItal, false),
    {"ScriptHighlighter", "GutterColor", Kind::Int, &GutterColor, clBtnFace, nullptr, CurrentAsDefault},
    I("ScriptHighlighter", "GutterNumberColor", GutterNumberColor, 0),
    I("ConsoleHighlighter", "ErrorColor", ErrorColor, 255),
    I("ConsoleHighlighter", "WarningColor", WarningColor, 33023),
    {"Pagesetup", "Left", Kind::Int, &PageMargins.Left, 0, nullptr, NoDefault | CurrentAsDefault, Bound::Clamp, 0, 1000},
    {"Pagesetup", "Right", Kind::Int, &PageMargins.Right, 0, nullptr, NoDefault | CurrentAsDefault, Bound::Clamp, 0, 1000},
    {"Pagesetup", "Top", Kind::Int, &PageMargins.Top, 0, nullptr, NoDefault | CurrentAsDefault, Bound::Clamp, 0, 1000},
    {"Pagesetup", "Bottom", Kind::Int, &PageMargins.Bottom, 0, nullptr, NoDefault | CurrentAsDefault, Bound::Clamp, 0, 1000},
};
#undef B
#undef I
#undef R
#undef T

// Latin-1 serves because every section, key and text default in the table is plain ASCII.
QString S(const char *s) { return QString::fromLatin1(s); }

// The value a setting works with; what is used is also what the next save
// writes, so a damaged value does not come back.
int bounded(const SettingDef &d, int value, int fallback)
{
    // For example, Octave_priority stored as 7 (Default, 0..3) reads as its fallback.
    // Maximum_console_lines stored as -5 (DefaultBelow) reads as the fallback, and 2000000 as
    // 1000000. Octave_output_reading_interval stored as 0 (Clamp) reads as 1.
    if (d.bound == Bound::None || (value >= d.minValue && value <= d.maxValue))
        return value;
    switch (d.bound) {
    case Bound::Default: return fallback;
    case Bound::DefaultBelow: return value < d.minValue ? fallback : d.maxValue;
    // Clamp lands here.
    default: return std::clamp(value, d.minValue, d.maxValue);
    }
}

QString defaultScriptsFolder()
{
    // ExePath is joined without a separator being added. Without a session the folder is the
    // relative "scripts/".
    return AppSession ? AppSession->ExePath() + QStringLiteral("scripts/") : QStringLiteral("scripts/");
}

QString defaultFontName()
{
    // Font families are known only to the widget layer.
    if (DefaultFontNameProbe)
        return DefaultFontNameProbe();
    return QStringLiteral("Monospace");
}

bool folderExists(const QString &path)
{
    return IsExistingFolder(path);
}

bool fileExists(const QString &path)
{
    return IsExistingFile(path);
}

} // namespace

QString BuildVersionTag()
{
    // The version macro is a string literal joined at compile time. It is saved as General/Version
    // and compared on load.
    return QStringLiteral("vexmira-" VEXMIRA_VERSION_TAG);
}

QString DocumentsFolder()
{
    // Falls back to the home folder when the documents location is unknown or is not a folder.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QDir::homePath();
    return TrimBlanks(dir);
}

void SetLineSeparator(int value)
{
    // For example, 13 is kept, while 32 or -1 becomes 10.
    lineSeparator = (value >= 0 && value <= 31) ? value : 10;
}

int GetLineSeparator() { return lineSeparator; }

void SetDefaultSettings()
{
    for (const SettingDef &d : settingsTable) {
        // NoDefault rows keep their start value.
        if (d.flags & NoDefault)
            continue;
        switch (d.kind) {
        case Kind::Bool: *static_cast<bool *>(d.target) = d.intDefault != 0; break;
        case Kind::Int: *static_cast<int *>(d.target) = d.intDefault; break;
        // A null text default gives an empty text; Startup_directory's is replaced below.
        case Kind::Text: *static_cast<QString *>(d.target) = d.textDefault ? S(d.textDefault) : QString(); break;
        }
    }
    SetLineSeparator(10);
    // Without a session the history file is a bare file name.
    HistoryFile = (AppSession ? AppSession->AppTempFolder() : QString()) + QStringLiteral("history.hst");
    Startup_directory = DocumentsFolder();
    Scriptsfolder = defaultScriptsFolder();
    EditorFont = TEditorFont();
    EditorFont.Name = defaultFontName();
    EditorFont.Size = 10;
    AlternateRowColor = 16777215;
    // Emptied so that the defaults bring back no scripts.
    StoredOpenScripts.clear();
    StoredRecentScripts.clear();
    StoredActiveScript.clear();
}

void ReadFolderList(TIniFile &ini, QStringList &list, const QString &section)
{
    const int n = ini.ReadInteger(section, QStringLiteral("count"), 0);
    for (int k : ini.NumberedKeys(section, {QStringLiteral("dir_")}, n)) {
        const QString dir = ini.ReadString(section, QStringLiteral("dir_%1").arg(k), QString());
        // Folders that no longer exist are dropped. Entries are appended to list as it stands,
        // skipping folders it already holds, each stored with a trailing delimiter.
        if (!folderExists(dir))
            continue;
        if (IndexOfFolder(list, dir) < 0)
            list << IncludeTrailingPathDelimiter(dir);
    }
}

void WriteFolderList(TIniFile &ini, const QStringList &list, const QString &section)
{
    QStringList existing;
    // A name with a line break would come back as another folder: it is
    // left out, as a vanished one is.
    for (const QString &dir : list)
        if (folderExists(dir) && !HasLineBreak(dir))
            existing << IncludeTrailingPathDelimiter(dir);
    // The count is what is written, so the keys run dir_1..dir_count without gaps.
    ini.WriteInteger(section, QStringLiteral("count"), existing.size());
    for (int k = 0; k < existing.size(); ++k)
        ini.WriteString(section, QStringLiteral("dir_%1").arg(k + 1), existing.at(k));
}

void WriteFontSection(TIniFile &ini, const QString &section)
{
    const TEditorFont &f = EditorFont;
    ini.WriteInteger(section, QStringLiteral("Color"), f.Color);
    ini.WriteInteger(section, QStringLiteral("Charset"), f.Charset);
    ini.WriteInteger(section, QStringLiteral("Size"), f.Size);
    ini.WriteString(section, QStringLiteral("Name"), f.Name);
    ini.WriteBool(section, QStringLiteral("Bold"), f.Bold);
    ini.WriteBool(section, QStringLiteral("Italic"), f.Italic);
    ini.WriteBool(section, QStringLiteral("Underline"), f.Underline);
    // Quality and Pitch are written as 0 when outside the ranges ReadFontSection accepts.
    ini.WriteInteger(section, QStringLiteral("Quality"), (f.Quality >= 0 && f.Quality <= 6) ? f.Quality : 0);
    ini.WriteInteger(section, QStringLiteral("Pitch"), (f.Pitch >= 0 && f.Pitch <= 2) ? f.Pitch : 0);
    // A tenth key: without it the font dialog's "Strike Through" would be
    // lost at the next start.
    ini.WriteBool(section, QStringLiteral("StrikeOut"), f.StrikeOut);
}

void ReadFontSection(TIniFile &ini, const QString &section, TEditorFont &font)
{
    // Each value is held to the range it is written in: Size 0 or 500 reads as 10, and Charset 300
    // as 1.
    font.Color = ini.ReadInteger(section, QStringLiteral("Color"), 0);
    const int charset = ini.ReadInteger(section, QStringLiteral("Charset"), 1);
    font.Charset = (charset >= 0 && charset <= 255) ? charset : 1;
    const int size = ini.ReadInteger(section, QStringLiteral("Size"), 10);
    font.Size = (size > 0 && size <= 400) ? size : 10; // a damaged size must not make the editors unusable
    font.Name = ini.ReadString(section, QStringLiteral("Name"), QStringLiteral("default"));
    font.Bold = ini.ReadBool(section, QStringLiteral("Bold"), false);
    font.Italic = ini.ReadBool(section, QStringLiteral("Italic"), false);
    font.Underline = ini.ReadBool(section, QStringLiteral("Underline"), false);
    const int quality = ini.ReadInteger(section, QStringLiteral("Quality"), 0);
    font.Quality = (quality >= 0 && quality <= 6) ? quality : 0;
    const int pitch = ini.ReadInteger(section, QStringLiteral("Pitch"), 0);
    font.Pitch = (pitch >= 0 && pitch <= 2) ? pitch : 0;
    font.StrikeOut = ini.ReadBool(section, QStringLiteral("StrikeOut"), false);
}

TSettingsLoad LoadSettingsFrom(const QString &iniFileName, bool acceptOtherVersion)
{
    // Something there that is no regular file is not "no file": it stays.
    if (!PathExists(iniFileName))
        return TSettingsLoad::NoFile;
    TIniFile ini(iniFileName);
    // A file that could not be read asks no version question: the defaults stay.
    if (!ini.ReadResult().Ok())
        return TSettingsLoad::Unread;
    // A different version that is not accepted returns before anything is read, so the caller can
    // ask and then call again with acceptOtherVersion.
    const QString version = ini.ReadString(QStringLiteral("General"), QStringLiteral("Version"), QString());
    if (version != BuildVersionTag() && !acceptOtherVersion)
        return TSettingsLoad::OtherVersion;

    // CurrentAsDefault or NoDefault rows fall back to the global's present value when their key is
    // missing; the others fall back to the table default.
    for (const SettingDef &d : settingsTable) {
        const QString sec = S(d.section), key = S(d.key);
        switch (d.kind) {
        case Kind::Bool: {
            bool &v = *static_cast<bool *>(d.target);
            v = ini.ReadBool(sec, key, (d.flags & (CurrentAsDefault | NoDefault)) ? v : d.intDefault != 0);
            break;
        }
        case Kind::Int: {
            int &v = *static_cast<int *>(d.target);
            const int readDefault = (d.flags & (CurrentAsDefault | NoDefault)) ? v : d.intDefault;
            // The stored number is bounded, so Previousfilecount stored as 150 reads as 100, and
            // -3 reads as 10.
            v = bounded(d, ini.ReadInteger(sec, key, readDefault), readDefault);
            break;
        }
        case Kind::Text: {
            QString &v = *static_cast<QString *>(d.target);
            // A missing key reads as the table default, or as the current value when the table
            // gives none.
            v = ini.ReadString(sec, key, d.textDefault ? S(d.textDefault) : v);
            break;
        }
        }
    }
    // Goes through the setter, so a stored value outside 0..31 reads as 10.
    SetLineSeparator(ini.ReadInteger(QStringLiteral("Connection"), QStringLiteral("Line_separator"), 10));
    // Unlike the defaults, a missing key gives an empty history file.
    HistoryFile = ini.ReadString(QStringLiteral("History"), QStringLiteral("File"), QString());
    // Follows the Background_color just read.
    AlternateRowColor = Background_color;
    // A stored startup folder that no longer exists gives way to the documents folder.
    if (!folderExists(Startup_directory))
        Startup_directory = DocumentsFolder();
    // Stored with a trailing delimiter whether or not the file has one.
    Scriptsfolder = IncludeTrailingPathDelimiter(
        ini.ReadString(QStringLiteral("Settings"), QStringLiteral("Scriptsfolder"),
                       (AppSession ? AppSession->ExePath() : QString()) + QStringLiteral("scripts")));

    // The old list is freed and a new one is allocated on every load.
    delete StoredNavigationDirs;
    StoredNavigationDirs = new QStringList;
    ReadFolderList(ini, *StoredNavigationDirs, QStringLiteral("PreviousNavigationDirs"));
    ReadFolderList(ini, UserDirs, QStringLiteral("UserDirs"));
    AutoloadPackages.clear();
    const QString autoload = QStringLiteral("AutoloadPackages");
    // Empty and repeated package names are skipped, and the order is kept.
    for (int k : ini.NumberedKeys(autoload, {QStringLiteral("name_")}, ini.ReadInteger(autoload, QStringLiteral("count"), 0))) {
        const QString name = ini.ReadString(autoload, QStringLiteral("name_%1").arg(k), QString());
        if (!name.isEmpty() && !AutoloadPackages.contains(name))
            AutoloadPackages << name;
    }
    ReadFontSection(ini, QStringLiteral("Editor_font"), EditorFont);

    // The file's lists replace whatever was remembered before.
    StoredOpenScripts.clear();
    StoredRecentScripts.clear();
    const QString open = QStringLiteral("ScriptOpen");
    int n = ini.ReadInteger(open, QStringLiteral("count"), 0);
    // Keys here are bare numbers, and files that no longer exist are dropped.
    for (int k : ini.NumberedKeys(open, {QString()}, n)) {
        const QString f = ini.ReadString(open, QString::number(k), QString());
        if (fileExists(f))
            StoredOpenScripts << f;
    }
    const QString active = ini.ReadString(open, QStringLiteral("Active"), QString());
    // An active script that no longer exists is forgotten.
    StoredActiveScript = fileExists(active) ? active : QString();

    const QString previous = QStringLiteral("PreviousFiles");
    n = ini.ReadInteger(previous, QStringLiteral("count"), 0);
    for (int k : ini.NumberedKeys(previous, {QString()}, n)) {
        const QString f = ini.ReadString(previous, QString::number(k), QString());
        if (fileExists(f))
            StoredRecentScripts << f;
    }
    return TSettingsLoad::Loaded;
}

bool SaveSettingsTo(const QString &iniFileName, TFileError *error)
{
    TIniFile ini(iniFileName);
    ini.WriteString(QStringLiteral("General"), QStringLiteral("Version"), BuildVersionTag());
    // The Layout section is rewritten only when a provider is set; otherwise the file's copy
    // stays.
    if (SettingsProviders.writeLayout) {
        ini.EraseSection(QStringLiteral("Layout"));
        SettingsProviders.writeLayout(ini);
    }
    for (const SettingDef &d : settingsTable) {
        // ReadOnly rows such as Modificationcolor are read but never written.
        if (d.flags & ReadOnly)
            continue;
        const QString sec = S(d.section), key = S(d.key);
        switch (d.kind) {
        case Kind::Bool: ini.WriteBool(sec, key, *static_cast<bool *>(d.target)); break;
        case Kind::Int: ini.WriteInteger(sec, key, *static_cast<int *>(d.target)); break;
        case Kind::Text: ini.WriteString(sec, key, *static_cast<QString *>(d.target)); break;
        }
    }
    ini.WriteInteger(QStringLiteral("Connection"), QStringLiteral("Line_separator"), GetLineSeparator());
    ini.WriteString(QStringLiteral("History"), QStringLiteral("File"), HistoryFile);
    ini.WriteString(QStringLiteral("Settings"), QStringLiteral("Scriptsfolder"), Scriptsfolder);

    // The live history when a provider exists, else the stored list, else nothing.
    const QStringList navigation = SettingsProviders.navigationHistory
        ? SettingsProviders.navigationHistory()
        : (StoredNavigationDirs ? *StoredNavigationDirs : QStringList());
    WriteFolderList(ini, navigation, QStringLiteral("PreviousNavigationDirs"));
    WriteFolderList(ini, UserDirs, QStringLiteral("UserDirs"));
    // Erased first, so names numbered past the new count do not linger.
    ini.EraseSection(QStringLiteral("AutoloadPackages"));
    ini.WriteInteger(QStringLiteral("AutoloadPackages"), QStringLiteral("count"), AutoloadPackages.size());
    for (int k = 0; k < AutoloadPackages.size(); ++k)
        ini.WriteString(QStringLiteral("AutoloadPackages"), QStringLiteral("name_%1").arg(k + 1), AutoloadPackages.at(k));
    WriteFontSection(ini, QStringLiteral("Editor_font"));

    const QStringList open = SettingsProviders.openScripts ? SettingsProviders.openScripts() : StoredOpenScripts;
    const QString active = SettingsProviders.activeScript ? SettingsProviders.activeScript() : StoredActiveScript;
    ini.EraseSection(QStringLiteral("ScriptOpen"));
    // The count is the list's size even when entries are left out below, so numbered keys can have
    // gaps.
    ini.WriteInteger(QStringLiteral("ScriptOpen"), QStringLiteral("count"), open.size());
    // A script whose name holds a line break is left out like one never
    // saved: written, it would name another file.
    for (int k = 0; k < open.size(); ++k)
        if (fileExists(open.at(k)) && !HasLineBreak(open.at(k)))
            ini.WriteString(QStringLiteral("ScriptOpen"), QString::number(k + 1), open.at(k));
    // The active script is written without a check that it exists.
    if (!active.isEmpty() && !HasLineBreak(active))
        ini.WriteString(QStringLiteral("ScriptOpen"), QStringLiteral("Active"), active);

    const QStringList recent = SettingsProviders.recentScripts ? SettingsProviders.recentScripts() : StoredRecentScripts;
    ini.EraseSection(QStringLiteral("PreviousFiles"));
    ini.WriteInteger(QStringLiteral("PreviousFiles"), QStringLiteral("count"), recent.size());
    for (int k = 0; k < recent.size(); ++k)
        if (fileExists(recent.at(k)) && !HasLineBreak(recent.at(k)))
            ini.WriteString(QStringLiteral("PreviousFiles"), QString::number(k + 1), recent.at(k));
    // Whether the save worked is what UpdateFile returns.
    return ini.UpdateFile(error);
}

TSettingsLoad LoadSettings(bool acceptOtherVersion)
{
    // Without a session there is no file to read.
    return AppSession ? LoadSettingsFrom(AppSession->iniLoc(), acceptOtherVersion) : TSettingsLoad::NoFile;
}

bool SaveSettings(TFileError *error)
{
    // Without a session, saving counts as done. An unwritable configuration returns false and
    // fills in no error.
    if (!AppSession)
        return true;
    if (!AppSession->ConfigWritable())
        return false;
    return SaveSettingsTo(AppSession->iniLoc(), error);
}

bool VariableExists(const QString &name)
{
    // An exact, case-sensitive match on the name.
    for (const TVariable &v : WorkspaceVariables)
        if (v.Name == name)
            return true;
    return false;
}

bool IsInDebugStack(const QString &fileName)
{
    for (const T_debugStack &f : DebugStackFrames)
        if (f.FileName == fileName)
            return true;
    return false;
}

bool ReadCustomTempFolder(const QString &iniFileName, QString &folder)
{
    // Without the file, the result is false and folder is left as it was. Otherwise folder is set
    // even when the result is false.
    if (!fileExists(iniFileName))
        return false;
    TIniFile ini(iniFileName);
    if (!ini.ReadBool(QStringLiteral("General"), QStringLiteral("UseCustomTempFolder"), false))
        return false;
    folder = TrimBlanks(ini.ReadString(QStringLiteral("General"), QStringLiteral("CustomTempFolder"), QString()));
    return folderExists(folder);
}

bool WriteCustomTempFolder(const QString &iniFileName, const QString &folder, bool use, TFileError *error)
{
    // Only a file that exists records this; without one, nothing is written and the call succeeds.
    if (!fileExists(iniFileName))
        return true;
    TIniFile ini(iniFileName);
    ini.WriteBool(QStringLiteral("General"), QStringLiteral("UseCustomTempFolder"), use);
    ini.WriteString(QStringLiteral("General"), QStringLiteral("CustomTempFolder"), use ? folder : QString());
    return ini.UpdateFile(error);
}

TSettingsLoad InitializeGlobals()
{
    // The lists are emptied and a session is made if none exists. The defaults then go in before
    // the load, so keys missing from the file keep them.
    StartupComplete = false;
    UserDirs.clear();
    AutoloadPackages.clear();
    StoredOpenScripts.clear();
    StoredRecentScripts.clear();
    CompletionNames.clear();
    OctavePathList.clear();
    if (!AppSession)
        AppSession = new TvexmiraSession();
    SetDefaultSettings();
    return LoadSettings();
}

void FinalizeGlobals()
{
    UserDirs.clear();
    AutoloadPackages.clear();
    CompletionNames.clear();
    OctavePathList.clear();
    // Only the lists and this allocation are released; the scalar settings keep their values.
    delete StoredNavigationDirs;
    StoredNavigationDirs = nullptr;
    WorkspaceVariables.clear();
    BreakpointList.clear();
    DebugStackFrames.clear();
}
