// The system's settings (one global per local.ini key), the shared lists
// and the session flags.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class TIniFile;
struct TFileError;

// ---- Connection, console and general settings --------------------------
extern bool showsplashscreen;
extern bool IDEdockable;
extern bool AutoOpenDebugScript;
extern bool CompareDirContentBeforeFillDirContentList;
extern bool AutoSwitchIDEpages;

extern QString Octave_executible;
extern int Octave_output_reading_interval_msec;
extern int Octave_executible_hider_interval_msec;
extern int Octave_priority;
extern int Maximum_console_lines;
extern QString Octave_prompt;
extern bool NoinitialFile;
extern bool Silent_connection;
extern QString Octave_prompt2;
extern QString Startup_directory;
extern int Interruption_key;
extern bool Use_Custom_StartUp_Option;
extern QString Custom_StartUp_Option;
extern bool Connectioncheck;
// Where the not-found question sends the user to get Octave.
extern QString Octave_download_page;

extern bool IsfirstTimeTabPress;
extern QString Debugstring;
extern int Connectioncheckfreq;

extern bool Auto_connect_at_startup;

extern int Maxlinecount;
// The most lines Maxlinecount may keep.
constexpr int MaxHistoryLines = 1000000;
extern QString HistoryFile;
extern bool usehistoryfile;

extern QString Scriptsfolder;
extern bool EditorShowRightLine;

extern int Background_color;
extern int Previousfilecount;

extern QString Newscriptfilename;
extern int Modificationcolor;
extern int Modificationalpha;

extern bool DeleteTempFileonExit;

extern int KeywordsColor;
extern int StringColor;
extern int CommentColor;
extern int IdentifierColor;
extern bool KeywordsBold;
extern bool StringBold;
extern bool CommentBold;
extern bool IdentifierBold;
extern bool KeywordsItal;
extern bool StringItal;
extern bool CommentItal;
extern bool IdentifierItal;
extern int GutterColor;
extern int GutterNumberColor;

extern int ErrorColor;
extern int WarningColor;

struct TPageMargins {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
extern TPageMargins PageMargins;

// The editor font with the attributes local.ini keeps for it.
struct TEditorFont {
    QString Name;
    int Size = 10;
    int Color = 0;
    int Charset = 1;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int Quality = 0; // 0 default .. 6 ClearType natural
    int Pitch = 0;   // 0 default, 1 variable, 2 fixed
    bool StrikeOut = false;
};
extern TEditorFont EditorFont;

extern int AlternateRowColor;
extern QStringList UserDirs;
// The packages installed with "Automatically Load", loaded at each
// connection (Octave 7 dropped pkg's own autoload); section
// AutoloadPackages of local.ini.
extern QStringList AutoloadPackages;
extern QStringList *StoredNavigationDirs; // exists only when local.ini was read
extern QStringList StoredOpenScripts;
extern QStringList StoredRecentScripts;
extern QString StoredActiveScript;

// ---- Latest workspace snapshot ------------------------------------------
struct TVariable {
    QString Name;
    QString VarClass;
    QString Size;
    int Sparse = 0;
    int IsGlobal = 0;
    qint64 Bytes = 0;
    bool Selected = false;
};
struct T_breakpoint {
    QString FileName;
    QString FunctionName;
    int Line = 0;
};
struct T_debugStack {
    QString FileName;
    QString FunctionName;
    int Line = 0;
};
extern QVector<TVariable> WorkspaceVariables;
extern QVector<T_breakpoint> BreakpointList;
extern QVector<T_debugStack> DebugStackFrames;
// The index in DebugStackFrames of the frame whose workspace Octave shows
// (dbup and dbdown move it); -1 at the top level and outside the debugger.
// Kept with DebugMode by debuggerstate.h alone.
extern int DebugShownFrame;
extern QString CurrentOctaveDir;
extern QStringList CompletionNames;
extern QStringList OctavePathList;

// ---- Session flags -------------------------------------------------------
// Octave's debugger is on (stopped, or in keyboard()): written by
// debuggerstate.h alone.
extern bool DebugMode;
extern bool StartupComplete;
extern bool RestartRequested;

// The build's version tag, written to and compared with General/Version.
QString BuildVersionTag();

// What the panels contribute to a save. Unset entries leave what the file
// or the start-up lists held, so a save never drops another panel's data.
struct TSettingsProviders {
    std::function<void(TIniFile &)> writeLayout;          // writes section Layout
    std::function<QStringList()> navigationHistory;       // the path bar's history
    std::function<QStringList()> openScripts;             // in tab order; "" for unsaved
    std::function<QString()> activeScript;
    std::function<QStringList()> recentScripts;           // oldest first
};
extern TSettingsProviders SettingsProviders;
// The installed fixed-width face the default editor font takes; set by the
// widget layer, "Monospace" without it.
extern std::function<QString()> DefaultFontNameProbe;

// What reading local.ini came to. A file of another version is read only
// when the caller, having asked the user, passes acceptOtherVersion. A file
// that is there but was not read (not a regular file, too large, a read
// error) is Unread: the defaults stay, and no save replaces it.
enum class TSettingsLoad { Loaded, NoFile, OtherVersion, Unread };
// Defaults, then local.ini; OtherVersion leaves the defaults in place.
TSettingsLoad InitializeGlobals();
void FinalizeGlobals();
void SetDefaultSettings();
TSettingsLoad LoadSettings(bool acceptOtherVersion = false);
// False when the file could not be written; the caller tells the user: the
// reason is in *error, or none is given when the configuration folder was
// found read-only at start.
bool SaveSettings(TFileError *error = nullptr);
TSettingsLoad LoadSettingsFrom(const QString &iniFileName, bool acceptOtherVersion = false);
bool SaveSettingsTo(const QString &iniFileName, TFileError *error = nullptr);

void WriteFontSection(TIniFile &ini, const QString &section);
void ReadFontSection(TIniFile &ini, const QString &section, TEditorFont &font);
void WriteFolderList(TIniFile &ini, const QStringList &list, const QString &section);
void ReadFolderList(TIniFile &ini, QStringList &list, const QString &section);

void SetLineSeparator(int value);
int GetLineSeparator();

bool VariableExists(const QString &name);
bool IsInDebugStack(const QString &fileName);

bool ReadCustomTempFolder(const QString &iniFileName, QString &folder);
// Nothing is written when the file does not exist; false, with the reason,
// when it cannot be written.
bool WriteCustomTempFolder(const QString &iniFileName, const QString &folder, bool use, TFileError *error = nullptr);

// The user's documents folder, trimmed as the defaults want it.
QString DocumentsFolder();
