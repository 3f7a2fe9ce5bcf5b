// SPDX-License-Identifier: MIT
#include "FormFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <cstdlib>

using namespace Qt::StringLiterals;

TStellung positionFromRows(std::initializer_list<int> zeilen)
{
    TStellung stellung;
    int spalte = 1;
    for (const int zeile : zeilen)
        stellung[spalte++] = zeile;
    return stellung;
}

QString rowsOf(const TStellung &stellung)
{
    QString digits;
    for (int spalte = 1; spalte <= BoardSize && stellung[spalte] != 0; ++spalte)
        digits += QString::number(stellung[spalte]);
    return digits;
}

bool attacks(int spalte1, int zeile1, int spalte2, int zeile2)
{
    return zeile1 == zeile2 || std::abs(zeile1 - zeile2) == std::abs(spalte1 - spalte2);
}

namespace {
void collectSolutions(TStellung &stellung, int spalte, QStringList &loesungen)
{
    if (spalte > BoardSize) {
        loesungen << rowsOf(stellung);
        return;
    }
    for (int zeile = 1; zeile <= BoardSize; ++zeile) {
        bool frei = true;
        for (int links = 1; links < spalte && frei; ++links)
            frei = !attacks(links, stellung[links], spalte, zeile);
        if (!frei)
            continue;
        stellung[spalte] = zeile;
        collectSolutions(stellung, spalte + 1, loesungen);
        stellung[spalte] = 0;
    }
}
} // namespace

QStringList allSolutions()
{
    TStellung leer;
    QStringList loesungen;
    collectSolutions(leer, 1, loesungen);
    return loesungen;
}

bool useDejaVuSans()
{
    const QString family = u"DejaVu Sans"_s;
    QFont font = QApplication::font();
    font.setFamilies({family});
    QApplication::setFont(font);
    return QFontInfo(font).family() == family;
}

namespace {

// Keeps the window's activation from reaching it.
class HoldActivation : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::WindowActivate;
    }
};

} // namespace

FormFixture::FormFixture(Activation activation) : window(std::make_unique<TForm1>())
{
    if (activation == Activation::HeldBack) {
        activationFilter = std::make_unique<HoldActivation>();
        window->installEventFilter(activationFilter.get());
    }
    window->show();
    if (activation == Activation::Awaited) {
        if (!QTest::qWaitForWindowActive(window.get()))
            qFatal("the window did not become active");
    } else if (!QTest::qWaitForWindowExposed(window.get())) {
        qFatal("the window was not exposed");
    }
}

FormFixture::~FormFixture() = default;

void FormFixture::setMoveTime(int ms)
{
    window->SpinEdit1->setValue(ms);
}

int FormFixture::pressStart()
{
    window->StartBtn->click();
    return window->ZugNrEdit->number();
}

int FormFixture::clickStart()
{
    QTest::mouseClick(window->StartBtn, Qt::LeftButton);
    return window->ZugNrEdit->number();
}

void FormFixture::duringMove(int move, std::function<void()> action)
{
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(window->Shape1, &TShape::brushColorSet, window.get(), [=, this] {
        if (window->ZugNrEdit->number() != move)
            return;
        QObject::disconnect(*once);
        QTimer::singleShot(0, window.get(), action);
    });
}

void FormFixture::clickDuringMove(int move, QAbstractButton *button)
{
    duringMove(move, [button] { button->click(); });
}

FakeClock::FakeClock(std::uint32_t start, WakeUp wakeUp) : now(start), wakeUp(wakeUp) {}

void FakeClock::waitUntil(std::uint32_t tick)
{
    ++waits;
    const std::uint32_t left = tick - now;
    switch (wakeUp) {
    case WakeUp::OnTime:
        now += left;
        break;
    case WakeUp::EarlyByFivePercent:
        now += left - left / 20;
        break;
    case WakeUp::LateBySeven:
        now += left + 7;
        break;
    case WakeUp::OneTickEarly:
        now += left > 1 ? left - 1 : left;
        break;
    case WakeUp::EventEverySeven:
        now += std::min(left, 7u);
        break;
    case WakeUp::Never:
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return;
    }
    QCoreApplication::processEvents();
}
