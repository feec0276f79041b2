// The senders: every text the system gives Octave goes through here.
#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>

// What a text of the program's own is for, so that whoever holds it back,
// drops it or waits for its answer knows it without reading it.
enum class TRequestPurpose : char {
    Command,         // any other command or request
    Snapshot,        // the workspace snapshot request
    ConnectionProbe, // the probe that ends the connect sequence
    Save,            // a checked save: File is the new file Octave writes
    RunScript,       // running a script file: UserNames run the user's own code
};
struct TOctaveRequest {
    TRequestPurpose Purpose = TRequestPurpose::Command;
    QString File;
    // The folder the text puts on Octave's path: what it holds comes before
    // Octave's own functions from then on, and addpath runs its PKG_ADD.
    QString FolderAdded;
    // Names that run the user's own code (the script run), which the
    // folder check leaves to the user as it does typed lines.
    QStringList UserNames;
};
Q_DECLARE_METATYPE(TOctaveRequest)

inline TOctaveRequest RequestFor(TRequestPurpose purpose, const QString &file = QString())
{
    TOctaveRequest r;
    r.Purpose = purpose;
    r.File = file;
    return r;
}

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
    // The same with what the text is for.
    virtual void WriteRequest(const QByteArray &bytes, bool awaitsPrompt, const TOctaveRequest &request)
    {
        Q_UNUSED(request);
        WriteInput(bytes, awaitsPrompt);
    }
    // Text the user wrote, given as typed: the session hands it over
    // wherever Octave is, as it does the console's lines.
    virtual void WriteUserText(const QByteArray &bytes) { WriteInput(bytes, true); }
};

void SetOctaveInput(TOctaveInput *input);
TOctaveInput *OctaveInput();

void SendOctaveCommand(const QString &text);
void SendOctaveCommandFlagged(const QString &text, bool awaitsPrompt);
// A text of the program's own that says what it is for.
void SendOctaveRequest(const QString &text, bool awaitsPrompt, const TOctaveRequest &request);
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
