#include "core/historylines.h"

#include "core/globalvariables.h"
#include "core/utilitiesunit.h"

#include <QFile>
#include <QFileInfo>

QString THistoryLines::BackupFileName(const QString &historyFile)
{
    return IncludeTrailingPathDelimiter(QFileInfo(historyFile).path()) + QStringLiteral("history_backup.hst");
}

void THistoryLines::AddLine(const QString &text)
{
    if (text.isEmpty())
        return;
    if (Lines.isEmpty() || Lines.last() != text)
        Lines << text;
    if (usehistoryfile && Lines.size() > Maxlinecount) {
        const QString backup = BackupFileName(HistoryFile);
        QFile f(backup);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
            QByteArray data;
            for (const QString &l : std::as_const(Lines))
                data += l.toUtf8() + "\r\n";
            f.write(data);
            f.close();
            Lines.clear();
            Lines << QStringLiteral("% ")
                         + FormatStr1(QStringLiteral("Max number history lines achieved, the previous history is saved to file %s "),
                                      backup);
        }
        // When the backup cannot be written the lines stay: nothing is lost.
    }
    if (OnChanged)
        OnChanged();
}

bool THistoryLines::Recall(const QString &typedText, const QString &direction, QString &recalled)
{
    const QString typed = TrimBlanks(typedText);
    const int n = Lines.size();
    if (n == 0)
        return false;
    const bool up = direction == QLatin1String("up");
    int &k = RecallIndex;
    auto lineAt = [this, n](int pos) -> const QString & { return Lines.at(n - pos); };
    auto show = [this, n](int pos) {
        if (OnShowLine)
            OnShowLine(n - pos);
    };

    if (typed.isEmpty()) {
        if (up) {
            k = k + 1;
            if (k > n)
                k = 1;
            recalled = lineAt(k);
            show(k);
            return true;
        }
        k = k - 1;
        if (k < 1) {
            recalled.clear();
            k = n;
            return true;
        }
        recalled = lineAt(k);
        show(k);
        return true;
    }

    if (up) {
        k = k + 1;
        if (k > n) {
            k = n;
            return false;
        }
        for (int pos = k; pos <= n; ++pos)
            if (lineAt(pos).startsWith(typed)) {
                recalled = lineAt(pos).mid(typed.size());
                k = pos;
                show(pos);
                return true;
            }
        return false;
    }
    k = k - 1;
    if (k < 1) {
        k = 1;
        return false;
    }
    if (k > n) {
        k = n - 1;
        recalled.clear();
        return true;
    }
    for (int pos = k; pos >= 1; --pos)
        if (lineAt(pos).startsWith(typed)) {
            recalled = lineAt(pos).mid(typed.size());
            k = pos;
            show(pos);
            return true;
        }
    return false;
}
