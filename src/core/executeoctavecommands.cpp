#include "core/executeoctavecommands.h"

#include "core/commandtable.h"
#include "core/conststrings.h"
#include "core/globalvariables.h"

#include <QFileInfo>

namespace {
TOctaveInput *currentInput = nullptr;
}

void SetOctaveInput(TOctaveInput *input) { currentInput = input; }
TOctaveInput *OctaveInput() { return currentInput; }

void SendOctaveCommand(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (!bytes.endsWith('\n'))
        bytes.append('\n');
    if (currentInput && currentInput->IsRunning())
        currentInput->WriteInput(bytes);
}

void SendOctaveCommandFlagged(const QString &text, bool flag)
{
    CommandPending = flag;
    SendOctaveCommand(text);
}

void SendFormatCommand(const QString &formatName)
{
    SendOctaveCommand(GetString(strFormat) + formatName.trimmed() + QLatin1Char(';'));
}

void SetMissingFunctionHook()
{
    SendOctaveCommand(QStringLiteral("missing_function_hook('Vexmira_mf')"));
}

void RequestOctaveInfo()
{
    SendOctaveCommand(GetOctaveCommand(cmdGetVersion));
}

QString OctaveStringExpr(const QString &text)
{
    if (!HasLineBreak(text))
        return QLatin1Char('\'') + QuoteOctaveString(text) + QLatin1Char('\'');
    QString out = QStringLiteral("[");
    QString piece;
    auto flush = [&]() {
        if (!piece.isEmpty())
            out += QLatin1Char('\'') + QuoteOctaveString(piece) + QStringLiteral("' ");
        piece.clear();
    };
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            flush();
            out += QStringLiteral("char(%1) ").arg(c.unicode());
        } else {
            piece += c;
        }
    }
    flush();
    out.chop(1);
    out += QLatin1Char(']');
    return out;
}

void ChangeOctaveDir(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    // "cd('" folder "');" with the folder as a safe string expression.
    const QString start = GetString(strCdOpen); // cd('
    const QString end = GetString(strQuoteCloseParen);   // ');
    SendOctaveCommand(start.left(start.size() - 1) + OctaveStringExpr(folder) + end.mid(1));
}
