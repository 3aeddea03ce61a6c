// The plan window in the data hub of the main window, against a real database: opening it,
// the period's navigation, making a month with the main window's gauge, a unit's plan with its
// codes and red rows, entering from the side lists into marked rows, deleting only after the
// question, the sums, and its picture.

#include "app/Program.h"
#include "app/TfmMain.h"
#include "planning/PlanGeneration.h"
#include "planning/forms/TfmDane.h"
#include "planning/forms/TfmPlan.h"
#include "planning/support/Canteen.h"
#include "support/Day.h"
#include "support/DbRows.h"
#include "support/MainWindowDb.h"
#include "support/QtPrint.h"
#include "support/WhenModal.h"
#include "support/Widgets.h"
#include "terminals/RegistrationDb.h"
#include "terminals/RegistrationRun.h"
#include "ui/DbGrid.h"
#include "ui/UnitChooser.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <gtest/gtest.h>

using namespace kzm;
using testdb::Child;
using testdb::D;

namespace {

class PlanWindowTest : public testdb::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        canteen = planning::SeedCanteen(dm);
        // The working date is set before startMain, so the plan window opens on 10.03.2025.
        s.workDate = D("10.03.2025");
        startMain();
        SetFunctionWindows(*main);
    }

    TfmPlan* open() {
        main->button(FunctionSlot::Dane)->click();
        settle();
        auto* hub = qobject_cast<TfmDane*>(main->functionWindow(FunctionSlot::Dane));
        if (!hub)
            return nullptr;
        Child<QPushButton>(hub, "btnPlan")->click();
        settle();
        return qobject_cast<TfmPlan*>(hub->childWindow(DaneSlot::Plan));
    }
    template <class W> W* find(TfmPlan* w, const char* name) { return Child<W>(w, name); }
    // Pending events run once after the click, so the slot's work has finished by the next check.
    void click(TfmPlan* w, const char* button) {
        find<QAbstractButton>(w, button)->click();
        QCoreApplication::processEvents();
    }
    // The plan grid's rows: "NR_OPER DATA event-code" for each row, its text colour when red.
    QStringList gridRows(DbGrid* g) {
        QStringList rows;
        const QAbstractItemModel* m = g->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            // Columns 1, 2 and 6 are taken and empty cells are skipped, so a row without an event
            // reads "101 01.03.2025 (red)".
            for (int c : {1, 2, 6})
                if (!m->index(r, c).data().toString().isEmpty())
                    cells << m->index(r, c).data().toString();
            QString row = cells.join(u' ');
            if (m->index(r, 1).data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red))
                row += QStringLiteral(" (red)");
            rows << row.trimmed();
        }
        return rows;
    }
    void clickMark(DbGrid* g, int row) {
        // Clicks column 0 without running events afterwards; the next click or check does that.
        const QRect cell = g->visualRect(g->model()->index(row, 0));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    }
    void chooseUnit(TfmPlan* w, int index) {
        auto* cb = find<QComboBox>(w, "cbJedn");
        cb->setCurrentIndex(index);
        // setCurrentIndex doesn't emit activated, which Qt emits only on a user's choice, so it is
        // emitted here to make the window react as it would to a user.
        emit cb->activated(index);
        QCoreApplication::processEvents();
    }
    QStringList Rows(const QString& sql) { return testdb::Rows(dm, sql); }
    // The window at the size of the pictures, on March 2025 by months and the first unit.
    TfmPlan* openMarchForPicture() {
        main->setWindowState(Qt::WindowNoState);
        main->resize(1280, 720);
        TfmPlan* w = open();
        if (!w)
            return nullptr;
        // By months, with March set, as in the pictures.
        find<QCheckBox>(w, "chMiesiac")->setChecked(true);
        w->setPeriod({D("01.03.2025"), D("31.03.2025")});
        chooseUnit(w, 0);
        return w;
    }
    // Clicks the button and accepts the box it shows; the box's text.
    QString clickAccepting(TfmPlan* w, const char* button) {
        // Stays empty when no box appears.
        QString shown;
        testdb::WhenModal box([&](QWidget* m) {
            shown = static_cast<QMessageBox*>(m)->text();
            static_cast<QMessageBox*>(m)->accept();
        });
        click(w, button);
        return shown;
    }

    planning::Canteen canteen;
};

