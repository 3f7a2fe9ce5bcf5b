// SPDX-License-Identifier: MIT
#include "FormFixture.h"
#include "Watchdog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <limits>
#include <random>
#include <set>

using namespace Qt::StringLiterals;

namespace {

constexpr int LoesungenJeRunde = 92;
// Few enough for CI; SOAK_ACTIONS asks for more.
constexpr int StandardAktionen = 3000;
// While a search runs, the user acts during about one move in this many; while it is stopping,
// during every other move, so that Start and Abbruch also meet in those few moves.
constexpr int ZuegeJeAktion = 12;
constexpr int ZuegeJeAktionBeimAnhalten = 2;

bool greiftAn(int spalte1, int zeile1, int spalte2, int zeile2)
{
    return zeile1 == zeile2 || std::abs(zeile1 - zeile2) == std::abs(spalte1 - spalte2);
}

QString zeilenListe(const TStellung &stellung)
{
    QStringList zeilen;
    for (int spalte = 1; spalte <= 8; ++spalte)
        zeilen << QString::number(stellung[spalte]);
    return zeilen.join(u' ');
}

QString suchzustand()
{
    return u"Stellung %1, NaechsteZeile %2"_s.arg(zeilenListe(Stellung),
                                                  zeilenListe(NaechsteZeile));
}

// What is wrong with the search state when columns 1 to k hold their queens and, while a move
// is made, column k + 1 holds the row being tried; empty when nothing is.
QString invariantenVerletzt(int k, bool imZug)
{
    const int besetzt = imZug ? k + 1 : k;
    for (int spalte = 1; spalte <= 8; ++spalte) {
        const int zeile = Stellung[spalte];
        if (spalte <= besetzt && (zeile < 1 || zeile > 8))
            return u"column %1 should hold a queen"_s.arg(spalte);
        if (spalte > besetzt && zeile != 0)
            return u"column %1 should be empty"_s.arg(spalte);
    }
    for (int links = 1; links < k; ++links) {
        for (int rechts = links + 1; rechts <= k; ++rechts) {
            if (greiftAn(links, Stellung[links], rechts, Stellung[rechts]))
                return u"the queens in columns %1 and %2 attack each other"_s.arg(links).arg(
                    rechts);
        }
    }
    for (int spalte = 1; spalte <= k; ++spalte) {
        if (NaechsteZeile[spalte] != Stellung[spalte] + 1)
            return u"column %1 should resume after its queen"_s.arg(spalte);
    }
    if (k < 8) {
        // The column step began at its resume row and has only moved down from there.
        const int hoechste = imZug ? Stellung[k + 1] : 9;
        if (NaechsteZeile[k + 1] < 1 || NaechsteZeile[k + 1] > hoechste)
            return u"column %1 resumes at row %2"_s.arg(k + 1).arg(NaechsteZeile[k + 1]);
    }
    for (int spalte = k + 2; spalte <= 8; ++spalte) {
        if (NaechsteZeile[spalte] != 1)
            return u"column %1 should resume at row 1"_s.arg(spalte);
    }
    return {};
}

// The one row left free in column 8 by seven queens, or 0.
int freieZeileInAcht(const TStellung &stellung)
{
    for (int zeile = 1; zeile <= 8; ++zeile) {
        bool frei = true;
        for (int spalte = 1; spalte <= 7 && frei; ++spalte)
            frei = !greiftAn(spalte, stellung[spalte], 8, zeile);
        if (frei)
            return zeile;
    }
    return 0;
}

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
// end. Every move and every stop is checked as it comes; the first fault ends the run.
class Soak : public QObject
{
public:
    Soak(TForm1 &form, std::uint32_t seed, int aktionen);

    void lauf();

    QString fehler;
    QString bilanz() const;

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

    void beimZug(TColor lampe);
    void pruefeZug(TColor lampe);
    void pruefeHaltezeit();
    void pruefeHalt();
    void loesungErreicht(const QString &zeilen);
    QString brettWeichtAb() const;
    void fehlschlag(const QString &was);

