/*
 * Tests the terminal simulator from its raw framing up to the running executable. TakeFrame,
 * CardField and SimTerminal are exercised directly with a fixed clock and a seeded random
 * generator. SimLine is driven through the program's own SerialPort, SendFrame, ReceiveReply and
 * ParseReply, so the simulator and the registration side are checked against each other. The
 * readings parser, ReadingGenerator and CardQueue are tested on their own. Finally TQSIM_EXE is
 * started as a process to check its options and a whole poll over a port named in KZM.ini.
 */
#include "core/IniFile.h"
#include "terminals/SerialPort.h"
#include "terminals/TerminalLink.h"
#include "terminals/TerminalReply.h"
#include "tqsim/Readings.h"
#include "tqsim/SimLine.h"
#include "tqsim/SimTerminal.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

using namespace kzm;
using namespace kzm::tqsim;

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the spaces in the literals
// below only group bytes for reading.
QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

} // namespace

TEST(TakeFrame, SplitsTheLineIntoFrames) {
    const struct {
        const char* what;
        bool rs485;
        QByteArray line;
        // -1 where the line has no RS-485 addressing, as in every TQ200 row.
        int address;
        QByteArray command;
        // A frame whose check fails is still returned, flagged here, rather than dropped.
        bool checkOk;
        QByteArray rest; // left in the buffer
    } cases[] = {
        {"TQ200 status", false, Hex("0153720d"), -1, "S", true, {}},
        {"noise before SOH, next frame kept", false, Hex("4142015372 0d 01"), -1, "S", true,
         Hex("01")},
        {"wrong check", false, Hex("0153710d"), -1, "S", false, {}},
        {"TQ700 status at 1", true, Hex("012110217330621 02d0d"), 0x21, "s0", true, {}},
        {"ACK to 3", true, Hex("01231021062710 2d0d"), 0x23, "\x06", true, {}},
        {"CR left out, next frame follows", true, Hex("01231021062710 2d 01"), 0x23, "\x06", true,
         Hex("01")},
    };
    // Each case works on its own copy because TakeFrame removes what it consumes from the buffer
    // it is given.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray buffer = c.line;
        const auto frame = TakeFrame(buffer, c.rs485);
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(frame->address, c.address);
        EXPECT_EQ(frame->command, c.command);
        EXPECT_EQ(frame->checkOk, c.checkOk);
        EXPECT_EQ(buffer, c.rest);
    }

    // Frames not yet whole stay in the buffer; flushing takes an RS-485 frame without its CR.
    QByteArray partial = Hex("0153");
    // An incomplete frame yields nothing and leaves its bytes untouched, so the rest can be
    // appended when it arrives.
    EXPECT_FALSE(TakeFrame(partial, false));
    EXPECT_EQ(partial, Hex("0153"));
    QByteArray noCr = Hex("01231021062710 2d");
    EXPECT_FALSE(TakeFrame(noCr, true));
    // The third argument accepts an RS-485 frame that lacks its CR, which the two-argument call
    // refuses.
    EXPECT_TRUE(TakeFrame(noCr, true, true).has_value());
    QByteArray noise = "garbage";
    // Bytes with no frame start in them are thrown away entirely, so noise cannot pile up in the
    // buffer.
    EXPECT_FALSE(TakeFrame(noise, true));
    EXPECT_TRUE(noise.isEmpty());
}

// Numbers of up to nine digits go out as digits, zero-padded on the left (4711 becomes 000004711);
// longer ones use a packed form starting with "A".
TEST(CardField, PlainUpToNineDigitsPackedAbove) {
    EXPECT_EQ(CardField(QStringLiteral("123456789")), QByteArray("123456789"));
    EXPECT_EQ(CardField(QStringLiteral("4711")), QByteArray("000004711"));
    EXPECT_EQ(CardField(QStringLiteral("0000123450")), "A" + Hex("1c1c1c1c1c283e4e"));
    // DecodeCard gives back the last ten digits, so a 16-digit card round-trips only as its right
    // ten.
    for (const char* card : {"0000123450", "9999999999", "1234567890123456"})
        EXPECT_EQ(DecodeCard(CardField(QString::fromLatin1(card))),
                  QString::fromLatin1(card).right(10));
}

