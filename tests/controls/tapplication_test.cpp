// SPDX-License-Identifier: MIT
#include "FormFixture.h"
#include "controls/TApplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using namespace Qt::StringLiterals;

// The program's application object: Qt's own texts in German, and the box that reports an error
// nothing else caught.
class TApplicationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void qtsOwnTextsAreGerman();
    void theErrorBoxIsTitledWithTheProgramsName();
};

void TApplicationTest::qtsOwnTextsAreGerman()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();
    QStringList entries;
    // The menu runs its own event loop; this reads it from inside and closes it.
    QTimer::singleShot(0, &form, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // Without a menu the list stays empty and the comparison below fails.
        if (!menu)
            return;
        for (const QAction *action : menu->actions()) {
            // Drops the mnemonic mark and whatever follows a tab, where a menu text carries its
            // shortcut: "&Kopieren\tCtrl+C" would become "Kopieren".
            if (!action->isSeparator())
                entries << action->text().remove(u'&').section(u'\t', 0, 0);
        }
        menu->close();
    });
    const QPoint at = form.SpinEdit1->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, form.SpinEdit1->mapToGlobal(at));
    QCoreApplication::sendEvent(form.SpinEdit1, &request);
    // If the menu returned at once, the timer gets its turn here, while the list it fills by
    // reference still exists.
    QCoreApplication::processEvents();

    QCOMPARE(entries, QStringList({u"Rückgängig"_s, u"Wiederherstellen"_s, u"Ausschneiden"_s,
                                   u"Kopieren"_s, u"Einfügen"_s, u"Löschen"_s, u"Alles auswählen"_s,
                                   u"Inkrementieren"_s, u"Dekrementieren"_s}));
    // Without the translation the program runs on in Qt's English.
    QVERIFY(!TApplication::loadQtGerman(u"/nonexistent"_s));
}

void TApplicationTest::theErrorBoxIsTitledWithTheProgramsName()
{
    FormFixture fixture;
    QString title;
    QStringList buttons;
    // Queued before the error is raised, because the modal box blocks the call below until
    // something closes it.
    QTimer::singleShot(0, &fixture.form(), [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        for (const QAbstractButton *button : box->buttons())
            buttons << button->text().remove(u'&');
        // Ends the box's event loop, so that RunHandler returns and the comparisons are reached.
        box->close();
    });
    // The exception must not leave RunHandler; it ends in the box that the timer reads.
    TApplication::RunHandler([] { throw std::runtime_error("Probe"); });

    QCOMPARE(title, u"Acht-Quorin-Problem"_s);
    QCOMPARE(buttons, QStringList({u"OK"_s}));
}

int main(int argc, char *argv[])
{
    // Built here instead of by QTEST_MAIN, which would create a plain QApplication. It must exist
    // before the test runs, since the fixture's form is made of widgets.
    TApplication application(argc, argv);
    TApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tapplication_test.moc"
