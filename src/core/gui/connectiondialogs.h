// The dialogs of connecting, shown through the dialog and message seams:
// the chooser of several Octave installations (the chosen index or -1), the
// three-way question when no Octave was found (1 Download, 6 Yes, 7 No),
// why a connection failed, and the lost connection's question.
#pragma once

#include <QStringList>
#include <functional>

int ChooseOctaveInstallation(const QStringList &displayLines);
int AskOctaveNotFound();
void TellConnectionFailure(const QString &text);
// Asked as the program's own unasked question; Yes warns that interruption
// may not work for the new connection, then reconnects.
void AskReconnect(const std::function<void()> &reconnect);
