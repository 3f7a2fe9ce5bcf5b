// SPDX-License-Identifier: MIT
#include "FormFixture.h"
#include "HiddenChildren.h"
#include "Watchdog.h"
#include "accessibility/ReaderKeys.h"
#include "accessibility/SpeakingTime.h"
#include "controls/TApplication.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What the narration said and when, and what the search did and when, on the search's clock.
class Transcript
{
public:
    struct Line
    {
        QString text;
        std::uint32_t at;
    };

    explicit Transcript(FakeClock &clock) : clock(clock)
    {
        current = this;
        QLoggingCategory::setFilterRules(u"achtdamen.search.debug=true"_s);
        previousHandler = qInstallMessageHandler(&Transcript::noteMessage);
        QAccessible::installUpdateHandler(&Transcript::noteEvent);
    }
    ~Transcript()
    {
        QAccessible::installUpdateHandler(nullptr);
        qInstallMessageHandler(previousHandler);
        QLoggingCategory::setFilterRules(QString());
        current = nullptr;
    }
    Transcript(const Transcript &) = delete;
    Transcript &operator=(const Transcript &) = delete;

    QList<Line> said;
    QList<Line> done;

private:
    static void noteMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (current && qstrcmp(context.category, "achtdamen.search") == 0)
            current->done << Line{text, current->clock.now};
        else if (current && current->previousHandler)
            current->previousHandler(type, context, text);
    }
    static void noteEvent(QAccessibleEvent *event)
    {
        QAccessibleInterface *source = event->accessibleInterface();
        if (!current || !source || source->role() != QAccessible::Notification ||
            event->type() != QAccessible::ObjectShow)
            return;
        current->said << Line{source->text(QAccessible::Name), current->clock.now};
    }

    static inline Transcript *current = nullptr;
    FakeClock &clock;
    QtMessageHandler previousHandler = nullptr;
};

// Orca's settings with the default voice at `rate`, as Orca writes them.
QByteArray orcaSettings(int rate)
{
    return uR"({"general": {"startingProfile": ["Default", "default"]},
  "profiles": {"default": {"profile": ["Default", "default"],
                           "voices": {"default": {"established": true, "rate": %1}}}},
  "pronunciations": {}, "keybindings": {}})"_s.arg(rate)
        .toUtf8();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// Runs where assistive technology listens (an accessibility bus, Qt's accessibility on): what a
// screen reader is asked to say as the search runs, on the search's own clock, at the speech
// rate its user chose.
class NarrationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readsTheRateOrcaIsSetTo_data();
    void readsTheRateOrcaIsSetTo();
    void speaksNumbersAsWords();
    void theNextPhraseWaitsWhileTheStatusBarIsRead();
    void theNextPhraseWaitsForWhatTheReaderSaysOfItsOwn_data();
    void theNextPhraseWaitsForWhatTheReaderSaysOfItsOwn();
    void transcript_data();
    void transcript();

    void cleanupTestCase();

private:
    QTemporaryDir userData;
    QString settingsFile;
};

void NarrationTest::initTestCase()
{
    // Orca's settings, in a folder of this test's own.
    QVERIFY(userData.isValid());
    qputenv("XDG_DATA_HOME", userData.path().toUtf8());
    qputenv(OwnUserDataVariable, "1");
    settingsFile = userData.filePath(u"orca/user-settings.conf"_s);
    // Waits once: a failing QTRY waits three times as long, into the watchdog's budget.
    QVERIFY2(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000),
             "assistive technology is not listening: run this test on an accessibility bus with "
             "Qt's accessibility on");
}

void NarrationTest::cleanupTestCase()
{
    QFile::remove(settingsFile);
}

void NarrationTest::readsTheRateOrcaIsSetTo_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("rate");
    QTest::newRow("no settings") << QByteArray() << 50;
    QTest::newRow("as Orca writes them") << orcaSettings(85) << 85;
    QTest::newRow("a fraction") << orcaSettings(24).replace("24", "24.6") << 25;
    QTest::newRow("beyond the scale") << orcaSettings(400) << 100;
    QTest::newRow("below it") << orcaSettings(-3) << 0;
    QTest::newRow("not a number") << orcaSettings(0).replace(": 0}", ": \"fast\"}") << 50;
    QTest::newRow("not JSON") << QByteArray("rate = 85") << 50;
    QTest::newRow("general voices only")
        << QByteArray(R"({"general": {"voices": {"default": {"rate": 30}}}})") << 30;
    QTest::newRow("the starting profile over general")
        << QByteArray(R"({"general": {"startingProfile": ["Fast", "fast"],
                           "voices": {"default": {"rate": 30}}},
                          "profiles": {"default": {"voices": {"default": {"rate": 40}}},
                                       "fast": {"voices": {"default": {"rate": 90}}}}})")
        << 90;
    QTest::newRow("a starting profile that is not there")
        << QByteArray(R"({"general": {"startingProfile": ["Gone", "gone"],
                           "voices": {"default": {"rate": 30}}}})")
        << 30;
}

