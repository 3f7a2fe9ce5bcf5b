// SPDX-License-Identifier: MIT
// Takes the README's screenshot: the real window, on the X screen it runs on, at the first
// solution. Run it under xvfb-run; it writes the PNG named on its command line.
#include "Main.h"
#include "controls/TApplication.h"

#include <QScreen>
#include <QTest>

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    if (argc != 2) {
        qCritical("usage: screenshot OUTPUT.png");
        return 2;
    }
    TForm1 form;
    Form1 = &form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    form.SpinEdit1->setValue(0);
    form.StartBtn->click();
    form.SpinEdit1->setValue(1000);
    QTest::qWait(200);
    const QRect frame = form.frameGeometry();
    const QPixmap shot =
        form.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    return shot.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
