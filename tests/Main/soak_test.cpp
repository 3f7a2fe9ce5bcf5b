// SPDX-License-Identifier: MIT
#include "FormFixture.h"
#include "SearchChecks.h"
#include "Watchdog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <array>
#include <deque>
#include <limits>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// Few enough for CI; SOAK_ACTIONS asks for more.
constexpr int StandardAktionen = 3000;
// While a search runs, the user acts during about one move in this many; while it is stopping,
// during every other move, so that Start and Abbruch also meet in those few moves.
constexpr int ZuegeJeAktion = 12;
constexpr int ZuegeJeAktionBeimAnhalten = 2;

enum class Aktion {
    StartKlick,
    AbbruchKlick,
    Enter,
    Leertaste,
    Tab,
    Backtab,
    Hoch,
    Runter,
    FeldKlick,
    Tippen,
    Ruecktaste,
    Ersetzen,
    Schliessen,
};

struct Art
{
    Aktion aktion;
    double gewicht;
    const char *name;
};

// Keys go to whichever widget has the focus, as a user's keyboard does.
constexpr std::array arten{
    Art{Aktion::StartKlick, 6, "click Start"},
    Art{Aktion::AbbruchKlick, 5, "click Abbruch"},
    Art{Aktion::Enter, 4, "Enter"},
    Art{Aktion::Leertaste, 2, "Space"},
    Art{Aktion::Tab, 4, "Tab"},
    Art{Aktion::Backtab, 2, "Backtab"},
    Art{Aktion::Hoch, 3, "Up"},
    Art{Aktion::Runter, 3, "Down"},
    Art{Aktion::FeldKlick, 3, "click the move-time field"},
    Art{Aktion::Tippen, 3, "type"},
    Art{Aktion::Ruecktaste, 2, "Backspace"},
    Art{Aktion::Ersetzen, 2, "select all and type"},
    Art{Aktion::Schliessen, 0, "close the window"}, // only as the very last action
};

struct Protokolleintrag
{
    int nr;
    Aktion aktion;
    bool imSuchlauf;
    int zugNr;
    QString getippt;
};

// A user who, from a seed, presses the buttons, edits the move time and moves the focus, both
// between searches and from inside a search's message processing, and closes the window at the
// end. Every move and every stop is checked as it comes: the search state, the board, the hold
// time and the solutions by the checks of SearchChecks.h; the counter, the captions and what
// each press should start or stop here, from what this user did. The first fault ends the run.
class Soak : public QObject
{
public:
    Soak(TForm1 &form, std::uint32_t seed, int aktionen);

    void lauf();

