// The properties dialog and the contents viewer as the user sees them.
#include "workspace/filepropertiesform.h"
#include "workspace/contentsviewer.h"

#include "core/gui/dialogseam.h"
#include "core/uiseam.h"
#include "filefixture.h"
#include "../common/tempsession.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

using namespace filefixture;

namespace {
// Writes a solid-colour RGB32 image of the given size. QImage::save picks the file format from the
// path's suffix and returns false if the write fails.
bool makePicture(const QString &path, const QSize &size, Qt::GlobalColor colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    return img.save(path);
}
}

class TestFileDialogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> m_temp;

private slots:
    void init()
    {
        // Each test gets a fresh session whose default answer is mrOk. Its captioned messages are
        // checked in contentsPagesAndErrors.
        m_temp = std::make_unique<TempSession>();
        m_temp->defaultAnswer = mrOk;
    }
    // The session is dropped after each test, so no messages or settings carry over to the next
    // one.
    void cleanup() { m_temp.reset(); }

    void properties()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("half.txt");
        // 1535 letters plus a line feed make 1536 bytes, which is 1536 / 1024 = 1.50, shown as "
        // 1.50 kb".
        QVERIFY(makeFile(path, QByteArray(1535, 'a') + "\n"));
        QVERIFY(makeLink(path, dir.filePath("link.txt")));
        QStringList seen;
        bool escapeCloses = false;
        // The handler is called with the dialog while ShowFileProperties shows it. It reads the
        // labels and check boxes, then presses Escape.
        SetDialogHandler([&](QDialog &d) {
            QCOMPARE(d.objectName(), QString("filepropertyform"));
            QCOMPARE(d.windowTitle(), QString("File Properties"));
            for (const char *n : {"Label5", "Label6", "Label10", "Label11"})
                seen << d.findChild<QLabel *>(n)->text();
            QVERIFY(d.findChild<QLabel *>("Label1")->font().bold());
            seen << QString::number(d.findChild<QCheckBox *>("symlink")->isChecked())
                 << QString::number(d.findChild<QCheckBox *>("writable")->isChecked())
                 << QString::number(d.findChild<QCheckBox *>("readonly")->isChecked());
            QTest::keyClick(&d, Qt::Key_Escape);
            // Checked right after the key press: Escape alone must hide the dialog.
            escapeCloses = !d.isVisible();
        });
        ShowFileProperties(dir.filePath("link.txt"));
        QVERIFY(escapeCloses);
        // Both name labels show the link's own path, not its target's. The size comes from the
        // target's 1536 bytes. The symlink and writable boxes are ticked and read-only is not.
        QCOMPARE(seen, (QStringList{dir.filePath("link.txt"), dir.filePath("link.txt"), " 1.50 kb",
                                    "plain text document", "1", "1", "0"}));
    }

    void contentsPagesAndErrors()
    {
        QTemporaryDir dir;
        QVERIFY(makePicture(dir.filePath("b.png"), QSize(4, 3), Qt::red));
        QVERIFY(makeFile(dir.filePath("X.PY"), "def f():\n    return 1\n"));
        QVERIFY(makeFile(dir.filePath("README"), "plain\n"));
        // The explicit length of 7 keeps the bytes after the embedded zero, which a plain C string
        // would cut off.
        QVERIFY(makeFile(dir.filePath("c.pdf"), QByteArray("%PDF\x00\x01\x02", 7)));
        QVERIFY(makeDir(dir.filePath("folder")));
        QStringList captions, lexers;
        QString text;
        int pagesAfterwards = -1;
        TviewcontentsForm form;
        SetDialogHandler([&](QDialog &d) {
            QTabWidget *pages = d.findChild<QTabWidget *>("PageControl");
            for (int i = 0; i < pages->count(); ++i) {
                captions << pages->tabText(i);
                auto *e = qobject_cast<QsciScintilla *>(pages->widget(i));
                // A page that is an editor reports its lexer's object name, or "none" if it has no
                // lexer. Any other page is counted as a picture.
                lexers << (e ? (e->lexer() ? e->lexer()->objectName() : QString("none")) : QString("picture"));
                if (e) {
                    QVERIFY(e->isReadOnly());
                    text += e->text();
                }
            }
        });
        // Of the six entries, only the text files and the picture get pages. The pdf gives a
        // single "cannot be read" message naming it without its extension. The folder and the
        // missing file add neither a page nor a captioned message.
        form.ShowFileContents({dir.filePath("X.PY"), dir.filePath("b.png"), dir.filePath("c.pdf"),
                               dir.filePath("README"), dir.filePath("folder"), dir.filePath("gone")});
        // Read after ShowFileContents returns: by then every page has been removed, so the count
        // is 0.
        pagesAfterwards = form.PageControl()->count();
        QCOMPARE(m_temp->captioned(": "), QStringList{"Error: c cannot be read.\n"});
        QCOMPARE(captions, (QStringList{"X.PY", "b.png", "README"}));
        // The upper-case ".PY" still gets the Python lexer, and README, which has no extension,
        // gets no lexer.
        QCOMPARE(lexers, (QStringList{"SynPythonSyn1", "picture", "none"}));
        QVERIFY(text.contains("return 1") && text.contains("plain"));
        QCOMPARE(pagesAfterwards, 0);
    }

    void picturePopup()
    {
        QTemporaryDir dir;
        QVERIFY(makePicture(dir.filePath("p.jpeg"), QSize(40, 20), Qt::blue));
        TviewcontentsForm form;
        QList<bool> ticks;
        QRect stretched;
        SetDialogHandler([&](QDialog &) {
            // The picture widget may sit inside the page or be the page itself, so both are tried.
            auto *picture = form.PageControl()->widget(0)->findChild<TContentPicture *>();
            if (!picture)
                picture = qobject_cast<TContentPicture *>(form.PageControl()->widget(0));
            QVERIFY(picture);
            QCOMPARE(picture->Picture.size(), QSize(40, 20));
            // Before any mouse press ImagePopupTarget is empty, so the menu handler leaves the
            // picture as it was.
            form.MenuItem3Click(); // no target yet: nothing changes
            QVERIFY(!picture->Stretch);
            // The press makes this picture the target that the popup's items act on.
            QTest::mousePress(picture, Qt::LeftButton);
            QCOMPARE(form.ImagePopupTarget.data(), picture);
            form.MenuItem3Click();
            form.MenuItem2Click();
            // The popup handler sets each item's tick from the target's state. Here the second and
            // third of the four actions come out ticked.
            form.PopupMenuImagesPopup();
            for (QAction *a : form.PopupMenuImages->actions())
                ticks << a->isChecked();
            // With stretch on, the 40x20 picture in a 100x100 area keeps its 2:1 shape and becomes
            // 100x50 at the top left.
            stretched = picture->PictureRect(QSize(100, 100));
        });
        form.ShowFileContents({dir.filePath("p.jpeg")});
        QCOMPARE(ticks, (QList<bool>{false, true, true, false}));
        QCOMPARE(stretched, QRect(0, 0, 100, 50));
        // Once the dialog has closed, the popup no longer points at a picture.
        QVERIFY(form.ImagePopupTarget.isNull());
    }

    // Autosize: the picture as large as itself, the page scrolling when it
    // is larger; unticked, the picture fills the page again.
    void pictureAutosize()
    {
        QTemporaryDir dir;
        // 2000x1500 is larger than the 640x480 dialog, so at full size the page has to scroll.
        QVERIFY(makePicture(dir.filePath("big.png"), QSize(2000, 1500), Qt::green));
        TviewcontentsForm form;
        QStringList seen;
        SetDialogHandler([&](QDialog &d) {
            d.resize(640, 480);
            auto *page = qobject_cast<QScrollArea *>(form.PageControl()->widget(0));
            QVERIFY(page);
            auto *picture = page->findChild<TContentPicture *>();
            QAction *autosize = form.PopupMenuImages->findChild<QAction *>("MenuItem1");
            // Layout changes from a trigger only take effect after the event loop runs, so events
            // are processed before the sizes are read. The state is given as fills or the
            // picture's size, whether the horizontal bar has room to scroll, and the tick.
            const auto state = [&] {
                QApplication::processEvents();
                const bool fills = picture->size() == page->viewport()->size();
                return QString("%1 %2 %3")
                    .arg(fills ? "fills" : QString("%1x%2").arg(picture->width()).arg(picture->height()))
                    .arg(page->horizontalScrollBar()->maximum() > 0 ? "scrolls" : "still")
                    .arg(autosize->isChecked() ? "ticked" : "unticked");
            };
            // The press makes this picture the popup target, so the autosize action acts on it.
            QTest::mousePress(picture, Qt::LeftButton);
            form.PopupMenuImagesPopup();
            seen << state();
            // Each trigger toggles autosize. Opening the popup again refreshes the tick that
            // state() reads.
            autosize->trigger();
            form.PopupMenuImagesPopup();
            seen << state();
            autosize->trigger();
            form.PopupMenuImagesPopup();
            seen << state();
        });
        form.ShowFileContents({dir.filePath("big.png")});
        QCOMPARE(seen, (QStringList{"fills still unticked", "2000x1500 scrolls ticked", "fills still unticked"}));
    }
};

// The widgets need a full QApplication, so unlike the text-only tests this one does not use the
// GUI-less main.
QTEST_MAIN(TestFileDialogs)
#include "test_filedialogs.moc"
