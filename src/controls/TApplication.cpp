// SPDX-License-Identifier: MIT
#include "TApplication.h"

#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include <memory>

using namespace Qt::StringLiterals;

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
