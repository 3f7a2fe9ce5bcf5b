// SPDX-License-Identifier: MIT
// The move-time field's memory under one paste repeated: select all, paste the same 100,000
// digits (the line edit keeps 32,767 of them), again and again, with the messages processed
// between two pastes as between two keys. Prints the resident memory before, after and at its
// peak, in kB, and again once the focus has left the field.
//   paste_memory [PASTES]     (1200 unless told)

#include "controls/TSpinEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const int pastes = argc > 1 ? std::atoi(argv[1]) : 1200;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *neighbour = new QLineEdit;
    auto *field = new TSpinEdit;
    field->setMaxValue(1000);
    layout->addWidget(neighbour);
    layout->addWidget(field);
    window.show();
    if (!QTest::qWaitForWindowActive(&window))
        return 1;
    field->setFocus();
    QGuiApplication::clipboard()->setText(QString(100'000, u'7'));
    QCoreApplication::processEvents();

    const long before = residentKb();
    for (int paste = 0; paste < pastes; ++paste) {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    const long after = residentKb();
    neighbour->setFocus();
    QCoreApplication::processEvents();
    std::printf("pastes=%d before_kb=%ld after_kb=%ld peak_kb=%ld after_leaving_kb=%ld text=%s\n",
                pastes, before, after, peakKb(), residentKb(), qPrintable(field->text()));
    return 0;
}
