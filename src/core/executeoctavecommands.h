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
    // Text the user wrote, given as typed: the session hands it over
    // wherever Octave is, as it does the console's lines.
    virtual void WriteUserText(const QByteArray &bytes) { WriteInput(bytes, true); }
};

void SetOctaveInput(TOctaveInput *input);
TOctaveInput *OctaveInput();

void SendOctaveCommand(const QString &text);
void SendOctaveCommandFlagged(const QString &text, bool awaitsPrompt);
// The user's own text from outside the console (a selection evaluated, a
// command of the user's own button): it keeps Octave busy until its prompt
// and goes whatever folder Octave is in, as typed lines do. Everything the
// program composes itself goes through the senders above, which the
// session holds back in a folder that could take it over.
void SendUserText(const QString &text);
void SendFormatCommand(const QString &formatName);
void RequestOctaveInfo();
void ChangeOctaveDir(const QString &folder, bool awaitsPrompt = false);

// A text as an Octave string expression: 'it''s' normally; a text holding a
// line feed or carriage return becomes ['a' char(10) 'b'], so it can never
// split the command line that carries it; a file name's byte that is not
// UTF-8 (see filenames.h) goes in as char(n) as well.
QString OctaveStringExpr(const QString &text);
