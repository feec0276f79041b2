#include "core/gui/htmlexport.h"

#include "core/safefile.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QColor>
#include <QFont>

#include <array>
#include <vector>

namespace {

// Scintilla reports colours as 0x00BBGGRR.
QColor colourFromScintilla(long value)
{
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

QByteArray cssColour(const QColor &c)
{
    return c.name(QColor::HexRgb).toLatin1();
}

// A font name goes inside a quoted CSS string inside a quoted attribute:
// characters that could end either are dropped rather than escaped.
QByteArray cssFontFamily(const QString &family)
{
    QString clean;
    for (QChar ch : family)
        if (ch != QLatin1Char('\'') && ch != QLatin1Char('"') && ch != QLatin1Char('\\')
            && ch != QLatin1Char(';') && ch != QLatin1Char('<') && ch != QLatin1Char('>')
            && ch != QLatin1Char('&') && ch.unicode() >= 0x20)
            clean += ch;
    QByteArray css;
    if (!clean.isEmpty())
        css += '\'' + clean.toUtf8() + "', ";
    css += "monospace";
    return css;
}

QByteArray cssFontSize(const QFont &font)
{
    if (font.pointSizeF() > 0)
        return QByteArray::number(font.pointSizeF(), 'g', 4) + "pt";
    if (font.pixelSize() > 0)
        return QByteArray::number(font.pixelSize()) + "px";
    return "10pt";
}

QString escapeText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (QChar ch : text) {
        switch (ch.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        default: out += ch;
        }
    }
    return out;
}

struct TStyleLook {
    QColor fore;
    QColor back;
    bool bold = false;
    bool italic = false;
};

// Builds the opening tag of each style once; runs of different styles that
// look the same share one tag and so one span.
class TSpanTags
{
public:
    TSpanTags(QsciScintilla *editor, const QColor &pageBack) : m_editor(editor), m_pageBack(pageBack) {}

    const QByteArray &tag(unsigned char style)
    {
        if (!m_known[style]) {
            m_tags[style] = buildTag(look(style));
            m_known[style] = true;
        }
        return m_tags[style];
    }

private:
    TStyleLook look(int style) const
    {
        TStyleLook l;
        if (QsciLexer *lexer = m_editor->lexer()) {
            const QFont f = lexer->font(style);
            l.fore = lexer->color(style);
            l.back = lexer->paper(style);
            l.bold = f.bold();
            l.italic = f.italic();
        } else {
            // Without a lexer whatever styled the text (the console colours
            // its own output) set the editor's styles directly.
            l.fore = colourFromScintilla(m_editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, style));
            l.back = colourFromScintilla(m_editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, style));
            l.bold = m_editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETBOLD, style) != 0;
            l.italic = m_editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETITALIC, style) != 0;
        }
        return l;
    }

    QByteArray buildTag(const TStyleLook &l) const
    {
        QByteArray t = "<span style=\"color:" + cssColour(l.fore);
        if (l.back.isValid() && l.back.rgb() != m_pageBack.rgb())
            t += ";background-color:" + cssColour(l.back);
        if (l.bold)
            t += ";font-weight:bold";
        if (l.italic)
            t += ";font-style:italic";
        t += "\">";
        return t;
    }

    QsciScintilla *m_editor;
    QColor m_pageBack;
    std::array<QByteArray, 256> m_tags;
    std::array<bool, 256> m_known{};
};

// Appends one byte of document text, escaped. In UTF-8 mode the bytes are
// copied as they are (the markup characters are ASCII and never occur inside
// a multi-byte sequence); otherwise they are Latin-1 and become UTF-8 here.
inline void appendTextByte(QByteArray &out, unsigned char b, bool utf8)
{
    switch (b) {
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    case '"': out += "&quot;"; return;
    case '\'': out += "&#39;"; return;
    default: break;
    }
    if (b < 0x80 || utf8) {
        out += char(b);
    } else {
        out += char(0xc0 | (b >> 6));
        out += char(0x80 | (b & 0x3f));
    }
}

