// The numbered Octave command templates, and the small helpers that keep
// outside names from breaking the commands built from them.
#pragma once

#include <QString>

// The templates by name; the numbers are the table's and never change.
enum TOctaveCommandId : int {
    cmdGetVars2 = -1,
    cmdGetVars = 0,
    cmdDispThen = 1,
    cmdPathList = 2,
    cmdAddPath = 3,
    cmdRmPath = 4,
    cmdPkgInstallName = 5,
    cmdPkgInstallEnd = 6,
    cmdPkgUninstall = 7,
    cmdPkgUninstallEnd = 8,
    cmdPckList = 9,
    cmdIpup = 10,
    cmdIpupNotOk = 11,
    cmdClearVars = 12,
    cmdSaveVars = 13,
    cmdSaveVarsMat = 14,
    cmdLoadVars = 15,
    cmdLoadVarsOption = 16,
    cmdFcloseAll = 17,
    cmdGetVersion = 18,
    cmdOctaveConfig = 19,
    cmdBreakpointSet = 20,
    cmdBreakpointClear = 21,
    cmdDbStep = 22,
    cmdDbQuit = 23,
    cmdDbCont = 24,
    cmdPluginMarker = 25,
    cmdTmpVarName = 26,
    cmdLoadAscii = 27,
    cmdSystem = 28,
    cmdLoadFile = 29,
    cmdLoadFileOption = 30,
    cmdClearVars2 = 31,
    cmdGnuGetF = 32,
    cmdGnuGetFArg = 33,
    cmdImView = 34,
    cmdIndexFunc = 35,
    cmdConnectionProbe = 36,
    cmdSetPrompts = 37,
    cmdDispEmptyThen = 38,
    cmdPkgInstall = 39,
    cmdPkgDescribe = 40,
    cmdDataView = 41,
    cmdChView = 42,
    cmdStView = 43,
    cmdCellView = 44,
    cmdLoadVarsFn = 45,
    cmdZero = 46,
};

// The template of id (-1 to 46), printf-style (%s a string, %d an integer).
// An id outside the table gives an empty text.
QString GetOctaveCommand(int id);

// s with every single quote doubled, ready to stand between single quotes
// in an Octave command.
QString QuoteOctaveString(const QString &s);

// True when s holds a line feed or a carriage return: such a name would
// split a command into two input lines, or a line of local.ini into two,
// so it is never sent, and never stored where it would come back as
// another name.
bool HasLineBreak(const QString &s);

// True for a valid Octave variable name (a letter or underscore, then
// letters, digits and underscores). Variable names go into commands bare,
// and names from a data file or a reply are outside input.
bool IsOctaveIdentifier(const QString &name);
