// SPDX-License-Identifier: MIT
#pragma once

#include "LineEditText.h"
#include "controls/TIntEdit.h"

#include <QAccessibleWidget>

// The counter as assistive technology reads it: a text field with the number the field shows,
// whole, whatever a reader asks of it. Qt's own line edit interface reads the line edit's text,
// which follows a written number only a moment later; it answers Orca's question for the
// attributes at an offset with an empty run, so that Orca read the counter on Tab as its first
// digit ("Zug-Nr. nur lesbar Text. 8" for 89); and a word asked for at the text's end never
// comes back, which hangs the program.
class TIntEditAccessible : public QAccessibleWidget, public LineEditText
{
public:
    explicit TIntEditAccessible(TIntEdit *counter);

    // QAccessibleInterface
    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface, from LineEditText
    using LineEditText::text;

private:
    TIntEdit *counter() const;
    QLineEdit *lineEdit() const override;
    QString shownText() const override;
    void writePendingText() const override;
};
