// Finding the Octave installations of this machine. Each installation
// prefix (a folder holding bin/octave-cli) is one entry, named by the
// Octave version it ships, so the user can pick one when there are several.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct OctaveInstallation {
    QString name;        // the Octave version, e.g. "7.3.0", else the folder's name
    QString folder;      // the installation prefix, e.g. "/usr"
    QString executable;  // folder + "/bin/octave-cli"
};

// /usr/local, /usr and every folder under /opt, in that order (/opt sorted by name).
QStringList DefaultOctavePrefixes();

// One entry per prefix, in prefix order, for each prefix that holds an
// executable bin/octave-cli. A folder given twice (also through a symbolic
// link) is listed once.
QList<OctaveInstallation> FindOctaveInstallations(const QStringList &prefixes = DefaultOctavePrefixes());

// The chooser's line for an entry: name + " : " + folder.
QString OctaveInstallationDisplayLine(const OctaveInstallation &installation);
QStringList OctaveInstallationDisplayLines(const QList<OctaveInstallation> &installations);

// The executable of an installation folder: folder/bin/octave-cli, whether
// or not it exists (the caller checks). An empty folder gives an empty text.
QString OctaveExecutableInFolder(const QString &folder);
