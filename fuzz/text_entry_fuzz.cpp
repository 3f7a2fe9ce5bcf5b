// SPDX-License-Identifier: MIT
// Fuzzes everything that turns the user's text into numbers or edits it: parseWholeNumber, the
// move-time field (reading, writing, stepping, typing, composing, pasting, leaving) and the
// move counter's reading and writing. Each input is a script of such operations; after every one
// the fields' texts and readings are checked against what they must be, worked out here
// independently.

#include "controls/TIntEdit.h"
#include "controls/TSpinEdit.h"
#include "controls/WholeNumber.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDevice>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointingDevice>
#include <QTest>
#include <QVBoxLayout>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr int Increment = 20;
constexpr int MinValue = 0;
constexpr int MaxValue = 1000;
constexpr std::size_t MaxTextBytes = 48;

// The input is kept by libFuzzer; the message says what did not hold.
[[noreturn]] void fail(const char *expectation, const QString &text)
{
    std::fprintf(stderr, "does not hold: %s (text \"%s\")\n", expectation, qUtf8Printable(text));
    std::abort();
}

void check(bool holds, const char *expectation, const QString &text)
{
    if (!holds)
        fail(expectation, text);
}

enum class Beyond { NoNumber, NearestEnd };

// The whole text as a decimal int32, from its ASCII form by std::from_chars, which shares nothing
// with parseWholeNumber: an optional sign, then digits only. A whole number beyond the range is
// none, or reads as the nearest end of the range.
std::optional<std::int32_t> referenceNumber(QStringView text, Beyond beyond = Beyond::NoNumber)
{
    std::string ascii;
    for (const QChar ch : text) {
        if (ch.unicode() > 0x7f)
            return std::nullopt;
        ascii += static_cast<char>(ch.unicode());
    }
    std::string_view digits = ascii;
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        if (digits.starts_with('-'))
            return std::nullopt;
    }
    std::int32_t value = 0;
    const char *end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (stop != end)
        return std::nullopt;
    if (error == std::errc::result_out_of_range && beyond == Beyond::NearestEnd)
        return digits.starts_with('-') ? INT32_MIN : INT32_MAX;
    if (error != std::errc{})
        return std::nullopt;
    return value;
}

QString clampedText(std::int64_t value)
{
    return QString::number(std::clamp<std::int64_t>(value, MinValue, MaxValue));
}

bool isTypeable(QChar ch)
{
    return (ch >= u'0' && ch <= u'9') || ch == u'+' || ch == u'-';
}

bool isSignChar(QChar ch)
{
    return ch == u'+' || ch == u'-';
}

// Whether typing `typed` over the line edit's selection, or at its cursor, makes a whole number
// out of what is typed: digits anywhere, a sign only first in the text and before no other sign.
bool takesTyped(const QLineEdit &edit, const QString &typed)
{
    const qsizetype at = edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
    const qsizetype behind = at + (edit.hasSelectedText() ? edit.selectedText().size() : 0);
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar ch = typed[i];
        if (ch >= u'0' && ch <= u'9')
            continue;
        const bool firstInText = i == 0 && at == 0;
        const bool signFollows = behind < edit.text().size() && isSignChar(edit.text()[behind]);
        if (!isSignChar(ch) || !firstInText || signFollows)
            return false;
    }
    return true;
}

// The characters of a text that typing may never add, sorted, so that two of them compare as
// multisets.
QString untypeable(const QString &text)
{
    QString rest;
    std::copy_if(text.begin(), text.end(), std::back_inserter(rest),
                 [](QChar ch) { return !isTypeable(ch); });
    std::sort(rest.begin(), rest.end());
    return rest;
}

bool addsNoUntypeable(const QString &before, const QString &after)
{
    const QString old = untypeable(before);
    const QString now = untypeable(after);
    return std::includes(old.begin(), old.end(), now.begin(), now.end());
}

// The line edit's text once `inserted` replaces its selection, or goes in at the cursor.
QString withInsertion(const QLineEdit &edit, const QString &inserted)
{
    QString text = edit.text();
    if (edit.hasSelectedText())
        return text.replace(edit.selectionStart(), edit.selectedText().size(), inserted);
    return text.insert(edit.cursorPosition(), inserted);
}

