// The system's message and caption texts, kept in one place.
#pragma once

#include <QString>

// Each use defines an inline const QString, a C++17 inline variable, so every file that includes
// this header shares one object and the linker reports no duplicate definitions; QStringLiteral
// builds the text at compile time. The macro is undefined at the end of the file, so it never
// reaches the files that include it. Texts holding %s or %d are templates: rsmalformedreply, for
// example, gets a file name and a problem through FormatStr2 in the snapshot reader. Filter texts
// alternate description and pattern with "|", so rsvarsave holds nine pairs, one for each save
// filter index from 1 to 9.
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
VEXMIRA_RS(rspathseparator, "The folder cannot be put on Octave's path: its name holds the path separator \":\". %s")
VEXMIRA_RS(rsmalformedreply, "Malformed reply file %s: %s")

// Helper scripts and inter-process replies.
VEXMIRA_RS(rstempfilesnotremoved, "Some of temporary files / folders cant be removed.")
VEXMIRA_RS(rserror22, "Errorcode : #22 , File not exist")
VEXMIRA_RS(rserror4, "Errorcode : #4 , File not exist")
VEXMIRA_RS(rserror5, "Errorcode : #5 , File not exist")
VEXMIRA_RS(rserror6, "Errorcode : #6 , File not exist")

// The command history and its file.
VEXMIRA_RS(rshistorymaxachieved, "Max number history lines achieved, the previous history is saved to file %s ")
VEXMIRA_RS(rshistoryerror, "Error occurred while saving history due to the following reason")
VEXMIRA_RS(rssavehistorytitle, "Save history to ...")
VEXMIRA_RS(rshistoryfilter, "Vexmira History File (*.hst)|*.hst")

// Variable list.
VEXMIRA_RS(rsname, "Name")
VEXMIRA_RS(rssize, "Size")
VEXMIRA_RS(rsbytes, "Bytes")
VEXMIRA_RS(rsclass, "Class")

// Variable viewer and its exports.
VEXMIRA_RS(rsstruct, "struct")
VEXMIRA_RS(rstrue, "True")
VEXMIRA_RS(rsfalse, "False")
VEXMIRA_RS(rsrow, "Row")
VEXMIRA_RS(rscolumn, "Column")
VEXMIRA_RS(rsvalue, "Value")
VEXMIRA_RS(rsstring, "String")
VEXMIRA_RS(rsdataloadwarning, "Warning!, Following variable(s) already exist(s). You will lose existing data")
VEXMIRA_RS(rswanttocontinue, "Do you want to continue?")
VEXMIRA_RS(rsimport, "Import")
VEXMIRA_RS(rsimportfilenotreadable, "File cannot be read, it may be used by other software.")
VEXMIRA_RS(rsimportnameconnotblank, "Variable name cannot be blank, include spaces or nonletter characters")
VEXMIRA_RS(rsimportnamealreadyexist, "Variable %s already exists, please pick a different variable name.")
VEXMIRA_RS(rsimporttempnotreadable, "Cannot read temp file while importing.")
VEXMIRA_RS(rsimportnooctave, "Octave is not running, so nothing can be imported. Please connect to Octave and press OK again.")
VEXMIRA_RS(rsimportnotanumber, "Line %s, column %s holds \"%s\", which is not a number. Only numbers can be imported: ignore that row or column, or correct the file.")
VEXMIRA_RS(rsexportvar, "%s saved to %s as %s")
VEXMIRA_RS(rscannotpaste, "Paste is not allowed for this kind of data type.")
VEXMIRA_RS(rswriteformat, "Please specify the format")
VEXMIRA_RS(rstoolargetoprint, "The table is too large to print. Please export it instead.")
VEXMIRA_RS(rsexportwarning, "Presicion will be lost since the data will be exported as displayed.")
VEXMIRA_RS(rsexported, "%s has been saved.")
VEXMIRA_RS(rscvs, "Comma-Separated Variables File (*.cvs)")
VEXMIRA_RS(rsxml, "Extensible Markup Language (*.xml)")
VEXMIRA_RS(rsxls, "Microsoft Excel File (*.xls)")
VEXMIRA_RS(rsods, "OpenOffice/StarOffice Spreadsheet File (*.ods)")
VEXMIRA_RS(rstxt, "Standard Text File (*.txt)")
VEXMIRA_RS(rstab, "Tab Delimited Text File (*.txt)")
VEXMIRA_RS(rsmat, "Matlab Binary File (*.mat)")
VEXMIRA_RS(rsxlstoolarge,
           "The grid is too large for a Microsoft Excel File (at most %s rows and %s columns). Please save it as an OpenOffice/StarOffice Spreadsheet File or a Comma-Separated Variables File.")

// Scripts: the editor tabs, their files and the find bar.
VEXMIRA_RS(rsmodified, "Modified")
VEXMIRA_RS(rsins, "INS")
VEXMIRA_RS(rsovr, "OVR")
VEXMIRA_RS(serrfiledoesnotexist, "File \"%s\" does not exist.")
VEXMIRA_RS(rsclosefile, "Do you want to close the file?")
VEXMIRA_RS(rssavechanged, "Do you want to save the following modified script(s)?")
VEXMIRA_RS(rsfiledatechange,
           "The file on the disk is more recent than the current buffer. Do you want to load it?")
