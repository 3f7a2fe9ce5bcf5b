// SPDX-License-Identifier: MIT
#include "FormFixture.h"

#include <QTemporaryDir>

#include <QAbstractButton>
#include <QTest>
#include <QTimer>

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
    // The user's own settings, such as a screen reader's speech rate, stay out of the tests,
    // and so do those of tests running beside this one: each test program has a folder of its
    // own for the user's data.
    static const QTemporaryDir userData;
    if (!qEnvironmentVariableIsSet(OwnUserDataVariable))
        qputenv("XDG_DATA_HOME", userData.path().toUtf8());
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

FakeClock &FormFixture::useFakeClock(std::uint32_t start, FakeClock::WakeUp wakeUp)
{
    return installFakeClock(*window, start, wakeUp);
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