QString consumeText(FuzzedDataProvider &input)
{
    const std::string bytes = input.ConsumeRandomLengthString(MaxTextBytes);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Any UTF-16 code units, lone surrogates included, which UTF-8 cannot carry.
QString consumeCodeUnits(FuzzedDataProvider &input)
{
    const std::string bytes = input.ConsumeRandomLengthString(MaxTextBytes);
    QString text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            static_cast<unsigned char>(bytes[i + 1]) << 8));
    return text;
}

template <typename T, std::size_t N>
T pick(FuzzedDataProvider &input, const std::array<T, N> &choices)
{
    return choices[input.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

constexpr std::array typingModifiers{
    Qt::KeyboardModifiers(Qt::NoModifier),      Qt::KeyboardModifiers(Qt::ShiftModifier),
    Qt::KeyboardModifiers(Qt::KeypadModifier),  Qt::KeyboardModifiers(Qt::AltModifier),
    Qt::KeyboardModifiers(Qt::MetaModifier),    Qt::KeyboardModifiers(Qt::GroupSwitchModifier),
    Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ShiftModifier | Qt::ControlModifier,
    Qt::ControlModifier | Qt::AltModifier, // AltGr, as Windows reports it
    Qt::ShiftModifier | Qt::AltModifier,
};

struct KeyStroke
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// Keys that move, select or delete: none of them may bring in a character.
constexpr std::array editingKeys{
    KeyStroke{Qt::Key_Backspace, Qt::NoModifier}, KeyStroke{Qt::Key_Delete, Qt::NoModifier},
    KeyStroke{Qt::Key_Left, Qt::NoModifier},      KeyStroke{Qt::Key_Right, Qt::NoModifier},
    KeyStroke{Qt::Key_Home, Qt::NoModifier},      KeyStroke{Qt::Key_End, Qt::NoModifier},
    KeyStroke{Qt::Key_Left, Qt::ShiftModifier},   KeyStroke{Qt::Key_Right, Qt::ShiftModifier},
    KeyStroke{Qt::Key_Home, Qt::ShiftModifier},   KeyStroke{Qt::Key_End, Qt::ShiftModifier},
    KeyStroke{Qt::Key_Return, Qt::NoModifier},    KeyStroke{Qt::Key_Escape, Qt::NoModifier},
};

// Shortcuts; undo and redo may bring back what pasting put in, so only the readings are checked.
constexpr std::array shortcuts{
    KeyStroke{Qt::Key_A, Qt::ControlModifier},
    KeyStroke{Qt::Key_C, Qt::ControlModifier},
    KeyStroke{Qt::Key_X, Qt::ControlModifier},
    KeyStroke{Qt::Key_Z, Qt::ControlModifier},
    KeyStroke{Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
    KeyStroke{Qt::Key_Y, Qt::ControlModifier},
    KeyStroke{Qt::Key_Backspace, Qt::ControlModifier},
    KeyStroke{Qt::Key_Delete, Qt::ControlModifier},
};

constexpr std::array focusReasons{Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::MouseFocusReason,
                                  Qt::OtherFocusReason, Qt::ShortcutFocusReason};

enum class Operation {
    Paste,
    PasteByKey,
    Write,
    StepBy,
    StepByKey,
    Type,
    EditingKey,
    Shortcut,
    Leave,
    ParseCodeUnits,
    ReadCounter,
    WriteCounter,
    TypeIntoCounter,
    Compose,
    kMaxValue = Compose,
};

class Fields
{
public:
    Fields()
    {
        auto *layout = new QVBoxLayout(&window);
        neighbour = new QLineEdit;
        field = new TSpinEdit;
        field->setIncrement(Increment);
        field->setMinValue(MinValue);
        field->setMaxValue(MaxValue);
        counter = new TIntEdit;
        counter->setReadOnly(true);
        layout->addWidget(neighbour);
        layout->addWidget(field);
        layout->addWidget(counter);
        // The field's own text() is what it displays, with control characters as blanks; the
        // value is read from the line edit's text.
        edit = field->findChild<QLineEdit *>();
        window.show();
        if (!edit || !QTest::qWaitForWindowActive(&window))
            fail("the fields' window becomes active", {});
    }

    void run(FuzzedDataProvider &input);

private:
    void checkReadings() const;
    void type(const QString &typed, Qt::KeyboardModifiers modifiers);
    void compose(const QString &committed);
    void leave(Qt::FocusReason leaving, Qt::FocusReason entering);
    static void stroke(QWidget *target, KeyStroke keys);
    static void sendKey(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers,
                        const QString &text);

    QWidget window;
    QLineEdit *neighbour = nullptr;
    TSpinEdit *field = nullptr;
    TIntEdit *counter = nullptr;
    QLineEdit *edit = nullptr;
};

void Fields::checkReadings() const
{
    const QString text = edit->text();
    const std::optional<std::int32_t> number = referenceNumber(text);
    check(controls::parseWholeNumber(text) == number,
          "parseWholeNumber reads the whole number or none", text);
    const std::optional<std::int32_t> moveTime = referenceNumber(text, Beyond::NearestEnd);
    check(controls::parseWholeNumberSaturated(text) == moveTime,
          "parseWholeNumberSaturated reads a whole number beyond the range as its nearest end",
          text);
    check(field->value() == moveTime.value_or(MinValue),
          "the move time reads its text, or its minimum when that is no number", text);
    check(counter->number() == referenceNumber(counter->text()).value_or(0),
          "the counter reads its text, or 0 when that is no number", counter->text());
}

void Fields::stroke(QWidget *target, KeyStroke keys)
{
    QTest::keyClick(target, keys.key, keys.modifiers);
}

// A key that carries any text, as an input method may send; QTest's keys carry only Latin-1.
void Fields::sendKey(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers,
                     const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

void Fields::type(const QString &typed, Qt::KeyboardModifiers modifiers)
{
    // A key code as a keyboard gives it, but none with Ctrl, so that no shortcut such as Ctrl+V
    // fires: pasting by key is tried on its own.
    Qt::Key key = Qt::Key_unknown;
    if (!(modifiers & Qt::ControlModifier) && typed.size() == 1 && typed[0].unicode() > 0x20 &&
        typed[0].unicode() < 0x7f)
        key = Qt::Key(typed[0].toUpper().unicode());

    const QString before = edit->text();
    const QString inserted = withInsertion(*edit, typed);
    const bool taken = takesTyped(*edit, typed);
    sendKey(field, key, modifiers, typed);
    const QString after = edit->text();

    check(addsNoUntypeable(before, after), "typing adds only digits and signs", typed);
    if (!taken)
        check(after == before, "a key with any other text changes nothing", typed);
    const bool plain = modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier ||
                       modifiers == Qt::KeypadModifier;
    if (plain && !typed.isEmpty() && taken)
        check(after == inserted, "typed digits and a leading sign go in at the cursor", typed);
}

void Fields::compose(const QString &committed)
{
    // As a dead key or a compose sequence gives its text: by an input method, no key event.
    const QString before = edit->text();
    const QString inserted = withInsertion(*edit, committed);
    // Nothing committed is no input: a selection stays.
    const bool taken = !committed.isEmpty() && takesTyped(*edit, committed);
    QInputMethodEvent composed;
    composed.setCommitString(committed);
    QApplication::sendEvent(field, &composed);
    check(edit->text() == (taken ? inserted : before),
          "an input method's text meets the rule typing meets", committed);
}

void Fields::leave(Qt::FocusReason leaving, Qt::FocusReason entering)
{
    const QString before = edit->text();
    const std::optional<std::int32_t> number = referenceNumber(before, Beyond::NearestEnd);
    neighbour->setFocus(leaving);
    check(!field->hasFocus(), "the focus leaves the field", before);
    const QString after = edit->text();
    check(after == clampedText(number.value_or(MinValue)),
          "leaving shows the value read, clamped, in decimal", before);

    field->setFocus(entering);
    check(field->hasFocus(), "the field takes the focus again", after);
}

void Fields::run(FuzzedDataProvider &input)
{
    field->setValue(MaxValue);
    field->setFocus(Qt::OtherFocusReason);
    counter->setNumber(0);

    while (input.remaining_bytes() > 0) {
        switch (input.ConsumeEnum<Operation>()) {
        case Operation::Paste: {
            const QString text = consumeText(input);
            field->setText(text);
            check(edit->text() == text, "set text stands as it is", text);
            break;
        }
        case Operation::PasteByKey: {
            const QString text = consumeText(input);
            QGuiApplication::clipboard()->setText(text);
            const QString expected = withInsertion(*edit, text);
            stroke(field, {Qt::Key_V, Qt::ControlModifier});
            check(edit->text() == expected, "pasting is not filtered", text);
            break;
        }
        case Operation::Write: {
            const int value = input.ConsumeIntegral<int>();
            field->setValue(value);
            check(edit->text() == clampedText(value), "writing clamps", edit->text());
            break;
        }
        case Operation::StepBy: {
            const int steps = input.ConsumeIntegral<int>();
            const std::int64_t before = field->value();
            field->stepBy(steps);
            check(edit->text() == clampedText(before + std::int64_t{steps} * Increment),
                  "stepping writes the value plus the steps, clamped", edit->text());
            break;
        }
        case Operation::StepByKey: {
            const bool up = input.ConsumeBool();
            const std::int64_t before = field->value();
            stroke(field, {up ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier});
            check(edit->text() == clampedText(before + (up ? Increment : -Increment)),
                  "an arrow key steps by one increment, clamped", edit->text());
            break;
        }
        case Operation::Type: {
            const Qt::KeyboardModifiers modifiers = pick(input, typingModifiers);
            type(consumeText(input), modifiers);
            break;
        }
        case Operation::EditingKey: {
            const QString before = edit->text();
            stroke(field, pick(input, editingKeys));
            check(addsNoUntypeable(before, edit->text()), "editing keys add no characters",
                  edit->text());
            break;
        }
        case Operation::Shortcut:
            stroke(field, pick(input, shortcuts));
            break;
        case Operation::Leave: {
            const Qt::FocusReason leaving = pick(input, focusReasons);
            leave(leaving, pick(input, focusReasons));
            break;
        }
        case Operation::ParseCodeUnits: {
            const QString text = consumeCodeUnits(input);
            check(controls::parseWholeNumber(text) == referenceNumber(text),
                  "parseWholeNumber reads the whole number or none", text);
            check(controls::parseWholeNumberSaturated(text) ==
                      referenceNumber(text, Beyond::NearestEnd),
                  "parseWholeNumberSaturated reads a whole number beyond the range as its "
                  "nearest end",
                  text);
            field->setText(text);
            counter->setText(text);
            break;
        }
        case Operation::ReadCounter:
            counter->setText(consumeText(input));
            break;
        case Operation::WriteCounter: {
            const int number = input.ConsumeIntegral<int>();
            counter->setNumber(number);
            check(counter->text() == QString::number(number) && counter->number() == number,
                  "the counter writes its number unclamped, and reads it back", counter->text());
            break;
        }
        case Operation::Compose:
            compose(consumeText(input));
            break;
        case Operation::TypeIntoCounter: {
            const QString before = counter->text();
            const QString typed = consumeText(input);
            sendKey(counter, Qt::Key_unknown, Qt::NoModifier, typed);
            stroke(counter, {Qt::Key_Backspace, Qt::NoModifier});
            check(counter->text() == before, "typing into the counter changes nothing", typed);
            break;
        }
        }
        checkReadings();
    }
    // Painting and the like; nothing of it may pile up between inputs.
    QCoreApplication::processEvents();
}

// Lives in a static and is destroyed at exit, after the last input. Qt's lazily made globals die
// before it if they were made after it; so those the fields' keys need are made here, first.
struct Session
{
    Session(int &argc, char **argv) : application(argc, argv)
    {
        QInputDevice::primaryKeyboard();
        QPointingDevice::primaryPointingDevice();
    }

    QApplication application;
    Fields fields;
};

Session &session()
{
    // libFuzzer's own arguments are not for Qt.
    static int argc = 1;
    static char name[] = "text_entry_fuzz";
    static char *argv[] = {name, nullptr};
    static Session instance(argc, argv);
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    session();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    session().fields.run(input);
    return 0;
}
