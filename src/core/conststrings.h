// The numbered constant texts that commands, option words, file names and
// component names are built from. Callers name their entry by number, so
// the numbers never change.
#pragma once

#include <QString>

// The entries the code names; the numbers are the table's.
enum TStringId : int {
    strLauncherName = 5,
    strLauncherSwitch = 6,
    strQuoteCloseParen = 11,
    strPkgNoDeps = 48,
    strPkgGlobal = 49,
    strPkgLocal = 50,
    strPkgAuto = 51,
    strPkgNoAuto = 52,
    strPkgVerbose = 53,
    strMat7BinaryOption = 60,
    strMatBinary = 61,
    strFormat = 73,
    strTxtExt = 78,
    strCdOpen = 82,
    strScriptExt = 84,
    strMat4Binary = 87,
    strHdf5 = 88,
    strFloatHdf5 = 89,
    strAscii = 90,
    strBinary = 91,
    strFloatBinary = 92,
    strZip = 93,
    strUp = 94,
    strDown = 95,
    strStandardSwitches = 104,
    strNoInitFile = 105,
    strQuiet = 106,
    strClear = 110,
    strClc = 111,
    strMatWord = 126,
    strHdf5Word = 127,
    strFhdf5Word = 128,
    strTxtWord = 129,
    strBinWord = 130,
    strFbinWord = 131,
    strZipWord = 132,
    strSnapshotBase = 133,
    strMatExt = 134,
    strMat7Binary = 135,
    strWorksheetName = 150,
    strPasteTmpVar = 162,
    strCloseParen = 212,
    strClearAll = 214,
    strPlot = 215,
    strStairs = 216,
    strBar = 217,
    strStem = 218,
    strArea = 219,
    strPie = 220,
    strHist = 221,
    strHdf5Ext = 223,
    strFhdf5Ext = 224,
    strFbinExt = 225,
    strBinExt = 226,
    strFhdf5 = 227,
    strFbin = 228,
    strBin = 229,
    strRat = 234,
    strNameChars = 294,
};

// The text of entry id (1 to 305), exactly as stored, blanks included.
// An id that holds no entry, or lies outside the table, gives an empty text.
QString GetString(int id);
