#include "controls/TIntEdit.h"

#include <QHBoxLayout>
#include <QTest>

using namespace Qt::StringLiterals;

class TIntEditTest : public QObject
{
    Q_OBJECT

private slots:
    void readsAWholeNumberOrZero_data();
    void readsAWholeNumberOrZero();
    void paintsItsNumberAsALineEditWould_data();
    void paintsItsNumberAsALineEditWould();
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
    QTest::newRow("beyond 32 bits") << u"2147483648"_s << 0;
}

void TIntEditTest::readsAWholeNumberOrZero()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    TIntEdit field;
    field.setText(text);
    QCOMPARE(field.number(), number);
    field.setNumber(number);
    QCOMPARE(field.text(), QString::number(number));
}

void TIntEditTest::paintsItsNumberAsALineEditWould_data()
{
    QTest::addColumn<bool>("selected");
    QTest::newRow("no selection") << false;
    QTest::newRow("selected") << true;
}

void TIntEditTest::paintsItsNumberAsALineEditWould()
{
    QFETCH(bool, selected);
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *field = new TIntEdit;
    auto *plain = new QLineEdit;
    plain->setFrame(false);
    plain->setTextMargins(2, 2, 2, 2);
    for (QLineEdit *edit : {static_cast<QLineEdit *>(field), plain}) {
        edit->setReadOnly(true);
        edit->setFixedSize(33, 24);
        edit->setText(u"876"_s);
        layout->addWidget(edit);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (selected) {
        field->selectAll();
        plain->selectAll();
    }

    const QRect inside = field->rect().adjusted(2, 2, -2, -2);
    QCOMPARE(field->grab(inside).toImage(), plain->grab(inside).toImage());
}

QTEST_MAIN(TIntEditTest)
#include "tintedit_test.moc"
