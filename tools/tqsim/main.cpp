// tqsim: meal-issue terminals on the far side of a serial line, for tests, demonstrations and
// training. See the help text below.

#include "core/Win1250.h"
#include "tqsim/Readings.h"
#include "tqsim/SimLine.h"

#include <QFile>
#include <QStringList>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <thread>

using namespace kzm::tqsim;

namespace {

// Printed as it stands by --help or -h. It describes the same options, fault keys and
// readings-file layout that main, ApplyFault and ParseReadings accept.
const char* const helpText =
    R"(tqsim - symulator terminali wydawczych TQ200 i TQ700 na łączu szeregowym

użycie: tqsim --link ŚCIEŻKA [--rs485] [--terminal OPIS]... [opcje]

Tworzy pseudoterminal, zakłada do niego dowiązanie ŚCIEŻKA i odgrywa na nim
terminale, które program odpytuje jak prawdziwe: status, odczyty z pamięci
(najstarszy podawany przy każdym żądaniu, aż przyjdzie ACK; odczyt serwisowy
"r" na obu typach), zegar (odczyt i ustawienie), zerowanie pamięci,
inicjalizacja, tryb pracy, zakres kart, teksty na wyświetlaczu i sygnał
dźwiękowy, z potwierdzeniami, na jakie czeka program - także wszystko, co
wysyłają przyciski serwisowe okna "Rejestrator" (z plikiem Odczyt.dat).
Rozkaz, którego terminal nie zna, zostaje bez odpowiedzi.
Każdą odebraną ramkę i każdy pokazany tekst wypisuje na bieżąco, a po
rozkazach serwisowych także ich skutek (zegar, pamięć, tryb, zakres kart).
Kończy pracę po Ctrl+C (usuwa wtedy dowiązanie).

Jak podłączyć program:
  1. uruchom symulator, np.
       tqsim --link /tmp/kzm-com1 --terminal tq200 --cards 0000123450,123456789
  2. w KZM.ini programu wpisz w sekcji [Porty] urządzenie portu COM1:
       [Porty]
       COM1=/tmp/kzm-com1
  3. w oknie "Parametry" zdefiniuj aktywny terminal na porcie 1 tego samego
     typu (TQ700 lub nie), z tym samym adresem (NUMSCAN) i wariantem łącza
     (RS-485 lub nie); potem "Rejestrator" i start.
  Dwa terminale na jednym łączu RS-485:
       tqsim --link /tmp/kzm-com2 --rs485 --terminal tq700@1 --terminal tq700@2
  i dwie definicje na porcie 2 z adresami 1 i 2.

Opcje:
  --link ŚCIEŻKA      dowiązanie do urządzenia łącza (wymagane; istniejące
                      dowiązanie zostaje zastąpione)
  --rs485             łącze RS-485 z adresami; bez tej opcji RS-232 i jeden
                      terminal
  --terminal OPIS     TYP[@ADRES][,USTERKA]...: TYP to tq200 albo tq700, ADRES
                      od 1 do 31 (domyślnie 1); na łączu RS-485 opcję można
                      powtarzać; bez niej jeden TQ200 o adresie 1
  --readings PLIK     odczyty zapisane w terminalach przy starcie
  --cards LISTA       numery kart rozdzielone przecinkami: z nich powstają
                      kolejne odczyty, po kolei na kolejnych terminalach
  --rate N            odczytów na minutę z --cards (domyślnie 6)
  --queue             karty z --cards przychodzą jak do wydawki: każda raz,
                      w losowej kolejności, czasem karta nieznana albo ta sama
                      karta ponownie; po ostatniej odczytów już nie ma
  --count N           po N wygenerowanych odczytach nie dodawaj następnych
  --seed N            ziarno losowania przekłamań (powtarzalne przebiegi)
  --quiet             bez wypisywania ramek (teksty wyświetlacza zostają)
  --help              ten opis

Usterki, dla wszystkich terminali albo po przecinku w OPIS (delay=300,silent):
  --delay MS          każda odpowiedź o MS ms później (program czeka 100 ms
                      i czyta odpowiedź najwyżej 50 ms)
  --silent            brak jakiejkolwiek odpowiedzi
  --truncate N        odpowiedzi ucięte do N bajtów (bez końcowego CR)
  --truncate-every K  ... tylko co K-ta odpowiedź (domyślnie każda)
  --garble P          każdy bajt odpowiedzi po znaczniku początku zmieniony
                      losowo z prawdopodobieństwem P (0..1)
  --garble-card P     w rekordzie z prawdopodobieństwem P jeden bajt pola
                      karty przekłamany
  --flag Z            każdy podawany rekord ze znacznikiem Z (T albo U)
  --lose-ack K        co K-te potwierdzenie (ACK) ginie na łączu
  --freeze N:MS       po N-tym podanym rekordzie terminal zamiera na MS ms,
                      potem odpowiada na wszystko, co przyszło w tym czasie

Łącze:
  --unplug S:T        po S s od startu łącze znika (jak wyjęty adapter) na T s
                      i wraca pod tym samym dowiązaniem

Plik odczytów: jeden odczyt w wierszu, pola rozdzielone spacjami lub ";":
  [@ADRES] KARTA [DATA GODZINA] [KIERUNEK [TRYB [ZNACZNIK]]]
  KARTA     1..16 cyfr; do 9 cyfr idzie jawnie (dopełnione zerami do 9),
            dłuższa w postaci spakowanej; "-" to rekord bez numeru karty
  DATA      rrrr-mm-dd albo dd.mm.rrrr; GODZINA gg:mm[:ss]; bez nich teraz
  KIERUNEK  0 = wejście (domyślnie), TRYB 1 (domyślnie), ZNACZNIK 0
            (domyślnie), T lub U (rekord pomijany przez program)
  Wiersze puste i zaczynające się od "#" są pomijane. Przykład:
    # karta       data       godzina
    0000123450    2026-12-08 12:31:05
    @2 123456789  08.12.2026 07:15
    555000111     2026-12-08 13:02:00 0 1 T
)";

