// The system's message and caption texts, kept in one place.
#pragma once

#include <QString>

#define VEXMIRA_RS(name, text) inline const QString name = QStringLiteral(text);

// Captions of message boxes.
VEXMIRA_RS(rserror, "Error")
VEXMIRA_RS(rsquestion, "Question")
VEXMIRA_RS(rswarning, "Warning")
VEXMIRA_RS(rsinfo, "Information")

// Standard buttons.
VEXMIRA_RS(rshelpbtn, "&Help")
VEXMIRA_RS(rsokbtn, "&OK")
VEXMIRA_RS(rscancelbtn, "&Cancel")

// Panel captions.
VEXMIRA_RS(rsconsole, "Console")
VEXMIRA_RS(rsscripts, "Scripts")
VEXMIRA_RS(rsvarlist, "Variables")
VEXMIRA_RS(rsvars, "Variable Viewer")
VEXMIRA_RS(rshistory, "History")
VEXMIRA_RS(rsdirlist, "Current Folder")
VEXMIRA_RS(rscurrentpath, "Current Path")

// File dialog filters.
VEXMIRA_RS(rshtmlfilter, "HTML File (*.html)|*.html")
VEXMIRA_RS(rstextfilter, "Ascii File (*.txt)|*.txt")

// Settings and session.
VEXMIRA_RS(rsdifferentversion,
           "A configuration file from a different version has been found. Would you like to extract information from it?")
VEXMIRA_RS(rscannotdeletetemp, "Vexmira can not delete temp. file ")
VEXMIRA_RS(rsmaybeusedbyother, "it may be used by other process.")
VEXMIRA_RS(rsfileioerr, "File I/O error.")

// Workspace variables, their files, the load path and packages.
VEXMIRA_RS(rsvarsave,
           "Matlab File v7(*.mat)|*.mat|Matlab File v6(*.mat)|*.mat|Matlab File v4(*.mat)|*.mat|"
           "Hdf5 Format(*.hdf5)|*.hdf5|Single Presicion Float Hdf5 Format(*.fhdf5)|*.fhdf5|"
           "Ascii File(*.txt)|*.txt|Binary(*.bin)|*.bin|Float Binary(*.fbin)|*.fbin|Zip(*.zip)|*.zip")
VEXMIRA_RS(rsdublicatevarname, "_copy")
VEXMIRA_RS(rsvarnamecannotbeblank, "Variable name cannot be blank, include spaces or nonletter characters")
VEXMIRA_RS(rsvarnamealreadyexist, "Variable %s already exists, please pick a different variable name.")
VEXMIRA_RS(rsrenamevarcaption, "Rename selected variable")
VEXMIRA_RS(rsrenamevarprompt, "Please select a variable name")
VEXMIRA_RS(rsdeletevarsquestion, "Are you sure you want to delete following variable(s)?")
VEXMIRA_RS(rssavedvarsto, "Saved variable(s) to")
VEXMIRA_RS(rssavevarsas, "Save variable(s) as... ")
VEXMIRA_RS(rsloadvarsfrom, "Load variable(s) from... ")
VEXMIRA_RS(rsuserfilesaadd, "User paths are being added to Octave...")
VEXMIRA_RS(rspleasebepatient_add_pck, "Please be patient while loading the package...")
VEXMIRA_RS(rspleasebepatient_rem_pck, "Please be patient while removing the package...")
VEXMIRA_RS(rsmalformedreply, "Malformed reply file %s: %s")

// Helper scripts and inter-process replies.
VEXMIRA_RS(rstempfilesnotremoved, "Some of temporary files / folders cant be removed.")
VEXMIRA_RS(rserror22, "Errorcode : #22 , File not exist")
VEXMIRA_RS(rserror4, "Errorcode : #4 , File not exist")
VEXMIRA_RS(rserror5, "Errorcode : #5 , File not exist")
VEXMIRA_RS(rserror6, "Errorcode : #6 , File not exist")

// Current folder, archives, file clipboard and find in files.
VEXMIRA_RS(rsfilefolder, "Folder")
VEXMIRA_RS(rscreatefoldercaption, "Please pick a valid directory name")
VEXMIRA_RS(rsnewfolder, "NewFolder")
VEXMIRA_RS(rsfolderexist, "Selected directory already exists")
VEXMIRA_RS(rscannotcreatefolder, "Vexmira can't create the directory")
VEXMIRA_RS(rscreatefilecaption, "Please pick a valid file name")
VEXMIRA_RS(rsdefaultnewfile, "Untitled.m")
VEXMIRA_RS(rsfileexist, "Selected file name already exists")
VEXMIRA_RS(rsfilenotavailshow, "%d files ares in-use or unavailable to compress. Would you like see them?")
VEXMIRA_RS(rsfilenotavail, "%d files in-use or unavailable to proceed. Would you like to proceed with remaining available ones?")
VEXMIRA_RS(rsdeletefiles, "Are you sure you want to delete all %d file(s)?")
VEXMIRA_RS(rsfollowcannotdeletefile, "Following file(s) could't be deleted")
VEXMIRA_RS(rsrenamecaption, "Rename selected file/folder")
VEXMIRA_RS(rsrenameprompt, "Please select a valid name")
VEXMIRA_RS(rserror120, "Cannot rename file/folder")
VEXMIRA_RS(rsnotfolderexist, "Selected items include non folders. Do you still want to add folders among selected items?")
VEXMIRA_RS(rsnopathswillbeadded, "%d folders will be added to search paths. Would you like to continue?")
VEXMIRA_RS(rspathseparatorfolders, "Following folder(s) hold the path separator \":\" and are not added to search paths.")
VEXMIRA_RS(rsimportfilter, "Ascii File (*.txt)|*.txt|All Files (*)|*")
VEXMIRA_RS(rsfilenotascii2, "File \"%s\" not a text (ascii) file. Aborting...")
VEXMIRA_RS(rsdircantberead, "Following directory could not be read.")
VEXMIRA_RS(rsonlyone, "Only one file is allowed to be imported")
VEXMIRA_RS(rsfilenotreadable, "File is not readable.")
VEXMIRA_RS(rssearchcanceled, "Search is canceled by user")

#undef VEXMIRA_RS
