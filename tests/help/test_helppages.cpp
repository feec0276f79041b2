/*
 * Checks the HTML help pages in the source tree that the program opens by name. readPage loads a
 * page and rejects it unless its bytes decode as UTF-8, and localLinks pulls out the targets of
 * its relative links. pageIsWellFormed runs once per listed page: it checks the page's outline,
 * balances a set of tags and checks that every local link exists. indexLinksEveryPage checks the
 * other direction, that the index reaches every listed page.
 */
#include <QtTest>

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

namespace {

// The folder path is built at compile time from VEXMIRA_SOURCE_DIR, so the tests read the pages
// where they sit in the sources.
const QString kHelpDir = QStringLiteral(VEXMIRA_SOURCE_DIR "/help/html");
// The name holds a blank, so pages link to it as "%20". localLinks decodes that, which lets
// links.contains(kIndex) match.
const QString kIndex = QStringLiteral("Vexmira Documentation.html");

// Every page that a panel's F1 key, a dialog's Help button or the Help
// action opens by name.
const QStringList kPages = {
    kIndex,
    QStringLiteral("Console.html"),
    QStringLiteral("scripts.html"),
    QStringLiteral("history.html"),
    QStringLiteral("Goto.html"),
    QStringLiteral("QuestionDialog.html"),
    QStringLiteral("Creatinganewvariable.html"),
    QStringLiteral("VariableList.html"),
    QStringLiteral("VariableViewer.html"),
    QStringLiteral("DataImportandExport.html"),
    QStringLiteral("Preferences.html"),
    QStringLiteral("Paths.html"),
    QStringLiteral("Packages.html"),
    QStringLiteral("Plugins.html"),
    QStringLiteral("OctaveConfiguration.html"),
};

// Returns false when the file can't be opened or its bytes are not valid UTF-8.
bool readPage(const QString &name, QString &text)
{
    QFile file(kHelpDir + "/" + name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    text = decoder(bytes);
    return !decoder.hasError();
}

// The local targets of the page's links, decoded ("%20" to a blank) and
// without their fragment.
QStringList localLinks(const QString &text)
{
    QStringList links;
    // Only double-quoted href values are matched. The regex is static, so it is built once.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    for (auto it = href.globalMatch(text); it.hasNext();) {
        const QUrl url(it.next().captured(1));
        // Links with a scheme, such as http or mailto, are skipped. A bare "#top" has an empty
        // path and is skipped too.
        if (url.scheme().isEmpty() && !url.path().isEmpty())
            links << QUrl::fromPercentEncoding(url.path().toUtf8());
    }
    return links;
}

} // namespace

class TestHelpPages : public QObject
{
    Q_OBJECT

private slots:
    void pageIsWellFormed_data();
    void pageIsWellFormed();
    void indexLinksEveryPage();
};

void TestHelpPages::pageIsWellFormed_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : kPages)
        QTest::newRow(qPrintable(name)) << name;
}

void TestHelpPages::pageIsWellFormed()
{
    QFETCH(QString, name);
    QString text;
    QVERIFY2(readPage(name, text), "missing, unreadable or not UTF-8");
    QVERIFY(text.trimmed().startsWith("<!DOCTYPE html>", Qt::CaseInsensitive));
    QVERIFY(text.contains("<meta charset=\"utf-8\">", Qt::CaseInsensitive));
    QVERIFY(text.contains(QRegularExpression("<title>[^<]+</title>")));
    QVERIFY(text.contains(QRegularExpression("<h1>[^<]+</h1>")));
    QVERIFY(text.trimmed().endsWith("</html>", Qt::CaseInsensitive));
    for (const char *tag : {"html", "head", "body", "p", "ul", "ol", "li", "table", "tr", "a", "code"}) {
        // The tag must be followed by whitespace or '>', so "<link>" does not count as an "li" and
        // "<pre>" does not count as a "p". Both counts are case-sensitive.
        const int opened = text.count(QRegularExpression(QStringLiteral("<%1[\\s>]").arg(tag)));
        const int closed = text.count(QStringLiteral("</%1>").arg(tag));
        QVERIFY2(opened == closed, tag);
    }

    const QStringList links = localLinks(text);
    for (const QString &link : links)
        QVERIFY2(QFile::exists(kHelpDir + "/" + link), qPrintable("broken link " + link));
    // The index is exempt because it is the target of the link back.
    if (name != kIndex)
        QVERIFY2(links.contains(kIndex), "no link back to the index");
}

void TestHelpPages::indexLinksEveryPage()
{
    QString text;
    // The index must itself read as UTF-8 before its links are checked.
    QVERIFY(readPage(kIndex, text));
    const QStringList links = localLinks(text);
    for (const QString &name : kPages)
        if (name != kIndex)
            QVERIFY2(links.contains(name), qPrintable(name));
}

QTEST_GUILESS_MAIN(TestHelpPages)
#include "test_helppages.moc"
