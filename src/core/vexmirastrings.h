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

#undef VEXMIRA_RS
