// The service commands of the terminal window against simulated terminals on pseudo-terminal
// lines and a real database, shown and asked without a window.

#include "support/CatalogueDb.h"
#include "terminals/RegistrationDb.h"
#include "terminals/RegistrationRun.h"
#include "terminals/ServiceCommands.h"
#include "tqsim/SimLine.h"
#include "tqsim/SimTerminal.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

using namespace kzm;
using namespace testreg;
using tqsim::Model;
using tqsim::SimLine;

namespace {

// A Sunday.
const QDate sunday(2026, 12, 13);

// Turns hex digit pairs into raw bytes, so the packed card fields below can be written out digit
// pair by digit pair.
QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

// The commands the line's first terminal was sent, as text.
QStringList Commands(const SimLine& l) {
    // Only terminal 0 of the line is read, and Latin-1 maps each byte to one character, so packed
    // bytes in a command survive into the text.
    QStringList out;
    for (const QByteArray& c : l.state(0).commands)
        out << QString::fromLatin1(c);
    return out;
}

// The run's history, for the readings fetched before the memory is cleared.
struct HistoryRun : QuietRun {
    // prepend keeps the newest history line at index 0.
    QStringList history;
    // Each countsChanged replaces the whole value, so this holds the last day's counts the run
    // reported.
    DayCounts counts;
    void historyAdded(const QString& line) override { history.prepend(line); }
    void countsChanged(const DayCounts& c) override { counts = c; }
};

// The fixture is itself the ServiceView the commands write to and ask through, so every panel
// line, message, refusal and question lands in its lists. Registrations supplies the definitions
// and simulated lines.
class ServiceTest : public testdb::CatalogueDbTest, protected Registrations, public ServiceView {
protected:
    // Base classes are built in the order they are listed, so the database members of
    // CatalogueDbTest exist before Registrations receives them.
    ServiceTest() : Registrations(dm, s, home.path()) {}

    void SetUp() override {
        CatalogueDbTest::SetUp();
        canteen(params);
        params.LOADTIMEOUT = 5000; // the tests' own pause is set below
    }
    // The commands were built over *run, so they are released first. The simulated lines go last,
    // after the run whose ports talk to them.
    void TearDown() override {
        svc.reset();
        run.reset();
        lines.clear();
    }

    // The run over the active definitions and the commands on its current terminal.
    ServiceCommands& open() {
        // The run sees a fixed Sunday and looks for files only in the test's home directory, so
        // the results do not depend on the machine's date or files.
        WorkstationEnv env = WorkstationEnv::system();
        env.today = [] { return sunday; };
        env.fileExists = [this](const QString& name) {
            return QFile::exists(home.path() + '/' + name);
        };
        // The run reports to observed, and loadTerminals reads the definitions present at this
        // moment. A test that changes definitions or lines must therefore call open() again, as
        // the loops below do.
        run = std::make_unique<RegistrationRun>(s, dm, params, observed, std::move(env));
        run->loadTerminals();
        svc = std::make_unique<ServiceCommands>(s, dm, params, *run, *this);
        // Short pauses between the commands' steps keep each test fast.
        svc->pace.answerDelayMs = 20;
        svc->pace.loadDelayMs = 20;
        return *svc;
    }
    // One TQ200 on COM3 over RS-232.
    SimLine& tq200(const char* name = "Kuchnia 1") {
        // The definition and the simulated line both use COM3, so the run's port reaches this
        // terminal.
        definition(3, name);
        return line(3, {{Model::TQ200, 1}});
    }

    // What the window would show and answer.
    void clearText() override { text.clear(); }
    void addLine(const QString& line) override { text << line; }
    void setAnswer(const QString& t) override { answer = t; }
    void message(const QString& t) override { messages << t; }
    void refuse(const QString& t) override { refusals << t; }
    // Questions are recorded in the order asked, with "RED " in front of the red ones. The answers
    // are taken from the front of the deque. A question with no queued answer fails the test and
    // is answered no.
    bool ask(const QString& question, bool red) override {
        questions << (red ? QStringLiteral("RED ") : QString()) + question;
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question " << question.toStdString();
            return false;
        }
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }

