// The terminal window over the registration run: what it shows, its button, its life in the
// main window and a registration workstation's start.

#include "app/Program.h"
#include "app/TfmMain.h"
#include "db/Params.h"
#include "planning/forms/TfmDane.h"
#include "support/MainWindowDb.h"
#include "support/QtPrint.h"
#include "support/WhenModal.h"
#include "support/Widgets.h"
#include "terminals/RegistrationDb.h"
#include "terminals/forms/TfmTQ200.h"
#include "tqsim/SimLine.h"
#include "ui/AppContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

using namespace kzm;
using namespace testreg;
using testdb::Child;
using tqsim::Model;
using tqsim::SimLine;

namespace {

QListWidget* history(TfmTQ200* w) {
    return Child<QListWidget>(w, "lbHistoria");
}

QStringList historyLines(TfmTQ200* w) {
    QStringList out;
    for (int i = 0; i < history(w)->count(); ++i)
        out << history(w)->item(i)->text();
    return out;
}

// A count box: row 0 planned, 1 issued, 2 the difference; column 0 breakfasts, 1 lunches,
// 2 suppers.
QString stat(TfmTQ200* w, int row, int meal) {
    return Child<QLineEdit>(w, QStringLiteral("edStat%1%2").arg(row).arg(meal).toLatin1())->text();
}

// The receive panel's lines.
QStringList received(TfmTQ200* w) {
    return Child<QPlainTextEdit>(w, "meOdczyt")->toPlainText().split('\n', Qt::SkipEmptyParts);
}

// Answers the program's questions in turn, Enter for yes and Escape for no, and keeps each
// question's text, marked "RED " when it was asked in red.
class Answers {
public:
    Answers(TfmUwaga& dialog, std::deque<bool> answers) : answers_(std::move(answers)) {
        QObject::connect(&dialog, &QDialog::finished, &poll_, [this] { answering_ = false; });
        QObject::connect(&poll_, &QTimer::timeout, [this, &dialog] {
            if (answering_ || !dialog.isVisible() || answers_.empty())
                return;
            answering_ = true;
            const bool red = dialog.palette().color(QPalette::Window) == UwagaRed;
            asked << (red ? QStringLiteral("RED ") : QString()) +
                         Child<QTextEdit>(&dialog, "meText")->toPlainText();
            const bool yes = answers_.front();
            answers_.pop_front();
            QTest::keyClick(&dialog, yes ? Qt::Key_Return : Qt::Key_Escape);
        });
        poll_.start(5);
    }
    QStringList asked;

private:
    std::deque<bool> answers_;
    bool answering_ = false;
    QTimer poll_;
};

// Lets the events through until the line's first terminal has had `n` readings acknowledged.
bool WaitAcknowledged(SimLine& l, int n) {
    return SimLine::WaitUntil(
        [&] {
            QCoreApplication::processEvents();
            return l.state(0).acknowledged == n;
        },
        5000);
}

class TQ200Test : public testdb::MainWindowTest, protected Registrations {
protected:
    TQ200Test() : Registrations(dm, s, home.path()) {}

    void SetUp() override {
        MainWindowTest::SetUp();
        startMain();
        canteen(ctx.params);
        main->setFactory(FunctionSlot::Rejestrator, [this](TfmMain& m) {
            auto* w = new TfmTQ200(m);
            // The switch files of the test's program folder, not of the current directory.
            if (retryMs >= 0)
                w->run().lineRetryMs = retryMs;
            WorkstationEnv& env = w->run().env();
            env.fileExists = [this](const QString& name) {
                return QFile::exists(home.path() + '/' + name);
            };
            return w;
        });
    }

    void TearDown() override {
        if (window)
            ctx.registrationRunning = false;
        MainWindowTest::TearDown();
        lines.clear();
    }

