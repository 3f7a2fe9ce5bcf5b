// SPDX-License-Identifier: MIT
#include "Main.h"
#include "config.h"
#include "controls/TApplication.h"

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    // Lets a Wayland compositor find the desktop entry and its icon for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral(ACHTDAMEN_APP_ID));
    TForm1 form;
    Form1 = &form;
    form.show();
    return TApplication::exec();
}