    GlobalParams params;
    HistoryRun observed;
    std::unique_ptr<RegistrationRun> run;
    std::unique_ptr<ServiceCommands> svc;

    QStringList text, messages, refusals, questions;
    QString answer;
    // Queued answers, one for each question the test expects.
    std::deque<bool> answers;
};

// ---- what the panels show, without a line

TEST(ServiceText, DecodingOfRecordsAndOfTheCommandField) {
    // The same packed field is used for the record reply, for Dekoduj and for the readRecord panel
    // below.
    const QByteArray packed = Hex("1c1c1c1c1c283e4e");
    // The card field of a record reply as the service mode shows it: packed pairs without the
    // zeros in front, plain digits as they stand, a short packed field as it stands.
    EXPECT_EQ(ServiceDecode("\x01r"
                            "A" +
                            packed + "12081231050101\r"),
              "123450");
    // Here the first pair is non-zero, so all eight pairs stay and the result has 16 digits.
    EXPECT_EQ(ServiceDecode("\x01r"
                            "A" +
                            Hex("1d1c1c1c1c283e4e") + "1208\r"),
              "0100000000123450")
        << "a non-zero pair first keeps every pair";
    // A plain-digit card field comes back unchanged.
    EXPECT_EQ(ServiceDecode("\x01R123456789120812310501\r"), "123456789");
    // A packed field too short to be a card is returned as its raw bytes.
    EXPECT_EQ(ServiceDecode("\x01rA" + Hex("1c1c")), QString::fromLatin1(Hex("1c1c")));
    EXPECT_EQ(ServiceDecode(""), "");

    // "Dekoduj": from the first "A" on, as a card field of the registration.
    EXPECT_EQ(DecodeCommandText("r A" + QString::fromLatin1(packed)), "0000123450");
    // Text with no "A" in it is returned as it stands.
    EXPECT_EQ(DecodeCommandText("123456789"), "123456789");
}

TEST(ServiceText, QuestionsSayHowManyReadingsWaitInPolish) {
    // A count of 1 takes the singular.
    EXPECT_EQ(ClearQuestion("Kuchnia 1", 5),
              "W czytniku jest 5 odczytów, które nie zostały pobrane. Wyzerować pamięć?");
    EXPECT_EQ(ClearQuestion("Kuchnia 1", 1),
              "W czytniku jest 1 odczyt, który nie został pobrany. Wyzerować pamięć?");
    const struct {
        int n;
        const char* sentence;
    } forms[] = {
        {2, "W czytniku są 2 odczyty"},      {4, "W czytniku są 4 odczyty"},
        {12, "W czytniku jest 12 odczytów"}, {22, "W czytniku są 22 odczyty"},
        {25, "W czytniku jest 25 odczytów"}, {114, "W czytniku jest 114 odczytów"},
    };
    // The Polish plural depends on the last digits. 2, 4 and 22 take "są … odczyty", while 12 and
    // 114 take "jest … odczytów" even though they end in 2 and 4, because teens do not follow the
    // 2–4 rule.
    for (const auto& f : forms)
        EXPECT_TRUE(ClearQuestion("K", f.n).startsWith(QString::fromUtf8(f.sentence))) << f.n;
    // Zero readings gives a plain question naming the terminal. -1 stands for a terminal that did
    // not report its count.
    EXPECT_EQ(ClearQuestion("Kuchnia 1", 0), "Wyzerować pamięć czytnika Kuchnia 1?");
    EXPECT_EQ(ClearQuestion("Kuchnia 1", -1),
              "Czytnik Kuchnia 1 nie podał, ile odczytów ma w pamięci. Wyzerować pamięć?");
    // The two sentences of the offer are separated by a CR.
    EXPECT_EQ(FetchOffer(5), "W czytniku jest 5 odczytów, które nie zostały pobrane.\rPobrać je "
                             "do bazy danych przed zerowaniem pamięci?");
    // Passing true adds the weekday name in brackets after the date.
    EXPECT_EQ(SetClockQuestion("Kuchnia 1", sunday, QTime(7, 5), true),
              "Ustawić w czytniku Kuchnia 1 datę 13.12.2026 (Niedziela) i czas 07:05?");
    EXPECT_EQ(SetClockQuestion("Kuchnia 1", sunday, QTime(7, 5), false),
              "Ustawić w czytniku Kuchnia 1 datę 13.12.2026 i czas 07:05?");
    EXPECT_EQ(DayName(0), "???");
    EXPECT_EQ(DayName(8), "???");
}