    TfmTQ200* open() {
        main->OpenFunction(FunctionSlot::Rejestrator);
        QCoreApplication::processEvents();
        window = qobject_cast<TfmTQ200*>(main->functionWindow(FunctionSlot::Rejestrator));
        return window;
    }
    // The window on one terminal of COM3, its run started and its cycles driven by the test.
    TfmTQ200* openRunning() {
        definition(3, "Kuchnia 1");
        line(3, {{Model::TQ200, 1}});
        TfmTQ200* w = open();
        w->btnRunClick();
        w->timer().stop();
        return w;
    }
    // Short fixed waits and immediate retries.
    TfmTQ200* openFast() {
        TfmTQ200* w = open();
        w->run().pace = {5, 5, 20};
        w->run().lineRetryMs = 0;
        return w;
    }

    // The service mode's switch file in the program folder of the test.
    void serviceMode() {
        QFile file(home.path() + QStringLiteral("/Odczyt.dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The window in service mode on one TQ200 of COM3, its fixed waits short.
    TfmTQ200* openService(SimLine*& l) {
        serviceMode();
        definition(3, "Kuchnia 1");
        l = &line(3, {{Model::TQ200, 1}});
        TfmTQ200* w = open();
        if (w)
            w->service().pace = {20, 20};
        return w;
    }

    QPointer<TfmTQ200> window;
    int retryMs = -1; // the windows' retry of lines and definitions, when set
};

TEST_F(TQ200Test, TheWindowShowsTheRunItsHistoryLampsAndCounts) {
    person(1234, "0000123450", "Kowalski Jan");
    plan(1234, day, 0, 1, 0);
    definition(3, "Kuchnia 1");
    SimLine& l = line(3, {{Model::TQ200, 1}});
    TfmTQ200* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Child<QComboBox>(w, "cbCzytnik")->itemText(0), "3  Kuchnia 1");
    EXPECT_EQ(main->chCaption(), "Praca z czytnikami kart TQ-200");
    EXPECT_EQ(Child<QLabel>(w, "lbData")->text(), ' ' + day.toString("dd.MM.yyyy") + ' ');
    EXPECT_TRUE(Child<QCheckBox>(w, "cbLog")->isChecked());

    w->btnRunClick();
    EXPECT_TRUE(w->running());
    EXPECT_TRUE(ctx.registrationRunning);
    EXPECT_TRUE(w->timer().isActive());
    w->timer().stop(); // the cycles are driven by the test
    EXPECT_EQ(historyLines(w), QStringList({"Połączenie z COM3"}));
    EXPECT_EQ(w->lamp(), QColor(255, 0, 0));
    EXPECT_EQ(main->lamp(), QColor(255, 0, 0));
    EXPECT_FALSE(Child<QWidget>(w, "pnSerwis")->isEnabled());
    EXPECT_EQ(stat(w, 0, 1), "1") << "one lunch planned";
    for (const char* name : {"pnSerwisPamiec", "btnReceive", "chHex", "chAck"})
        EXPECT_TRUE(Child<QWidget>(w, name)->isHidden()) << name << " without Odczyt.dat";

    l.addReading(0, Card("0000123450", At("12:31:05")));
    l.addReading(0, Card("0000999999", At("12:40:00")));
    for (int i = 0; i < 10 && (i == 0 || !l.state(0).stored.empty()); ++i) {
        w->TimerTimer();
        w->timer().stop();
    }
    EXPECT_EQ(l.state(0).acknowledged, 2);
    EXPECT_EQ(historyLines(w).value(0), "COM3  Karta 0000999999 data " +
                                            day.toString("dd.MM.yyyy") +
                                            " 12:40:00 KARTA NIEZNANA");
    EXPECT_EQ(stat(w, 1, 1), "1") << "the unknown card is no lunch issued";
    EXPECT_EQ(stat(w, 2, 1), "0");

    // Without the history switch the readings are stored but not written to the history table.
    Child<QCheckBox>(w, "cbLog")->setChecked(false);
    l.addReading(0, Card("0000999999", At("12:41:00")));
    w->TimerTimer();
    w->timer().stop();
    EXPECT_EQ(stored().size(), 3);
    EXPECT_EQ(histRows("TQ: %::KARTA NIEZNANA"), 1);

    // Stopping keeps the history and adds the disconnection lines.
    const QStringList before = historyLines(w);
    w->btnRunClick();
    EXPECT_FALSE(w->running());
    EXPECT_FALSE(ctx.registrationRunning);
    EXPECT_EQ(historyLines(w), QStringList({"Rozłączenie z Kuchnia 1"}) + before);
    EXPECT_EQ(w->lamp(), QColor(0, 128, 0));
    EXPECT_EQ(main->lamp(), QColor(0, 128, 0));
    EXPECT_TRUE(Child<QWidget>(w, "pnSerwis")->isEnabled());
}

TEST_F(TQ200Test, WhileRunningTheWindowIsOnlyHiddenAndTheMainWindowKeepsIt) {
    TfmTQ200* w = openRunning();
    ASSERT_TRUE(w->running());
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(main->keptWindow(), "fmTQ200");
    EXPECT_EQ(main->chCaption(), "");
    EXPECT_FALSE(main->close()) << "the main window refuses to close";
    EXPECT_TRUE(w->isVisible()) << "and brings the terminal window forward";

    main->button(FunctionSlot::Rejestrator)->click();
    EXPECT_EQ(main->functionWindow(FunctionSlot::Rejestrator), w);
    EXPECT_TRUE(w->running());

    w->btnRunClick();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(main->keptWindow(), "");
}

// Kept alive by its run, the window is hidden while another function window is shown, however
// often the user comes back to it; once the run stopped it is closed like any other.
TEST_F(TQ200Test, AKeptWindowIsHiddenWhileAnotherFunctionWindowIsShown) {
    main->setFactory(FunctionSlot::Dane, [](TfmMain& m) { return new TfmDane(m); });
    TfmTQ200* w = openRunning();
    ASSERT_TRUE(w->running());
    for (int round = 0; round < 2; ++round) {
        main->button(FunctionSlot::Dane)->click();
        Child<QPushButton>(main.get(), "btnPlan")->click();
        settle();
        ASSERT_FALSE(window.isNull()) << round;
        EXPECT_TRUE(w->isHidden()) << round;
        EXPECT_FALSE(Child<QLineEdit>(w, "edStat00")->isVisible()) << round;
        EXPECT_EQ(main->chCaption(), "Dane / Plan") << round;
        main->button(FunctionSlot::Rejestrator)->click();
        settle();
        EXPECT_FALSE(w->isHidden()) << round;
        EXPECT_TRUE(w->running()) << round;
        EXPECT_EQ(main->chCaption(), "Praca z czytnikami kart TQ-200") << round;
        EXPECT_EQ(main->functionWindow(FunctionSlot::Dane), nullptr) << round;
    }
    w->btnRunClick();
    main->button(FunctionSlot::Dane)->click();
    settle();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(main->keptWindow(), "");
    EXPECT_EQ(main->chCaption(), "Dane");
}

TEST_F(TQ200Test, WithoutActiveTerminalsTheWindowSaysSoAndCloses) {
    definition(3, "Nieczynny", false, false, 1, 0);
    open();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shown, QStringList({"Brak aktywnych urządzeń"}));
    EXPECT_TRUE(window.isNull());
}

TEST_F(TQ200Test, ARegistrationStationStartsTheRunAfterItsLoginAndTheTimerPolls) {
    ParamStore(dm).WriteParD("FCntWork02", day);
    definition(3, "Kuchnia 1");
    SimLine& l = line(3, {{Model::TQ200, 1}});
    TfmTQ200* w = StartRegistrationStation(*main);
    window = w;
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->running());
    EXPECT_EQ(Child<QLabel>(w, "lbPosilek2")->palette().color(QPalette::WindowText),
              QColor(242, 113, 116));
    EXPECT_NE(Child<QLabel>(w, "lbPosilek1")->palette().color(QPalette::WindowText),
              QColor(242, 113, 116));

