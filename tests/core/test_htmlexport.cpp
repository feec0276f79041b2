/*
 * Exercises TSynExporterHTML, which turns a QsciScintilla editor's styled text into an HTML page,
 * and checks that page by parsing it as XML instead of comparing strings. A small lexer gives
 * every byte one of four styles, so each expected span follows from the characters alone.
 * parsePage reduces the output to the charset, the title, the body and pre styles, and the pre's
 * spans as "style|text" strings. Each test gets a fresh UTF-8 editor from init and attaches the
 * lexer only when it needs lexer styles.
 */
#include "core/gui/htmlexport.h"

#include <Qsci/qscilexercustom.h>
#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {

// Digits are style 1 (red, bold), ASCII letters style 2 (blue, italic),
// '#' style 3 (black on yellow), everything else style 0.
class TDigitsLettersLexer : public QsciLexerCustom
{
public:
    using QsciLexerCustom::QsciLexerCustom;

    const char *language() const override { return "DigitsLetters"; }

    QString description(int style) const override
    {
        switch (style) {
        case 0: return QStringLiteral("Default");
        case 1: return QStringLiteral("Digit");
        case 2: return QStringLiteral("Letter");
        case 3: return QStringLiteral("Hash");
        default: return QString();
        }
    }

    // Styles 0 and 3 both give black text, which is why Plain and Hash below share color:#000000.
    QColor defaultColor(int style) const override
    {
        switch (style) {
        case 1: return QColor(255, 0, 0);
        case 2: return QColor(0, 0, 255);
        default: return QColor(0, 0, 0);
        }
    }

    // Style 3 is the only one whose paper is not white. In the expected spans only Hash carries a
    // background-color, and the white shows up in the pre's style instead.
    QColor defaultPaper(int style) const override
    {
        return style == 3 ? QColor(255, 255, 0) : QColor(255, 255, 255);
    }

    // Every style has the same family and size, so the pre style can name a single font. Only
    // weight and slant change, which gives font-weight:bold for Digit and font-style:italic for
    // Letter.
    QFont defaultFont(int style) const override
    {
        QFont f(QStringLiteral("DejaVu Sans Mono"), 11);
        f.setBold(style == 1);
        f.setItalic(style == 2);
        return f;
    }

    // Styles the bytes from start up to, but not including, end, one byte per setStyling call in
    // order after startStyling. The bytes of a multi-byte UTF-8 character fall outside every ASCII
    // range tested, so each gets style 0, and "ü" comes out Plain.
    void styleText(int start, int end) override
    {
        if (!editor() || end <= start)
            return;
        // The extra byte holds the NUL that SCI_GETTEXTRANGE writes after the end - start bytes it
        // copies.
        QByteArray text(end - start + 1, '\0');
        editor()->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, long(start), long(end), text.data());
        startStyling(start);
        for (int i = 0; i < end - start; ++i) {
            const char c = text.at(i);
            int style = 0;
            if (c >= '0' && c <= '9')
                style = 1;
            else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                style = 2;
            else if (c == '#')
                style = 3;
            setStyling(1, style);
        }
    }
};

struct TParsedPage {
    bool wellFormed = false;
    QString error;
    QString charset;
    QString title;
    QString bodyStyle;
    QString preStyle;
    bool hasPre = false;
    QStringList spans;  // "style|text" for each span, in order
    QString text;       // the <pre>'s text with the markup removed
    // Pre text that lies in no span; lexerSpans expects this to be empty, so every shown character
    // must sit in some span.
    QString textOutsideSpans;
};