TEST(SimTerminal, AnswersAsTheModelDoes) {
    // A fixed seed keeps any random choices of the terminal the same on every run.
    QRandomGenerator random(1);
    const QDateTime now(QDate(2026, 12, 10), QTime(9, 30, 45));

    SimTerminal tq200(Model::TQ200, 1);
    // The reading's fields are the card, the time, then the direction, mode and flag characters.
    tq200.store({QStringLiteral("000004711"), now, '0', '1', '0'});
    // A TQ700's commands mean nothing to a TQ200.
    EXPECT_TRUE(tq200.handle("s0", false, now, random).bytes.isEmpty());
    const Answer status = tq200.handle("S", false, now, random);
    EXPECT_TRUE(status.isReply);
    // The byte before the closing CR is left out of the comparison; the body carries the clock
    // 26-12-10 09:30 taken from now.
    EXPECT_EQ(status.bytes.left(status.bytes.size() - 2), "\x01S012612100930"
                                                          "0001000");
    EXPECT_EQ(status.bytes.back(), '\r');

    // An ACK without a record offered removes nothing.
    tq200.handle("\x06", false, now, random);
    // Only an ACK that follows a record reply removes that record.
    EXPECT_EQ(tq200.state().stored.size(), 1u);
    // The service mode's read "r" is answered by a TQ200 as its own "R" is.
    EXPECT_EQ(tq200.handle("r", false, now, random).bytes.left(11), "\x01r000004711");
    EXPECT_EQ(tq200.handle("R", false, now, random).bytes.left(11), "\x01R000004711");
    // This ACK follows the R reply, so the offered record leaves memory.
    tq200.handle("\x06", false, now, random);
    EXPECT_EQ(tq200.state().stored.size(), 0u);

    // The TQ200 clears only with today's date and the installation number.
    EXPECT_TRUE(tq200.handle("C", false, now, random).bytes.isEmpty());
    // A clear in the accepted form is confirmed with a bare CR.
    EXPECT_EQ(tq200.handle("C1210234", false, now, random).bytes, QByteArray("\r"));

    SimTerminal tq700(Model::TQ700, 2);
    // 1234 readings make the count span the thousands field: storedCount "1234" and thousands
    // "001".
    for (int i = 0; i < 1234; ++i)
        tq700.store({QStringLiteral("1"), now, '0', '1', '0'});
    const Answer rs485 = tq700.handle("s0", true, now, random);
    // Only the frame's head and tail are pinned here; the body is checked by parsing it with the
    // program's own ReplyText and ParseReply.
    EXPECT_EQ(rs485.bytes.left(4), Hex("01221021"));
    EXPECT_EQ(rs485.bytes.right(3), Hex("102d0d"));
    TRekReceive rek;
    ParseReply(rek, ReplyText(rs485.bytes, true), ReplyLayout::Status, true);
    // The seconds come straight from now, 09:30:45.
    EXPECT_EQ(rek.second, QStringLiteral("45"));
    EXPECT_EQ(rek.storedCount, QStringLiteral("1234"));
    EXPECT_EQ(rek.thousands, QStringLiteral("001"));

    // A clock set to an impossible date is not confirmed and changes nothing.
    EXPECT_TRUE(tq700.handle("T2613320000", true, now, random).bytes.isEmpty());
    // clockOffsetSecs is the difference the terminal keeps against the host clock; zero means
    // untouched.
    EXPECT_EQ(tq700.state().clockOffsetSecs, 0);
    EXPECT_EQ(tq700.handle("T2612100945", true, now, random).bytes, QByteArray("\r"));
    // Setting 09:45 at 09:30:45 stores an offset of 15 minutes; clock(now) adds it back to now,
    // giving 09:45:45, with the seconds from now.
    EXPECT_EQ(tq700.state().clock(now).time(), QTime(9, 45, 45));
}

