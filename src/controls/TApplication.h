// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>

#include <exception>

// The application object: the one place that processes pending messages for the search and
// that reports an error escaping an event handler.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    // Handles every event that waits for this thread, then returns without waiting for more.
    static void ProcessMessages();

    // Shows the error's text in an error box titled with the application's name.
    static void ShowException(const std::exception &error);

    // Qt must not see an exception leave a slot, so handlers run their bodies through this.
    template <typename Handler> static void RunHandler(Handler &&handler)
    {
        try {
            handler();
        } catch (const std::exception &error) {
            ShowException(error);
        }
    }
};