// Reads the exporter's output as XML, which it is meant to be, and
// collects what a browser would show.
TParsedPage parsePage(const QString &html)
{
    TParsedPage page;
    QXmlStreamReader xml(html);
    int preDepth = 0;
    QString spanStyle;
    QString spanText;
    bool inSpan = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == QLatin1String("meta")) {
                page.charset = xml.attributes().value(QLatin1String("charset")).toString();
            } else if (xml.name() == QLatin1String("title")) {
                page.title = xml.readElementText();
            } else if (xml.name() == QLatin1String("body")) {
                page.bodyStyle = xml.attributes().value(QLatin1String("style")).toString();
            } else if (xml.name() == QLatin1String("pre")) {
                page.hasPre = true;
                page.preStyle = xml.attributes().value(QLatin1String("style")).toString();
                ++preDepth;
            } else if (xml.name() == QLatin1String("span") && preDepth) {
                inSpan = true;
                spanStyle = xml.attributes().value(QLatin1String("style")).toString();
                spanText.clear();
            }
            break;
        case QXmlStreamReader::EndElement:
            if (xml.name() == QLatin1String("pre"))
                --preDepth;
            else if (xml.name() == QLatin1String("span") && inSpan) {
                inSpan = false;
                // Each span is stored as its style attribute and its decoded text joined by '|',
                // the same shape as the Plain, Digit, Letter and Hash prefixes.
                page.spans << spanStyle + QLatin1Char('|') + spanText;
            }
            break;
        case QXmlStreamReader::Characters:
            if (preDepth) {
                // The reader hands over text with entities already decoded, so &lt; is compared as
                // '<'. One span's text may arrive in several pieces, hence the appends.
                page.text += xml.text();
                if (inSpan)
                    spanText += xml.text();
                else
                    page.textOutsideSpans += xml.text();
            }
            break;
        default:
            break;
        }
    }
    page.wellFormed = !xml.hasError();
    page.error = xml.errorString();
    // A browser drops the line end that directly follows <pre>.
    if (page.text.startsWith(QLatin1Char('\n')))
        page.text.remove(0, 1);
    // Only page.text and textOutsideSpans are stripped. Spans keep their text, so
    // leadingLineEndSurvives still sees its "\n" span.
    if (page.textOutsideSpans.startsWith(QLatin1Char('\n')))
        page.textOutsideSpans.remove(0, 1);
    return page;
}

// The style attribute as the exporter is expected to write it, in lowercase six-digit hex,
// followed by '|' so the span's text can be appended.
const QString Plain = QStringLiteral("color:#000000|");
const QString Digit = QStringLiteral("color:#ff0000;font-weight:bold|");
const QString Letter = QStringLiteral("color:#0000ff;font-style:italic|");
const QString Hash = QStringLiteral("color:#000000;background-color:#ffff00|");

} // namespace