TEST(SimTerminal, FaultsOfTheLine) {
    QRandomGenerator random(3);
    const QDateTime now(QDate(2026, 12, 10), QTime(9, 30, 45));
    // Each scenario starts from a TQ200 holding the same six readings, then applies its own fault
    // setting.
    auto terminal = [&](void (*set)(Faults&)) {
        auto t = std::make_unique<SimTerminal>(Model::TQ200, 1);
        for (int i = 0; i < 6; ++i)
            t->store({QStringLiteral("000004711"), now, '0', '1', '0'});
        set(t->state().faults);
        return t;
    };
    // The fault-free record reply, kept as the reference for the garbled one.
    const QByteArray whole = terminal([](Faults&) {})->handle("R", false, now, random).bytes;

    // Every second acknowledgement is lost: the reading stays and is offered again.
    auto lossy = terminal([](Faults& f) { f.loseAckEvery = 2; });
    // With loseAckEvery 2, the second and fourth ACKs are dropped: two acknowledged, two lost, and
    // 6 − 2 = 4 still stored.
    for (int i = 0; i < 4; ++i) {
        lossy->handle("R", false, now, random);
        lossy->handle("\x06", false, now, random);
    }
    EXPECT_EQ(lossy->state().acknowledged, 2);
    EXPECT_EQ(lossy->state().acksLost, 2);
    EXPECT_EQ(lossy->state().stored.size(), 4u);

    // A garbled card field: one byte of the card changed, the rest as sent.
    auto garbled = terminal([](Faults& f) { f.garbleCardRate = 1; });
    const QByteArray reply = garbled->handle("R", false, now, random).bytes;
    // Garbling replaces a byte and never changes the reply's length.
    ASSERT_EQ(reply.size(), whole.size());
    int changed = 0;
    for (qsizetype i = 0; i < reply.size(); ++i) {
        if (reply[i] != whole[i]) {
            ++changed;
            // Zero-based indexes 2 to 10 cover the nine-byte card field after the frame start and
            // the command; the message prints the position one-based.
            EXPECT_TRUE(i >= 2 && i <= 10) << "position " << i + 1;
        }
    }
    EXPECT_EQ(changed, 1);
    // The status reply still reports six stored, so garbling leaves status replies alone.
    EXPECT_TRUE(garbled->handle("S", false, now, random).bytes.contains("0006")) << "status kept";

    // Every third reply cut after 18 bytes, without its CR.
    auto cut = terminal([](Faults& f) {
        // The fault-free record reply is 26 bytes here; every third reply, counted across all
        // replies, is cut to 18.
        f.truncateTo = 18;
        f.truncateEvery = 3;
    });
    QList<qsizetype> sizes;
    for (int i = 0; i < 6; ++i)
        sizes << cut->handle("R", false, now, random).bytes.size();
    EXPECT_EQ(sizes, QList<qsizetype>({26, 26, 18, 26, 26, 18}));
}

TEST(SimLine, ATerminalFreezesAndAnswersEverythingWhenItResumes) {
    SimLine line(false);
    line.addTerminal(Model::TQ200);
    line.addReading(0, {QStringLiteral("000004711"), QDateTime::currentDateTime(), '0', '1', '0'});
    Faults faults;
    // After one record reply the terminal stops handling the line for 400 ms.
    faults.freezeAfterRecords = 1;
    faults.freezeMs = 400;
    line.setFaults(0, faults);
    ASSERT_TRUE(line.start());
    // The program's SerialPort opens the simulator's port path as if it were a device.
    SerialPort port(QStringLiteral("COM1"), line.portPath(), 9600, PortUse::Terminal);
    ASSERT_TRUE(port.OpenPort());
    const TComRecord terminal =
        ComRecordFromDefinition(QStringLiteral("Wydawka"), false, 1, 1, false, 0, 32);

    ASSERT_TRUE(SendFrame(port, terminal, RecordCommand(false).bytes).ok());
    // The record request gets no answer within the receive timeout while the terminal is frozen.
    EXPECT_EQ(ReceiveReply(port, terminal).kind, ReplyResult::Kind::Timeout) << "frozen";
    ASSERT_TRUE(SendFrame(port, terminal, AckCommand().bytes).ok());
    // The ACK sent during the freeze has not been handled yet.
    EXPECT_EQ(line.state(0).stored.size(), 1u) << "not yet taken off the line";
    // WaitUntil polls the condition for up to 2000 ms; the ACK is handled once the freeze ends,
    // well within that.
    ASSERT_TRUE(SimLine::WaitUntil([&] { return line.state(0).stored.empty(); }, 2000))
        << "taken when it resumes";
}