// Set only by OnSignal. The main loop checks it on each 50 ms pass, so Ctrl+C or SIGTERM ends the
// loop on the next pass, and the line is then stopped and the summary printed.
volatile std::sig_atomic_t stopRequested = 0;

// Does nothing but set the flag; stopping and the summary happen in main.
void OnSignal(int) {
    stopRequested = 1;
}

// Writes UTF-8 plus a newline and flushes each time, so every line shows at once even when stdout
// is a pipe or a file.
void Print(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// Writes to stderr and returns 2, which main returns as the exit code through every "return
// Fail(...)".
int Fail(const QString& text) {
    const QByteArray bytes = (QStringLiteral("tqsim: ") + text).toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    return 2;
}

// The bytes of a command as a line of the log: printable characters as they are, others in hex.
QString Printable(const QByteArray& bytes) {
    QString text;
    for (char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        // Bytes 0x20..0x7E stay as characters. Anything else is shown as two hex digits in angle
        // brackets, so ACK shows as "<06>" and CR as "<0d>".
        if (value >= 0x20 && value < 0x7F)
            text += QLatin1Char(byte);
        else
            text += QStringLiteral("<%1>").arg(value, 2, 16, QLatin1Char('0'));
    }
    return text;
}

// Both ends are included, so 0 and 1 are valid.
bool InUnitRange(double p) {
    return p >= 0 && p <= 1;
}

// Sets one field of faults from a key and its text value; the value is ignored for "silent".
// Returns false with error set for an unknown key or a bad value. error must be empty on entry,
// since the result also needs error to stay empty.
bool ApplyFault(const QString& key, const QString& value, Faults& faults, QString& error) {
    bool ok = true;
    if (key == QLatin1String("delay"))
        faults.replyDelayMs = value.toInt(&ok);
    else if (key == QLatin1String("silent"))
        faults.silent = true;
    else if (key == QLatin1String("truncate"))
        faults.truncateTo = value.toInt(&ok);
    else if (key == QLatin1String("truncate-every"))
        ok = (faults.truncateEvery = value.toInt(&ok)) > 0 && ok;
    else if (key == QLatin1String("garble"))
        faults.garbleRate = value.toDouble(&ok);
    else if (key == QLatin1String("garble-card"))
        ok = InUnitRange(faults.garbleCardRate = value.toDouble(&ok)) && ok;
    else if (key == QLatin1String("lose-ack"))
        ok = (faults.loseAckEvery = value.toInt(&ok)) > 0 && ok;
    else if (key == QLatin1String("freeze")) {
        // The value is "N:MS": "5:2000" freezes for 2 s after the 5th record reply. Both parts
        // must read as positive integers.
        bool afterOk = false;
        faults.freezeAfterRecords = value.section(QLatin1Char(':'), 0, 0).toInt(&afterOk);
        faults.freezeMs = value.section(QLatin1Char(':'), 1).toInt(&ok);
        ok = ok && afterOk && faults.freezeAfterRecords > 0 && faults.freezeMs > 0;
    } else if (key == QLatin1String("flag")) {
        // Takes exactly one character; which character it is, is not checked here.
        ok = value.size() == 1;
        if (ok)
            faults.recordFlag = value[0].toLatin1();
    } else {
        error = QStringLiteral("nieznana usterka ") + key;
        return false;
    }
    // The delay and garble range checks look at the struct as a whole, so a value set by an
    // earlier key is checked again under the current key's name.
    if (!ok || faults.replyDelayMs < 0 || !InUnitRange(faults.garbleRate))
        error = QStringLiteral("błędna wartość usterki ") + key;
    return ok && error.isEmpty();
}

// One --terminal option as read. Its fault entries stay as raw "key=value" text until main applies
// them over the shared faults.
struct TerminalSpec {
    Model model = Model::TQ200;
    int numScan = 1;
    QStringList faults; // key=value
};

// "TQ700@2,delay=300,silent" gives model TQ700, numScan 2 and faults "delay=300" and "silent". The
// type is case-insensitive, and without "@" numScan keeps 1.
bool ParseTerminal(const QString& text, TerminalSpec& spec, QString& error) {
    QStringList parts = text.split(QLatin1Char(','));
    const QString head = parts.takeFirst().toLower();
    const QString model = head.section(QLatin1Char('@'), 0, 0);
    if (model == QLatin1String("tq200"))
        spec.model = Model::TQ200;
    else if (model == QLatin1String("tq700"))
        spec.model = Model::TQ700;
    else {
        error = QStringLiteral("typ terminala to tq200 albo tq700: ") + text;
        return false;
    }
    if (head.contains(QLatin1Char('@'))) {
        bool ok = false;
        // "@" with nothing after it fails toInt and is rejected like an address outside 1..31.
        spec.numScan = head.section(QLatin1Char('@'), 1).toInt(&ok);
        if (!ok || spec.numScan < 1 || spec.numScan > 31) {
            error = QStringLiteral("adres terminala od 1 do 31: ") + text;
            return false;
        }
    }
    spec.faults = parts;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    // Arguments are decoded with the local 8-bit encoding.
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    QString link, readingsFile, error;
    bool rs485 = false, quiet = false, queue = false;
    std::vector<TerminalSpec> specs;
    Faults common;
    QStringList cards;
    double rate = 6;
    int count = -1;
    std::optional<quint32> seed;
    // An unplugAtS of -1 means the line is never unplugged.
    double unplugAtS = -1, unplugForS = 0;

    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Advances i to consume the option's value, so the loop does not read that value as an
        // option.
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        // On a missing value, sets error naming the option and returns false, so callers can
        // return Fail(error).
        auto needValue = [&](QString& out) {
            const auto v = value();
            if (!v)
                error = QStringLiteral("brak wartości po ") + arg;
            else
                out = *v;
            return bool(v);
        };
        QString v;
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            std::fputs(helpText, stdout);
            return 0;
        } else if (arg == QLatin1String("--link")) {
            if (!needValue(link))
                return Fail(error);
        } else if (arg == QLatin1String("--rs485")) {
            rs485 = true;
        } else if (arg == QLatin1String("--quiet")) {
            quiet = true;
        } else if (arg == QLatin1String("--queue")) {
            queue = true;
        } else if (arg == QLatin1String("--terminal")) {
            TerminalSpec spec;
            if (!needValue(v) || !ParseTerminal(v, spec, error))
                return Fail(error);
            specs.push_back(spec);
        } else if (arg == QLatin1String("--readings")) {
            if (!needValue(readingsFile))
                return Fail(error);
        } else if (arg == QLatin1String("--cards")) {
            if (!needValue(v))
                return Fail(error);
            cards = v.split(QLatin1Char(','), Qt::SkipEmptyParts);
        } else if (arg == QLatin1String("--rate")) {
            bool ok = false;
            // Comma expression: rate is assigned and then checked. error is set only when the
            // value was missing; otherwise the message is the generic one.
            if (!needValue(v) || (rate = v.toDouble(&ok), !ok || rate <= 0))
                return Fail(error.isEmpty() ? QStringLiteral("błędna wartość --rate") : error);
        } else if (arg == QLatin1String("--count")) {
            bool ok = false;
            if (!needValue(v) || (count = v.toInt(&ok), !ok || count < 0))
                return Fail(error.isEmpty() ? QStringLiteral("błędna wartość --count") : error);
        } else if (arg == QLatin1String("--seed")) {
            bool ok = false;
            // Set only when given. It seeds the line's fault randomness and the --queue order.
            if (!needValue(v) || (seed = v.toUInt(&ok), !ok))
                return Fail(error.isEmpty() ? QStringLiteral("błędna wartość --seed") : error);
        } else if (arg == QLatin1String("--silent")) {
            // Same effect as "silent" in a terminal descriptor. The value is empty and unused.
            ApplyFault(QStringLiteral("silent"), {}, common, error);
        } else if (arg == QLatin1String("--unplug")) {
            bool atOk = false, forOk = false;
            if (!needValue(v))
                return Fail(error);
            // "10:5" unplugs at 10 s for 5 s. Fractions are accepted, a start of 0 is allowed, and
            // the duration must be positive.
            unplugAtS = v.section(QLatin1Char(':'), 0, 0).toDouble(&atOk);
            unplugForS = v.section(QLatin1Char(':'), 1).toDouble(&forOk);
            if (!atOk || !forOk || unplugAtS < 0 || unplugForS <= 0)
                return Fail(QStringLiteral("błędna wartość --unplug"));
        } else if (arg == QLatin1String("--delay") || arg == QLatin1String("--truncate") ||
                   arg == QLatin1String("--truncate-every") || arg == QLatin1String("--garble") ||
                   arg == QLatin1String("--garble-card") || arg == QLatin1String("--lose-ack") ||
                   arg == QLatin1String("--freeze") || arg == QLatin1String("--flag")) {
            // arg.mid(2) drops the leading "--", so "--lose-ack" becomes the key "lose-ack", the
            // same key a terminal descriptor uses.
            if (!needValue(v) || !ApplyFault(arg.mid(2), v, common, error))
                return Fail(error);
        } else {
            return Fail(QStringLiteral("nieznana opcja ") + arg + QStringLiteral(" (--help)"));
        }
    }
    if (link.isEmpty())
        return Fail(QStringLiteral("brak --link ŚCIEŻKA (--help)"));
    // With no --terminal, one default spec stands: a TQ200 at address 1.
    if (specs.empty())
        specs.push_back({});
    // An RS-232 line carries only one terminal.
    if (!rs485 && specs.size() > 1)
        return Fail(QStringLiteral("kilka terminali na jednym łączu tylko z --rs485"));
    // Every pair is compared, so any repeated address stops the program.
    for (size_t a = 0; a < specs.size(); ++a)
        for (size_t b = a + 1; b < specs.size(); ++b)
            if (specs[a].numScan == specs[b].numScan)
                return Fail(QStringLiteral("dwa terminale o tym samym adresie"));

    SimLine line(rs485);
    for (const TerminalSpec& spec : specs) {
        // Each terminal starts from the shared faults, then its own entries override them.
        // "--delay 100 --terminal tq200,delay=300" gives that terminal 300.
        const int index = line.addTerminal(spec.model, spec.numScan);
        Faults faults = common;
        for (const QString& fault : spec.faults) {
            // An entry without "=", such as "silent", gets an empty value.
            if (!ApplyFault(fault.section(QLatin1Char('='), 0, 0),
                            fault.section(QLatin1Char('='), 1), faults, error))
                return Fail(error);
        }
        line.setFaults(index, faults);
    }
    // Without --seed, the line's randomness is left as SimLine sets it up.
    if (seed)
        line.setSeed(*seed);

    // Maps a reading's address to a position in specs, the order in which the terminals were added
    // to the line. No address means the first terminal; an address no spec has gives -1.
    auto terminalOf = [&](std::optional<int> numScan) {
        if (!numScan)
            return 0;
        for (size_t i = 0; i < specs.size(); ++i)
            if (specs[i].numScan == *numScan)
                return int(i);
        return -1;
    };
    if (!readingsFile.isEmpty()) {
        QFile file(readingsFile);
        if (!file.open(QIODevice::ReadOnly))
            return Fail(QStringLiteral("nie można otworzyć ") + readingsFile);
        std::vector<AddressedReading> readings;
        // The file is read as UTF-8. Undated readings take the current host time, not a terminal's
        // clock.
        if (!ParseReadings(QString::fromUtf8(file.readAll()), QDateTime::currentDateTime(),
                           readings, &error))
            return Fail(readingsFile + QStringLiteral(", ") + error);
        for (const AddressedReading& entry : readings) {
            const int index = terminalOf(entry.numScan);
            // A reading for an address with no terminal stops the program and names that address.
            if (index < 0)
                return Fail(readingsFile + QStringLiteral(": brak terminala o adresie ") +
                            QString::number(*entry.numScan));
            line.addReading(index, entry.reading);
        }
    }

    // "@2" for the terminal at address 2, and "@?" when a frame matched no terminal.
    auto label = [&](int index) {
        return index < 0 ? QStringLiteral("@?")
                         : QStringLiteral("@") + QString::number(specs[size_t(index)].numScan);
    };
    // Called for each received frame. A negative index means no terminal took it.
    line.setObserver([&](int index, const LineFrame& frame) {
        const QString at = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz "));
        // --quiet hides only frames with a good check that a terminal took. Unmatched frames and
        // frames with a bad check are always printed.
        if (!quiet || index < 0 || !frame.checkOk)
            Print(at + label(index) + QStringLiteral(" <- ") + Printable(frame.command) +
                  (frame.checkOk ? QString() : QStringLiteral("  (zły znak kontrolny)")));
        if (index < 0)
            return;
        // A display command is "p0" plus 16 bytes, 18 in all. The signal command "p0~" is left
        // out.
        const bool text = frame.command.size() == 18 && frame.command.startsWith("p0") &&
                          !frame.command.startsWith("p0~");
        if (text)
            Print(at + label(index) + QStringLiteral(" wyświetla \"") +
                  kzm::FromWin1250(frame.command.sliced(2)) + QLatin1Char('"'));
        // Only good frames. Each branch compares the command with what the terminal recorded, so a
        // refused clock setting, which leaves lastClock unchanged, prints nothing.
        if (frame.checkOk && !frame.command.isEmpty()) {
            const TerminalState st = line.state(index);
            const QByteArray& c = frame.command;
            QString done;
            if (c[0] == 'T' && c == "T" + st.lastClock)
                done = QStringLiteral("zegar ustawiony: ") + QString::fromLatin1(st.lastClock);
            else if (c[0] == 'C' && c == "C" + st.lastClear)
                done = QStringLiteral("pamięć wyzerowana");
            else if (c == "M00")
                done = QStringLiteral("tryb pracy: wejście, prywatne");
            else if (c[0] == 'l' && c.size() == 21)
                done = QStringLiteral("zakres kart od ") + RangeCard(st.rangeFrom) +
                       QStringLiteral(" do ") + RangeCard(st.rangeTo);
            if (!done.isEmpty())
                Print(at + label(index) + QLatin1Char(' ') + done);
        }
        // After each ACK it prints how many readings are still stored, including after an ACK that
        // was lost.
        if (frame.command == QByteArray(1, 0x06))
            Print(at + label(index) + QStringLiteral(" w pamięci ") +
                  QString::number(line.state(index).stored.size()));
    });

    // The readings due at the start are there before the line is, so the first status counts
    // them.
    ReadingGenerator generator =
        queue ? ReadingGenerator(CardQueue(cards, seed.value_or(quint32(std::time(nullptr)))), rate,
                                 int(specs.size()), count)
              : ReadingGenerator(cards, rate, int(specs.size()), count);
    // Each generated reading is stamped with its terminal's clock (host time plus the "T" offset),
    // so it carries the time that terminal would show.
    auto addDue = [&](qint64 elapsed) {
        const QDateTime now = QDateTime::currentDateTime();
        for (auto [index, reading] : generator.due(elapsed, now)) {
            reading.time = line.state(index).clock(now);
            line.addReading(index, reading);
            if (!quiet)
                Print(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz ")) +
                      label(index) + QStringLiteral(" karta ") + reading.card);
        }
    };
    // With cards given, elapsed 0 makes the first reading due at once.
    addDue(0);
    // Opens the line under the link path. On failure error is set and the program ends with code
    // 2.
    if (!line.start(link, &error))
        return Fail(error);
    // The handlers are installed only once the line is open. An earlier Ctrl+C ends the program
    // the default way.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    Print(QStringLiteral("tqsim: łącze %1 (%2) jako %3, terminale:")
              .arg(rs485 ? QStringLiteral("RS-485") : QStringLiteral("RS-232"), line.devicePath(),
                   link));
    for (size_t i = 0; i < specs.size(); ++i)
        Print(QStringLiteral("  %1 %2, w pamięci %3")
                  .arg(label(int(i)), specs[i].model == Model::TQ700 ? QStringLiteral("TQ700")
                                                                     : QStringLiteral("TQ200"))
                  .arg(line.state(int(i)).stored.size()));

    const auto started = std::chrono::steady_clock::now();
    // The unplug runs only once: PluggedAgain never matches either branch again.
    enum { Plugged, Unplugged, PluggedAgain } plug = Plugged;
    while (!stopRequested) {
        {
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - started)
                                     .count();
            // Elapsed milliseconds are compared with seconds × 1000, so "10:5" unplugs at 10000 ms
            // and plugs back in at 15000 ms.
            if (plug == Plugged && unplugAtS >= 0 && elapsed >= unplugAtS * 1000) {
                line.unplug();
                plug = Unplugged;
                Print(QStringLiteral("tqsim: łącze wyjęte"));
            } else if (plug == Unplugged && elapsed >= (unplugAtS + unplugForS) * 1000) {
                if (!line.plugIn(&error))
                    return Fail(error);
                plug = PluggedAgain;
                Print(QStringLiteral("tqsim: łącze z powrotem, ") + line.devicePath());
            }
            // Readings are still generated while the line is unplugged, so they pile up in the
            // terminals' memory.
            addDue(elapsed);
        }
        // The 50 ms step sets how closely unplugging and generated readings follow their planned
        // times.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The line is stopped before the summary, so the counts printed are final.
    line.stop();
    for (size_t i = 0; i < specs.size(); ++i) {
        const TerminalState state = line.state(int(i));
        // Prints, per terminal, how many readings were acknowledged, how many are still stored and
        // how many texts were shown.
        Print(QStringLiteral("%1: potwierdzone %2, w pamięci %3, tekstów %4")
                  .arg(label(int(i)))
                  .arg(state.acknowledged)
                  .arg(state.stored.size())
                  .arg(state.texts.size()));
    }
    return 0;
}
