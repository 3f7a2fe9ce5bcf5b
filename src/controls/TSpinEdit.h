// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractSpinBox>
#include <QClipboard>

#include <cstdint>
#include <optional>

// The move-time field. Its value is its text: any typed whole number stays as typed until the
// focus leaves, so it reads unclamped; writing, stepping and leaving clamp to MinValue..MaxValue.
// Leaving also rewrites any text that is not the value it reads, so that the field shows the
// move time the search uses.
class TSpinEdit : public QAbstractSpinBox
{
    Q_OBJECT
    Q_PROPERTY(int increment READ increment WRITE setIncrement)
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int value READ value WRITE setValue)

public:
    explicit TSpinEdit(QWidget *parent = nullptr);

    int increment() const { return step; }
    void setIncrement(int increment) { step = increment; }
    int minValue() const { return minimum; }
    void setMinValue(int value);
    int maxValue() const { return maximum; }
    void setMaxValue(int value);

    // The text as a whole number, one beyond the 32-bit range as the nearest end of it; a text
    // that is none reads as MinValue.
    int value() const;
    void setValue(int value);
    // Sets the text as it stands, as pasting does.
    void setText(const QString &text);

    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    int clamped(std::int64_t value) const;
    void describeRange();
    void showWhatItHolds();
    void takeComposedText(QInputMethodEvent *event);
    // Whether typing `typed` in place of `replaced` characters at `at` keeps the text on its way
    // to a whole number.
    bool takesTyped(qsizetype at, qsizetype replaced, QStringView typed) const;
    void announceValue();
    void keepCursorAndSelectionInText();
    void keepUndoHistoryBounded();
    void beginUndoHistoryAgainIfDue();
    void pasteFrom(QClipboard::Mode mode);
    bool eventFilter(QObject *watched, QEvent *event) override;

    // How many characters the edits that undo can reach may have changed in all, the latest
    // edit aside: more than typing ever needs, and a few megabytes of the line edit's records.
    static constexpr qsizetype UndoHistoryCharacters = 32767;

    int step = 1;
    int minimum = 0;
    int maximum = 100;
    // The text's number, read once after each change of the text: the search reads the field at
    // every move.
    struct ReadNumber
    {
        bool upToDate = false;              // read since the text last changed
        std::optional<std::int32_t> number; // none for a text that is no number
    };
    mutable ReadNumber parsed;
    // The text as last changed, and what the edits since the history last began have changed.
    QString currentText;
    qsizetype undoHistoryCharacters = 0;
    // What the next edit replaces beyond what the texts before and after it tell: the selection,
    // or the characters an input method replaces. The line edit records them all.
    qsizetype selectedBeforeEdit = 0;
    qsizetype replacedByInputMethod = 0;
    // The latest edit, once the history is to begin again with it: the texts before and after
    // it, and where it removed and inserted.
    struct LatestEdit
    {
        QString before;
        QString after;
        qsizetype start = 0;
        qsizetype removed = 0;
        qsizetype inserted = 0;
    };
    std::optional<LatestEdit> historyToBeginWith;
};