TEST(SimLine, ALineUnpluggedAndPluggedBackIn) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("COM1"));
    SimLine line(false);
    line.addTerminal(Model::TQ200);
    line.addReading(0, {QStringLiteral("000004711"), QDateTime::currentDateTime(), '0', '1', '0'});
    // start with a path creates a symlink there pointing at the simulated device.
    ASSERT_TRUE(line.start(link));
    SerialPort port(QStringLiteral("COM1"), link, 9600, PortUse::Terminal);
    ASSERT_TRUE(port.OpenPort());
    const TComRecord terminal =
        ComRecordFromDefinition(QStringLiteral("Wydawka"), false, 1, 1, false, 0, 32);

    // Unplugging removes the link while the port is still open.
    line.unplug();
    EXPECT_FALSE(QFileInfo(link).exists());
    // A send through the already open port now fails as a port failure rather than a timeout.
    EXPECT_EQ(SendFrame(port, terminal, StatusCommand(false).bytes).kind,
              LinkResult::Kind::PortFailure);
    port.ClosePort();
    EXPECT_FALSE(port.OpenPort());
    // Reopening fails with the reason SerialPort gives when the device is missing.
    EXPECT_EQ(port.lastError().reason(), QStringLiteral("brak urządzenia"));

    // plugIn restores the link, so the same path opens again.
    ASSERT_TRUE(line.plugIn());
    ASSERT_TRUE(port.OpenPort()) << port.lastError().message().toStdString();
    ASSERT_TRUE(SendFrame(port, terminal, StatusCommand(false).bytes).ok());
    TRekReceive rek;
    ParseReply(rek, ReceiveReply(port, terminal).text, ReplyLayout::Status, false);
    // The reading added before the unplug is still counted, so the terminal's memory survives the
    // unplug.
    EXPECT_EQ(rek.storedCount, QStringLiteral("0001")) << "the terminal kept its memory";
}

TEST(Readings, FileLines) {
    const QDateTime now(QDate(2026, 12, 10), QTime(12, 0));
    std::vector<AddressedReading> readings;
    QString error;
    // Covered forms: "#" comment lines and blank lines are skipped, "@n" names a terminal, dates
    // as yyyy-MM-dd or dd.MM.yyyy, ';' as a separator, optional direction, mode and flag, a card
    // alone, "-" for no card, and a CRLF ending.
    ASSERT_TRUE(ParseReadings(QStringLiteral("# karta data godzina\n"
                                             "0000123450 2026-12-08 12:31:05\n"
                                             "\n"
                                             "@2 123456789;08.12.2026;07:15\n"
                                             "555000111 2026-12-08 13:02:00 1 2 T\n"
                                             "4711\n"
                                             "- 0 1 U\r\n"),
                              now, readings, &error))
        << error.toStdString();
    // Seven lines give five readings once the comment and the blank line are skipped.
    ASSERT_EQ(readings.size(), 5u);
    // Without "@n" no terminal is named, and numScan stays empty.
    EXPECT_FALSE(readings[0].numScan.has_value());
    EXPECT_EQ(readings[0].reading.time, QDateTime(QDate(2026, 12, 8), QTime(12, 31, 5)));
    EXPECT_EQ(readings[1].numScan, 2);
    EXPECT_EQ(readings[1].reading.time, QDateTime(QDate(2026, 12, 8), QTime(7, 15)));
    const Reading& flagged = readings[2].reading;
    EXPECT_EQ(QByteArray() + flagged.direction + flagged.mode + flagged.flag, "12T");
    // A card with no date or time is stamped with the now passed in.
    EXPECT_EQ(readings[3].reading.time, now);
    EXPECT_EQ(readings[3].reading.card, QStringLiteral("4711"));
    EXPECT_TRUE(readings[4].reading.card.isEmpty());
    EXPECT_EQ(readings[4].reading.flag, 'U');

    for (const char* bad : {"12a4", "@40 4711", "4711 2026-12-08", "4711 2026-12-08 25:00",
                            "4711 0 1 T X", "12345678901234567", "4711 01"}) {
        SCOPED_TRACE(bad);
        std::vector<AddressedReading> none;
        EXPECT_FALSE(
            ParseReadings(QStringLiteral("4711\n") + QString::fromLatin1(bad), now, none, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("wiersz 2: "))) << error.toStdString();
    }
}

