// The messages and captions of the environment dialogs.
#pragma once

#include "core/vexmirastrings.h"

#include <QString>

// Each use defines a C++17 inline const QString, so every file that includes this header shares
// one object per name. QStringLiteral needs a string literal, so only fixed texts can be defined
// this way. The macro is undefined at the end of the header, so the name does not reach the files
// that include it.
#define VEXMIRA_RS(name, text) inline const QString name = QStringLiteral(text);

// The "%s" placeholders in these texts are part of the strings as written. QString::arg fills only
// %1 to %99, so it would leave them in place.
VEXMIRA_RS(rsrestart, "Please restart Vexmira in order to apply changes. Would you like to restart?")
VEXMIRA_RS(rsyes, "Yes")
VEXMIRA_RS(rsno, "No")

// Plug-ins.
VEXMIRA_RS(serrpluginpath,
           "Plugins folder %s cannot be created. It may be write protected or you don't have permissions to write.")
VEXMIRA_RS(serrpluginnoname, "Plugin name does not exist")
VEXMIRA_RS(serrpluginnoauthor, "Author does not exist")
VEXMIRA_RS(serrpluginnoversion, "Version does not exist")
VEXMIRA_RS(serrpluginnoweb, "Web url does not exist")
VEXMIRA_RS(serrpluginnolicense, "License does not exist")
VEXMIRA_RS(serrpluginnodescription, "Description does not exist")
VEXMIRA_RS(serrpluginnosection, " does not exist")
VEXMIRA_RS(serrpluginexists, "Plugin already installed. Please remove it before you upgrade/install.")
VEXMIRA_RS(serrpluginbadname,
           "Plugin name \"%s\" cannot be used: it must not be empty, \".\", \"..\" or hold \"/\" or a line break.")
VEXMIRA_RS(serrpluginlinebreak,
           "The plugin cannot be installed: the value of \"%s\" in info.ini holds a line break, which local.ini cannot keep.")
VEXMIRA_RS(serrpluginfolderinuse,
           "The folder %s belongs to the installed plugin %s. Please rename the zip file or remove that plugin first.")
VEXMIRA_RS(serrpluginentry, "The zip file cannot be installed: its entry \"%s\" %s.")
VEXMIRA_RS(serrpluginzip, "The zip file %s cannot be read: %s")
VEXMIRA_RS(serrpluginwrite, "The plugin cannot be unpacked into %s: %s")
VEXMIRA_RS(serrpluginspace, "The plugin cannot be installed: it unpacks to %s, but only %s are free on %s.")
VEXMIRA_RS(rsinfonoplugins, "No plugins installed.")
VEXMIRA_RS(rsremoveplugin, "Would you like to remove the following plugin?")
VEXMIRA_RS(rsplin15, "Plugin installation completed. Would you like to restart Vexmira to apply changes?")

// Names that local.ini cannot keep.
VEXMIRA_RS(rsuserpathlinebreak, "The folder cannot be added when Octave starts: its name holds a line break, which the "
                                "configuration file cannot keep.")
VEXMIRA_RS(rsuserpathsessiononly, "It is on Octave's path for this session only.")
VEXMIRA_RS(rsprefslinebreak, "\"%s\" cannot hold a line break: the configuration file could not keep it.")
VEXMIRA_RS(rsfinderlinebreak, "The name holds a line break, which the configuration file cannot keep. Please give "
                              "Octave's program under a name without one.")

// The Octave finder.
VEXMIRA_RS(rsopenexistingfile, "Open existing file")
VEXMIRA_RS(rsdrive, "Please select a drive...")
VEXMIRA_RS(rsoctavefound, "Octave executible file is found successfully, please click on continue to proceed.")
VEXMIRA_RS(rsvexmirafound, "Vexmira cannot call itself as Octave executible file")
VEXMIRA_RS(rsoctavepathq, "Selected file does't look like Octave executible file. Do you want to continue?")
VEXMIRA_RS(rsoctavepathq2, "The following file seems to be Octave executible. Do you want Vexmira to use it?")
VEXMIRA_RS(rsoctaveexecpr, "Octave executible is not found. Number of folders searched : ")
VEXMIRA_RS(rsnumberofpaths, "Number of paths : ")
VEXMIRA_RS(rssearching, "Searching")
VEXMIRA_RS(rsaborted, "Aborted.")

// Load path and packages.
VEXMIRA_RS(rsselectdir, "Select Directory")
VEXMIRA_RS(rsadduserpath, "Do you want this directory to be added to the search paths, when Octave starts?")
VEXMIRA_RS(rsdelpath, "Do you want to delete the following directory from search paths?")
VEXMIRA_RS(rsdelpathuserpath, "The path is an user path. Would you like to remove it from user paths?")
VEXMIRA_RS(rsalldirexist, "No non-existing paths found.")
VEXMIRA_RS(rsfollowingdirdoesnotexit,
           "The following directories do not exist, would you like to remove from the list?")
VEXMIRA_RS(rserror9, "Errorcode : #9 , cannot obtain installed packages")
VEXMIRA_RS(rsnopacakagesinstalled, "No packages installed")
VEXMIRA_RS(rsdelpck, "Do you want to uninstall the following package?")
VEXMIRA_RS(rslocally, "Locally")
VEXMIRA_RS(rsglobally, "Globally")
VEXMIRA_RS(rsautoload, "Automatically Load")
VEXMIRA_RS(rsnoload, "Do not Load")
VEXMIRA_RS(rspkgfilter, "Compressed Package file (*.tar.gz)|*.gz|All files (*)|*")
VEXMIRA_RS(rspackagefilemissing, "The package file \"%s\" does not exist.")
VEXMIRA_RS(rspackages, "Packages")

// Preferences.
VEXMIRA_RS(rsscriptfolderinvalid,
           "Scripts folder is not valid. Please check if it includes Vexmira_~ scripts or select a valid folder.")
VEXMIRA_RS(rsuncwarn, "Path includes spaces or network identifiers. It is recommended to use a different path.")
VEXMIRA_RS(rsconfigsave, "The configuration file has been updated and will be effective at next start.")
VEXMIRA_RS(rshistext, "History Files (*.hst)|*.hst|Ascii File (*.txt)|*.txt|Settings File (*.ini)|*.ini|All Files (*)|*")

#undef VEXMIRA_RS
