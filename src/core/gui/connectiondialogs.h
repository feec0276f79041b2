// The two questions of connecting, shown through the dialog seam: the
// chooser of several Octave installations (the chosen index or -1) and the
// three-way question when no Octave was found (1 Download, 6 Yes, 7 No).
#pragma once

#include <QStringList>

int ChooseOctaveInstallation(const QStringList &displayLines);
int AskOctaveNotFound();
