// SPDX-License-Identifier: MIT
#include "controls/TIntEdit.h"

#include <QHBoxLayout>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks a line edit that holds a number: how it reads text, how it looks beside an ordinary
// QLineEdit, and when a written number arrives in the underlying text. The painting tests grab the
// widgets into images and compare pixels, so they need an exposed window. The last test needs an
// active one, because focus decides whether the text is written at once or later.
class TIntEditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAWholeNumberOrZero_data();
    void readsAWholeNumberOrZero();
    void paintsItsNumberAsALineEditWould_data();
    void paintsItsNumberAsALineEditWould();
    void paintsInItsPresentColoursAndSize();
    void aWrittenNumberReachesTheLineEditsText();
};

void TIntEditTest::readsAWholeNumberOrZero_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");

    QTest::newRow("0") << u"0"_s << 0;
    QTest::newRow("1741") << u"1741"_s << 1741;
    QTest::newRow("signed") << u"-12"_s << -12;
    QTest::newRow("plus") << u"+12"_s << 12;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("letters") << u"12a"_s << 0;
    QTest::newRow("blank") << u" 12"_s << 0;
    QTest::newRow("lowest") << u"-2147483648"_s << INT_MIN;
    // One above the largest int gives 0 here, not the nearest end of the range.
    QTest::newRow("beyond 32 bits") << u"2147483648"_s << 0;
}

void TIntEditTest::readsAWholeNumberOrZero()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    TIntEdit field;
    // Read once before, as the search reads at every move: the new text must be read anew.
    field.setNumber(7);
    QCOMPARE(field.number(), 7);
    field.setText(text);
    QCOMPARE(field.number(), number);
    field.setNumber(number);
    // Writing the number back replaces the text by its plain decimal form: "+12" becomes "12" and
    // "12a" becomes "0".
    QCOMPARE(field.text(), QString::number(number));
}

void TIntEditTest::paintsItsNumberAsALineEditWould_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("selected");
    QTest::newRow("876") << u"876"_s << false;
    QTest::newRow("every digit") << u"1234567890"_s << false;
    QTest::newRow("1741") << u"1741"_s << false;
    QTest::newRow("negative") << u"-20"_s << false;
    // A text that reads as 0 must still be painted as it stands.
    QTest::newRow("no number") << u"x7"_s << false;
    QTest::newRow("selected") << u"876"_s << true;
}

void TIntEditTest::paintsItsNumberAsALineEditWould()
{
    QFETCH(QString, text);
    QFETCH(bool, selected);
    QWidget window;
    QFont font = window.font();
    font.setPixelSize(13);
    window.setFont(font);
    auto *layout = new QHBoxLayout(&window);
    auto *field = new TIntEdit;
    auto *plain = new QLineEdit;
    // Frameless with margins of 2, the plain line edit starts its text where the other field does
    // inside its two-pixel edge. That makes the inner pictures comparable.
    plain->setFrame(false);
    plain->setTextMargins(2, 2, 2, 2);
    // The cast gives both list entries one type, without which the list's type could not be
    // deduced.
    for (QLineEdit *edit : {static_cast<QLineEdit *>(field), plain}) {
        edit->setReadOnly(true);
        edit->setFixedSize(100, 24);
        edit->setText(text);
        layout->addWidget(edit);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (selected) {
        field->selectAll();
        plain->selectAll();
    }

    const QImage picture = field->grab().toImage();
    // Cuts the edge off all round: of 100 by 24 pixels, 96 by 20 remain, starting at (2, 2).
    const QRect inside = field->rect().adjusted(2, 2, -2, -2);
    // The field paints every pixel, so its picture comes without an alpha channel.
    QCOMPARE(picture.copy(inside).convertToFormat(QImage::Format_ARGB32_Premultiplied),
             plain->grab(inside).toImage());
    // Round it, the sunken edge of a text field: shaded above and left, lit below and right.
    const QPalette colors = field->palette();
    QCOMPARE(picture.pixel(5, 0), colors.color(QPalette::Active, QPalette::Dark).rgb());
    QCOMPARE(picture.pixel(5, 1), colors.color(QPalette::Active, QPalette::Shadow).rgb());
    // Row 23 is the last of 24, and column 99 below is the last of 100.
    QCOMPARE(picture.pixel(5, 23), colors.color(QPalette::Active, QPalette::Light).rgb());
    QCOMPARE(picture.pixel(99, 5), colors.color(QPalette::Active, QPalette::Light).rgb());
}

void TIntEditTest::paintsInItsPresentColoursAndSize()
{
    TIntEdit field;
    field.setReadOnly(true);
    field.setFixedSize(60, 24);
    field.setText(u"12"_s);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    const auto color = [&field](QPalette::ColorRole role) {
        return field.palette().color(QPalette::Active, role).rgb();
    };
    // Inside the edge, right of the number.
    const QPoint empty(50, 12);
    QCOMPARE(field.grab().toImage().pixel(empty), color(QPalette::Base));

    field.setColorRole(QPalette::Window);
    QCOMPARE(field.grab().toImage().pixel(empty), color(QPalette::Window));
    field.setFixedSize(80, 24);
    // Column 79 is the new right edge after growing from 60 to 80. The check below looks at column
    // 70, which lay outside the old field, so a picture kept from the smaller size would fail
    // both.
    QCOMPARE(field.grab().toImage().pixel(79, 5), color(QPalette::Light));
    QCOMPARE(field.grab().toImage().pixel(70, 12), color(QPalette::Window));
}

void TIntEditTest::aWrittenNumberReachesTheLineEditsText()
{
    // The number is written into the line edit's text later, but before anything reads it there:
    // an event to the field, the focus, a screen reader, or a moment's wait.
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *neighbour = new QLineEdit;
    auto *field = new TIntEdit;
    field->setReadOnly(true);
    layout->addWidget(neighbour);
    layout->addWidget(field);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Keeps the focus away from the field, since with the focus a number is written through at
    // once, as the end of this test shows.
    neighbour->setFocus();
    // Calling text() through the base type reads what the line edit itself stores, while
    // field->text() already answers with the new number.
    const QLineEdit &edit = *field;
    field->setNumber(41);
    QCOMPARE(field->text(), u"41"_s);
    QCOMPARE(field->number(), 41);
    QCOMPARE(edit.text(), QString()); // not yet
    // End changes no text by itself; delivering the key event is what brings the pending number
    // in.
    QTest::keyClick(field, Qt::Key_End);
    QCOMPARE(edit.text(), u"41"_s);

    QCoreApplication::processEvents(); // what the line edit queued for itself
    field->setNumber(42);
    // No event has been handled since the number was set, so the old text must still stand. The
    // next check lets the event loop run until the new one arrives.
    QCOMPARE(edit.text(), u"41"_s);
    QTRY_COMPARE(edit.text(), u"42"_s);

    field->setFocus();
    QVERIFY(field->hasFocus());
    field->setNumber(43);
    QCOMPARE(edit.text(), u"43"_s);
}

QTEST_MAIN(TIntEditTest)
#include "tintedit_test.moc"
