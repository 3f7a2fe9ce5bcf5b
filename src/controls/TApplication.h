// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>

#include <QPointer>

#include <exception>

// The application object: the one place that processes pending messages for the search and
// that reports an error escaping an event handler. It names the program to the desktop and to
// assistive technology, and has Qt's own texts speak German, as the window does.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    // The name shown for the program: the error box's title and what screen readers announce.
    static QString displayName();

    // Loads Qt's German texts (context menus, standard buttons) from the given folder, Qt's own
    // by default; false, with nothing changed, when they are not there.
    static bool loadQtGerman(const QString &folder = qtTranslationsFolder());
    static QString qtTranslationsFolder();

    // Handles every event that waits for this thread, then returns without waiting for more.
    static void ProcessMessages();

    // Shows the error's text in an error box titled with the application's name.
    static void ShowException(const std::exception &error);

    // The object whose event filter sees every key press and release before any event filter of
    // the application does, whatever the order they were installed in; none with a null pointer.
    // Qt's own filters put themselves first again whenever they are installed anew, so a filter
    // that must come before them cannot be one of them.
    static void setFirstKeyFilter(QObject *filter);

    bool notify(QObject *receiver, QEvent *event) override;

    // Qt must not see an exception leave a slot, so handlers run their bodies through this.
    template <typename Handler> static void RunHandler(Handler &&handler)
    {
        try {
            handler();
        } catch (const std::exception &error) {
            ShowException(error);
        }
    }

private:
    static QPointer<QObject> firstKeyFilter;
};