QByteArray styledBody(QsciScintilla *editor, const QColor &pageBack)
{
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    QByteArray out;
    if (length <= 0)
        return out;

    // A custom lexer styles lazily, as text is drawn: make it style it all.
    if (editor->lexer())
        editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);

    const bool utf8 = editor->isUtf8();
    TSpanTags tags(editor, pageBack);
    // Text plus markup rarely needs more than this; the array grows if so.
    out.reserve(int(length) * 2 + 1024);

    const QByteArray *openTag = nullptr;
    bool afterCR = false;

    // Character and style bytes come interleaved; read in blocks so that a
    // large console does not need a second copy of its whole text.
    const long block = 64 * 1024;
    std::vector<char> buffer(size_t(block) * 2 + 2);
    for (long start = 0; start < length; start += block) {
        const long end = qMin(length, start + block);
        editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEDTEXT, start, end, buffer.data());
        const long count = end - start;
        for (long i = 0; i < count; ++i) {
            const unsigned char ch = static_cast<unsigned char>(buffer[size_t(2 * i)]);
            const unsigned char style = static_cast<unsigned char>(buffer[size_t(2 * i + 1)]);

            if (ch == '\n' && afterCR) {
                afterCR = false;
                continue;
            }
            afterCR = ch == '\r';

            // Never close a span inside a UTF-8 sequence.
            const bool continuation = utf8 && (ch & 0xc0) == 0x80;
            if (!continuation || !openTag) {
                const QByteArray &t = tags.tag(style);
                if (openTag != &t && (!openTag || *openTag != t)) {
                    if (openTag)
                        out += "</span>";
                    out += t;
                    openTag = &t;
                }
            }
            if (afterCR)
                out += '\n';
            else
                appendTextByte(out, ch, utf8);
        }
    }
    if (openTag)
        out += "</span>";
    return out;
}

} // namespace

QString TSynExporterHTML::ExportHtml(QsciScintilla *editor, const QString &title)
{
    const QString pageTitle = title.isEmpty() ? QStringLiteral("Untitled") : title;

    QFont font;
    QColor fore;
    QColor back;
    if (editor) {
        if (QsciLexer *lexer = editor->lexer()) {
            font = lexer->font(0);
            fore = lexer->defaultColor();
            back = lexer->defaultPaper();
        } else {
            font = editor->font();
            fore = editor->color();
            back = editor->paper();
        }
    }
    if (!fore.isValid())
        fore = Qt::black;
    if (!back.isValid())
        back = Qt::white;

    const QByteArray body = editor ? styledBody(editor, back) : QByteArray();

    QString html;
    html.reserve(body.size() + 512);
    html += QLatin1String("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\" />\n<title>");
    html += escapeText(pageTitle);
    html += QLatin1String("</title>\n</head>\n<body style=\"background-color:");
    html += QLatin1String(cssColour(back));
    html += QLatin1String("\">\n<pre style=\"font-family:");
    html += QString::fromUtf8(cssFontFamily(font.family()));
    html += QLatin1String(";font-size:");
    html += QLatin1String(cssFontSize(font));
    html += QLatin1String(";color:");
    html += QLatin1String(cssColour(fore));
    html += QLatin1String(";background-color:");
    html += QLatin1String(cssColour(back));
    // A line end right after <pre> is dropped by browsers, so the text's own
    // first line end (if any) survives.
    html += QLatin1String("\">\n");
    html += QString::fromUtf8(body);
    html += QLatin1String("</pre>\n</body>\n</html>\n");
    return html;
}

bool TSynExporterHTML::SaveHtml(QsciScintilla *editor, const QString &fileName, const QString &title,
                                TFileError *error)
{
    return WriteFileSafely(fileName, ExportHtml(editor, title).toUtf8(), TFileAccess::Shared, error);
}