    // A long history is cut to its newest lines as readings come.
    for (int i = 0; i < 60; ++i)
        history(w)->addItem(QStringLiteral("stara %1").arg(i));
    l.addReading(0, Card("0000999999", At("12:00:00")));
    EXPECT_TRUE(WaitAcknowledged(l, 1));
    EXPECT_EQ(history(w)->count(), TfmTQ200::historyLimit + 1);
    EXPECT_TRUE(history(w)->item(0)->text().endsWith("KARTA NIEZNANA"));
}

// Without an active terminal a registration workstation asks nothing and stays: it says so in
// the log and the history, looks again as it does for a lost line, and starts once a terminal
// is defined.
TEST_F(TQ200Test, ARegistrationStationWithoutActiveTerminalsWaitsForOneWithoutAsking) {
    retryMs = 20;
    TfmTQ200* w = StartRegistrationStation(*main);
    window = w;
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(30);
        settle();
    }
    EXPECT_TRUE(shown.isEmpty()) << shown.join(", ").toStdString();
    ASSERT_FALSE(window.isNull()) << "the window stays";
    EXPECT_EQ(historyLines(w), QStringList({"Brak aktywnych urządzeń"})) << "said once";
    EXPECT_EQ(log().count("Brak aktywnych urządzeń"), 1);
    EXPECT_FALSE(w->running());

