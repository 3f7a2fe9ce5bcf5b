// SPDX-License-Identifier: MIT
#include "Main.h"

#include "accessibility/Accessibility.h"
#include "accessibility/Narration.h"
#include "common/Position.h"
#include "common/TickClock.h"
#include "controls/TApplication.h"
#include "platform/DestroyNotice.h"
#include "platform/DetectableAutoRepeat.h"
#include "platform/FrameExtents.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

TStellung Stellung;
TStellung NaechsteZeile;
bool Abbruch = false;
TForm1 *Form1 = nullptr;

namespace {
// The window's outer size, frame and title bar included.
constexpr QSize OuterSize{398, 300};
// The layout's font: 13 pixels high, no style. Designer files can only store point sizes.
constexpr int FontPixelSize = 13;
} // namespace

TForm1::TForm1(QWidget *parent) : QScrollArea(parent), tickClock(std::make_unique<TickClock>())
{
    // Before any control exists, so that none gets Qt's plain interface first.
    accessibility::installAccessibleControls();
    // A held key then reaches the buttons as presses alone, which they tell apart (TButton).
    platform::useDetectableAutoRepeat();
    setupUi(this);
    narration = std::make_unique<Narration>(this, SG, ZugNrEdit, Shape1, SpinEdit1);
    QFont pixelFont = font();
    pixelFont.setPixelSize(FontPixelSize);
    pixelFont.setWeight(QFont::Normal);
    pixelFont.setStyle(QFont::StyleNormal);
    setFont(pixelFont);
    fitLabelsToText();
    addCrispIconSizes();
    viewport()->setBackgroundRole(QPalette::Window);
    resize(OuterSize);
    move(outerTopLeft());
}

TForm1::~TForm1() = default;

void TForm1::setTickClock(std::unique_ptr<TickClock> clock)
{
    tickClock = std::move(clock);
}

void TForm1::setVisible(bool visible)
{
    const bool firstShowing = visible && !shown;
    shown = shown || visible;
    if (firstShowing) {
        // An X window manager that can be asked tells its frame before the window is mapped:
        // the first picture then has the outer size already.
        create();
        frameWatch = std::make_unique<FramePlacement>(windowHandle(), [this] { fitOuterSize(); });
        if (const auto frame = platform::requestFrameExtents(windowHandle(), sizes()))
            placeInsideFrame(*frame);
    }
    QScrollArea::setVisible(visible);
    // A frame that Qt draws itself (Wayland) is known once the window is shown, before its
    // first picture.
    if (firstShowing && !isOnX())
        fitOuterSize();
}

bool TForm1::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && !activated) {
        activated = true;
        // On X the activation may come before the window manager has placed the frame (kwin):
        // a size asked for then would go out with the old place. There the frame is fitted
        // once it is placed (frameWatch).
        if (!isOnX())
            fitOuterSize();
        Q_EMIT OnActivate();
    }
    return QScrollArea::event(event);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // A running search ends at once, so that the program ends promptly.
    closing = true;
    QScrollArea::closeEvent(event);
}

bool TForm1::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    // Another client can destroy the X window outright (xdotool windowclose, xkill -id) rather
    // than ask it to close. Qt then keeps a window nobody can see or close, and the program would
    // run on with no window; its end is taken as a close request.
    if (platform::isDestroyNoticeOf(eventType, message, winId()))
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return QScrollArea::nativeEvent(eventType, message, result);
}

void TForm1::fitLabelsToText()
{
    // The layout sized the captions for its own font; in ours they take what their text needs:
    // its advance in whole pixels, as the layout measured. Qt's label rounds up, which would
    // take "Zug-Nr." one pixel into the lamp's box.
    for (QLabel *caption : {Label1, Label2})
        caption->resize(caption->fontMetrics().horizontalAdvance(caption->text()),
                        caption->sizeHint().height());
    const QRect used = Client->childrenRect();
    Client->resize(Client->size().expandedTo({used.right() + 1, used.bottom() + 1}));
}

