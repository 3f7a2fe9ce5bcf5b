// SPDX-License-Identifier: MIT
#include "Main.h"
#include "config.h"
#include "controls/TApplication.h"

#include <QScreen>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Qt's widgets paint in 15 bits of colour or more. On a display of fewer (an X server at 8
// bits) the window stayed empty and the first text cursor drawn crashed the program.
constexpr int LeastColourDepth = 15;

// The depth of the screen the window would open on; none without a screen.
int unpaintableDepth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen && screen->depth() < LeastColourDepth ? screen->depth() : 0;
}

void tellUnpaintable(int depth)
{
    // Nothing can be shown on that display, so the word goes where a terminal or the session's
    // log finds it.
    const QString text = u"%1 kann auf diesem Bildschirm nichts zeichnen: er hat %2 Bit "
                         u"Farbtiefe, nötig sind mindestens %3. Bitte den Bildschirm auf 16 "
                         u"oder 24 Bit Farbtiefe stellen."_s.arg(TApplication::displayName())
                             .arg(depth)
                             .arg(LeastColourDepth);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    if (const int depth = unpaintableDepth()) {
        tellUnpaintable(depth);
        return EXIT_FAILURE;
    }
    // Lets a Wayland compositor find the desktop entry and its icon for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral(ACHTDAMEN_APP_ID));
    TForm1 form;
    Form1 = &form;
    form.show();
    return TApplication::exec();
}