    QString fehler;
    QString bilanz() const;
    // What the close request met: a search, one stopping with or without a Start pending, or none.
    const QString &geschlossenWie() const { return wieGeschlossen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bisAktionenVerbraucht();
    void schliessenAmEnde();

    Aktion waehle();
    void ausfuehren(Aktion aktion);
    void spaeter(int schritte, Aktion aktion);
    void schliessen();
    void abarbeiten();

    void atMove(TColor lampe);
    void pruefeZug(TColor lampe);
    void pruefeHalt();
    void fehlschlag(const QString &was);

    TForm1 &form;
    FakeClock *uhr = nullptr;
    const std::uint32_t seed;
    const int budget;
    std::mt19937 zufall;
    std::bernoulli_distribution handeltImZug{1.0 / ZuegeJeAktion};
    std::bernoulli_distribution handeltBeimAnhalten{1.0 / ZuegeJeAktionBeimAnhalten};
    QLineEdit *const zugzeitEingabe;
    const bool mitProtokoll = qEnvironmentVariableIsSet("SOAK_TRACE");

    int getan = 0;
    int unterwegs = 0;
    int tiefe = 0;
    std::deque<Protokolleintrag> protokoll;

    int erwarteterZug = 0;
    bool startAmLeerlauf = false;
    bool startVorgemerkt = false;
    int zuegeSeitAbbruch = -1; // since the first abort of the running command, -1 for none
    HoldTimeCheck haltezeit;
    SolutionLedger buch;

    bool schluss = false;
    int schlussAktionen = 0;
    bool schliessenGeplant = false;
    bool geschlossen = false;
    QString wieGeschlossen;
    int zuegeNachSchliessen = 0;

    int zuege = 0;
    int aktionenImSuchlauf = 0;
    int startsBeimAnhalten = 0;
    int vorgemerkteAbgebrochen = 0;
};

Soak::Soak(TForm1 &form, std::uint32_t seed, int aktionen)
    : form(form), seed(seed), budget(aktionen), zufall(seed),
      zugzeitEingabe(form.SpinEdit1->findChild<QLineEdit *>())
{
    // Pauses cost no time, whatever the move time; near the wrap of the tick count, which the
    // pauses then cross.
    uhr = &installFakeClock(form, std::numeric_limits<std::uint32_t>::max() - 50'000'000);
    if (zugzeitEingabe) {
        connect(zugzeitEingabe, &QLineEdit::textChanged, this,
                [this] { haltezeit.moveTimeEdited(); });
    }
    connect(form.Shape1, &TShape::brushColorSet, this, &Soak::atMove);
    connect(form.ZugNrEdit, &TIntEdit::numberSet, this, [this](int number) {
        // The Start command resets the counter before it touches the board: the state is still
        // the one that the last chain of column steps left.
        if (number != 0 || !fehler.isEmpty())
            return;
        pruefeHalt();
        erwarteterZug = 0;
        zuegeSeitAbbruch = -1;
        // A Start command runs for a press at rest, or for one given while the search was
        // stopping once that search has ended; an abort in between cancels the latter.
        if (startAmLeerlauf)
            startAmLeerlauf = false;
        else if (startVorgemerkt)
            startVorgemerkt = false;
        else
            fehlschlag(u"a Start command began with no Start pending"_s);
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *alt, QWidget *) {
        const bool verlaesstFeld = alt == this->form.SpinEdit1 || alt == zugzeitEingabe;
        const int wert = this->form.SpinEdit1->value();
        if (verlaesstFeld && fehler.isEmpty() && (wert < 0 || wert > 1000))
            fehlschlag(u"the move-time field keeps \"%1\" when left"_s.arg(zugzeitEingabe->text()));
    });
    qApp->installEventFilter(this);
}

bool Soak::eventFilter(QObject *watched, QEvent *event)
{
    // An error box would wait for a user that is not there.
    if (event->type() == QEvent::Show) {
        if (auto *box = qobject_cast<QMessageBox *>(watched)) {
            fehlschlag(u"an error box: %1"_s.arg(box->text()));
            QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
        }
    }
    return false;
}

void Soak::lauf()
{
    if (!zugzeitEingabe)
        return fehlschlag(u"the move-time field has no text field"_s);
    bisAktionenVerbraucht();
    if (fehler.isEmpty())
        schliessenAmEnde();
}

void Soak::bisAktionenVerbraucht()
{
    while (getan < budget && fehler.isEmpty()) {
        ausfuehren(waehle());
        abarbeiten();
        if (!fehler.isEmpty())
            break;
        // Between searches: the state is a stop, and Start can be pressed.
        pruefeHalt();
        if (!form.StartBtn->isEnabled())
            fehlschlag(u"Start is disabled while no search runs"_s);
        if (startVorgemerkt)
            fehlschlag(u"a Start given while the search was stopping never ran"_s);
        zuegeSeitAbbruch = -1;
    }
}

void Soak::schliessenAmEnde()
{
    // A last search, in which the user's last few actions are followed by the close request.
    schluss = true;
    schlussAktionen = std::uniform_int_distribution(0, 3)(zufall);
    QTimer::singleShot(0, this, [this] {
        ausfuehren(Aktion::StartKlick);
        abarbeiten();
        // That search reached a solution before the close came: close with no search running.
        if (!geschlossen)
            ausfuehren(Aktion::Schliessen);
    });
    const int ergebnis = QApplication::exec();
    if (ergebnis != 0)
        fehlschlag(u"the program ended with %1"_s.arg(ergebnis));
    if (!geschlossen)
        fehlschlag(u"the program ended before the close request"_s);
    if (form.isVisible())
        fehlschlag(u"the window is still open"_s);
    if (zuegeNachSchliessen > 0)
        fehlschlag(u"%1 moves after the close request"_s.arg(zuegeNachSchliessen));
}

Aktion Soak::waehle()
{
    static const auto gewichte = [] {
        std::array<double, arten.size()> w{};
        for (std::size_t i = 0; i < arten.size(); ++i)
            w[i] = arten[i].gewicht;
        return w;
    }();
    std::discrete_distribution<std::size_t> art(gewichte.begin(), gewichte.end());
    return arten[art(zufall)].aktion;
}

void Soak::spaeter(int schritte, Aktion aktion)
{
    // Each step is one more round of message processing, so the action lands in this move's
    // processing, in its pause or in a later move.
    ++unterwegs;
    QMetaObject::invokeMethod(
        this,
        [this, schritte, aktion] {
            --unterwegs;
            if (schritte > 1)
                spaeter(schritte - 1, aktion);
            else if (fehler.isEmpty())
                ausfuehren(aktion);
        },
        Qt::QueuedConnection);
}

void Soak::abarbeiten()
{
    while (unterwegs > 0)
        QCoreApplication::processEvents();
}

void Soak::ausfuehren(Aktion aktion)
{
    // A closed window takes no more input.
    if (!form.isVisible())
        return;
    const bool imSuchlauf = tiefe > 0;
    ++getan;
    QWidget *const fokus = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
    QString getippt;
    if (aktion == Aktion::Tippen) {
        // No space: on a focused button it would be a press of its own.
        static const QString zeichen = u"0123456789-+.,x"_s;
        std::uniform_int_distribution<qsizetype> welches(0, zeichen.size() - 1);
        for (int n = std::uniform_int_distribution(1, 4)(zufall); n > 0; --n)
            getippt += zeichen[welches(zufall)];
    } else if (aktion == Aktion::Ersetzen) {
        getippt = QString::number(std::uniform_int_distribution(-50, 1500)(zufall));
    }
    const auto drueckt = [&](QAbstractButton *knopf, Aktion klick) {
        const bool taste = aktion == Aktion::Enter || aktion == Aktion::Leertaste;
        return knopf->isEnabled() && (aktion == klick || (taste && fokus == knopf));
    };
    const bool startDruck = drueckt(form.StartBtn, Aktion::StartKlick);
    if (drueckt(form.AbbruchBtn, Aktion::AbbruchKlick)) {
        if (startVorgemerkt)
            ++vorgemerkteAbgebrochen;
        startVorgemerkt = false;
        if (imSuchlauf && zuegeSeitAbbruch < 0)
            zuegeSeitAbbruch = 0;
    }
    if (imSuchlauf)
        ++aktionenImSuchlauf;
    if (startDruck && imSuchlauf) {
        // Start is enabled during a search only while it is stopping.
        startVorgemerkt = true;
        ++startsBeimAnhalten;
    }
    // Every reset of the counter is seen, also one to the 0 it reads before the first Start.
    if (startDruck && !imSuchlauf)
        startAmLeerlauf = true;
    const int zuegeVorher = zuege;
    protokoll.push_back({getan, aktion, imSuchlauf, form.ZugNrEdit->number(), getippt});
    if (protokoll.size() > 40)
        protokoll.pop_front();
    if (mitProtokoll) {
        qInfo().noquote() << u"#%1 %2%3 %4 %5"_s.arg(getan)
                                 .arg(imSuchlauf ? u"in move "_s : u"idle"_s)
                                 .arg(imSuchlauf ? QString::number(form.ZugNrEdit->number())
                                                 : QString())
                                 .arg(QString::fromLatin1(arten[std::size_t(aktion)].name),
                                      getippt);
    }

    ++tiefe;
    switch (aktion) {
    case Aktion::StartKlick:
        QTest::mouseClick(form.StartBtn, Qt::LeftButton);
        break;
    case Aktion::AbbruchKlick:
        QTest::mouseClick(form.AbbruchBtn, Qt::LeftButton);
        break;
    case Aktion::Enter:
        QTest::keyClick(fokus, Qt::Key_Return);
        break;
    case Aktion::Leertaste:
        QTest::keyClick(fokus, Qt::Key_Space);
        break;
    case Aktion::Tab:
        QTest::keyClick(fokus, Qt::Key_Tab);
        break;
    case Aktion::Backtab:
        QTest::keyClick(fokus, Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case Aktion::Hoch:
        QTest::keyClick(fokus, Qt::Key_Up);
        break;
    case Aktion::Runter:
        QTest::keyClick(fokus, Qt::Key_Down);
        break;
    case Aktion::FeldKlick:
        QTest::mouseClick(zugzeitEingabe, Qt::LeftButton);
        break;
    case Aktion::Tippen:
        QTest::keyClicks(fokus, getippt);
        break;
    case Aktion::Ruecktaste:
        QTest::keyClick(fokus, Qt::Key_Backspace);
        break;
    case Aktion::Ersetzen:
        QTest::keyClick(fokus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(fokus, getippt);
        break;
    case Aktion::Schliessen:
        wieGeschlossen = !imSuchlauf             ? u"at rest"_s
                         : startVorgemerkt       ? u"while stopping, with a Start pending"_s
                         : zuegeSeitAbbruch >= 0 ? u"while stopping"_s
                                                 : u"during a search"_s;
        schliessen();
        break;
    }
    --tiefe;
    if (startDruck && !imSuchlauf) {
        startAmLeerlauf = false;
        if (zuege == zuegeVorher)
            fehlschlag(u"Start made no move"_s);
    }
}

void Soak::schliessen()
{
    // As the window's close box does: through the platform window.
    form.windowHandle()->close();
    geschlossen = true;
}

void Soak::atMove(TColor lampe)
{
    ++zuege;
    if (geschlossen)
        ++zuegeNachSchliessen;
    if (!fehler.isEmpty())
        return;
    pruefeZug(lampe);
    if (fehler.isEmpty()) {
        // Only the pauses move the clock.
        fehlschlag(haltezeit.atMove(uhr->now, form.SpinEdit1->value(), zugzeitEingabe->text()));
    }
    if (!fehler.isEmpty()) {
        // Let the search end soon, so that the fault is reported.
        QMetaObject::invokeMethod(form.AbbruchBtn, &QAbstractButton::click, Qt::QueuedConnection);
        return;
    }
    const bool handelt = zuegeSeitAbbruch >= 0 ? handeltBeimAnhalten(zufall) : handeltImZug(zufall);
    if (!handelt || schliessenGeplant)
        return;
    const int schritte = std::uniform_int_distribution(1, 3)(zufall);
    if (!schluss) {
        if (getan + unterwegs < budget)
            spaeter(schritte, waehle());
    } else if (schlussAktionen-- > 0) {
        spaeter(schritte, waehle());
    } else {
        schliessenGeplant = true;
        spaeter(schritte, Aktion::Schliessen);
    }
}

void Soak::pruefeZug(TColor lampe)
{
    const int spalte = newestColumn(Stellung);
    const int zeile = Stellung[spalte];
    if (zeile == 0)
        return fehlschlag(u"a move with no queen on the board"_s);
    const QString amZug = u"at the move (%1,%2): %3"_s.arg(spalte).arg(zeile);
    if (const QString falsch = brokenInvariant(Stellung, NaechsteZeile, spalte - 1, true);
        !falsch.isEmpty())
        return fehlschlag(amZug.arg(falsch));

    const bool konflikt = attackedFromTheLeft(Stellung, spalte);
    if (lampe != (konflikt ? clRed : clLime))
        return fehlschlag(u"the lamp is wrong at the move (%1,%2)"_s.arg(spalte).arg(zeile));
    if (const QString falsch = boardMismatch(*form.SG, Stellung); !falsch.isEmpty())
        return fehlschlag(amZug.arg(falsch));
    if (const int zugNr = form.ZugNrEdit->number(); zugNr != ++erwarteterZug)
        return fehlschlag(u"the counter shows %1 at move %2"_s.arg(zugNr).arg(erwarteterZug));
    // An abort lets the column in progress finish its moves, at most up to row 8.
    if (zuegeSeitAbbruch >= 0 && ++zuegeSeitAbbruch > 7)
        return fehlschlag(u"a move %1 moves after an abort"_s.arg(zuegeSeitAbbruch));
    if (form.StartBtn->text() != u"weiter"_s)
        return fehlschlag(u"Start does not read \"weiter\" during a search"_s);
    fehlschlag(buch.atMove(Stellung, spalte, konflikt));
}

void Soak::pruefeHalt()
{
    int k = 0;
    while (k < 8 && Stellung[k + 1] != 0)
        ++k;
    if (const QString falsch = brokenInvariant(Stellung, NaechsteZeile, k, false);
        !falsch.isEmpty())
        return fehlschlag(u"stopped: %1"_s.arg(falsch));
    if (const QString falsch = boardMismatch(*form.SG, Stellung); !falsch.isEmpty())
        return fehlschlag(u"stopped: %1"_s.arg(falsch));
    if (const QString falsch = buch.atStop(Stellung, k); !falsch.isEmpty())
        return fehlschlag(falsch);
    if (k == 8 && form.Shape1->brushColor() != clLime)
        return fehlschlag(u"stopped at a solution with the lamp not lime"_s);
}

void Soak::fehlschlag(const QString &was)
{
    // Only the first fault counts; the checks report none as an empty text.
    if (!fehler.isEmpty() || was.isEmpty())
        return;
    QStringList zeilen{
        u"seed %1, after %2 actions, at move %3 of the current search: %4"_s.arg(seed)
            .arg(getan)
            .arg(form.ZugNrEdit->number())
            .arg(was),
        searchState(Stellung, NaechsteZeile), u"the last actions:"_s};
    for (const Protokolleintrag &eintrag : protokoll) {
        zeilen << u"  #%1 %2 %3 %4"_s.arg(eintrag.nr)
                      .arg(eintrag.imSuchlauf ? u"in move %1"_s.arg(eintrag.zugNr) : u"idle"_s)
                      .arg(QString::fromLatin1(arten[std::size_t(eintrag.aktion)].name),
                           eintrag.getippt);
    }
    fehler = zeilen.join(u'\n');
}

QString Soak::bilanz() const
{
    return u"seed %1: %2 actions (%3 inside a search, %4 Starts while stopping, %10 of them "
           "cancelled), %5 moves, "
           "%6 solutions (%7 passed over after stops with seven queens), %8 rounds begun, "
           "closed %9"_s.arg(seed)
               .arg(getan)
               .arg(aktionenImSuchlauf)
               .arg(startsBeimAnhalten)
               .arg(zuege)
               .arg(buch.found())
               .arg(buch.skipped())
               .arg(buch.rounds())
               .arg(wieGeschlossen)
               .arg(vorgemerkteAbgebrochen);
}

int actionsPerSeed()
{
    bool ok = false;
    const int aktionen = qEnvironmentVariableIntValue("SOAK_ACTIONS", &ok);
    return ok && aktionen > 0 ? aktionen : StandardAktionen;
}

} // namespace

class SoakTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void randomUserKeepsTheSearchConsistent_data();
    void randomUserKeepsTheSearchConsistent();
};

void SoakTest::randomUserKeepsTheSearchConsistent_data()
{
    // A long run takes its time: 10 ms per action, ten times what one takes in the sanitizer
    // build on two busy cores.
    allowPerTestFunction(actionsPerSeed() * std::chrono::milliseconds(10));
    QTest::addColumn<uint>("seed");
    QTest::addColumn<QString>("geschlossen"); // what the close request meets; empty: anything
    if (qEnvironmentVariableIsSet("SOAK_SEED")) {
        const uint seed = qEnvironmentVariable("SOAK_SEED").toUInt();
        QTest::addRow("seed %u", seed) << seed << QString();
        return;
    }
    // Seeds whose close request meets, in turn, a running search, one stopping with a Start
    // pending, and no search at all; another number of actions leads elsewhere.
    const bool standard = actionsPerSeed() == StandardAktionen;
    const QList<std::pair<uint, QString>> seeds{
        {1u, u"during a search"_s},
        {201u, u"while stopping, with a Start pending"_s},
        {103u, u"at rest"_s},
    };
    for (const auto &[seed, geschlossen] : seeds)
        QTest::addRow("seed %u", seed) << seed << (standard ? geschlossen : QString());
}

void SoakTest::randomUserKeepsTheSearchConsistent()
{
    QFETCH(uint, seed);
    QFETCH(QString, geschlossen);
    FormFixture fixture;
    Soak soak(fixture.form(), seed, actionsPerSeed());
    soak.lauf();

    // The whole report, since a failure message is cut short.
    if (!soak.fehler.isEmpty())
        qInfo().noquote() << soak.fehler;
    QVERIFY2(soak.fehler.isEmpty(), qPrintable(soak.fehler.section(u'\n', 0, 0)));
    qInfo().noquote() << soak.bilanz();
    if (!geschlossen.isEmpty())
        QCOMPARE(soak.geschlossenWie(), geschlossen);
}

QTEST_MAIN(SoakTest)
#include "soak_test.moc"
