// The senders: every text the system gives Octave goes through here.
#pragma once

#include <QByteArray>
#include <QString>

// Octave's standard input as the senders see it. The console's Octave
// process provides it; tests attach a recorder or a real process.
class TOctaveInput
{
public:
    virtual ~TOctaveInput() = default;
    virtual bool IsRunning() const = 0;
    // awaitsPrompt: the text keeps Octave busy until the prompt that
    // answers it (the workspace snapshot follows that prompt).
    virtual void WriteInput(const QByteArray &bytes, bool awaitsPrompt) = 0;
};

void SetOctaveInput(TOctaveInput *input);
TOctaveInput *OctaveInput();

void SendOctaveCommand(const QString &text);
void SendOctaveCommandFlagged(const QString &text, bool awaitsPrompt);
void SendFormatCommand(const QString &formatName);
void SetMissingFunctionHook();
void RequestOctaveInfo();
void ChangeOctaveDir(const QString &folder, bool awaitsPrompt = false);

// A text as an Octave string expression: 'it''s' normally; a text holding a
// line feed or carriage return becomes ['a' char(10) 'b'], so it can never
// split the command line that carries it; a file name's byte that is not
// UTF-8 (see filenames.h) goes in as char(n) as well.
QString OctaveStringExpr(const QString &text);
