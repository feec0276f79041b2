// The names an Octave text looks up as functions. Octave finds a function
// in its current folder before its own, so every name that a command of
// the program's own runs, directly or through the functions it calls, is
// one that a file in that folder could take over.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

struct TOctaveNames {
    // Identifiers used as something other than a variable of their
    // function: calls, function handles, names given to cellfun, arrayfun,
    // feval or str2func as text, the names of code given to eval, evalc or
    // evalin as text, and the words of command syntax.
    QSet<QString> Called;
    // The functions the text defines (a file's own and its sub-functions),
    // which Octave finds before anything of the current folder.
    QSet<QString> Defined;
};

// Reads the names of one file's text, or of one command line. Comments,
// strings, numbers and field names are skipped; a variable is a parameter,
// an output, or a name assigned, looped over or caught anywhere in its
// function (or in the text when it holds no function).
TOctaveNames ScanOctaveNames(const QString &code);

// The folders given as text to one of the functions (addpath, rmpath) in
// code: "addpath ('/a:/b', '-end')" gives /a and /b; what code computes is
// not known here.
QStringList FoldersNamedTo(const QString &code, const QStringList &functions);