TEST_F(PlanWindowTest, OpensOnTheWorkingDateWithTheUnitsAndAnEmptyPlan) {
    TfmPlan* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(main->chCaption(), "Dane / Plan");
    // A single day: the working date at both ends.
    EXPECT_EQ(w->period(), (Period{D("10.03.2025"), D("10.03.2025")}));
    auto* cb = find<QComboBox>(w, "cbJedn");
    ASSERT_EQ(cb->count(), 2);
    EXPECT_EQ(cb->itemText(0), " 1.PIERWSZA");
    // Each entry is a space, the number and a dot, then the name, with nothing else in the text.
    EXPECT_EQ(cb->itemText(1), " 2.DRUGA") << "no key in view";
    EXPECT_EQ(static_cast<UnitChooser*>(cb)->unitAt(1), canteen.unit2);
    EXPECT_EQ(find<QTabWidget>(w, "pcSide")->currentIndex(), 0);
    EXPECT_EQ(find<DbGrid>(w, "dbgPlan")->model()->rowCount(), 0);
    EXPECT_TRUE(find<DbGrid>(w, "dbgSzkody")->model()->rowCount() > 0);

    // The next and previous buttons, by month and by day.
    w->setPeriod({D("31.01.2025"), D("31.01.2025")});
    find<QCheckBox>(w, "chMiesiac")->setChecked(true);
    click(w, "btnNext");
    // By months, next from January gives all of February: 01.02 to 28.02, since 2025 isn't a leap
    // year.
    EXPECT_EQ(w->period(), (Period{D("01.02.2025"), D("28.02.2025")}));
    click(w, "btnPrev");
    EXPECT_EQ(w->period(), (Period{D("01.01.2025"), D("31.01.2025")}));
    find<QCheckBox>(w, "chMiesiac")->setChecked(false);
    // By days, next from 31.01 gives the single day 01.02.
    w->setPeriod({D("31.01.2025"), D("31.01.2025")});
    click(w, "btnNext");
    EXPECT_EQ(w->period(), (Period{D("01.02.2025"), D("01.02.2025")}));
}

