// SPDX-License-Identifier: MIT
#include "controls/TLabel.h"

#include <QHBoxLayout>
#include <QTest>

using namespace Qt::StringLiterals;

// Compares the picture of a TLabel with that of a QLabel given the same text, font and size, which
// must match pixel for pixel.
class TLabelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paintsAsALabelWould_data();
    void paintsAsALabelWould();
};

void TLabelTest::paintsAsALabelWould_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("Zug-Nr.") << u"Zug-Nr."_s << 13;
    QTest::newRow("Zugzeit in ms") << u"Zugzeit in ms"_s << 13;
    QTest::newRow("another font size") << u"Zug-Nr."_s << 17;
}

void TLabelTest::paintsAsALabelWould()
{
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QWidget window;
    QFont font = window.font();
    font.setPixelSize(pixelSize);
    window.setFont(font);
    auto *layout = new QHBoxLayout(&window);
    auto *label = new TLabel;
    auto *plain = new QLabel;
    for (QLabel *each : {static_cast<QLabel *>(label), plain}) {
        // A first text that is replaced at once, so that the picture must show the later one.
        each->setText(u"x"_s);
        each->setText(text);
        // Four pixels more than the text needs in height, so that a different vertical placement
        // would show.
        each->setFixedSize(each->sizeHint() + QSize(0, 4));
        layout->addWidget(each);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(label->grab().toImage(), plain->grab().toImage());
}

QTEST_MAIN(TLabelTest)
#include "tlabel_test.moc"