class TestSynExporterHtml : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function. The lexer is parented to the editor, so it is deleted along
    // with it, and only tests that call setLexer use it.
    void init()
    {
        m_editor = std::make_unique<QsciScintilla>();
        m_editor->setUtf8(true);
        m_lexer = new TDigitsLettersLexer(m_editor.get());
    }
    void cleanup()
    {
        // Deleting the editor also deletes its child lexer; m_lexer keeps pointing at it until the
        // next init replaces it.
        m_editor.reset();
    }

    void lexerSpans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("spans");

        QTest::newRow("sameStyleSharesOneSpan") << QStringLiteral("abc123")
            << QStringList{Letter + "abc", Digit + "123"};
        // The page only parses if <, & and > were escaped, and the parser decodes them, so the
        // spans hold the raw characters.
        QTest::newRow("markupEscaped") << QStringLiteral("<a & b>")
            << QStringList{Plain + "<", Letter + "a", Plain + " & ", Letter + "b", Plain + ">"};
        QTest::newRow("quotesEscaped") << QStringLiteral("\"x'")
            << QStringList{Plain + "\"", Letter + "x", Plain + "'"};
        QTest::newRow("paperOfStyle") << QStringLiteral("1#2")
            << QStringList{Digit + "1", Hash + "#", Digit + "2"};
        QTest::newRow("tabKept") << QStringLiteral("a\tb")
            << QStringList{Letter + "a", Plain + "\t", Letter + "b"};
        QTest::newRow("crlfIsOneLineEnd") << QStringLiteral("1\r\n2\r\n")
            << QStringList{Digit + "1", Plain + "\n", Digit + "2", Plain + "\n"};
        // A lone "\r" also comes out as "\n", and the two "\n" after "2" share one Plain span
        // because they have the same style.
        QTest::newRow("loneCrAndLfKept") << QStringLiteral("1\r2\n\n3")
            << QStringList{Digit + "1", Plain + "\n", Digit + "2", Plain + "\n\n", Digit + "3"};
        QTest::newRow("leadingLineEndSurvives") << QStringLiteral("\n1")
            << QStringList{Plain + "\n", Digit + "1"};
        // In UTF-8, ü and ß are two bytes each and all four bytes get style 0. They form one Plain
        // span that holds two whole characters.
        QTest::newRow("utf8DecodedNotSplit") << QStringLiteral("Grüße 42")
            << QStringList{Letter + "Gr", Plain + QStringLiteral("üß"), Letter + "e", Plain + " ", Digit + "42"};
        // The styled text is read in blocks of 64 KiB.
        const QString block(65535, QLatin1Char('a'));
        // The block is 65535 bytes, so '\r' is byte 65535, the last byte of the first 64 KiB
        // block, and '\n' is the first byte of the next block. The two must still join into one
        // line end.
        QTest::newRow("crlfAcrossBlocks") << block + QStringLiteral("\r\n1")
            << QStringList{Letter + block, Plain + "\n", Digit + "1"};
        // In the same way, the two bytes of ü land at 65535 and 65536, one in each block, and must
        // still decode to one character.
        QTest::newRow("utf8AcrossBlocks") << block + QStringLiteral("ü1")
            << QStringList{Letter + block, Plain + QStringLiteral("ü"), Digit + "1"};
    }

    void lexerSpans()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, spans);
        m_editor->setLexer(m_lexer);
        m_editor->setText(text);

        const TParsedPage page = parsePage(TSynExporterHTML::ExportHtml(m_editor.get()));
        QVERIFY2(page.wellFormed, qPrintable(page.error));
        QCOMPARE(page.spans, spans);
        QCOMPARE(page.textOutsideSpans, QString());
    }

    void pageHeadWithLexer()
    {
        m_editor->setLexer(m_lexer);
        m_editor->setText(QStringLiteral("x"));
        // The title holds <, & and quotes, so it only parses and compares equal if the exporter
        // escapes them.
        const TParsedPage page = parsePage(TSynExporterHTML::ExportHtml(m_editor.get(), QStringLiteral("a<b & \"c\"")));
        QVERIFY2(page.wellFormed, qPrintable(page.error));
        QCOMPARE(page.charset, QStringLiteral("UTF-8"));
        QCOMPARE(page.title, QStringLiteral("a<b & \"c\""));
        QVERIFY2(page.preStyle.contains(QLatin1String("font-family:'DejaVu Sans Mono'")), qPrintable(page.preStyle));
        QVERIFY2(page.preStyle.contains(QLatin1String("font-size:11pt")), qPrintable(page.preStyle));
        QVERIFY2(page.preStyle.contains(QLatin1String("background-color:#ffffff")), qPrintable(page.preStyle));
    }

    // The console has no lexer: its font, paper and colour are the editor's,
    // and whatever it styled by hand must show.
    void withoutLexer()
    {
        m_editor->setFont(QFont(QStringLiteral("Liberation Mono"), 13));
        m_editor->setPaper(QColor(0x10, 0x20, 0x30));
        m_editor->setColor(QColor(0xc0, 0xc0, 0xc0));
        m_editor->setText(QStringLiteral("x<y ok"));
        // Style 5 gets green bold text on the editor's own paper, which is why its span below has
        // no background-color.
        m_editor->SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, 5UL, QColor(0, 0x80, 0));
        m_editor->SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, 5UL, QColor(0x10, 0x20, 0x30));
        m_editor->SendScintilla(QsciScintillaBase::SCI_STYLESETBOLD, 5UL, 1L);
        // Gives bytes 4 and 5 of "x<y ok", that is "ok", style 5. "x<y " keeps the default style,
        // which setColor made #c0c0c0.
        m_editor->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, 4UL, 0L);
        m_editor->SendScintilla(QsciScintillaBase::SCI_SETSTYLING, 2UL, 5L);

        const QString html = TSynExporterHTML::ExportHtml(m_editor.get());
        const TParsedPage page = parsePage(html);
        QVERIFY2(page.wellFormed, qPrintable(page.error));
        QCOMPARE(page.title, QStringLiteral("Untitled"));
        QCOMPARE(page.spans, (QStringList{QStringLiteral("color:#c0c0c0|x<y "),
                                          QStringLiteral("color:#008000;font-weight:bold|ok")}));
        QVERIFY2(page.preStyle.contains(QLatin1String("font-family:'Liberation Mono'")), qPrintable(page.preStyle));
        QVERIFY2(page.preStyle.contains(QLatin1String("font-size:13pt")), qPrintable(page.preStyle));
        QVERIFY2(page.preStyle.contains(QLatin1String("background-color:#102030")), qPrintable(page.preStyle));
        QVERIFY2(page.bodyStyle.contains(QLatin1String("background-color:#102030")), qPrintable(page.bodyStyle));
    }

    // Without UTF-8 mode the editor holds Latin-1 bytes.
    void latin1Editor()
    {
        // UTF-8 mode is switched off before setText. page.text must still read é, so the export
        // has to follow the editor's mode when it decodes.
        m_editor->setUtf8(false);
        m_editor->setText(QStringLiteral("caf\u00e9"));
        const TParsedPage page = parsePage(TSynExporterHTML::ExportHtml(m_editor.get()));
        QVERIFY2(page.wellFormed, qPrintable(page.error));
        QCOMPARE(page.text, QStringLiteral("caf\u00e9"));
    }

    void emptyEditor_data()
    {
        QTest::addColumn<bool>("withLexer");
        QTest::newRow("lexer") << true;
        QTest::newRow("noLexer") << false;
    }

    void emptyEditor()
    {
        QFETCH(bool, withLexer);
        if (withLexer)
            m_editor->setLexer(m_lexer);
        const QString html = TSynExporterHTML::ExportHtml(m_editor.get());
        QVERIFY(html.startsWith(QLatin1String("<!DOCTYPE html>")));
        const TParsedPage page = parsePage(html);
        QVERIFY2(page.wellFormed, qPrintable(page.error));
        QCOMPARE(page.charset, QStringLiteral("UTF-8"));
        QCOMPARE(page.title, QStringLiteral("Untitled"));
        QVERIFY(page.hasPre);
        QCOMPARE(page.spans, QStringList());
        QCOMPARE(page.text, QString());
    }

    void largeDocument()
    {
        m_editor->setLexer(m_lexer);
        QString text;
        // Each line is at least 42 bytes, so the 5000 lines exceed 200,000 bytes and cross several
        // 64 KiB blocks, each of them holding characters to escape.
        for (int i = 0; i < 5000; ++i)
            text += QStringLiteral("x%1 = [1 2 3] * abc; %% <tag> & \"q\" 'p' #\r\n").arg(i);
        m_editor->setText(text);

        const QString html = TSynExporterHTML::ExportHtml(m_editor.get());

        const TParsedPage page = parsePage(html);
        QVERIFY2(page.wellFormed, qPrintable(page.error));
        QString expected = text;
        expected.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QCOMPARE(page.text, expected);
    }

    void saveHtml()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        m_editor->setLexer(m_lexer);
        m_editor->setText(QStringLiteral("Grüße 42 <x>"));

        const QString fileName = dir.filePath(QStringLiteral("out.html"));
        QVERIFY(TSynExporterHTML::SaveHtml(m_editor.get(), fileName));
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file must hold exactly ExportHtml's page encoded as UTF-8, including the non-ASCII
        // letters.
        QCOMPARE(file.readAll(), TSynExporterHTML::ExportHtml(m_editor.get()).toUtf8());
    }

    void saveHtmlFailure()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        m_editor->setText(QStringLiteral("x"));
        // The missing subfolder is never created, so the file cannot be opened. SaveHtml must
        // report false and leave no file behind.
        const QString fileName = dir.filePath(QStringLiteral("missing/out.html"));
        QVERIFY(!TSynExporterHTML::SaveHtml(m_editor.get(), fileName));
        QVERIFY(!QFileInfo::exists(fileName));
    }

private:
    std::unique_ptr<QsciScintilla> m_editor;
    TDigitsLettersLexer *m_lexer = nullptr;
};

QTEST_MAIN(TestSynExporterHtml)
#include "test_htmlexport.moc"