TEST(Readings, GeneratorKeepsItsRateAndLimit) {
    const QDateTime now = QDateTime::currentDateTime();
    // Cards 1, 2 and 3 with the arguments 60, 2 and 4; made() reaching 4 at the end matches the
    // last argument.
    ReadingGenerator generator({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, 60,
                               2, 4);
    // Times passed to due are milliseconds since the start; the counts below fit one reading per
    // 1000 ms.
    auto first = generator.due(0, now);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].first, 0);
    // Nothing more is due before 1000.
    EXPECT_TRUE(generator.due(999, now).empty());
    const auto next = generator.due(2000, now);
    // At 2000 the readings for 1000 and 2000 come together; card 2 goes to terminal 1, so cards go
    // round the terminals.
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].second.card, QStringLiteral("2"));
    EXPECT_EQ(next[0].first, 1);
    EXPECT_EQ(next[1].second.card, QStringLiteral("3"));
    // By 60000 many more would be due, but only one is given because the limit of four is reached.
    EXPECT_EQ(generator.due(60000, now).size(), 1u);
    EXPECT_EQ(generator.made(), 4);
}

// The cards of a meal come as to a canteen: each person once, in no fixed order, with a few
// cards nobody holds and a few persons again; after the last person nobody comes.
TEST(Readings, AQueueBringsEachCardOnceWithAFewUnknownCardsAndRepeats) {
    QStringList cards;
    for (int i = 0; i < 300; ++i)
        cards << QStringLiteral("%1").arg(100000 + i * 37, 9, 10, QLatin1Char('0'));
    CardQueue queue(cards, 5);
    QStringList came;
    // An empty string marks the end of the queue.
    for (QString card = queue.next(); !card.isEmpty(); card = queue.next())
        came << card;
    // The queue stays empty once it is used up.
    EXPECT_TRUE(queue.next().isEmpty());

    QStringList persons, unknown;
    int repeats = 0;
    for (const QString& card : came) {
        if (!cards.contains(card))
            unknown << card;
        else if (persons.contains(card))
            ++repeats;
        else
            persons << card;
    }
    EXPECT_EQ(persons.size(), cards.size()) << "every card comes";
    // Only the first 20 are compared; a shuffle keeping all 20 in place would fail the test.
    EXPECT_NE(persons.mid(0, 20), cards.mid(0, 20)) << "in no fixed order";
    // Both the unknown cards and the repeats must number between 2 and 30, a tenth of the 300
    // cards.
    for (const int extras : {int(unknown.size()), repeats}) {
        EXPECT_GE(extras, 2);
        EXPECT_LE(extras, cards.size() / 10) << "a few, not most";
    }
    for (const QString& card : unknown)
        EXPECT_TRUE(card.startsWith(u'9') && card.size() == 9) << card.toStdString();

    const QDateTime now = QDateTime::currentDateTime();
    // A generator built on a queue takes its cards from it and ends when the queue runs dry.
    ReadingGenerator generator(CardQueue({QStringLiteral("1"), QStringLiteral("2")}, 1), 60, 1);
    // At least the two cards, plus any unknowns or repeats the queue adds.
    EXPECT_GE(generator.due(600000, now).size(), 2u);
    EXPECT_TRUE(generator.due(1200000, now).empty()) << "the generator stops with its queue";
}