void NarrationTest::readsTheRateOrcaIsSetTo()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, rate);
    QFile::remove(settingsFile);
    if (!settings.isEmpty())
        writeFile(settingsFile, settings);
    QCOMPARE(accessibility::readerRate(), rate);
}

void NarrationTest::speaksNumbersAsWords()
{
    QCOMPARE(accessibility::spokenForm(u"Lösung 92 nach 1140 Zügen, Zeilen 1 5"_s),
             u"Lösung zweiundneunzig nach eintausendeinhundertvierzig Zügen, Zeilen eins fünf"_s);
    QCOMPARE(accessibility::spokenForm(u"Zug 876, 21, 100, 2000"_s),
             u"Zug achthundertsechsundsiebzig, einundzwanzig, einhundert, zweitausend"_s);
    // The slower the rate, the longer a phrase takes.
    const QString phrase = u"Spalte 4 Zeile 8 frei"_s;
    QVERIFY(accessibility::speakingMs(phrase, 25) > accessibility::speakingMs(phrase, 50));
    QVERIFY(accessibility::speakingMs(phrase, 50) > accessibility::speakingMs(phrase, 85));
    QVERIFY(accessibility::speakingMs(phrase, 85) > accessibility::speakingMs(phrase, 100));
}

void NarrationTest::theNextPhraseWaitsWhileTheStatusBarIsRead()
{
    // Orca asks for the status bar's items when it reads it out; what the search does
    // meanwhile is said once that has been spoken, and says the latest state.
    writeFile(settingsFile, orcaSettings(50));
    FormFixture fixture(FormFixture::Activation::NotAwaited);
    TForm1 &form = fixture.form();
    FakeClock &clock = fixture.useFakeClock();
    fixture.setMoveTime(1000);
    Transcript transcript(clock);
    std::uint32_t readAt = 0;
    QString read;
    fixture.duringMove(10, [&] {
        QAccessibleInterface *status = hiddenChildOf(form, QAccessible::StatusBar);
        QVERIFY(status);
        readAt = clock.now;
        read = status->text(QAccessible::Name);
        status->childCount();
    });
    fixture.clickDuringMove(30, form.AbbruchBtn);
    fixture.clickStart();
    QCOMPARE(read, u"Zeilen 1 3 5 1 Konflikt mit 1 Zug 10"_s);
    const auto next = std::find_if(transcript.said.begin(), transcript.said.end(),
                                   [&](const Transcript::Line &line) { return line.at > readAt; });
    QVERIFY(next != transcript.said.end());
    const std::uint32_t readOut =
        readAt + 1000 * accessibility::speakingMs(u"Statusleiste "_s + read, 50);
    QVERIFY2(next->at >= readOut, qPrintable(next->text));
    QVERIFY2(next->text.contains(u"4 Zeile 2 frei"_s) || next->text.contains(u"4 auf 2 frei"_s),
             qPrintable(next->text));
}

void NarrationTest::theNextPhraseWaitsForWhatTheReaderSaysOfItsOwn_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("holdMs");
    // Orca took one of its own keys and will ask the window for what its command reads; a
    // phrase sent before that question would be spoken after its answer.
    QTest::newRow("a key the reader took") << u"key"_s << 1000;
    // The reader cuts what it was saying to say where the focus went, as Orca 43 says it.
    QTest::newRow("the focus moved to the field")
        << u"focus"_s
        << int(accessibility::speakingMs(
               u"Zugzeit in Millisekunden 1000 Einstellknopf 0 bis 1000"_s, 50));
}