    definition(3, "Kuchnia 1");
    SimLine& l = line(3, {{Model::TQ200, 1}});
    l.addReading(0, Card("0000999999", At("12:00:00")));
    EXPECT_TRUE(WaitAcknowledged(l, 1));
    EXPECT_TRUE(w->running());
    EXPECT_EQ(Child<QComboBox>(w, "cbCzytnik")->itemText(0), "3  Kuchnia 1");
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(TQ200Test, TheRunButtonShowsTheRunAndAClickDuringACycleIsTakenAtItsEnd) {
    person(1001, "0000999999", "Nowak Anna");
    person(1002, "0000999998", "Nowak Ewa");
    plan(1001, day, 0, 1, 0);
    plan(1002, day, 0, 1, 0);
    definition(3, "Kuchnia 1");
    SimLine& l = line(3, {{Model::TQ200, 1}});
    l.addReading(0, Card("0000999999", At("12:00:00")));
    l.addReading(0, Card("0000999998", At("12:00:01")));
    TfmTQ200* w = openFast();
    EXPECT_TRUE(Child<QPushButton>(w, "btnRun")->isCheckable());
    QTest::mouseClick(Child<QPushButton>(w, "btnRun"), Qt::LeftButton);
    w->timer().stop();
    EXPECT_TRUE(w->running());
    EXPECT_TRUE(Child<QPushButton>(w, "btnRun")->isChecked());

    // Clicked while the first record is read: the cycle finishes its backlog, then the run stops.
    // Replies a little late, for the count to be read while the second record is on its way.
    tqsim::Faults late;
    late.replyDelayMs = 20;
    l.setFaults(0, late);
    bool enabled = false;
    int issued = -1;
    AtRecordRequest(l, 1, [&] {
        enabled = Child<QPushButton>(w, "btnRun")->isEnabled();
        if (issued < 0)
            QTest::mouseClick(Child<QPushButton>(w, "btnRun"), Qt::LeftButton);
        issued = stat(w, 1, 1).toInt();
    });
    w->TimerTimer();
    l.setObserver({});
    EXPECT_TRUE(enabled) << "never disabled for a click to be lost";
    EXPECT_EQ(l.state(0).acknowledged, 2);
    EXPECT_EQ(issued, 1) << "the lunch counted as it was stored";
    EXPECT_EQ(stat(w, 1, 1), "2");
    EXPECT_FALSE(w->running());
    EXPECT_FALSE(Child<QPushButton>(w, "btnRun")->isChecked());
    EXPECT_FALSE(w->timer().isActive());
    EXPECT_EQ(historyLines(w).value(0), "Rozłączenie z Kuchnia 1");
}

// The kitchen's counts are meals issued: readings answered with an issue, each under the meal
// stored with it, from the moment the window opens.
TEST_F(TQ200Test, IssuedCountsAreMealsIssuedUnderTheirStoredMealAsSoonAsTheWindowOpens) {
    for (int p = 1; p <= 3; ++p) {
        person(1000 + p, QStringLiteral("000000100%1").arg(p), QStringLiteral("Osoba %1").arg(p));
        plan(1000 + p, day, 1, 0, 0);
    }
    person(1004, "0000001004", "Bez planu");
    definition(3, "Kuchnia 1");
    SimLine& l = line(3, {{Model::TQ200, 1}});
    TfmTQ200* w = openFast();
    EXPECT_EQ(stat(w, 0, 0), "3") << "the counts before any run";
    EXPECT_EQ(stat(w, 1, 0), "0");
    w->btnRunClick();
    w->timer().stop();

    // Three planned breakfasts eaten, six refused: the blocked person and an unknown card,
    // three times each.
    const struct {
        const char* card;
        const char* time;
    } readings[] = {
        {"0000001001", "07:00:01"}, {"0000001002", "07:00:02"}, {"0000001003", "07:00:03"},
        {"0000001004", "07:01:01"}, {"0000001004", "07:01:02"}, {"0000001004", "07:01:03"},
        {"0000999999", "07:02:01"}, {"0000999999", "07:02:02"}, {"0000999999", "07:02:03"},
    };
    for (const auto& r : readings)
        l.addReading(0, Card(r.card, At(r.time)));
    for (int i = 0; i < 10 && (i == 0 || !l.state(0).stored.empty()); ++i) {
        w->TimerTimer();
        w->timer().stop();
    }
    ASSERT_EQ(stored().size(), 9);
    EXPECT_EQ(stat(w, 1, 0), "3");
    EXPECT_EQ(stat(w, 2, 0), "0");
    const QStringList seen = historyLines(w);

    // Stopping keeps the history on screen.
    w->btnRunClick();
    EXPECT_EQ(historyLines(w), QStringList({"Rozłączenie z Kuchnia 1"}) + seen);
    w->close();
    settle();

    // Lunch moved to the morning: the breakfasts stay breakfasts.
    ParamStore(dm).WriteParT("OBIAD_OD", QTime(6, 0));
    ctx.params.OBIAD_OD = QTime(6, 0);
    w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(stat(w, 1, 0), "3");
    EXPECT_EQ(stat(w, 1, 1), "0");
    EXPECT_EQ(stat(w, 1, 2), "0");
    EXPECT_EQ(stat(w, 2, 0), "0");
}

// The service panels and the memory buttons are off while the run is on; when they can be used
// again the clock fields are set to now, so a clock set later never sends an old time.
TEST_F(TQ200Test, TheServicePanelsAreOffWhileTheRunIsOnAndTheClockStartsAtNowAgain) {
    SimLine* l = nullptr;
    TfmTQ200* w = openService(l);
    ASSERT_NE(w, nullptr);
    for (const char* name : {"pnSerwisPamiec", "btnReceive", "chHex", "chAck"})
        EXPECT_FALSE(Child<QWidget>(w, name)->isHidden()) << name << " in service mode";
    auto* date = Child<QDateEdit>(w, "edData");
    auto* time = Child<QTimeEdit>(w, "edCzas");
    EXPECT_EQ(date->date(), day);

    w->btnRunClick();
    w->timer().stop();
    ASSERT_TRUE(w->running());
    for (const char* name : {"pnSerwis", "pnPamiec", "pnZakres"})
        EXPECT_FALSE(Child<QWidget>(w, name)->isEnabled()) << name;
    const size_t frames = l->frames().size();
    w->BtnReceiveStatClick();
    w->btnZerClick();
    EXPECT_EQ(l->frames().size(), frames) << "no service command while the run is on";

    date->setDate(QDate(2020, 1, 1));
    time->setTime(QTime(3, 0));
    w->btnRunClick();
    ASSERT_FALSE(w->running());
    for (const char* name : {"pnSerwis", "pnPamiec", "pnZakres"})
        EXPECT_TRUE(Child<QWidget>(w, name)->isEnabled()) << name;
    EXPECT_EQ(date->date(), day);
    EXPECT_LE(std::abs(time->time().secsTo(QTime::currentTime())), 60);
    EXPECT_EQ(time->displayFormat(), "HH:mm");
}

TEST_F(TQ200Test, TheServicePanelsTalkToTheChosenTerminal) {
    person(1234, "0000123450", "Kowalski Jan");
    plan(1234, day, 1, 1, 1);
    SimLine* l = nullptr;
    TfmTQ200* w = openService(l);
    ASSERT_NE(w, nullptr);
    l->addReading(0, Card("0000123450", At("12:31:05")));
    l->addReading(0, Card("0000123450", At("12:35:00")));

    Child<QPushButton>(w, "BtnReceiveStat")->click();
    QStringList lines = received(w);
    ASSERT_EQ(lines.size(), 5) << lines.join('|').toStdString();
    EXPECT_TRUE(lines[2].endsWith(":00")) << "a TQ200 tells no seconds";
    EXPECT_EQ(lines[3], "Ilość zarejestrowanych w rejestratorze kart : 0002");

    // "Dekoduj" of a packed card field.
    Child<QLineEdit>(w, "edRozkaz")
        ->setText("A" + QString::fromLatin1(QByteArray::fromHex("1c1c1c1c1c283e4e")));
    Child<QPushButton>(w, "Button1")->click();
    EXPECT_EQ(Child<QLineEdit>(w, "edOdpowiedz")->text(), "0000123450");

    // A message with the signal of 3 seconds; a length that is not a number is refused.
    Child<QLineEdit>(w, "edKomunikat")->setText("Smacznego");
    Child<QCheckBox>(w, "cbSygnal")->setChecked(true);
    Child<QLineEdit>(w, "edSek")->setText("3");
    Child<QPushButton>(w, "BtnSendInfo")->click();
    EXPECT_TRUE(SimLine::WaitUntil([&] { return l->state(0).signalControls == "C10 "; }, 2000));
    QString refusal;
    {
        testdb::WhenModal look([&](QWidget* m) {
            refusal = m->windowTitle() + ": " + qobject_cast<QMessageBox*>(m)->text();
            QTest::keyClick(m, Qt::Key_Return);
        });
        Child<QLineEdit>(w, "edSek")->setText("X");
        Child<QPushButton>(w, "BtnSendInfo")->click();
    }
    EXPECT_EQ(refusal, "Błędne dane: Długość sygnału (Sek.) musi być cyfrą od 0 do 9.");

    // The clock: nothing without yes; with yes the time of the fields, the question saying it.
    const QString when = Child<QDateEdit>(w, "edData")->date().toString("dd.MM.yyyy") + " i czas " +
                         Child<QTimeEdit>(w, "edCzas")->time().toString("HH:mm");
    for (bool yes : {false, true}) {
        Answers answers(fmUwaga, {yes});
        Child<QPushButton>(w, "BtnSeTTime")->click();
        EXPECT_EQ(answers.asked, QStringList({"Ustawić w czytniku Kuchnia 1 datę " + when + "?"}));
        EXPECT_EQ(l->state(0).lastClock.isEmpty(), !yes);
    }

    // A record read by hand with "ACK potw": stored, then acknowledged, and counted.
    Child<QCheckBox>(w, "chAck")->setChecked(true);
    Child<QPushButton>(w, "btnReceive")->click();
    lines = received(w);
    ASSERT_EQ(lines.size(), 3) << lines.join('|').toStdString();
    EXPECT_EQ(lines[0], "Numer karty 0000123450");
    EXPECT_TRUE(lines[1].startsWith("ASC "));
    EXPECT_EQ(lines[2], "Zapisano w bazie danych (WYDANIE) i potwierdzono");
    EXPECT_EQ(l->state(0).stored.size(), 1u);
    EXPECT_EQ(stat(w, 1, 1), "1");
    Child<QCheckBox>(w, "chHex")->click();
    lines = received(w);
    ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
    EXPECT_TRUE(lines[0].startsWith("HEX 01 72 41 1C ")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "Numer karty 123450");

    // "Zerowanie": the reading left is fetched first, then the memory cleared.
    {
        Answers answers(fmUwaga, {true, true});
        Child<QPushButton>(w, "btnZer")->click();
        EXPECT_EQ(answers.asked,
                  QStringList({"W czytniku jest 1 odczyt, który nie został pobrany.\nPobrać go do "
                               "bazy danych przed zerowaniem pamięci?",
                               "RED Wyzerować pamięć czytnika Kuchnia 1?"}));
    }
    EXPECT_EQ(stored().size(), 2);
    EXPECT_TRUE(historyLines(w).value(0).startsWith("COM3  Karta 0000123450 data"));
    EXPECT_EQ(l->state(0).lastClear, day.toString("MMdd").toLatin1() + "000");
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();

    // The card range: its row takes the memory row's place until sent or cancelled.
    Child<QPushButton>(w, "btnZakr")->click();
    EXPECT_TRUE(Child<QWidget>(w, "pnPamiec")->isHidden());
    EXPECT_FALSE(Child<QWidget>(w, "pnZakres")->isHidden());
    EXPECT_EQ(Child<QLineEdit>(w, "edDlNr")->text(), "10");
    Child<QLineEdit>(w, "edDlNr")->setText("6");
    EXPECT_EQ(Child<QLineEdit>(w, "edOd")->maxLength(), 6);
    Child<QLineEdit>(w, "edOd")->setText("1");
    Child<QLineEdit>(w, "edDo")->setText("1000");
    Child<QPushButton>(w, "btnSendZakr")->click();
    EXPECT_EQ(l->state(0).commands.back(), "l00000000100000100010");
    EXPECT_FALSE(Child<QWidget>(w, "pnPamiec")->isHidden());
    EXPECT_TRUE(Child<QWidget>(w, "pnZakres")->isHidden());
    Child<QPushButton>(w, "btnZakr")->click();
    Child<QPushButton>(w, "btnCanZakr")->click();
    EXPECT_FALSE(Child<QWidget>(w, "pnPamiec")->isHidden());
    EXPECT_EQ(l->state(0).commands.back(), "l00000000100000100010");
}

TEST_F(TQ200Test, ScreenshotOfTheTerminalWindowAtWork) {
    const QString folder = qEnvironmentVariable("KZM_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "KZM_SCREENSHOTS unset";
    QDir().mkpath(folder);
    person(1234, "0000123450", "Kowalski Jan");
    plan(1234, day, 1, 1, 1);
    definition(3, "Wydawka A", true, true, 1);
    exec("insert into KZM_COMDEF (PORT, SPEED, NAZWA, AKTYWNY, NUMSCAN, RS485, TQ700, ALARM, "
         "BASE_ALARM, NUMINST) values (3, 9600, 'Wydawka B', 1, 2, 1, 1, 5, 32, 0)");
    SimLine& l = line(3, {{Model::TQ700, 1}, {Model::TQ700, 2}}, true);
    TfmTQ200* w = open();
    main->setWindowState(Qt::WindowNoState);
    main->resize(1000, 640);
    w->btnRunClick();
    w->timer().stop();
    for (const char* t : {"07:15:00", "12:31:05", "12:40:00"}) {
        l.addReading(0, Card("0000123450", At(t)));
        l.addReading(1, Card("0000999999", At(t)));
        w->TimerTimer();
        w->timer().stop();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->grab().save(folder + QStringLiteral("/terminals.png")));
}

TEST_F(TQ200Test, ScreenshotOfTheTerminalWindowInServiceMode) {
    const QString folder = qEnvironmentVariable("KZM_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "KZM_SCREENSHOTS unset";
    QDir().mkpath(folder);
    SimLine* l = nullptr;
    TfmTQ200* w = openService(l);
    ASSERT_NE(w, nullptr);
    main->setWindowState(Qt::WindowNoState);
    main->resize(1000, 640);
    l->addReading(0, Card("0000123450", At("07:15:00")));
    l->addReading(0, Card("123456789", At("07:16:00")));
    Child<QLineEdit>(w, "edKomunikat")->setText("Smacznego");
    Child<QLineEdit>(w, "edSek")->setText("3");
    Child<QLineEdit>(w, "edRozkaz")->setText("r");
    Child<QPushButton>(w, "btnSendCommand")->click();
    Child<QCheckBox>(w, "chHex")->setChecked(true);
    Child<QPushButton>(w, "btnReceive")->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->grab().save(folder + QStringLiteral("/terminals-serwis.png")));
}

} // namespace