    TForm1 &form;
    FakeClock *uhr = nullptr;
    const std::uint32_t seed;
    const int budget;
    std::mt19937 zufall;
    std::bernoulli_distribution handeltImZug{1.0 / ZuegeJeAktion};
    std::bernoulli_distribution handeltBeimAnhalten{1.0 / ZuegeJeAktionBeimAnhalten};
    const QStringList loesungen = alleLoesungen();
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
    bool zugzeitGeaendert = true;
    int zugzeitBeimLetztenZug = 0;
    std::uint32_t uhrBeimLetztenZug = 0;
    QString letzterPlatz;
    int letzteLoesung = LoesungenJeRunde - 1; // as if a round had just ended
    int rundenSeitLoesung = 0;
    std::set<int> uebersprungen;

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
    int gefundeneLoesungen = 0;
    int runden = 0;
    int ausgelasseneLoesungen = 0;
};

Soak::Soak(TForm1 &form, std::uint32_t seed, int aktionen)
    : form(form), seed(seed), budget(aktionen), zufall(seed),
      zugzeitEingabe(form.SpinEdit1->findChild<QLineEdit *>())
{
    // Pauses cost no time, whatever the move time; near the wrap of the tick count, which the
    // pauses then cross.
    auto clock =
        std::make_unique<FakeClock>(std::numeric_limits<std::uint32_t>::max() - 50'000'000);
    uhr = clock.get();
    form.setTickClock(std::move(clock));
    if (zugzeitEingabe) {
        connect(zugzeitEingabe, &QLineEdit::textChanged, this, [this] { zugzeitGeaendert = true; });
    }
    connect(form.Shape1, &TShape::brushColorSet, this, &Soak::beimZug);
    connect(form.ZugNrEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The Start command resets the counter before it touches the board: the state is still
        // the one that the last chain of column steps left.
        if (text != u"0"_s || !fehler.isEmpty())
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
    // Before the first Start the counter already reads 0, so its reset goes unseen.
    if (startDruck && !imSuchlauf)
        startAmLeerlauf = form.ZugNrEdit->text() != u"0"_s;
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

void Soak::beimZug(TColor lampe)
{
    ++zuege;
    if (geschlossen)
        ++zuegeNachSchliessen;
    if (!fehler.isEmpty())
        return;
    pruefeZug(lampe);
    pruefeHaltezeit();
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
    int spalte = 8;
    while (spalte > 1 && Stellung[spalte] == 0)
        --spalte;
    const int zeile = Stellung[spalte];
    if (zeile == 0)
        return fehlschlag(u"a move with no queen on the board"_s);
    if (const QString falsch = invariantenVerletzt(spalte - 1, true); !falsch.isEmpty())
        return fehlschlag(u"at the move (%1,%2): %3"_s.arg(spalte).arg(zeile).arg(falsch));

    bool konflikt = false;
    for (int links = 1; links < spalte; ++links)
        konflikt = konflikt || greiftAn(links, Stellung[links], spalte, zeile);
    if (lampe != (konflikt ? clRed : clLime))
        return fehlschlag(u"the lamp is wrong at the move (%1,%2)"_s.arg(spalte).arg(zeile));
    if (const QString falsch = brettWeichtAb(); !falsch.isEmpty())
        return fehlschlag(u"at the move (%1,%2): %3"_s.arg(spalte).arg(zeile).arg(falsch));
    if (const int zugNr = form.ZugNrEdit->number(); zugNr != ++erwarteterZug)
        return fehlschlag(u"the counter shows %1 at move %2"_s.arg(zugNr).arg(erwarteterZug));
    // An abort lets the column in progress finish its moves, at most up to row 8.
    if (zuegeSeitAbbruch >= 0 && ++zuegeSeitAbbruch > 7)
        return fehlschlag(u"a move %1 moves after an abort"_s.arg(zuegeSeitAbbruch));
    if (form.StartBtn->text() != u"weiter"_s)
        return fehlschlag(u"Start does not read \"weiter\" during a search"_s);

    // The search visits positions in lexicographic order, a position before its extensions;
    // only a new round, from the empty board, begins again with (1,1).
    const QString platz = zeilenVon(Stellung);
    if (spalte == 1 && zeile == 1) {
        ++runden;
        ++rundenSeitLoesung;
    } else if (platz <= letzterPlatz) {
        return fehlschlag(u"the move to %1 comes after %2"_s.arg(platz, letzterPlatz));
    }
    letzterPlatz = platz;
    if (spalte == 8 && !konflikt)
        loesungErreicht(platz);
}

void Soak::pruefeHaltezeit()
{
    // Only the pauses move the clock. While the move time stood still since the last move, that
    // move was held for it, bounded, and strictly longer: one tick more.
    const std::uint32_t gehalten = uhr->now - uhrBeimLetztenZug;
    if (!zugzeitGeaendert) {
        const int zugzeit = zugzeitBeimLetztenZug;
        const std::uint32_t erwartet =
            zugzeit > 0 ? static_cast<std::uint32_t>(std::min(zugzeit, TForm1::MaxZugzeit)) *
                                  TickClock::TicksPerMillisecond +
                              1
                        : 0;
        if (gehalten != erwartet) {
            return fehlschlag(
                u"the last move was held %1 ticks with the move time at \"%2\""_s.arg(gehalten).arg(
                    zugzeitEingabe->text()));
        }
    }
    zugzeitGeaendert = false;
    zugzeitBeimLetztenZug = form.SpinEdit1->value();
    uhrBeimLetztenZug = uhr->now;
}

void Soak::loesungErreicht(const QString &zeilen)
{
    const int index = static_cast<int>(loesungen.indexOf(zeilen));
    if (index < 0)
        return fehlschlag(u"%1 is no solution"_s.arg(zeilen));
    // The solutions passed over since the last one shown, counting any new round begun since.
    std::set<int> ausgelassen;
    if (rundenSeitLoesung == 0) {
        if (index <= letzteLoesung) {
            return fehlschlag(u"solution %1 comes after %2 in the same round"_s.arg(
                zeilen, loesungen[letzteLoesung]));
        }
        for (int i = letzteLoesung + 1; i < index; ++i)
            ausgelassen.insert(i);
    } else {
        for (int i = 0; i < LoesungenJeRunde; ++i) {
            if (rundenSeitLoesung > 1 || i > letzteLoesung || i < index)
                ausgelassen.insert(i);
        }
    }
    // Only a stop with seven queens passes over a solution: the next Start takes back the
    // seventh queen, so column 8 is never tried below them.
    if (ausgelassen != uebersprungen) {
        const auto namen = [this](const std::set<int> &indizes) {
            QStringList zeilen;
            for (const int i : indizes)
                zeilen << loesungen[i];
            return zeilen.join(u", "_s);
        };
        return fehlschlag(u"between %1 and %2 the search passed over [%3], while the stops with "
                          "seven queens since account for [%4]"_s.arg(loesungen[letzteLoesung],
                                                                      zeilen, namen(ausgelassen),
                                                                      namen(uebersprungen)));
    }
    ausgelasseneLoesungen += static_cast<int>(ausgelassen.size());
    letzteLoesung = index;
    rundenSeitLoesung = 0;
    uebersprungen.clear();
    ++gefundeneLoesungen;
}

void Soak::pruefeHalt()
{
    int k = 0;
    while (k < 8 && Stellung[k + 1] != 0)
        ++k;
    if (const QString falsch = invariantenVerletzt(k, false); !falsch.isEmpty())
        return fehlschlag(u"stopped: %1"_s.arg(falsch));
    if (const QString falsch = brettWeichtAb(); !falsch.isEmpty())
        return fehlschlag(u"stopped: %1"_s.arg(falsch));
    if (k == 8) {
        if (zeilenVon(Stellung) != loesungen[letzteLoesung])
            return fehlschlag(u"stopped at eight queens other than the last solution shown"_s);
        if (form.Shape1->brushColor() != clLime)
            return fehlschlag(u"stopped at a solution with the lamp not lime"_s);
    }
    if (k == 7) {
        if (const int zeile = freieZeileInAcht(Stellung); zeile != 0) {
            TStellung loesung = Stellung;
            loesung[8] = zeile;
            uebersprungen.insert(static_cast<int>(loesungen.indexOf(zeilenVon(loesung))));
        }
    }
}

QString Soak::brettWeichtAb() const
{
    const TStringGrid &sg = *form.SG;
    if (!sg.cell(0, 0).isEmpty())
        return u"the corner shows \"%1\""_s.arg(sg.cell(0, 0));
    for (int spalte = 1; spalte <= 8; ++spalte) {
        if (sg.cell(0, spalte) != QString::number(spalte))
            return u"the label of row %1 is \"%2\""_s.arg(spalte).arg(sg.cell(0, spalte));
        const QString reserve = Stellung[spalte] == 0 ? u"D"_s : QString();
        if (sg.cell(spalte, 0) != reserve)
            return u"the reserve cell of column %1 is \"%2\""_s.arg(spalte).arg(sg.cell(spalte, 0));
        for (int zeile = 1; zeile <= 8; ++zeile) {
            const QString dame = Stellung[spalte] == zeile ? u"D"_s : QString();
            if (sg.cell(spalte, zeile) != dame)
                return u"cell (%1,%2) shows \"%3\""_s.arg(spalte).arg(zeile).arg(
                    sg.cell(spalte, zeile));
        }
    }
    return {};
}

void Soak::fehlschlag(const QString &was)
{
    if (!fehler.isEmpty())
        return;
    QStringList zeilen{
        u"seed %1, after %2 actions, at move %3 of the current search: %4"_s.arg(seed)
            .arg(getan)
            .arg(form.ZugNrEdit->number())
            .arg(was),
        suchzustand(), u"the last actions:"_s};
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
               .arg(gefundeneLoesungen)
               .arg(ausgelasseneLoesungen)
               .arg(runden)
               .arg(wieGeschlossen)
               .arg(vorgemerkteAbgebrochen);
}

int aktionenJeSeed()
{
    bool ok = false;
    const int aktionen = qEnvironmentVariableIntValue("SOAK_ACTIONS", &ok);
    return ok && aktionen > 0 ? aktionen : StandardAktionen;
}

} // namespace

class SoakTest : public QObject
{
    Q_OBJECT

private slots:
    void randomUserKeepsTheSearchConsistent_data();
    void randomUserKeepsTheSearchConsistent();
};

void SoakTest::randomUserKeepsTheSearchConsistent_data()
{
    // A long run takes its time: 10 ms per action, ten times what one takes in the sanitizer
    // build on two busy cores.
    allowPerTestFunction(aktionenJeSeed() * std::chrono::milliseconds(10));
    QTest::addColumn<uint>("seed");
    if (qEnvironmentVariableIsSet("SOAK_SEED")) {
        const uint seed = qEnvironmentVariable("SOAK_SEED").toUInt();
        QTest::addRow("seed %u", seed) << seed;
        return;
    }
    // Seeds whose close request meets, in turn, a running search, one stopping with a Start
    // pending, and no search at all.
    for (const uint seed : {1u, 37u, 103u})
        QTest::addRow("seed %u", seed) << seed;
}

void SoakTest::randomUserKeepsTheSearchConsistent()
{
    QFETCH(uint, seed);
    FormFixture fixture;
    Soak soak(fixture.form(), seed, aktionenJeSeed());
    soak.lauf();

    // The whole report, since a failure message is cut short.
    if (!soak.fehler.isEmpty())
        qInfo().noquote() << soak.fehler;
    QVERIFY2(soak.fehler.isEmpty(), qPrintable(soak.fehler.section(u'\n', 0, 0)));
    qInfo().noquote() << soak.bilanz();
}

QTEST_MAIN(SoakTest)
#include "soak_test.moc"
