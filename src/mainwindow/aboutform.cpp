/*
 * Builds the About window: a drawn banner across the top, the product text centred on the first
 * tab and the warranty and licence text on another. Clicking the banner closes the window, and
 * ShowAboutForm runs the dialog modally and returns its result.
 */
#include "mainwindow/aboutform.h"

#include "ui_aboutform.h"

#include "core/uiseam.h"
#include "core/gui/dialogseam.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace {
const char *const aboutText =
    "Vexmira\n"
    "Version " VEXMIRA_VERSION_TAG "\n"
    "\n"
    "A development environment for GNU Octave";

const char *const licenseText =
    "Vexmira is distributed in the hope that it will be useful, but WITHOUT ANY "
    "WARRANTY; without even the implied warranty of MERCHANTABILITY or FITNESS "
    "FOR A PARTICULAR PURPOSE.\n"
    "\n"
    "GNU Octave, which Vexmira starts and works with, is free software "
    "distributed under the terms of the GNU General Public License; see its "
    "own documentation for details.";
}

TAboutform::TAboutform(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TAboutform>())
{
    ui->setupUi(this);
    KeepOpeningSize(*this);
    ui->Image1->setPixmap(AboutPicture(300, 86));
    // The label has no click signal of its own, so the dialog filters the label's events and
    // treats a mouse release as a click.
    ui->Image1->installEventFilter(this);
    ui->Memo1->setPlainText(QString::fromUtf8(aboutText));
    // Centring goes on after the text is set, because setPlainText replaces the document's blocks
    // along with their formats.
    QTextCursor all(ui->Memo1->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
    ui->Memo3->setPlainText(QString::fromUtf8(licenseText));
    ui->PageControl1->setCurrentIndex(0);
}

TAboutform::~TAboutform() = default;

// Escape and the title-bar close both end here, so every way of dismissing the window gives the
// mrCancel result.
void TAboutform::reject() { done(mrCancel); }

void TAboutform::Image1Click() { close(); }

bool TAboutform::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->Image1 && event->type() == QEvent::MouseButtonRelease) {
        Image1Click();
        // Returning true consumes the release, so the label does no further handling of it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QPixmap TAboutform::AboutPicture(int width, int height)
{
    QPixmap picture(width, height);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width, height);
    g.setColorAt(0, QColor(30, 70, 130));
    g.setColorAt(1, QColor(60, 140, 200));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // The half-pixel inset keeps the antialiased edge of the rounded frame inside the pixmap.
    p.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), 8, 8);
    // Three tiled panels, as the main window arranges them.
    const QRectF window(14, 16, 62, height - 32);
    p.setBrush(QColor(235, 240, 248));
    p.drawRect(window);
    p.setBrush(QColor(30, 70, 130));
    p.drawRect(QRectF(window.left() + 31, window.top() + 4, 2, window.height() - 4));
    p.drawRect(QRectF(window.left(), window.top() + 4 + (window.height() - 4) / 2, 31, 2));
    p.drawRect(QRectF(window.left(), window.top(), window.width(), 4));
    QFont f = p.font();
    // For a 300×86 picture the panel sketch spans x 14 to 76 and y 16 to 70, and the font is 34 px
    // (86*2/5). The text box then starts at x 88 and is 208 wide.
    f.setPixelSize(height * 2 / 5);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(window.right() + 12, 0, width - window.right() - 16, height),
               Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Vexmira"));
    p.end();
    return picture;
}

int ShowAboutForm()
{
    TAboutform form;
    return ExecDialog(form);
}
