// The program's start-up and event loop.
#pragma once

#include <QStringList>

class TMainIDE;

int RunVexmira(int argc, char *argv[]);
// The files named on the command line, their names' bytes kept.
QStringList CommandLineArguments(int argc, char *argv[]);
// The start-up between the application object and the event loop, and the
// end after it; the arguments are the files named on the command line.
TMainIDE *StartVexmira(const QStringList &arguments);
void EndVexmira(TMainIDE *window);

// Tells the user that local.ini was there but not read, after moving it
// aside when it is a regular file.
void TellUnreadSettings(const QString &iniFile);

class TconsoleFrame;
class TOctaveSession;
// Connects the session's connect steps to the message servers, the helper
// scripts and the workspace snapshot, and the replies to the console.
void WireOctaveSession(TOctaveSession *session, TconsoleFrame *console);
// Hands the replies of the load path, packages, package functions and
// configuration helpers to their start-up dialogs.
void WireEnvironmentReplies(TconsoleFrame *console);