void NarrationTest::theNextPhraseWaitsForWhatTheReaderSaysOfItsOwn()
{
    // The reader speaks of its own during the search; the next phrase waits for it.
    QFETCH(QString, cause);
    QFETCH(int, holdMs);
    writeFile(settingsFile, orcaSettings(50));
    auto *keys = qApp->findChild<ReaderKeys *>(QString(), Qt::FindDirectChildrenOnly);
    std::unique_ptr<ReaderKeys> own;
    if (!keys) {
        own =
            std::make_unique<ReaderKeys>(QDBusConnection::sessionBus(), u"org.example.NoRegistry"_s,
                                         ReaderKeys::DefaultTimeout, qApp);
        keys = own.get();
    }
    const auto search = [&](int atMove, std::uint32_t *causedAt) {
        FormFixture fixture(FormFixture::Activation::NotAwaited);
        TForm1 &form = fixture.form();
        // Focus moves, and is told, only in the active window.
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form))
            qFatal("the window did not become active");
        FakeClock &clock = fixture.useFakeClock();
        fixture.setMoveTime(1000);
        Transcript transcript(clock);
        if (atMove > 0) {
            fixture.duringMove(atMove, [&] {
                *causedAt = clock.now;
                if (cause == u"key"_s)
                    Q_EMIT keys->readerTookKey();
                else
                    form.SpinEdit1->setFocus(Qt::TabFocusReason);
            });
        }
        fixture.clickDuringMove(60, form.AbbruchBtn);
        fixture.clickStart();
        return std::pair{transcript.said, transcript.done};
    };
    // Without it: a phrase that goes out between two moves, once speech is free.
    const auto [said, done] = search(0, nullptr);
    static const QRegularExpression move(u"^Zug (\\d+):"_s);
    int atMove = 0;
    std::uint32_t phraseAt = 0;
    for (const Transcript::Line &phrase : said.mid(1)) {
        for (const Transcript::Line &step : done) {
            const auto m = move.match(step.text);
            if (m.hasMatch() && step.at < phrase.at && phrase.at - step.at < 900'000)
                atMove = m.captured(1).toInt(), phraseAt = phrase.at;
        }
        if (atMove > 0)
            break;
    }
    QVERIFY(atMove > 1);
    // With it at that move, nothing is said for as long as the reader speaks.
    std::uint32_t causedAt = 0;
    const auto [heldSaid, heldDone] = search(atMove, &causedAt);
    QVERIFY(causedAt > 0 && causedAt < phraseAt);
    const std::uint32_t held = 1000 * static_cast<std::uint32_t>(holdMs);
    for (const Transcript::Line &phrase : heldSaid) {
        QVERIFY2(phrase.at <= causedAt || phrase.at - causedAt >= held,
                 qPrintable(u"%1 said %2 ms after the %3"_s.arg(phrase.text)
                                .arg((phrase.at - causedAt) / 1000)
                                .arg(cause)));
    }
}

void NarrationTest::transcript_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("moveTime");
    for (const int rate : {25, 50, 85, 100})
        QTest::addRow("rate %d, 1000 ms", rate) << rate << 1000;
    for (const int rate : {25, 50, 85})
        QTest::addRow("rate %d, 300 ms", rate) << rate << 300;
    for (const int rate : {25, 50, 85})
        QTest::addRow("rate %d, 100 ms", rate) << rate << 100;
}

