// The registered plug-ins: their local.ini sections, their companion
// programs started at each connection, and installation from a zip file
// (unpacked into a fresh folder with every entry checked). Widget-free; the
// ribbon pages and the Plugins dialog show what it holds.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class TIniFile;
struct TFileError;

struct T_pluginbutton {
    QString Caption;
    QString Image;    // full path of the picture
    QString Function; // the command text, with the user-button placeholders
};

class T_plugin
{
public:
    bool Removed = false;
    bool Enabled = false;
    QString Name;
    QString Author;
    QString Version;
    QString Web;
    QString License;
    QString Depenson;
    QString Description;
    QString Path;
    QString Scriptspath;
    QVector<T_pluginbutton> Buttons;

    void LoadFromIni(const TIniFile &ini, const QString &section);
    void SaveToIni(TIniFile &ini, const QString &section) const;
    // The companion program: the plug-in folder and the trimmed name; empty
    // when the name could point elsewhere.
    QString ExecutablePath() const;
};

// True for a name that can name a program inside the plug-in folder: not
// empty, ".", ".." and without "/".
bool IsUsablePluginName(const QString &name);

class T_pluginManager : public QObject
{
    Q_OBJECT
public:
    explicit T_pluginManager(QObject *parent = nullptr);

    // In local.ini order, newly installed ones appended.
    QVector<T_plugin> Plugins;

    // Reads the registered plug-ins (a missing section is skipped).
    void LoadFromIni(const TIniFile &ini);
    // Rewrites the plug-in sections, numbered from 0, leaving removed ones out.
    void SaveToIni(TIniFile &ini) const;
    // Opens local.ini and saves into it; false, with the reason in *error,
    // when it cannot be written.
    bool Save(const QString &iniFile, TFileError *error = nullptr) const;

    // Starts each enabled plug-in's program, when it is a regular executable
    // inside the plug-in's folder, with the one argument "-" + serverName.
    // Returns how many were started; what was skipped goes to *skipped.
    int RunPluginExecutables(const QString &serverName, QStringList *skipped = nullptr) const;
    // The scripts folders of the enabled plug-ins, in list order.
    QStringList EnabledScriptFolders() const;

    // Unpacks the zip into a fresh folder beside the plug-in folders,
    // checks it, moves it into place, registers the plug-in and appends it
    // to local.ini (configFolder holds local.ini and "plugins"). False with
    // the message for the "Error" box when anything is refused; nothing is
    // then left behind and local.ini is unchanged.
    bool InstallFromZip(const QString &zipFile, const QString &configFolder, QString *error);

    // The first plug-in of that exact name (removed ones included), or null.
    T_plugin *FindByName(const QString &name);

signals:
    // The list changed (installed, enabled, disabled or removed).
    void PluginsChanged();
};

// The one manager of the run, created with the Plugins dialog.
extern T_pluginManager *PluginManager;
void FreePluginManager();

// Unpacks the zip's regular files and folders into the empty folder target.
// Refused (false, with the reason): a zip whose entries' declared sizes add
// up to more than the free space of target's file system, an entry holding
// more than it declares, links, devices and other special entries, absolute
// names and names with a ".." part. Files get mode 0644, or 0755 when the
// entry has an execute bit; folders 0755; never setuid.
bool ExtractPluginZip(const QString &zipFile, const QString &target, QString *error);