void TForm1::addCrispIconSizes()
{
    // Asked for a larger size, Qt would smooth the small image; whole-pixel copies keep it crisp.
    QIcon icon = windowIcon();
    const QSize size = icon.availableSizes().value(0);
    const QPixmap image = icon.pixmap(size, 1.0);
    for (const int factor : {2, 3, 4})
        icon.addPixmap(image.scaled(size * factor, Qt::KeepAspectRatio, Qt::FastTransformation));
    setWindowIcon(icon);
}

QPoint TForm1::outerTopLeft() const
{
    const QSize screenSize = screen()->geometry().size();
    return {std::max(0, (screenSize.width() - OuterSize.width()) / 2),
            std::max(0, (screenSize.height() - OuterSize.height()) / 2)};
}

QSize TForm1::outerSize() const
{
    // On a screen smaller than the window the window manager would shrink it; asked for more,
    // it may keep its size without a word, and Qt would lay out a window larger than it is.
    return OuterSize.boundedTo(screen()->availableGeometry().size());
}

platform::WindowSizes TForm1::sizes() const
{
    // A frame is judged by the size the window can have on its screen, and must leave the
    // inside that shows the scroll bars at least.
    return {outerSize(), minimumSizeHint()};
}

bool TForm1::isOnX() const
{
    return QGuiApplication::platformName() == u"xcb"_s;
}

void TForm1::placeInsideFrame(const QMargins &frame)
{
    // Not yet mapped: the window manager would put the frame's corner where the inside's corner
    // is asked for, so the inside is placed where the frame leaves it.
    if (frame.isNull() || windowState() != Qt::WindowNoState)
        return;
    const qreal ratio = windowHandle()->devicePixelRatio();
    const QPoint inside = platform::insideTopLeft(outerTopLeft(), frame, ratio);
    setGeometry(QRect(inside, platform::insideSize(inside, outerSize(), frame, ratio)));
    // Fitted already: a size given before the window manager's placement arrives stays.
    fitted = true;
}

void TForm1::fitOuterSize()
{
    // Once framed, the frame's corner stays where it is. The size is fitted once: later
    // configurations are the user's. A maximised or minimised window keeps its state.
    if (fitted || windowState() != Qt::WindowNoState)
        return;
    const auto frame = platform::currentFrameExtents(windowHandle(), sizes());
    if (!frame || frame->isNull())
        return;
    fitted = true;
    resize(platform::insideSize(windowHandle()->position(), outerSize(), *frame,
                                windowHandle()->devicePixelRatio()));
}

void TForm1::FormActivate()
{
    TApplication::RunHandler([this] { initialise(); });
}

void TForm1::initialise()
{
    if (initialised)
        return;
    initialised = true;
    for (int c = 1; c <= BoardSize; ++c) {
        Stellung[c] = 0;
        NaechsteZeile[c] = 1;
        SG->setCell(c, 0, u"D"_s);
        SG->setCell(0, c, QString::number(c));
    }
    Abbruch = false;
    StartBtn->requestFocus();
}

void TForm1::StartBtnClick()
{
    TApplication::RunHandler([this] {
        initialise();
        if (searchRunning) {
            // A search that is stopping still makes its last moves on the shared state; the
            // new one begins when that chain has ended.
            startPending = true;
            StartBtn->setEnabled(false);
            return;
        }
        const QScopedValueRollback running(searchRunning, true);
        do {
            startPending = false;
            beginSearch();
        } while (startPending && !closing);
    });
}

void TForm1::beginSearch()
{
    narration->searchStarted(tickClock->ticks());
    StartBtn->setText(u"weiter"_s);
    // Abbruch takes the focus before Start is disabled: a disabled Start would hand it to the
    // window first, and a screen reader, told of that passing focus, reads the whole window
    // while the search runs. Nothing is shown before the first move, so the order is not seen.
    AbbruchBtn->requestFocus();
    StartBtn->setEnabled(false);
    Abbruch = false;
    ZugNrEdit->setNumber(0);
    zurueck(Stellung[BoardSize], BoardSize);
    start();
}

