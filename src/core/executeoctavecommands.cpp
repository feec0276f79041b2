/*
 * Turns texts into bytes for Octave's standard input. Every sender ends in SendOctaveRequest or
 * SendUserText, which encode the text as UTF-8, add a final line feed and hand the bytes to the
 * TOctaveInput set by SetOctaveInput. OctaveStringExpr builds string literals that keep a command
 * on one line, and ChangeOctaveDir uses it to send a cd, but only for a folder that exists.
 */
#include "core/executeoctavecommands.h"

#include "core/commandtable.h"
#include "core/conststrings.h"
#include "core/filenames.h"
#include "core/globalvariables.h"

namespace {
// The input every sender writes to. Nothing here deletes it, and while it is null or not running
// each text is dropped without a word.
TOctaveInput *currentInput = nullptr;
}

void SetOctaveInput(TOctaveInput *input) { currentInput = input; }
TOctaveInput *OctaveInput() { return currentInput; }

void SendOctaveCommand(const QString &text)
{
    SendOctaveCommandFlagged(text, false);
}

void SendOctaveCommandFlagged(const QString &text, bool awaitsPrompt)
{
    SendOctaveRequest(text, awaitsPrompt, TOctaveRequest());
}

void SendOctaveRequest(const QString &text, bool awaitsPrompt, const TOctaveRequest &request)
{
    QByteArray bytes = text.toUtf8();
    // Octave runs a line only once its line feed arrives; a line feed already at the end is not
    // doubled.
    if (!bytes.endsWith('\n'))
        bytes.append('\n');
    if (currentInput && currentInput->IsRunning())
        currentInput->WriteRequest(bytes, awaitsPrompt, request);
}

void SendUserText(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (!bytes.endsWith('\n'))
        bytes.append('\n');
    if (currentInput && currentInput->IsRunning())
        currentInput->WriteUserText(bytes);
}

void SendFormatCommand(const QString &formatName)
{
    SendOctaveCommand(GetString(strFormat) + formatName.trimmed() + QLatin1Char(';'));
}

void RequestOctaveInfo()
{
    SendOctaveCommand(GetOctaveCommand(cmdGetVersion));
}

QString OctaveStringExpr(const QString &text)
{
    // Octave replaces bytes of its input that are not UTF-8, and a line
    // break would end the command: both go in as char(n).
    const auto special = [&text](qsizetype i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return int(c.unicode());
        // The low half of a surrogate pair is text, even when it falls in the range RawByteOf
        // would read as a raw byte.
        if (i > 0 && text.at(i - 1).isHighSurrogate())
            return -1;
        return RawByteOf(c);
    };
    bool plain = true;
    for (qsizetype i = 0; plain && i < text.size(); ++i)
        plain = special(i) < 0;
    if (plain)
        return QLatin1Char('\'') + QuoteOctaveString(text) + QLatin1Char('\'');
    QString out = QStringLiteral("[");
    QString piece;
    auto flush = [&]() {
        if (!piece.isEmpty())
            out += QLatin1Char('\'') + QuoteOctaveString(piece) + QStringLiteral("' ");
        piece.clear();
    };
    // Example: "a\nb" gives ['a' char(10) 'b']. Each special character flushes the plain run
    // before it, and chop removes the space left after the last piece.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int code = special(i);
        if (code >= 0) {
            flush();
            out += QStringLiteral("char(%1) ").arg(code);
        } else {
            piece += text.at(i);
        }
    }
    flush();
    out.chop(1);
    out += QLatin1Char(']');
    return out;
}

void ChangeOctaveDir(const QString &folder, bool awaitsPrompt)
{
    if (!IsExistingFolder(folder))
        return;
    // "cd('" folder "');" with the folder as a safe string expression.
    const QString start = GetString(strCdOpen); // cd('
    const QString end = GetString(strQuoteCloseParen);   // ');
    // Drops the last character of the opening text and the first of the closing one, the quotes,
    // because OctaveStringExpr brings its own quotes or brackets.
    SendOctaveCommandFlagged(start.left(start.size() - 1) + OctaveStringExpr(folder) + end.mid(1), awaitsPrompt);
}