VEXMIRA_RS(rsfileisdeletedafterload,
           "File on the disk is not found. It may be deleted, moved or renamed. Would you like to save it?")
VEXMIRA_RS(rsfilenotfound2, "Script \"%s\" not found on disk. Would you like to save it?")
VEXMIRA_RS(rsdebugfilecannotsaved, "The file cannot be saved since it is being debugged")
VEXMIRA_RS(rsexisandsave, "Would you like to exit debugging and save the script?")
VEXMIRA_RS(rssavescriptas, "Save script file as")
VEXMIRA_RS(rsscriptdialogtitle, "Open existing script file")
VEXMIRA_RS(rsscriptfilter, "Matlab Script File (*.m)|*.m|Scilab Script File (*.sci)|*.sci|All Files (*.*)|*")
VEXMIRA_RS(rsfoundmodifiedfiles, "There are modified scripts found. You will lose data if you close them.")
VEXMIRA_RS(rsfileexistsreplace, "File \"%s\" already exists. Do you want to replace it?")
VEXMIRA_RS(rsfilechangedondisk,
           "The file \"%s\" has been changed on the disk since it was loaded or saved. Do you want to overwrite it?")
VEXMIRA_RS(rssettingsmovedaside,
           "The settings file %s could not be read: %s.\nIt has been moved aside to %s. Vexmira starts with the "
           "default settings and saves them to a new settings file.")
VEXMIRA_RS(rssettingsleft,
           "The settings file %s could not be read: %s.\nVexmira starts with the default settings and leaves the "
           "file as it is: the settings of this session cannot be saved.")
VEXMIRA_RS(rshistorykeptappended, "It is left as it is: the commands of this session are added to its end.")
VEXMIRA_RS(rshistorykeptunsaved, "It is left as it is: the commands of this session are not saved.")
// The folder Octave is in could take over the program's own requests.
VEXMIRA_RS(rsfoldernottrusted,
           "Octave is now in the folder %s. Vexmira sends none of its own requests to Octave while it is there, "
           "because %s: a file there could run in place of a function that Vexmira uses, with your rights. Meanwhile "
           "the Variables and Variable Viewer panels, the folder buttons and the other commands Vexmira would send for "
           "you are paused; what you type in the console runs as always. %s")
VEXMIRA_RS(rsrequestwithheld,
           "Vexmira did not send one of its own commands to Octave, because Octave's folder %s could take it over: "
           "%s. %s")
VEXMIRA_RS(rsfolderholds, "it holds %s, named as functions that Vexmira's requests or a typed cd call")
VEXMIRA_RS(rsfolderholdsmore, "%s and %d more")
VEXMIRA_RS(rsleavebycd, "To leave the folder, type cd and a folder of your own in the console, or click Restart "
                        "Octave: it starts Octave anew outside the folder, and the variables of this session are lost.")
VEXMIRA_RS(rsleavebyrestart,
           "A typed cd would run the folder's own cd. To leave the folder without running anything of it, click "
           "Restart Octave: it starts Octave anew outside the folder, and the variables of this session are lost.")
VEXMIRA_RS(rsrestartoctave, "Restart Octave")
VEXMIRA_RS(rshelpersnotgenerated,
           "The helper scripts run without the files made for this session: the Variables panel, the variable "
           "viewer and every other reply from Octave cannot work.")
VEXMIRA_RS(rsscriptnotsaved, "The script is not saved: %s.\nSave as saves it under a name of your choice.")
VEXMIRA_RS(rsscriptnotreloaded, "The script is not loaded again: %s.")
VEXMIRA_RS(rsnotfound, "Not found")
VEXMIRA_RS(rssearchfail, "%s is not found")

// Current folder, archives, file clipboard and find in files.
VEXMIRA_RS(rsfilefolder, "Folder")
VEXMIRA_RS(rscreatefoldercaption, "Please pick a valid directory name")
VEXMIRA_RS(rsnewfolder, "NewFolder")
VEXMIRA_RS(rsfolderexist, "Selected directory already exists")
VEXMIRA_RS(rscannotcreatefolder, "Vexmira can't create the directory")
VEXMIRA_RS(rsbuttonlinebreak, "A button's caption and command cannot hold a line break: the configuration file could "
                              "not keep it. Please write the commands on one line, separated by \";\".")
VEXMIRA_RS(rsfoldernotonename, "a file or folder name cannot hold \"/\" or a line break, nor be \".\" or \"..\".")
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
VEXMIRA_RS(rsviewervariablegone, "The variable %s is not in the workspace: the greyed grid shows its last contents.")
VEXMIRA_RS(rsstoppedat, "Stopped in %s at line %s")
VEXMIRA_RS(rsmarksofsavedfile, "Marks refer to the saved file")
VEXMIRA_RS(rslinenotsaved, "Line %s is not in the saved file: Octave can stop only on lines it has read. Save the script first.")
VEXMIRA_RS(rsviewerelementgone, "The element %s is not in the workspace: the greyed grid shows its last contents.")
VEXMIRA_RS(rsviewercannotshow, "The element %s is now of class %s, which the viewer cannot show: the greyed grid shows its last contents.")
VEXMIRA_RS(rsnohelpviewer, "No program was found to show the help page. It is here:")
VEXMIRA_RS(rssearchcanceled, "Search is canceled by user")

#undef VEXMIRA_RS
