// SPDX-License-Identifier: MIT
#include "TApplication.h"

#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include <memory>

using namespace Qt::StringLiterals;

QPointer<QObject> TApplication::firstKeyFilter;

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // The window's caption ends with this name, so Qt adds nothing to the caption.
    setApplicationDisplayName(displayName());
    setApplicationVersion(QStringLiteral(ACHTDAMEN_VERSION));
    loadQtGerman();
}

QString TApplication::displayName()
{
    return u"Acht-Quorin-Problem"_s;
}

QString TApplication::qtTranslationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool TApplication::loadQtGerman(const QString &folder)
{
    // German whatever the user's locale, since every other text of the window is German.
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(u"qtbase_de"_s, folder) || !installTranslator(translator.get()))
        return false;
    translator.release()->setParent(qApp);
    return true;
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::ShowException(const std::exception &error)
{
    QMessageBox::critical(QApplication::activeWindow(), QGuiApplication::applicationDisplayName(),
                          QString::fromUtf8(error.what()));
}

void TApplication::setFirstKeyFilter(QObject *filter)
{
    firstKeyFilter = filter;
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    // Key events come only in this thread; every other event, of any thread, passes untouched.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (key && firstKeyFilter && firstKeyFilter->eventFilter(receiver, event))
        return true;
    return QApplication::notify(receiver, event);
}