TEST_F(PlanWindowTest, AMonthIsMadeDayByDayOnTheGaugeAndEnteredIntoMarkedRows) {
    TfmPlan* w = open();
    ASSERT_TRUE(w);
    auto* gauge = Child<QProgressBar>(main.get(), "pbGauge");
    QList<int> steps;
    // Records every value the gauge takes during the making.
    QObject::connect(gauge, &QProgressBar::valueChanged, [&](int v) { steps << v; });
    w->setPeriod({D("01.03.2025"), D("31.03.2025")});
    chooseUnit(w, 0);
    QElapsedTimer clock;
    clock.start();
    click(w, "btnOpen");
    // One step per day: 31 for March.
    EXPECT_EQ(gauge->maximum(), 31);
    EXPECT_EQ(steps.first(), 0);
    EXPECT_EQ(steps.last(), 31);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    // The bound allows about one update per 100 ms of the run, plus three, which covers the first
    // and last values.
    EXPECT_LE(steps.size(), 3 + clock.elapsed() / 100) << "at most ten times a second";
    EXPECT_FALSE(gauge->isVisible());
    // 124 is 31 days with four rows each; the chosen unit's 62 rows below are two per day.
    EXPECT_EQ(Rows("select count(*) from KZM_DANE"), QStringList({"124"}));

    DbGrid* g = find<DbGrid>(w, "dbgPlan");
    QStringList rows = gridRows(g);
    ASSERT_EQ(rows.size(), 62) << "the unit's rows";
    // A row with no event yet is red.
    EXPECT_EQ(rows.first(), "101 01.03.2025 (red)");

    // Two rows marked, the lunch double-clicked in the event list.
    clickMark(g, 0);
    clickMark(g, 2);
    DbGrid* events = find<DbGrid>(w, "dbgZdarz");
    // locate moves the event list's current row to the lunch, and refresh makes the grid show it.
    ASSERT_TRUE(w->sideLists().events().locate("ID", canteen.lunch));
    events->refresh();
    // Enter in the list enters nothing; a double click does.
    QTest::keyClick(events, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(gridRows(g).mid(0, 3), QStringList({"101 01.03.2025 (red)", "101 02.03.2025 (red)",
                                                  "101 03.03.2025 (red)"}));
    // The double click is emitted directly at the current index, the lunch.
    emit events->doubleClicked(events->currentIndex());
    QCoreApplication::processEvents();
    rows = gridRows(g);
    // Marked rows 0 and 2 took the lunch; row 1 is still red.
    EXPECT_EQ(rows.mid(0, 3),
              QStringList({"101 01.03.2025 TOB", "101 02.03.2025 (red)", "101 03.03.2025 TOB"}));

    // "Wpisz" with a correction: only rows with an event take it.
    clickMark(g, 0);
    clickMark(g, 1);
    auto* szkoda = find<QCheckBox>(w, "chSzkoda");
    szkoda->setChecked(true);
    // The box turns bold while it is checked and is unchecked again after the entry.
    EXPECT_TRUE(szkoda->font().bold());
    // The correction with id 2 is made current in the side list before "Wpisz".
    w->sideLists().corrections().locate("ID", 2);
    click(w, "BitBtn8");
    EXPECT_FALSE(szkoda->isChecked());
    // Only the row with an event, 01.03, takes the correction 2; 02.03 has none and is left alone.
    EXPECT_EQ(Rows("select DATA, POPRAWKA from KZM_DANE where NR_OPER=101 and POPRAWKA<>0"),
              QStringList({"01.03.2025|2"}));
    // Column 15 shows the correction as S followed by its number.
    EXPECT_EQ(g->model()->index(0, 15).data().toString(), "S2");
}

// Clicks while a month is made: the main window's buttons, the hub's "Wyjście", the grid's keys
// and the window system's close do nothing, and the plan window is there when the run ends.
TEST_F(PlanWindowTest, ClicksDuringAMonthsMakingDoNothingAndTheWindowStays) {
    // A QPointer, so that the window's deletion during the clicks would show.
    QPointer<TfmPlan> w = open();
    ASSERT_TRUE(w);
    FunctionWindow* hub = main->functionWindow(FunctionSlot::Dane);
    w->setPeriod({D("01.03.2025"), D("31.03.2025")});
    chooseUnit(w, 0);
    bool clicked = false;
    // The zero timer fires once the run lets events through, so everything in it lands while the
    // month is being made.
    QTimer::singleShot(0, [&] {
        clicked = true;
        EXPECT_FALSE(main->button(FunctionSlot::Wykazy)->isEnabled());
        QTest::mouseClick(main->button(FunctionSlot::Wykazy), Qt::LeftButton);
        main->button(FunctionSlot::Dane)->click();
        auto* exit = Child<QPushButton>(hub, "btnExit");
        QTest::mouseClick(exit, Qt::LeftButton);
        exit->click();
        QTest::keyClick(w->findChild<DbGrid*>("dbgPlan"), Qt::Key_Delete);
        QCloseEvent close;
        // Marked spontaneous, so that the close looks as if it came from the window system.
        QSpontaneKeyEvent::setSpontaneous(&close);
        QApplication::sendEvent(main.get(), &close);
        // Nor does the program close the window under its work.
        hub->close();
        main->OpenFunction(FunctionSlot::Wykazy);
        EXPECT_FALSE(Child<QPushButton>(main.get(), "btnPrzerwij")->isHidden())
            << "the month can be stopped";
    });
    click(w, "btnOpen");
    settle();
    EXPECT_TRUE(clicked);
    ASSERT_TRUE(w) << "the plan window outlived the clicks";
    EXPECT_EQ(main->functionWindow(FunctionSlot::Dane), hub);
    EXPECT_EQ(main->functionWindow(FunctionSlot::Wykazy), nullptr);
    EXPECT_EQ(main->chCaption(), "Dane / Plan");
    // The run wasn't disturbed: the full 124 rows.
    EXPECT_EQ(Rows("select count(*) from KZM_DANE"), QStringList({"124"}));
    EXPECT_TRUE(main->button(FunctionSlot::Wykazy)->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(main.get(), "btnPrzerwij")->isHidden());
    EXPECT_TRUE(main->isVisible());
}

// "Przerwij" while a month is made: the days made so far stay, and the box says up to which.
TEST_F(PlanWindowTest, PrzerwijKeepsTheDaysMadeAndSaysUpToWhich) {
    TfmPlan* w = open();
    ASSERT_TRUE(w);
    w->setPeriod({D("01.03.2025"), D("31.03.2025")});
    chooseUnit(w, 0);
    // Przerwij is clicked at the first event processing in the run, after the first day is made.
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(Child<QPushButton>(main.get(), "btnPrzerwij"), Qt::LeftButton);
    });
    // The box names the last day that was made.
    EXPECT_EQ(clickAccepting(w, "btnOpen"), "Plan utworzono do dnia 01.03.2025");
    EXPECT_EQ(Rows("select distinct DATA from KZM_DANE"), QStringList({"01.03.2025"}));
    // Four rows, one for each person on 01.03, as one day's making gives.
    EXPECT_EQ(Rows("select count(*) from KZM_DANE"), QStringList({"4"}));
    EXPECT_EQ(gridRows(find<DbGrid>(w, "dbgPlan")),
              QStringList({"101 01.03.2025 (red)", "102 01.03.2025 (red)"}))
        << "the unit's plan shown as after a whole run";
}