void NarrationTest::transcript()
{
    // To the first solution, 876 moves: a phrase goes out only once the one before has been
    // spoken, at the rate the user set; at 1000 ms every free placement and backtrack is
    // heard, in order, soon after its move; and the solution's phrase waits little.
    QFETCH(int, rate);
    QFETCH(int, moveTime);
    writeFile(settingsFile, orcaSettings(rate));
    FormFixture fixture(FormFixture::Activation::NotAwaited);
    FakeClock &clock = fixture.useFakeClock();
    fixture.setMoveTime(moveTime);
    Transcript transcript(clock);
    QCOMPARE(fixture.clickStart(), 876);
    const auto dump = qScopeGuard([&] {
        if (!QTest::currentTestFailed())
            return;
        for (const auto &line : std::as_const(transcript.said))
            qInfo("%9.3f s  %s", line.at / 1e6, qPrintable(line.text));
    });
    QVERIFY(transcript.said.size() > 1);
    const auto ms = [](std::uint32_t ticks) { return static_cast<std::int64_t>(ticks) / 1000; };

    for (qsizetype index = 1; index < transcript.said.size() - 1; ++index) {
        const Transcript::Line &before = transcript.said.at(index - 1);
        const Transcript::Line &phrase = transcript.said.at(index);
        QVERIFY2(ms(phrase.at - before.at) >= accessibility::nextPhraseAfterMs(before.text, rate),
                 qPrintable(u"%1 while %2 was still spoken"_s.arg(phrase.text, before.text)));
    }
    const Transcript::Line &stop = transcript.said.last();
    QCOMPARE(stop.text, u"Lösung 1 von 92 nach 876 Zügen, Zeilen 1 5 8 6 3 7 2 4"_s);
    const Transcript::Line &beforeStop = transcript.said.at(transcript.said.size() - 2);
    const std::int64_t stopWaits =
        ms(beforeStop.at) + accessibility::nextPhraseAfterMs(beforeStop.text, rate) - ms(stop.at);
    QVERIFY2(
        stopWaits <= 1700,
        qPrintable(u"the solution waits %1 ms behind %2"_s.arg(stopWaits).arg(beforeStop.text)));
    if (moveTime < 1000)
        return;

    // Each placement and backtrack in the phrase that tells of it, sent in time to be heard
    // within 1.5 s: Orca hands a phrase on within about 0.1 s; a summary's "zurück bis 3"
    // tells of every backtrack down to column 3.
    static const QRegularExpression placement(u"^Zug \\d+: Spalte (\\d) Zeile (\\d) frei$"_s);
    static const QRegularExpression backtrack(u"^Spalte (\\d) ohne freie Zeile"_s);
    // Until the reader has said where Start put the focus, nothing can be heard.
    const std::uint32_t focusSaid =
        transcript.said.first().at > 0
            ? 1000 * accessibility::speakingMs(u"Enter, Abbruch Druckknopf"_s, rate)
            : 0;
    qsizetype heardIn = 0;
    QList<std::int64_t> lags;
    int summedUp = 0;
    // The solution's own placement is heard in the solution's phrase.
    for (const Transcript::Line &done : transcript.done.first(transcript.done.size() - 2)) {
        QStringList ways;
        if (const auto m = placement.match(done.text); m.hasMatch()) {
            ways << u"Spalte %1 Zeile %2 frei"_s.arg(m.captured(1), m.captured(2))
                 << u"%1 auf %2 frei"_s.arg(m.captured(1), m.captured(2));
        } else if (const auto m = backtrack.match(done.text); m.hasMatch()) {
            const int column = m.captured(1).toInt();
            ways << u" %1 ohne freie Zeile"_s.arg(column) << u" %1 gesperrt"_s.arg(column)
                 << u"%1 und "_s.arg(column) << u" und %1 "_s.arg(column);
            for (int to = 1; to < column; ++to)
                ways << u"zurück bis %1"_s.arg(to);
            if (column == 1)
                ways << u"von vorn"_s;
        } else {
            continue;
        }
        const auto tells = [&](const Transcript::Line &line) {
            return std::any_of(ways.begin(), ways.end(), [&](const QString &way) {
                return QString(u" "_s + line.text).contains(way);
            });
        };
        const auto said = std::find_if(
            transcript.said.begin() + heardIn, transcript.said.end(),
            [&](const Transcript::Line &line) { return line.at >= done.at && tells(line); });
        // At the slowest rates a cluster of news may be summed up to its latest.
        if (said == transcript.said.end() && rate < 50) {
            ++summedUp;
            continue;
        }
        QVERIFY2(said != transcript.said.end(), qPrintable(u"never heard: "_s + done.text));
        const std::uint32_t from = std::max(done.at, focusSaid);
        const std::int64_t lag = ms(said->at - from);
        lags << lag;
        QVERIFY2(
            lag <= 3000,
            qPrintable(u"%1 heard %2 ms later in %3"_s.arg(done.text).arg(lag).arg(said->text)));
        heardIn = said - transcript.said.begin();
    }
    // At the default rate and faster, at 1000 ms, each goes out in time to be heard within 1.5 s
    // of its move, with the 0.15 s from handing on to the first sound.
    if (moveTime == 1000 && rate >= 50) {
        const std::int64_t longest = *std::max_element(lags.begin(), lags.end());
        QVERIFY2(longest <= 1350, qPrintable(u"one handed on %1 ms after its move"_s.arg(longest)));
    }
    // Where news comes in a cluster, a few seconds' worth in two, some of it waits.
    const auto late =
        std::count_if(lags.begin(), lags.end(), [](std::int64_t lag) { return lag > 1400; });
    QVERIFY2(summedUp * 20 <= lags.size(), qPrintable(u"%1 summed up"_s.arg(summedUp)));
    QVERIFY2(late * (rate < 50 ? 10 : 20) <= lags.size(),
             qPrintable(u"%1 of %2 heard late"_s.arg(late).arg(lags.size())));
}

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    NarrationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "narration_test.moc"
