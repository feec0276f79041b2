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
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

using namespace filefixture;

class TestFileDialogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> m_temp;

private slots:
    void init()
    {
        m_temp = std::make_unique<TempSession>();
        m_temp->defaultAnswer = mrOk;
    }
    void cleanup() { m_temp.reset(); }

    void properties()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("half.txt");
        QVERIFY(makeFile(path, QByteArray(1535, 'a') + "\n"));
        QVERIFY(makeLink(path, dir.filePath("link.txt")));
        QStringList seen;
        bool escapeCloses = false;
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
            escapeCloses = !d.isVisible();
        });
        ShowFileProperties(dir.filePath("link.txt"));
        QVERIFY(escapeCloses);
        QCOMPARE(seen, (QStringList{dir.filePath("link.txt"), dir.filePath("link.txt"), " 1.50 kb",
                                    "plain text document", "1", "1", "0"}));
    }

    void contentsPagesAndErrors()
    {
        QTemporaryDir dir;
        QImage img(4, 3, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(dir.filePath("b.png")));
        QVERIFY(makeFile(dir.filePath("X.PY"), "def f():\n    return 1\n"));
        QVERIFY(makeFile(dir.filePath("README"), "plain\n"));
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
                lexers << (e ? (e->lexer() ? e->lexer()->objectName() : QString("none")) : QString("picture"));
                if (e) {
                    QVERIFY(e->isReadOnly());
                    text += e->text();
                }
            }
        });
        form.ShowFileContents({dir.filePath("X.PY"), dir.filePath("b.png"), dir.filePath("c.pdf"),
                               dir.filePath("README"), dir.filePath("folder"), dir.filePath("gone")});
        pagesAfterwards = form.PageControl()->count();
        QCOMPARE(m_temp->captioned(": "), QStringList{"Error: c cannot be read.\n"});
        QCOMPARE(captions, (QStringList{"X.PY", "b.png", "README"}));
        QCOMPARE(lexers, (QStringList{"SynPythonSyn1", "picture", "none"}));
        QVERIFY(text.contains("return 1") && text.contains("plain"));
        QCOMPARE(pagesAfterwards, 0);
    }

    void picturePopup()
    {
        QTemporaryDir dir;
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QVERIFY(img.save(dir.filePath("p.jpeg")));
        TviewcontentsForm form;
        QList<bool> ticks;
        QRect stretched;
        SetDialogHandler([&](QDialog &) {
            auto *picture = form.PageControl()->widget(0)->findChild<TContentPicture *>();
            if (!picture)
                picture = qobject_cast<TContentPicture *>(form.PageControl()->widget(0));
            QVERIFY(picture);
            QCOMPARE(picture->Picture.size(), QSize(40, 20));
            form.MenuItem3Click(); // no target yet: nothing changes
            QVERIFY(!picture->Stretch);
            QTest::mousePress(picture, Qt::LeftButton);
            QCOMPARE(form.ImagePopupTarget.data(), picture);
            form.MenuItem3Click();
            form.MenuItem2Click();
            form.PopupMenuImagesPopup();
            for (QAction *a : form.PopupMenuImages->actions())
                ticks << a->isChecked();
            stretched = picture->PictureRect(QSize(100, 100));
        });
        form.ShowFileContents({dir.filePath("p.jpeg")});
        QCOMPARE(ticks, (QList<bool>{true, true, true, false}));
        QCOMPARE(stretched, QRect(0, 0, 100, 50));
        QVERIFY(form.ImagePopupTarget.isNull());
    }
};

QTEST_MAIN(TestFileDialogs)
#include "test_filedialogs.moc"