// Another workstation makes the plan: the window waits, saying so on the status bar, until
// "Przerwij" gives the wait up and nothing is made. The picture of a window at work comes from
// here.
TEST_F(PlanWindowTest, AWaitForAnotherWorkstationIsShownAndCanBeGivenUp) {
    fb::Database other;
    ASSERT_NO_THROW(other.connect({s.dbPath, s.user, s.password}));
    // The lock taken on the second connection makes the window wait.
    PlanLock held(other);
    ASSERT_TRUE(held.tryTake());
    TfmPlan* w = openMarchForPicture();
    ASSERT_TRUE(w);
    QString info;
    bool waiting = false;
    // After 400 ms the window is waiting: the status text and the stop button are read, the
    // picture may be saved, and then the wait is given up.
    QTimer::singleShot(400, [&] {
        auto* label = Child<QLabel>(main.get(), "lbInfo");
        info = label->isVisible() ? label->text() : QString();
        auto* stop = Child<QPushButton>(main.get(), "btnPrzerwij");
        waiting = stop->isVisible() && !main->button(FunctionSlot::Dane)->isEnabled();
        const QString folder = qEnvironmentVariable("KZM_SCREENSHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            EXPECT_TRUE(main->grab().save(folder + QStringLiteral("/plan-czeka.png")));
        }
        QTest::mouseClick(stop, Qt::LeftButton);
    });
    // The box says the plan is locked, and nothing is made.
    EXPECT_EQ(clickAccepting(w, "btnOpen"), PlanLockedText());
    EXPECT_EQ(info, PlanWaitText() + "...");
    EXPECT_TRUE(waiting);
    // The status text is hidden again after the wait.
    EXPECT_FALSE(Child<QLabel>(main.get(), "lbInfo")->isVisible());
    EXPECT_EQ(Rows("select count(*) from KZM_DANE"), QStringList({"0"}));
}

// Every button says what it does: a caption, or a hint when it shows an icon alone; and the
// person filter goes when a period is made.
TEST_F(PlanWindowTest, ButtonsSayWhatTheyDoAndMakingAPeriodLeavesThePersonFilter) {
    TfmPlan* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(find<QPushButton>(w, "btnOpen")->text(), "Dopisz dane");
    // Each push button needs either a caption or a hint.
    for (const QPushButton* b : w->findChildren<QPushButton*>())
        EXPECT_TRUE(!b->text().trimmed().isEmpty() || !b->toolTip().trimmed().isEmpty())
            << b->objectName().toStdString();
    for (const char* iconOnly : {"btnNext", "btnPrev", "btnAktuAll", "bNr_oper"})
        EXPECT_FALSE(find<QPushButton>(w, iconOnly)->toolTip().isEmpty()) << iconOnly;

    w->setPeriod({D("01.03.2025"), D("02.03.2025")});
    chooseUnit(w, 0);
    click(w, "btnOpen");
    // Filtering on 101 checks fNr_oper; making the period again clears it.
    find<QLineEdit>(w, "eNrOper")->setText(QStringLiteral("101"));
    click(w, "bNr_oper");
    EXPECT_TRUE(find<QCheckBox>(w, "fNr_oper")->isChecked());
    click(w, "btnOpen");
    EXPECT_FALSE(find<QCheckBox>(w, "fNr_oper")->isChecked())
        << "the unit view again, without the person filter";
    // Two days with two people of the unit each: 4 rows.
    EXPECT_EQ(gridRows(find<DbGrid>(w, "dbgPlan")).size(), 4);
}