void TForm1::AbbruchBtnClick()
{
    TApplication::RunHandler([this] {
        initialise();
        Abbruch = true;
        narration->stopRequested();
        startPending = false;
        StartBtn->setEnabled(true);
        StartBtn->requestFocus();
    });
}

void TForm1::start()
{
    while (columnStep()) {
    }
}

// One column step: false when the chain of column steps ends.
bool TForm1::columnStep()
{
    if (Abbruch || Anzahl(Stellung) == BoardSize || closing) {
        StartBtn->setEnabled(true);
        if (!closing)
            narration->searchStopped(Anzahl(Stellung) == BoardSize, ZugNrEdit->number(), Stellung,
                                     tickClock->ticks());
        return false;
    }
    const int column = Anzahl(Stellung) + 1;
    int row = NaechsteZeile[column];
    bool free = false;
    if (row <= BoardSize) {
        for (;;) {
            free = tryMove(column, row);
            if (free || row == BoardSize || closing)
                break;
            ++row;
        }
    }
    if (free) {
        NaechsteZeile[column] = row + 1;
    } else {
        zurueck(row, column);
        narration->backtracked(column);
    }
    return true;
}

// One trial placement: counted, shown, judged and held for the move time.
bool TForm1::tryMove(int column, int row)
{
    const int moveNumber = ZugNrEdit->number() + 1;
    ZugNrEdit->setNumber(moveNumber);
    SG->setCell(column, row - 1, QString());
    SG->setCell(column, 0, QString());
    Stellung[column] = row;
    SG->setCell(column, row, u"D"_s);
    const bool free = stellungOK(Stellung);
    // Said as the move is shown, when speech has caught up.
    narration->moveShown(column, row, !free, tickClock->ticks());
    TApplication::ProcessMessages();
    const int moveTime = SpinEdit1->value();
    // The field's maximum bounds the hold: a larger number typed stands in it until it is left.
    if (moveTime > 0)
        pause(std::min(moveTime, SpinEdit1->maxValue()));
    return free;
}

void TForm1::zurueck(int zeile, int spalte)
{
    Stellung[spalte] = 0;
    SG->setCell(spalte, zeile, QString());
    SG->setCell(spalte, 0, u"D"_s);
    if (spalte > 1) {
        const int previous = spalte - 1;
        if (Stellung[previous] != 0)
            SG->setCell(previous, Stellung[previous], QString());
        Stellung[previous] = 0;
        SG->setCell(previous, 0, u"D"_s);
    }
    NaechsteZeile[spalte] = 1;
}

void TForm1::pause(int ms)
{
    // Differences of tick readings are only sure within half the tick count's range.
    constexpr int longest = static_cast<int>(INT32_MAX / TickClock::TicksPerMillisecond);
    const std::uint32_t duration =
        static_cast<std::uint32_t>(std::clamp(ms, 0, longest)) * TickClock::TicksPerMillisecond;
    const std::uint32_t t0 = tickClock->ticks();
    for (;;) {
        TApplication::ProcessMessages();
        const std::uint32_t elapsed =
            tickClock->ticks() - t0; // modulo 2^32: a wrap changes nothing
        if (elapsed > duration || closing)
            return;
        tickClock->waitUntil(t0 + duration + 1);
    }
}

int TForm1::Anzahl(TStellung a) const
{
    return common::queenCount(a);
}

// Every pair is judged, and the lamp set on every call, red on a conflict, lime without.
bool TForm1::stellungOK(TStellung a)
{
    const bool conflict = common::hasConflict(a);
    showVerdict(conflict);
    return !conflict;
}

void TForm1::showVerdict(bool conflict)
{
    const TColor colour = conflict ? clRed : clLime;
    // Said in words too, for whoever cannot tell red from green or cannot see the lamp.
    if (Shape1->brushColor() != colour)
        Shape1->setAccessibleDescription(conflict ? u"Konflikt"_s : u"kein Konflikt"_s);
    Shape1->setBrushColor(colour);
}
