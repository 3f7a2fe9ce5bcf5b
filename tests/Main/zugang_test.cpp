// SPDX-License-Identifier: MIT
#include "FormFixture.h"

#include <QAccessible>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A control without an accessible interface yields a text that matches none of the expected ones,
// so the comparison fails and names the cause instead of crashing on a null pointer.
QString read(QWidget *control, QAccessible::Text text)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    return accessible ? accessible->text(text) : u"(not accessible)"_s;
}

} // namespace

class ZugangTest : public QObject
{
    Q_OBJECT

private slots:
    void everyControlHasAGermanName();
    void theLampSaysWhatItShows();
};

void ZugangTest::everyControlHasAGermanName()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();
    // Each field shares its name with the label beside it, so a reader that lands on the field
    // hears what the number means.
    const QList<std::pair<QWidget *, QString>> names{
        {form.SG, u"Spielbrett"_s},           {form.StartBtn, u"Start"_s},
        {form.AbbruchBtn, u"Abbruch"_s},      {form.Shape1, u"Lampe"_s},
        {form.SpinEdit1, u"Zugzeit in ms"_s}, {form.Label1, u"Zugzeit in ms"_s},
        {form.ZugNrEdit, u"Zug-Nr."_s},       {form.Label2, u"Zug-Nr."_s},
    };
    for (const auto &[control, name] : names)
        QCOMPARE(read(control, QAccessible::Name), name);
}

void ZugangTest::theLampSaysWhatItShows()
{
    FormFixture fixture;
    TForm1 &form = fixture.form();
    fixture.setMoveTime(0);
    // Before the first search the lamp has nothing to report, and its description is empty.
    QCOMPARE(read(form.Shape1, QAccessible::Description), QString());

    QStringList gehoert;
    // The lamp is read while the search runs, as afterwards only its last state is left. A single
    // queen has no other to conflict with; the second move brings the first conflict.
    fixture.duringMove(1, [&] { gehoert << read(form.Shape1, QAccessible::Description); });
    fixture.duringMove(2, [&] { gehoert << read(form.Shape1, QAccessible::Description); });
    QCOMPARE(fixture.pressStart(), 876);

    QCOMPARE(gehoert, QStringList({u"kein Konflikt"_s, u"Konflikt"_s}));
    // The search ends on a solution, so the lamp's last word is that there is no conflict. Start
    // now reads "weiter", so its accessible name has changed with the state of the search.
    QCOMPARE(read(form.Shape1, QAccessible::Description), u"kein Konflikt"_s);
    QCOMPARE(read(form.ZugNrEdit, QAccessible::Value), u"876"_s);
    QCOMPARE(read(form.StartBtn, QAccessible::Name), u"weiter"_s);
}

QTEST_MAIN(ZugangTest)
#include "zugang_test.moc"