TEST(SimLine, LinkIsReplacedAndRemoved) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("COM1"));
    // A dangling symlink already sits at the path, so start has to replace it.
    ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent"), link));
    {
        SimLine line(false);
        line.addTerminal(Model::TQ200);
        // This line was built with false, and adding a TQ700 at address 2 to it throws.
        EXPECT_THROW(line.addTerminal(Model::TQ700, 2), std::logic_error);
        QString error;
        ASSERT_TRUE(line.start(link, &error)) << error.toStdString();
        // The link points at devicePath, while portPath reports the link that clients open.
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), line.devicePath());
        EXPECT_EQ(line.portPath(), link);
    }
    // Destroying the line at the end of the scope removes its link.
    EXPECT_FALSE(QFileInfo(link).isSymLink());

    SimLine nowhere(false);
    QString error;
    // start fails when the link's directory does not exist, and the error names the symlink step.
    EXPECT_FALSE(nowhere.start(QStringLiteral("/nonexistent/dir/COM1"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("symlink"))) << error.toStdString();
}

TEST(Program, HelpAndBadOptions) {
    QProcess help;
    // TQSIM_EXE is the path of the simulator executable, given to the test by the build.
    help.start(QStringLiteral(TQSIM_EXE), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished());
    EXPECT_EQ(help.exitCode(), 0);
    const QString text = QString::fromUtf8(help.readAllStandardOutput());
    // The help text must mention the configuration section, an example link, every fault option
    // and the readings file format.
    for (const char* needle : {"[Porty]", "COM1=/tmp/kzm-com1", "--rs485", "--readings", "--cards",
                               "--garble", "--garble-card", "--lose-ack", "--truncate-every",
                               "--freeze", "--unplug", "Plik odczytów"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(needle))) << needle;

    const struct {
        QStringList args;
        const char* message;
    } bad[] = {
        {{}, "brak --link"},
        {{"--link", "/tmp/x", "--terminal", "tq900"}, "typ terminala"},
        {{"--link", "/tmp/x", "--terminal", "tq200@32"}, "adres terminala"},
        {{"--link", "/tmp/x", "--terminal", "tq200", "--terminal", "tq700@2"}, "--rs485"},
        {{"--link", "/tmp/x", "--rs485", "--terminal", "tq200", "--terminal", "tq700"},
         "tym samym adresie"},
        {{"--link", "/tmp/x", "--terminal", "tq200,delay=x"}, "błędna wartość usterki"},
        {{"--link", "/tmp/x", "--lose-ack", "0"}, "błędna wartość usterki lose-ack"},
        {{"--link", "/tmp/x", "--freeze", "5"}, "błędna wartość usterki freeze"},
        {{"--link", "/tmp/x", "--terminal", "tq200,garble-card=2"}, "usterki garble-card"},
        {{"--link", "/tmp/x", "--unplug", "x"}, "błędna wartość --unplug"},
        {{"--link", "/tmp/x", "--readings", "/nonexistent"}, "nie można otworzyć"},
        {{"--link", "/tmp/x", "--bogus"}, "nieznana opcja --bogus"},
    };
    // Each bad argument set must exit with code 2 and name the problem on standard error.
    for (const auto& c : bad) {
        SCOPED_TRACE(c.message);
        QProcess process;
        process.start(QStringLiteral(TQSIM_EXE), c.args);
        ASSERT_TRUE(process.waitForFinished());
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError())
                        .contains(QString::fromUtf8(c.message)));
    }
}