// ---- the commands on a line

TEST_F(ServiceTest, StatusOfEachModelWithItsFramesAndLines) {
    const struct {
        Model model;
        bool rs485;
        const char* frame; // the status request as it goes out
        // The TQ200 line always ends in ":00", while the TQ700 line may end in any two digits.
        const char* time;  // the end of the date line
    } cases[] = {
        {Model::TQ200, false, "01 53 72 0d", ":00$"},
        {Model::TQ700, true, "01 21 10 21 73 30 62 10 2d 0d", ":\\d\\d$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        // Each case starts from an empty definition table and no lines, so the run loads only this
        // case's terminal.
        exec("delete from KZM_COMDEF");
        definition(3, "Kuchnia 1", c.model == Model::TQ700, c.rs485);
        lines.clear();
        SimLine& l = line(3, {{c.model, 1}}, c.rs485);
        // The known state fixes the panel. Direction '1' shows Wyjście and mode '2' shows
        // Prywatne. Counter 12345 shows as 012 in thousands, and the two stored readings show as
        // 0002.
        l.update(0, [](tqsim::TerminalState& st) {
            st.direction = '1';
            st.mode = '2';
            st.counter = 12345;
        });
        l.addReading(0, Card("0000123450", At("12:00:00", sunday)));
        l.addReading(0, Card("123456789", At("12:01:00", sunday)));
        open().showStatus();

        // Status is a single request, so exactly one frame goes out.
        ASSERT_EQ(l.frames().size(), 1u);
        EXPECT_EQ(l.frames()[0].raw.toHex(' '), QByteArray(c.frame));
        ASSERT_EQ(text.size(), 5) << text.join('|').toStdString();
        EXPECT_EQ(text[0], "Rejestracja : Wyjście");
        EXPECT_EQ(text[1], "Tryb pracy: Prywatne");
        EXPECT_TRUE(text[2].contains(QRegularExpression(
            QStringLiteral("^Data : \\d\\d\\.\\d\\d\\.\\d\\d Czas : \\d\\d:\\d\\d") + c.time)))
            << text[2].toStdString();
        EXPECT_EQ(text[3], "Ilość zarejestrowanych w rejestratorze kart : 0002");
        EXPECT_EQ(text[4], "Ilość odczytów kart (w tys.) : 012");
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_FALSE(run->terminals()[0].port->connected()) << "the port is closed again";
    }
}

TEST_F(ServiceTest, TheClockIsSetOnlyWhenAskedAndReadsBackEqual) {
    SimLine& l = tq200();
    ServiceCommands& sv = open();
    // Not at the end of a minute, so the terminal's clock stays in the minute it was set to.
    SimLine::WaitUntil([] { return QTime::currentTime().second() < 57; }, 4000);

    // A no answer ends setClock before anything is sent.
    answers = {false};
    sv.setClock(sunday, QTime(11, 45), true);
    EXPECT_EQ(
        questions,
        QStringList({"Ustawić w czytniku Kuchnia 1 datę 13.12.2026 (Niedziela) i czas 11:45?"}));
    EXPECT_TRUE(l.frames().empty()) << "nothing sent without yes";

    answers = {true};
    sv.setClock(sunday, QTime(11, 45), true);
    ASSERT_EQ(l.frames().size(), 1u);
    // The command carries 26 12 13, 11 45 and then weekday 7 for Sunday, followed by its check
    // byte.
    EXPECT_EQ(l.frames()[0].raw, "\x01T26121311457\x66\r") << "the day of week 7 at the end";
    EXPECT_EQ(text, QStringList({"Wysłano datę 13.12.2026 i czas 11:45"}));

    sv.readClock();
    ASSERT_EQ(text.size(), 4);
    // The reply to X puts weekday 7 between the date and the time, unlike the T command, which
    // puts it last. text[0] is the raw reply, and the three lines after it are the decoded fields.
    EXPECT_TRUE(text[0].startsWith("261213711"
                                   "45"))
        << text[0].toStdString();
    EXPECT_EQ(text.mid(1), QStringList({"Rok: 26 miesiąc: 12 dzień: 13", "Niedziela",
                                        "Godzina: 11 minuta: 45"}));
    EXPECT_EQ(l.frames().back().raw, "\x01X\x79\r");

    // Without the day of week the command is a character shorter.
    answers = {true};
    // With no weekday, 4 January 2027 at 06:00 goes out as T, 270104 and 0600.
    sv.setClock(QDate(2027, 1, 4), QTime(6, 0), false);
    EXPECT_EQ(Commands(l).last(), "T2701040600");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ServiceTest, AMessageIsShownWithTheSignalAskedForAndABadLengthIsRefused) {
    SimLine& l = tq200();
    ServiceCommands& sv = open();
    const struct {
        bool signal;
        const char* seconds;
        bool tenths;
        const char* controls; // the signal controls the terminal got
    } cases[] = {
        {false, "3", false, ""},
        {true, "3", false, "C10 "}, // 64 + 3
        {true, "3", true, "#10 "},  // 32 + 3
        {true, "0", false, "@10 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.signal << c.seconds << c.tenths);
        // Both lists are emptied each time, so the waits below see only this case's output.
        l.update(0, [](tqsim::TerminalState& st) {
            st.signalControls.clear();
            st.texts.clear();
        });
        // Only the first 16 characters, "Zupa dnia: żurek", are expected on the terminal.
        sv.showMessage({QStringLiteral("Zupa dnia: żurek i więcej"), c.signal,
                        QString::fromLatin1(c.seconds), c.tenths});
        // Nothing is awaited after the last frame: the test waits for it.
        SimLine::WaitUntil(
            [&] { return l.state(0).signalControls.size() == qsizetype(qstrlen(c.controls)); },
            1000);
        EXPECT_EQ(l.state(0).signalControls, QByteArray(c.controls));
        EXPECT_TRUE(SimLine::WaitUntil([&] { return !l.state(0).texts.isEmpty(); }, 1000));
        EXPECT_EQ(l.state(0).texts, QStringList({"Zupa dnia: żurek"}));
    }
    const size_t sent = l.frames().size();
    // A letter, an empty field and a minus sign are each refused once.
    for (const char* bad : {"x", "", "-"}) {
        sv.showMessage({QStringLiteral("Nic"), true, QString::fromLatin1(bad), false});
        EXPECT_EQ(refusals.size(), 1) << bad;
        refusals.clear();
    }
    EXPECT_EQ(l.frames().size(), sent) << "nothing sent after a refusal";
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ServiceTest, AnyCommandIsSentAndItsAnswerShown) {
    SimLine& l = tq200();
    l.addReading(0, Card("0000123450", At("12:31:05", sunday)));
    ServiceCommands& sv = open();

    sv.sendCommand("S");
    EXPECT_TRUE(answer.startsWith("\x01S01")) << answer.toStdString();
    EXPECT_EQ(answer.size(), 1 + 1 + 19 + 1 + 1) << "the reply unchanged, up to its CR";

    // "r" is answered with the card decoded, and nothing is acknowledged.
    sv.sendCommand("r");
    // "r" is shown decoded, as in ServiceDecode, and the reading stays stored in the terminal.
    EXPECT_EQ(answer, "123450");
    EXPECT_EQ(l.state(0).stored.size(), 1u);

    sv.sendCommand("Q");
    EXPECT_EQ(answer, "") << "a command the terminal does not answer";
    EXPECT_EQ(Commands(l), QStringList({"S", "r", "Q"}));

    // An empty command is refused, so the frame count stays at three.
    sv.sendCommand("");
    EXPECT_EQ(refusals.size(), 1);
    EXPECT_EQ(l.frames().size(), 3u);
}

// Read by hand, a reading is shown and stays in the terminal; with "ACK potw" it is stored
// through the registration procedure first, and only then acknowledged.
TEST_F(ServiceTest, ARecordReadByHandIsStoredBeforeItIsAcknowledged) {
    person(1234, "0000123450", "Kowalski Jan");
    plan(1234, sunday, 0, 1, 0);
    SimLine& l = tq200();
    l.addReading(0, Card("0000123450", At("12:31:05", sunday)));
    ServiceCommands& sv = open();

    // Neither storing nor acknowledging was asked for. The reading is only shown, after the status
    // request that comes first.
    sv.readRecord(false, false);
    ASSERT_EQ(text.size(), 2) << text.join('|').toStdString();
    EXPECT_EQ(text[0], "Numer karty 0000123450");
    const QString record = "ASC \x01r"
                           "A" +
                           QString::fromLatin1(Hex("1c1c1c1c1c283e4e")) + "1213123105010";
    EXPECT_TRUE(text[1].startsWith(record)) << text[1].toStdString();
    // The panel line keeps the check character but drops the CR, so it is exactly one character
    // longer than the record.
    EXPECT_EQ(text[1].size(), record.size() + 1) << "the check character, without the CR";
    EXPECT_EQ(Commands(l), QStringList({"S", "r"})) << "the service read is \"r\" on a TQ200 too";
    EXPECT_EQ(l.frames().back().raw, "\x01r\x73\r");
    EXPECT_EQ(l.state(0).stored.size(), 1u);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(log().count("Numer karty 0000123450"), 1);

    // The record held is shown again in hexadecimal, with the card number as the service mode
    // decodes it.
    sv.showRecord(true);
    ASSERT_EQ(text.size(), 2);
    EXPECT_TRUE(text[0].startsWith("HEX 01 72 41 1C 1C 1C 1C 1C 28 3E 4E 31 32 31 33 "))
        << text[0].toStdString();
    EXPECT_TRUE(text[0].endsWith(' '));
    EXPECT_EQ(text[1], "Numer karty 123450");

    // Acknowledged once stored, exactly once however often the acknowledgement is lost.
    tqsim::Faults lost;
    // Every acknowledgement is lost. The first read stores the record and reports it as confirmed,
    // yet the terminal keeps it. The second read gets the same record again and does not store it
    // twice.
    lost.loseAckEvery = 1;
    l.setFaults(0, lost);
    sv.readRecord(false, true);
    EXPECT_EQ(text.last(), "Zapisano w bazie danych (WYDANIE) i potwierdzono");
    EXPECT_EQ(l.state(0).stored.size(), 1u) << "the acknowledgement was lost";
    l.setFaults(0, {});
    sv.readRecord(false, true);
    EXPECT_EQ(text.last(), "Zapisano w bazie danych (WYDANIE) i potwierdzono");
    EXPECT_EQ(l.state(0).stored.size(), 0u);
    ASSERT_EQ(stored().size(), 1) << "stored once";
    EXPECT_EQ(stored()[0], "0000123450|13.12.2026|12:31:05|2|1|03261213");
    EXPECT_EQ(observed.counts.issued[1], 1) << "the day's counts follow";

    // With the terminal empty, this one line is the whole panel.
    sv.readRecord(false, true);
    EXPECT_EQ(text, QStringList({"Brak danych do odczytu"}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ServiceTest, ARecordNotWholeIsNeitherStoredNorAcknowledged) {
    SimLine& l = tq200();
    l.addReading(0, Card("0000123450", At("12:31:05", sunday)));
    tqsim::Faults cut;
    cut.truncateTo = 15;
    cut.truncateEvery = 2; // the status whole, the record cut
    l.setFaults(0, cut);
    ServiceCommands& sv = open();
    // Because the record is cut, it is neither acknowledged nor stored, and it stays in the
    // terminal.
    sv.readRecord(false, true);
    EXPECT_EQ(text.last(), "Odczyt niepełny lub uszkodzony: nie potwierdzono, czytnik poda go "
                           "ponownie");
    EXPECT_EQ(l.state(0).acksReceived, 0);
    EXPECT_EQ(l.state(0).stored.size(), 1u);
    EXPECT_TRUE(stored().isEmpty());
}

// "Zerowanie" says how many readings would be lost and offers to fetch them first; only a yes
// to the red question clears the memory.
TEST_F(ServiceTest, ClearingTheMemoryAsksFirstAndOffersToFetchTheReadings) {
    person(1234, "0000123450", "Kowalski Jan");
    plan(1234, sunday, 1, 1, 1);
    const struct {
        std::deque<bool> answers; // to the offer to fetch, then to the red question
        QStringList questions;
        int storedInDb;
        size_t leftInTerminal;
        bool cleared;
    } cases[] = {
        {{false, false}, {FetchOffer(5), "RED " + ClearQuestion("Kuchnia 1", 5)}, 0, 5, false},
        {{false, true},
         {FetchOffer(5), "RED W czytniku jest 5 odczytów, które nie zostały pobrane. Wyzerować "
                         "pamięć?"},
         0,
         0,
         true},
        {{true, false}, {FetchOffer(5), "RED Wyzerować pamięć czytnika Kuchnia 1?"}, 5, 0, false},
        {{true, true}, {FetchOffer(5), "RED Wyzerować pamięć czytnika Kuchnia 1?"}, 5, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answers.front() << c.answers.back());
        // Both tables are emptied, so stored() and the loaded terminal belong to this case only.
        exec("delete from KZM_RWP");
        exec("delete from KZM_COMDEF");
        lines.clear();
        SimLine& l = tq200();
        for (int i = 0; i < 5; ++i)
            l.addReading(0, Card("0000123450", At("12:00:00", sunday).addSecs(i)));
        questions.clear();
        observed.history.clear();
        answers = c.answers;
        open().clearMemory();
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(stored().size(), c.storedInDb);
        EXPECT_EQ(l.state(0).stored.size(), c.leftInTerminal);
        EXPECT_EQ(Commands(l).contains("C1213000"), c.cleared)
            << Commands(l).join(',').toStdString();
        EXPECT_EQ(l.frames().back().raw == "\x01"
                                           "C1213000\x73\r",
                  c.cleared)
            << "the clear command is the last frame when sent";
        // Only a fetch adds the readings to the history, one line each.
        if (c.storedInDb > 0) {
            EXPECT_EQ(observed.history.size(), 5) << "the readings fetched are in the history";
        }
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        // Once the commands have finished, the run is stopped and the port is closed, whatever was
        // answered.
        EXPECT_FALSE(run->running());
        EXPECT_FALSE(run->terminals()[0].port->connected());
    }
}

TEST_F(ServiceTest, WorkingModeAndTheCardRangePackedOrPlain) {
    SimLine& l = tq200();
    ServiceCommands& sv = open();
    // M00 returns both mode and direction to '0'.
    sv.setWorkingMode();
    EXPECT_EQ(Commands(l), QStringList({"M00"}));
    EXPECT_EQ(l.frames().back().raw, "\x01M00\x6c\r");
    EXPECT_EQ(l.state(0).mode, '0');
    EXPECT_EQ(l.state(0).direction, '0');

    // 1 and 1000 with 10 digits: "l", then "A" and 8 packed bytes twice, then "10".
    EXPECT_TRUE(sv.loadRange({"10", "1", "1000"}));
    EXPECT_EQ(l.state(0).commands.back(), "l"
                                          "A" +
                                              Hex("1c1c1c1c1c1c1c1d") + "A" +
                                              Hex("1c1c1c1c1c1c261c") + "10");
    EXPECT_EQ(l.state(0).rangeTo, "A" + Hex("1c1c1c1c1c1c261c"));
    // The field stored in the simulated terminal reads back as 1000.
    EXPECT_EQ(tqsim::RangeCard(l.state(0).rangeTo), "1000") << "as tqsim tells it";
    // With 6 digits each goes out as 9 plain digits.
    EXPECT_TRUE(sv.loadRange({"6", "1", "1000"}));
    // With 6 digits each number is zero-padded to nine: 1 becomes 000000001 and 1000 becomes
    // 000001000.
    EXPECT_EQ(l.state(0).commands.back(), "l00000000100000100010");
    // The first 20 bytes of the frame are the start byte and the first 19 characters of the
    // command.
    EXPECT_EQ(l.frames().back().raw.left(20), "\x01l000000001000001000");

    const size_t sent = l.frames().size();
    // Each of these is refused before anything is sent. Examples are a missing or non-numeric
    // digit count, 1000000 with seven digits where six were given, a non-numeric or empty start,
    // and a start above the end.
    const RangeInput refused[] = {
        {"", "1", "1000"},
        {"x", "1", "1000"},
        {"6", "1", "1000000"},
        {"6", "1a", "10"},
        {"6", "", "10"},
        {"10", "1000", "1"},
        {"20", "1", "12345678901234567"},
    };
    for (const RangeInput& r : refused) {
        EXPECT_FALSE(sv.loadRange(r)) << r.digits.toStdString() << ' ' << r.to.toStdString();
        EXPECT_EQ(refusals.size(), 1);
        refusals.clear();
    }
    EXPECT_EQ(l.frames().size(), sent);
}

// A port that cannot be opened is named with its reason, as the run names it, and no command
// goes any further; a terminal that does not answer gives "Brak odczytu".
TEST_F(ServiceTest, APortThatCannotBeOpenedAndATerminalThatDoesNotAnswer) {
    definition(9, "Wydawka B");
    // COM9 is mapped to a path under home that is never created, so opening the port fails.
    s.ini.writeString("Porty", "COM9", home.path() + "/nie-ma-takiego");
    ServiceCommands& sv = open();
    // All eight commands, clearMemory included, stop at the connection message and ask nothing.
    const std::function<void()> commands[] = {
        [&] { sv.showStatus(); },
        [&] { sv.readClock(); },
        [&] {
            sv.showMessage({"Test", false, "", false});
        },
        [&] { sv.sendCommand("S"); },
        [&] { sv.readRecord(false, true); },
        [&] { sv.clearMemory(); },
        [&] { sv.setWorkingMode(); },
        [&] {
            sv.loadRange({"6", "1", "1000"});
        },
    };
    for (const auto& command : commands) {
        messages.clear();
        command();
        EXPECT_EQ(messages, QStringList({"Brak połączenia z Wydawka B (brak urządzenia)"}));
    }
    EXPECT_TRUE(questions.isEmpty());

    // With the COM9 definition removed, the new run loads only the silent TQ200 on COM3.
    exec("delete from KZM_COMDEF");
    SimLine& l = tq200();
    tqsim::Faults silent;
    silent.silent = true;
    l.setFaults(0, silent);
    ServiceCommands& quiet = open();
    // Both reading commands, called through member pointers, report Brak odczytu and leave the
    // panel empty.
    for (const auto& command : {&ServiceCommands::showStatus, &ServiceCommands::readClock}) {
        messages.clear();
        (quiet.*command)();
        EXPECT_EQ(messages, QStringList({"Brak odczytu"}));
        EXPECT_TRUE(text.isEmpty());
    }
}

} // namespace