TEST_F(PlanWindowTest, DeletesOnlyAfterTheQuestion) {
    TfmPlan* w = open();
    ASSERT_TRUE(w);
    w->setPeriod({D("01.03.2025"), D("02.03.2025")});
    // The second unit, DRUGA, over two days.
    chooseUnit(w, 1);
    click(w, "btnOpen");
    DbGrid* g = find<DbGrid>(w, "dbgPlan");
    ASSERT_EQ(g->model()->rowCount(), 4);

    // Without marks: refused.
    EXPECT_EQ(clickAccepting(w, "btnDelete"), "Nie zaznaczono pozycji do usunięcia");
    QString shown;

    clickMark(g, 1);
    // No keeps all 4 rows; Yes deletes the row marked before the loop, leaving 3.
    for (const bool yes : {false, true}) {
        testdb::WhenModal box([&](QWidget* m) {
            auto* b = static_cast<QMessageBox*>(m);
            shown = b->text();
            b->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        click(w, "btnDelete");
        EXPECT_EQ(shown, "Czy naprawdę skasować?");
        EXPECT_EQ(
            Rows("select count(*) from KZM_DANE where IDJEDN=" + QString::number(canteen.unit2)),
            QStringList({yes ? "3" : "4"}));
    }
    EXPECT_EQ(g->model()->rowCount(), 3);
}

TEST_F(PlanWindowTest, TheSumsOfASmallPlanLineByLine) {
    TfmPlan* w = open();
    ASSERT_TRUE(w);
    w->setPeriod({D("01.03.2025"), D("02.03.2025")});
    chooseUnit(w, 0);
    click(w, "btnOpen");
    // Sets the events straight in the database; the sums read them from there.
    const auto set = [&](int nr, const char* day, int event) {
        testdb::Exec(dm, QStringLiteral("update KZM_DANE set IDZDARZ=%1 where NR_OPER=%2 and "
                                        "DATA='%3'")
                             .arg(event)
                             .arg(nr)
                             .arg(QString::fromLatin1(day)));
    };
    set(101, "01.03.2025", canteen.lunch);
    set(101, "02.03.2025", canteen.lunch);
    set(102, "01.03.2025", canteen.allDay);
    set(123, "01.03.2025", canteen.allDay);
    // Worked example: PIERWSZA has 101 with lunch on both days and 102 with all day once, and
    // DRUGA has 123 with all day, so the totals are TCAL 2 and TOB 2.
    click(w, "BitBtn9");
    const QStringList lines = find<QPlainTextEdit>(w, "mSumy")->toPlainText().split(u'\n');
    // Each unit's name is padded to 30 characters and underlined with 30 dashes; the totals are
    // underlined with 30 equals signs.
    const QStringList expected = {
        "Sumy za okres 01.03.2025 - 02.03.2025",
        "",
        "PIERWSZA                      ",
        QString(30, u'-'),
        " TCAL                    CAŁY DZIEŃ       1",
        "  TOB                         OBIAD       2",
        "",
        "DRUGA                         ",
        QString(30, u'-'),
        " TCAL                    CAŁY DZIEŃ       1",
        "",
        "Ogółem",
        QString(30, u'='),
        " TCAL                    CAŁY DZIEŃ       2",
        "  TOB                         OBIAD       2",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(find<QWidget>(w, "pnSumy")->isVisible());
    // Closing the sums hides their panel.
    click(w, "btnZamknij");
    EXPECT_FALSE(find<QWidget>(w, "pnSumy")->isVisible());
}

// From the window to the terminal: today's plan made, lunch entered for one person, and at the
// terminal that person gets the lunch and the other one is blocked.
TEST_F(PlanWindowTest, APersonPlannedForLunchGetsItAtTheTerminalAndOneWithoutIsBlocked) {
    testreg::Registrations terminals(dm, s, home.path());
    terminals.canteen(ctx.params);
    // The cards of 101 and 102 get the ident numbers that the readings below use.
    terminals.exec("update KZM_KART set NR_IDENT='0000510100' where NR_OPER=101");
    terminals.exec("update KZM_KART set NR_IDENT='0000510200' where NR_OPER=102");
    // The working date is set to the terminals' day before the window opens, so today's plan is
    // made.
    s.workDate = testreg::day;
    TfmPlan* w = open();
    ASSERT_TRUE(w);
    chooseUnit(w, 0);
    click(w, "btnOpen");
    DbGrid* g = find<DbGrid>(w, "dbgPlan");
    ASSERT_EQ(gridRows(g), QStringList({"101 " + testreg::day.toString("dd.MM.yyyy") + " (red)",
                                        "102 " + testreg::day.toString("dd.MM.yyyy") + " (red)"}));
    clickMark(g, 0);
    ASSERT_TRUE(w->sideLists().events().locate("ID", canteen.lunch));
    // Enters the lunch into the marked row, the row of 101.
    w->WpiszdoplanuClick(PlanSide::Events);
    EXPECT_EQ(gridRows(g).first(), "101 " + testreg::day.toString("dd.MM.yyyy") + " TOB");

    terminals.definition(3, QStringLiteral("Kuchnia 1"));
    // Terminal 3 with one TQ200 reader; 101 reads at 12:00 and 102 at 12:01.
    tqsim::SimLine& line = terminals.line(3, {{tqsim::Model::TQ200, 1}});
    line.addReading(0, testreg::Card("0000510100", testreg::At("12:00:00")));
    line.addReading(0, testreg::Card("0000510200", testreg::At("12:01:00")));
    testreg::QuietRun quiet;
    RegistrationRun run(s, dm, ctx.params, quiet);
    run.loadTerminals();
    run.startStop();
    // The timer is stopped and the cycle run by hand, up to five times, until both readings are
    // acknowledged.
    for (int i = 0; i < 5 && line.state(0).acknowledged < 2; ++i) {
        run.timer().stop();
        run.cycle();
    }
    run.timer().stop();
    EXPECT_EQ(line.state(0).acknowledged, 2);
    // 101, with the lunch planned, gets WYDANIE; 102, with no event, gets BLOKADA.
    EXPECT_EQ(testreg::Texts(line.state(0)), QStringList({"WYDANIE", "BLOKADA"}));
    // Stops the run that startStop began.
    run.startStop();
}

// The picture of the README: KZM_SCREENSHOTS names the folder it is written to.
TEST_F(PlanWindowTest, ScreenshotOfAUnitsMonth) {
    const QString folder = qEnvironmentVariable("KZM_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "KZM_SCREENSHOTS unset";
    QDir().mkpath(folder);
    TfmPlan* w = openMarchForPicture();
    ASSERT_TRUE(w);
    click(w, "btnOpen");
    // In Firebird, weekday 1 to 5 is Monday to Friday (all day), 6 is Saturday (lunch), and
    // Sunday, 0, keeps no event.
    testdb::Exec(dm, QStringLiteral("update KZM_DANE set IDZDARZ=%1, SN=1, OB=1, KO=1, WODA=1 "
                                    "where extract(weekday from DATA) between 1 and 5")
                         .arg(canteen.allDay));
    testdb::Exec(dm, QStringLiteral("update KZM_DANE set IDZDARZ=%1, OB=1 where extract(weekday "
                                    "from DATA)=6")
                         .arg(canteen.lunch));
    // Choosing the unit again reloads the grid with the updated rows.
    chooseUnit(w, 0);
    DbGrid* g = find<DbGrid>(w, "dbgPlan");
    // Marks rows 3 to 5 so that the picture shows marked rows.
    for (int r : {3, 4, 5})
        clickMark(g, r);
    find<QCheckBox>(w, "chZdarzenie")->setChecked(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->grab().save(folder + QStringLiteral("/plan.png")));
}

} // namespace