// The program as a trainer would run it: two terminals on one RS-485 line named in KZM.ini,
// one with readings from a file, one with generated ones; polled through the port as the
// registration run does.
TEST(Program, TerminalsOnALinkNamedInTheConfiguration) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("kzm-com2"));
    const QString readings = dir.filePath(QStringLiteral("odczyty.txt"));
    {
        QFile file(readings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Both file readings are addressed to terminal @1.
        file.write("# karta data godzina\n@1 0000123450 2026-12-08 12:31:05\n@1 4711\n");
    }
    QProcess sim;
    // One RS-485 line with a TQ700 at 1 and a TQ200 at 2; one reading is generated from card
    // 000000777.
    sim.start(QStringLiteral(TQSIM_EXE),
              {QStringLiteral("--link"), link, QStringLiteral("--rs485"),
               QStringLiteral("--terminal"), QStringLiteral("tq700@1"),
               QStringLiteral("--terminal"), QStringLiteral("tq200@2"),
               QStringLiteral("--readings"), readings, QStringLiteral("--cards"),
               QStringLiteral("000000777"), QStringLiteral("--count"), QStringLiteral("1")});
    ASSERT_TRUE(sim.waitForStarted());
    // The symlink appearing shows that the simulator has its line up; the wait allows up to 5 s.
    ASSERT_TRUE(SimLine::WaitUntil([&] { return QFileInfo(link).isSymLink(); }, 5000));

    IniFile ini;
    ini.setPath(dir.filePath(QStringLiteral("KZM.ini")));
    // COM2 in the [Porty] section names the link, so SerialPort(ini, 2, …) finds the simulator
    // through the configuration.
    ASSERT_TRUE(ini.writeString(QStringLiteral("Porty"), QStringLiteral("COM2"), link));
    SerialPort port(ini, 2, 9600, PortUse::Terminal);
    ASSERT_TRUE(port.OpenPort()) << port.lastError().message().toStdString();

    const TComRecord first =
        ComRecordFromDefinition(QStringLiteral("Wydawka 1"), true, 1, 1, true, 0, 32);
    const TComRecord second =
        ComRecordFromDefinition(QStringLiteral("Wydawka 2"), false, 2, 2, true, 0, 32);
    auto ask = [&](const TComRecord& terminal, const TerminalCommand& command, ReplyLayout layout) {
        EXPECT_TRUE(SendFrame(port, terminal, command.bytes).ok());
        TRekReceive rek;
        ParseReply(rek, ReceiveReply(port, terminal).text, layout, terminal.tq700);
        return rek;
    };

    // Terminal 1 holds three readings: the two from the file and the generated one.
    EXPECT_EQ(ask(first, StatusCommand(true), ReplyLayout::Status).storedCount,
              QStringLiteral("0003"));
    // Two from the file, and the generated one: the cards go round the terminals in the order
    // given, starting with the first.
    EXPECT_EQ(ask(first, RecordCommand(true), ReplyLayout::Record).cardNumber,
              QStringLiteral("0000123450"));
    // The ACK removes the record just read, so the next request returns the second file reading.
    EXPECT_TRUE(SendFrame(port, first, AckCommand().bytes).ok());
    EXPECT_EQ(ask(first, RecordCommand(true), ReplyLayout::Record).cardNumber,
              QStringLiteral("000004711"));
    EXPECT_EQ(ask(second, StatusCommand(false), ReplyLayout::Status).storedCount,
              QStringLiteral("0000"));
    EXPECT_TRUE(ShowText(port, second, u"WYDANIE").ok());

    // The text needs no answer: give the simulator a moment to take it off the line before the
    // port is closed (closing abandons what has not gone out).
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    port.ClosePort();
    // The simulator must exit with code 0 when terminated and print its summary first.
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished());
    EXPECT_EQ(sim.exitCode(), 0);
    const QString out = QString::fromUtf8(sim.readAllStandardOutput());
    // The displayed text is logged padded with trailing spaces to the display width.
    EXPECT_TRUE(out.contains(QStringLiteral("@2 wyświetla \"WYDANIE         \"")))
        << out.toStdString();
    // One reading was acknowledged, leaving two of the three, and terminal 1 was sent no text.
    EXPECT_TRUE(out.contains(QStringLiteral("@1: potwierdzone 1, w pamięci 2, tekstów 0")))
        << out.toStdString();
    // The simulator removes its link on exit.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
}
