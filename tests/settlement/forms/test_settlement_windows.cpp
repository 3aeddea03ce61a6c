// The settlement windows in the data hub of the main window, against a real database: the
// drinks settlement's month field and buttons opening the month, its question and its failures,
// its drinks panel; the dog rations' days typed and stored; the cost analysis split from the
// keys with its refusals and questions; and the pictures of the three windows.

#include "app/Program.h"
#include "app/TfmMain.h"
#include "planning/forms/TfmDane.h"
#include "planning/support/Canteen.h"
#include "settlement/forms/TfmPsy.h"
#include "settlement/forms/TfmWoda.h"
#include "settlement/forms/Tfma.h"
#include "settlement/support/Drinks.h"
#include "support/DbRows.h"
#include "support/MainWindowDb.h"
#include "support/QtPrint.h"
#include "support/WhenModal.h"
#include "support/Widgets.h"
#include "ui/DbGrid.h"
#include "ui/FormKit.h"
#include "ui/TfmUwaga.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace kzm;
using settle::D;
using testdb::Child;

namespace {

// The fixture seeds the canteen and its drinks before the main window starts, so the windows read
// that data when they open. The window is taken out of its maximised state and given a fixed size
// for the screenshot tests.
class SettlementWindowsTest : public testdb::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // canteen keeps the unit and event type ids the tests use in their inserts.
        canteen = planning::SeedCanteen(dm);
        settle::SeedDrinks(dm);
        startMain();
        SetFunctionWindows(*main);
        main->setWindowState(Qt::WindowNoState);
        main->resize(1280, 720);
    }

    // The Dane function window is opened first, then its button with the given object name, and
    // the child window in the slot is cast to W. The result is null when the hub or the cast
    // fails, which the tests check with ASSERT_TRUE. settle() lets each click's queued work finish
    // before the next step.
    template <class W> W* open(DaneSlot slot, const char* button) {
        main->button(FunctionSlot::Dane)->click();
        settle();
        auto* hub = qobject_cast<TfmDane*>(main->functionWindow(FunctionSlot::Dane));
        if (!hub)
            return nullptr;
        Child<QPushButton>(hub, button)->click();
        settle();
        return qobject_cast<W*>(hub->childWindow(slot));
    }
    TfmWoda* openWoda() { return open<TfmWoda>(DaneSlot::Woda, "btnWoda"); }
    static void click(QWidget* w, const char* button) {
        Child<QAbstractButton>(w, button)->click();
        settle();
    }
    // Runs the action and accepts the message box it shows; the box's text.
    static QString boxOf(const std::function<void()>& action) {
        QString shown;
        testdb::WhenModal box([&](QWidget* m) {
            shown = static_cast<QMessageBox*>(m)->text();
            static_cast<QMessageBox*>(m)->accept();
        });
        action();
        settle();
        return shown;
    }
    // Runs the action and answers the question it asks; the question, empty when none came.
    QString answer(bool yes, const std::function<void()>& action) {
        QString question;
        testdb::WhenModal script([&](QWidget*) {
            question = Child<QTextEdit>(&fmUwaga, "meText")->toPlainText();
            EXPECT_TRUE(fmUwaga.isQuestion());
            EXPECT_EQ(fmUwaga.palette().color(QPalette::Window), UwagaRed);
            QTest::keyClick(Child<QTextEdit>(&fmUwaga, "meText"),
                            yes ? Qt::Key_Return : Qt::Key_Escape);
        });
        action();
        settle();
        return question;
    }
    // The month chosen by typing into the date field, as the user leaves it.
    static void typeDate(TfmWoda* w, const QDate& day) {
        auto* field = Child<QDateEdit>(w, "deData");
        // setDate alone does not emit editingFinished, so the signal is emitted by hand, just as
        // when the user leaves the field.
        field->setDate(day);
        emit field->editingFinished();
        settle();
    }
    // A grid's cells, row by row, "a|b|c" of the columns given.
    static QStringList cells(DbGrid* g, std::initializer_list<int> columns) {
        QStringList rows;
        const QAbstractItemModel* m = g->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList row;
            for (int c : columns)
                row << m->index(r, c).data().toString();
            rows << row.join(u'|');
        }
        return rows;
    }
    QStringList Rows(const QString& sql) { return testdb::Rows(dm, sql); }

    planning::Canteen canteen;
};

// ---- drinks

TEST_F(SettlementWindowsTest, TheMonthFieldAndButtonsOpenTheMonthThatRozliczSettles) {
    TfmWoda* w = openWoda();
    ASSERT_TRUE(w);
    EXPECT_EQ(main->chCaption(), "Dane / Rozliczenie napojów");
    // The window opens on the settlement date of the current day.
    EXPECT_EQ(w->date(), SettlementDate(QDate::currentDate()));

    // 15.02 typed stands for the end of February, of a leap year too, and February opens.
    typeDate(w, D("15.02.2024"));
    // The date typed, 15.02.2024, becomes 29.02.2024, and the field is rewritten to show that same
    // date.
    EXPECT_EQ(w->date(), D("29.02.2024"));
    EXPECT_EQ(Child<QDateEdit>(w, "deData")->date(), D("29.02.2024"));
    // Opening February creates its four settlement rows, one for each person in the grid.
    EXPECT_EQ(testdb::Int(dm, "select count(*) from KZM_RWODA where DATA='29.02.2024'"), 4);
    typeDate(w, D("15.02.2025"));
    EXPECT_EQ(w->date(), D("28.02.2025"));
    auto* grid = Child<DbGrid>(w, "dbgWoda");
    // Column 1 groups persons 101 and 102 under 1, and persons 104 and 123 under 2.
    EXPECT_EQ(cells(grid, {1, 2, 4}), QStringList({"1|101|KOWALSKI JAN", "1|102|NOWAK ANNA",
                                                   "2|104|O\"BRIEN", "2|123|KOWALEWSKA EWA"}));
    EXPECT_EQ(testdb::Int(dm, "select count(*) from KZM_RWODA where DATA='28.02.2025'"), 4);

    // The next month's button opens March: "Rozlicz" then settles March's rows.
    settle::WaterDays(dm, 101, canteen.unit1, D("01.03.2025"), 10, "3.00");
    click(w, "btnNext");
    EXPECT_EQ(w->date(), D("31.03.2025"));
    EXPECT_EQ(Child<QDateEdit>(w, "deData")->date(), D("31.03.2025"));
    // DO_ROZL is 10 days × 3.00 = 30.00, already set when the March rows are created.
    EXPECT_EQ(settle::Settlement(dm, D("31.03.2025")).first(), "101|0.00|30.00|4.00")
        << "created at once with the month";
    // Zeroing these values makes the Rozlicz button recompute them; they come back unchanged.
    testdb::Exec(dm, "update KZM_RWODA set DO_ROZL=0, STK=0 where DATA='31.03.2025'");
    grid->setCurrentIndex(grid->model()->index(0, 2));
    click(w, "btnRozl");
    EXPECT_EQ(settle::Settlement(dm, D("31.03.2025")).first(), "101|0.00|30.00|4.00");
    // February's row for person 101 is left untouched by settling March.
    EXPECT_EQ(settle::Settlement(dm, D("28.02.2025")).first(), "101|0.00|0.00|0.00");
    EXPECT_EQ(cells(grid, {2, 5, 6, 7}).first(), "101|0.00|30.00|4.00") << "shown again";

    // Going back two months from March reaches January, whose four rows are created on opening.
    click(w, "btnPrev");
    click(w, "btnPrev");
    EXPECT_EQ(w->date(), D("31.01.2025"));
    EXPECT_EQ(testdb::Int(dm, "select count(*) from KZM_RWODA where DATA='31.01.2025'"), 4);
}

TEST_F(SettlementWindowsTest, CreatingTheMonthAgainAsksFirst) {
    TfmWoda* w = openWoda();
    ASSERT_TRUE(w);
    typeDate(w, D("31.03.2025"));
    // An opening balance typed in by hand, lost only when the month is created again.
    testdb::Exec(dm, "update KZM_RWODA set STP=5, STK=5 where NR_OPER=101 and DATA='31.03.2025'");

    // BitBtn4 creates the month again; answering no must leave the values typed in by hand.
    const QString question = answer(false, [&] { click(w, "BitBtn4"); });
    EXPECT_TRUE(question.startsWith("Czy naprawdę powtórzyć tworzenie rozliczenia za Marzec 2025?"))
        << question.toStdString();
    EXPECT_TRUE(question.contains("bilanse otwarcia zostaną utracone")) << question.toStdString();
    // STP = 5 and STK = 5 remain after the refusal.
    EXPECT_EQ(settle::Settlement(dm, D("31.03.2025")).first(), "101|5.00|0.00|5.00");

    answer(true, [&] { click(w, "BitBtn4"); });
    // After the yes, the row is created again with zeros, and the grid still shows four persons.
    EXPECT_EQ(settle::Settlement(dm, D("31.03.2025")).first(), "101|0.00|0.00|0.00");
    EXPECT_EQ(Child<DbGrid>(w, "dbgWoda")->model()->rowCount(), 4);
}

TEST_F(SettlementWindowsTest, AFailedOpeningIsShownNamingTheProcedure) {
    TfmWoda* w = openWoda();
    ASSERT_TRUE(w);
    settle::WaterDays(dm, 101, canteen.unit1, D("01.03.2025"), 10, "3.00");
    // A second drink flagged WODA = 1 is added beside W, and with it the opening of March fails.
    testdb::Exec(dm, "insert into KZM_NAPOJE (KOD, NAZWA, POJEMNOSC, ROZLPC, WODA) values ('X', "
                     "'WODA 2', 1, 0, 1)");
    const QString shown = boxOf([&] { typeDate(w, D("31.03.2025")); });
    // The box shows only the procedure's name, and March gets no rows.
    EXPECT_EQ(shown, "Błąd w procedurze PKZM_OPEN_WODA_1");
    EXPECT_TRUE(settle::Settlement(dm, D("31.03.2025")).isEmpty());
}

TEST_F(SettlementWindowsTest, TheDrinksPanelFollowsTheRowUntilHidden) {
    settle::WaterDays(dm, 101, canteen.unit1, D("01.03.2025"), 10, "3.00");
    TfmWoda* w = openWoda();
    ASSERT_TRUE(w);
    typeDate(w, D("31.03.2025"));
    auto* grid = Child<DbGrid>(w, "dbgWoda");
    auto* drinks = Child<DbGrid>(w, "dbgNapoje");
    grid->setCurrentIndex(grid->model()->index(0, 2));
    settle();
    // Each line is priced from SeedDrinks' March prices: A 4 × 2.00 = 8.00, B 4 × 3.00 = 12.00, W
    // 4 × 1.50 = 6.00.
    EXPECT_EQ(cells(drinks, {0, 1, 2, 3}),
              QStringList({"A|4|2.00|8.00", "B|4|3.00|12.00", "W|4|1.50|6.00"}));
    grid->setCurrentIndex(grid->model()->index(1, 2));
    settle();
    // Person 102 has no water days, so the drinks grid for that row is empty.
    EXPECT_EQ(drinks->model()->rowCount(), 0) << "102 got nothing";
    // The navigator moves the row, and the drinks follow.
    click(w, "btnLast");
    EXPECT_EQ(grid->currentIndex().row(), 3);
    click(w, "btnFirst");
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(drinks->model()->rowCount(), 3);
    click(w, "btnNextRow");
    EXPECT_EQ(grid->currentIndex().row(), 1);

    // BitBtn2 toggles the panel, and its caption names the action it will take next.
    click(w, "BitBtn2");
    EXPECT_EQ(Child<QPushButton>(w, "BitBtn2")->text(), "Pokaż rozliczenia");
    EXPECT_TRUE(Child<QWidget>(w, "pnNapoje")->isHidden());
    grid->setCurrentIndex(grid->model()->index(0, 2));
    settle();
    // While the panel is hidden, moving the row does not open the drinks grid's model.
    EXPECT_FALSE(w->findChild<DbGrid*>("dbgNapoje")->gridModel().isOpen())
        << "no drinks read while hidden";
    click(w, "BitBtn2");
    EXPECT_EQ(Child<QPushButton>(w, "BitBtn2")->text(), "Ukryj rozliczenia");
    // Showing the panel again loads the drinks of the current row, 101, which has three.
    EXPECT_EQ(drinks->model()->rowCount(), 3);
}

// This runs only when KZM_SCREENSHOTS names a folder; three persons get water days with different
// counts and prices so the picture has data.
TEST_F(SettlementWindowsTest, ScreenshotOfTheDrinksSettlement) {
    const QString folder = qEnvironmentVariable("KZM_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "KZM_SCREENSHOTS unset";
    QDir().mkpath(folder);
    settle::WaterDays(dm, 101, canteen.unit1, D("01.03.2025"), 10, "3.00");
    settle::WaterDays(dm, 102, canteen.unit1, D("01.03.2025"), 21, "3.10");
    settle::WaterDays(dm, 123, canteen.unit2, D("03.03.2025"), 18, "3.30");
    TfmWoda* w = openWoda();
    ASSERT_TRUE(w);
    typeDate(w, D("31.03.2025"));
    auto* grid = Child<DbGrid>(w, "dbgWoda");
    // Row 1 is selected so that its drinks appear in the panel in the picture.
    grid->setCurrentIndex(grid->model()->index(1, 2));
    settle();
    EXPECT_TRUE(main->grab().save(folder + QStringLiteral("/woda.png")));
}

// ---- dogs

TEST_F(SettlementWindowsTest, DogCountsAreTypedIntoTheDaysOfTheRange) {
    auto* w = open<TfmPsy>(DaneSlot::Psy, "btnPsy");
    ASSERT_TRUE(w);
    EXPECT_EQ(main->chCaption(), "Dane / Psy");
    // By default the period is the current month, with one row per day.
    EXPECT_EQ(w->period(), MonthOf(QDate::currentDate()));
    auto* grid = Child<DbGrid>(w, "dbgPsy");
    EXPECT_EQ(grid->model()->rowCount(), QDate::currentDate().daysInMonth());

    w->setPeriod({D("15.01.2025"), D("10.02.2025")});
    click(w, "btnRefresh");
    // The range 15.01 to 10.02 covers 17 January days plus 10 February days, 27 in all.
    ASSERT_EQ(grid->model()->rowCount(), 27);
    // The grid opens on the count column of the first day; 15.01.2025 is a Wednesday.
    EXPECT_EQ(cells(grid, {0, 1, 2}).first(), "15.01.2025|Środa|0");
    EXPECT_EQ(grid->currentIndex().column(), 2) << "on the count";

    // Row 5 is 20.01.2025.
    grid->setCurrentIndex(grid->model()->index(5, 2));
    // Typing 1 on the grid opens the editor with that digit; the 2 goes into the focused editor,
    // making 12, and Return commits it.
    QTest::keyClick(grid, Qt::Key_1, {}, 0);
    ASSERT_TRUE(QApplication::focusWidget());
    QTest::keyClicks(QApplication::focusWidget(), "2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The edit ends after the key, and the days are shown again after the edit.
    settle();
    settle();
    EXPECT_EQ(Rows("select ILOSC from KZM_PSY where DATA='20.01.2025'"), QStringList({"12"}));
    EXPECT_EQ(cells(grid, {0, 2})[5], "20.01.2025|12");

    // The month buttons move the range; the days show once refreshed.
    click(w, "btnNext");
    // From 15.01–10.02, the next button gives 01.02–31.03: two whole months, one month later.
    EXPECT_EQ(w->period(), (Period{D("01.02.2025"), D("31.03.2025")}));
    EXPECT_EQ(grid->model()->rowCount(), 27);
    click(w, "btnRefresh");
    // The grid keeps its 27 rows until refreshed; then it shows 28 + 31 = 59 days.
    EXPECT_EQ(grid->model()->rowCount(), 59);
}

TEST_F(SettlementWindowsTest, ScreenshotOfTheDogRations) {
    const QString folder = qEnvironmentVariable("KZM_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "KZM_SCREENSHOTS unset";
    QDir().mkpath(folder);
    auto* w = open<TfmPsy>(DaneSlot::Psy, "btnPsy");
    ASSERT_TRUE(w);
    w->setPeriod({D("01.03.2025"), D("31.03.2025")});
    click(w, "btnRefresh");
    // Each March day gets 4, 5 or 6 dogs (4 + day mod 3), then the grid is refreshed to show them.
    testdb::Exec(dm, "update KZM_PSY set ILOSC = 4 + mod(extract(day from DATA), 3)");
    click(w, "btnRefresh");
    EXPECT_TRUE(main->grab().save(folder + QStringLiteral("/psy.png")));
}

// ---- cost analysis

class AnalysisWindowTest : public SettlementWindowsTest {
protected:
    // Only the TOB, TCAL and TDW event types are kept. Person 101 gets ten all-day rows on 1–10
    // March and person 102 one lunch on 12 March; the analysis counts these as TCAL 10 and TOB 1.
    void SetUp() override {
        SettlementWindowsTest::SetUp();
        testdb::Exec(dm, "delete from KZM_ZDARZ where SKROT not in ('TOB', 'TCAL', 'TDW')");
        for (int i = 0; i < 10; ++i)
            testdb::Exec(dm, QStringLiteral("insert into KZM_DANE (DATA, NR_OPER, IDJEDN, IDZDARZ, "
                                            "RWODA) values ('%1.03.2025', 101, %2, %3, 0)")
                                 .arg(i + 1)
                                 .arg(canteen.unit1)
                                 .arg(canteen.allDay));
        testdb::Exec(dm, QStringLiteral("insert into KZM_DANE (DATA, NR_OPER, IDJEDN, IDZDARZ, "
                                        "RWODA) values ('12.03.2025', 102, %1, %2, 0)")
                             .arg(canteen.unit1)
                             .arg(canteen.lunch));
    }
    // March 2025 is chosen in the spin boxes and loaded with btnMiesiac; the result is null when
    // the window does not open.
    Tfma* openMarch() {
        auto* w = open<Tfma>(DaneSlot::Analiza, "btnAnaliza");
        if (!w)
            return nullptr;
        Child<QSpinBox>(w, "seMiesiac")->setValue(3);
        Child<QSpinBox>(w, "seRok")->setValue(2025);
        click(w, "btnMiesiac");
        return w;
    }
    // selectAll makes the typed text replace the field's contents, and Return commits the field
    // and moves on.
    static void typeInto(QLineEdit* e, const char* text) {
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
        settle();
    }
};

TEST_F(AnalysisWindowTest, APositionIsSplitFromTheKeys) {
    Tfma* w = openMarch();
    ASSERT_TRUE(w);
    EXPECT_EQ(Child<QLabel>(w, "lbMiesiac")->text(), " Marzec 2025 ");
    auto* grid = Child<DbGrid>(w, "dbgAnaliza");
    // Column 5 holds the quantity of each position before any split.
    EXPECT_EQ(cells(grid, {1, 2, 5}), QStringList({"|TOB|1", "|TCAL|10", "|TDW|0"}));

    // Insert on a position opens its split panel; the label shows the event and its quantity, 10.
    grid->setCurrentIndex(grid->model()->index(1, 2));
    QTest::keyClick(grid, Qt::Key_Insert);
    settle();
    ASSERT_TRUE(Child<QWidget>(w, "pnPodzial")->isVisible());
    EXPECT_EQ(Child<QLabel>(w, "lbPodzial")->text(), "Podział zdarzenia TCAL  10");
    auto* parts = Child<DbGrid>(w, "dbgCzesci");
    // Insert on the parts grid opens a new part, proposing the whole unsplit quantity.
    QTest::keyClick(parts, Qt::Key_Insert);
    settle();
    auto* ilosc = Child<QLineEdit>(w, "eIlosc");
    EXPECT_EQ(ilosc->text(), "10");
    // Only the grid that has focus is painted in the active colour.
    EXPECT_NE(grid->palette().color(QPalette::Base), activeGridColour) << "not the list's focus";
    grid->setFocus();
    settle();
    EXPECT_EQ(grid->palette().color(QPalette::Base), activeGridColour);
    ilosc->setFocus();
    settle();
    typeInto(ilosc, "6");
    typeInto(Child<QLineEdit>(w, "eStawka"), "2.50");
    typeInto(Child<QLineEdit>(w, "eNarzut"), "0.50");
    // The part is worth 6 × (2.50 + 0.50) = 18.00, leaving 10 − 6 = 4.
    EXPECT_EQ(cells(parts, {0, 1, 2, 3}), QStringList({"2.50|0.50|6|18.00"}));
    EXPECT_EQ(Child<QLineEdit>(w, "ePozostalo")->text(), "4");
    EXPECT_EQ(cells(grid, {1, 2, 3, 5, 6})[1], "A|TCAL|0.00|10|0.00");
    // Once split, the position shows A in column 1, painted red.
    EXPECT_EQ(grid->model()->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));

    // The next part proposes what is left; more is refused with the reason.
    QTest::keyClick(parts, Qt::Key_Insert);
    settle();
    // The next part proposes what is left: 4.
    EXPECT_EQ(ilosc->text(), "4");
    typeInto(ilosc, "5");
    typeInto(Child<QLineEdit>(w, "eStawka"), "1");
    const QString shown =
        boxOf([&] { QTest::keyClick(Child<QLineEdit>(w, "eNarzut"), Qt::Key_Return); });
    // Confirming 5 is refused with the allowed range 1–4; no part is saved, and focus goes back to
    // the quantity.
    EXPECT_EQ(shown, "Ilość może być od 1 do 4");
    EXPECT_EQ(cells(parts, {2}), QStringList({"6"}));
    EXPECT_EQ(w->focusWidget(), ilosc);

    // Escape leaves the part unsaved; Enter in the parts changes the current part. (The main
    // window active again after the box, as the window system makes it.)
    main->activateWindow();
    settle();
    QTest::keyClick(ilosc, Qt::Key_Escape);
    settle();
    // Escape closes the part editor without saving, so the parts still hold only the 6.
    EXPECT_FALSE(Child<QWidget>(w, "pnCzesc")->isVisible());
    // Return on the parts grid edits the current part, with its own 6 and 2.50.
    QTest::keyClick(parts, Qt::Key_Return);
    settle();
    EXPECT_EQ(ilosc->text(), "6");
    EXPECT_EQ(Child<QLineEdit>(w, "eStawka")->text(), "2.50");
    typeInto(ilosc, "10");
    QTest::keyClick(Child<QLineEdit>(w, "eStawka"), Qt::Key_Return);
    QTest::keyClick(Child<QLineEdit>(w, "eNarzut"), Qt::Key_Return);
    settle();
    // While editing, the part's own 6 returns to the pool, so 10 is allowed: 10 × (2.50 + 0.50) =
    // 30.00, with 0 left.
    EXPECT_EQ(cells(parts, {0, 1, 2, 3}), QStringList({"2.50|0.50|10|30.00"}));
    EXPECT_EQ(Child<QLineEdit>(w, "ePozostalo")->text(), "0");
    QTest::keyClick(parts, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(Child<QWidget>(w, "pnPodzial")->isVisible());
}

TEST_F(AnalysisWindowTest, APositionIsAddedFromTheKeysAndEscapeLeavesWithoutSaving) {
    Tfma* w = openMarch();
    ASSERT_TRUE(w);
    auto* grid = Child<DbGrid>(w, "dbgAnaliza");
    // Ctrl+Insert opens the panel for a new position rather than a split.
    QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
    settle();
    ASSERT_TRUE(Child<QWidget>(w, "pnDopisz")->isVisible());
    typeInto(Child<QLineEdit>(w, "eNazwa"), "kawa");
    typeInto(Child<QLineEdit>(w, "eIloscD"), "40");
    typeInto(Child<QLineEdit>(w, "eStawkaD"), "1.20");
    typeInto(Child<QLineEdit>(w, "eNarzutD"), "0.10");
    EXPECT_FALSE(Child<QWidget>(w, "pnDopisz")->isVisible());
    // The name is stored in upper case, and the value is 40 × (1.20 + 0.10) = 52.00.
    EXPECT_EQ(cells(grid, {2, 3, 4, 5, 6}).first(), "KAWA|1.20|0.10|40|52.00");

    QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
    settle();
    typeInto(Child<QLineEdit>(w, "eNazwa"), "cukier");
    QTest::keyClick(Child<QLineEdit>(w, "eIloscD"), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(Child<QWidget>(w, "pnDopisz")->isVisible());
    // Escaping after the name leaves the three positions plus KAWA only.
    EXPECT_EQ(grid->model()->rowCount(), 4) << "nothing saved";
}

TEST_F(AnalysisWindowTest, RefreshingAndDeletingAskFirst) {
    Tfma* w = openMarch();
    ASSERT_TRUE(w);
    auto* grid = Child<DbGrid>(w, "dbgAnaliza");
    // A rate typed on TCAL shows whether the refresh rebuilt the list.
    testdb::Exec(dm, "update KZM_ANALIZA set STAWKA=2.5, WARTOSC=25 where NAZWA='TCAL'");

    QString question = answer(false, [&] { w->aRefrExecute(); });
    EXPECT_TRUE(question.startsWith("Czy naprawdę odświeżyć wykaz za Marzec 2025?"))
        << question.toStdString();
    EXPECT_EQ(Rows("select STAWKA from KZM_ANALIZA where NAZWA='TCAL'"), QStringList({"2.50"}));
    answer(true, [&] { w->aRefrExecute(); });
    // After the yes, the rate is back to 0.00.
    EXPECT_EQ(Rows("select STAWKA from KZM_ANALIZA where NAZWA='TCAL'"), QStringList({"0.00"}));

    grid->setCurrentIndex(grid->model()->index(0, 2));
    question = answer(false, [&] { w->aDelExecute(); });
    EXPECT_EQ(question, "Czy naprawdę skasować pozycję razem z jej podziałem?");
    EXPECT_EQ(grid->model()->rowCount(), 3);
    answer(true, [&] { w->aDelExecute(); });
    // Row 0, TOB, is deleted after the yes, leaving TCAL and TDW.
    EXPECT_EQ(cells(grid, {2}), QStringList({"TCAL", "TDW"}));
}

TEST_F(AnalysisWindowTest, ScreenshotOfTheCostAnalysis) {
    const QString folder = qEnvironmentVariable("KZM_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "KZM_SCREENSHOTS unset";
    QDir().mkpath(folder);
    Tfma* w = openMarch();
    ASSERT_TRUE(w);
    // A position and a part of the row at index 2 are written through the window's model; the grid
    // is refreshed and Insert opens that position's split panel for the picture.
    ASSERT_TRUE(w->analiza().addPosition("KAWA", "40", "1.20", "0.10").ok());
    ASSERT_TRUE(w->analiza().savePart(w->analiza().lineAt(2).id, -1, "6", "2.50", "0.50").ok());
    auto* grid = Child<DbGrid>(w, "dbgAnaliza");
    grid->refresh();
    grid->setCurrentIndex(grid->model()->index(2, 2));
    QTest::keyClick(grid, Qt::Key_Insert);
    settle();
    EXPECT_TRUE(main->grab().save(folder + QStringLiteral("/analiza.png")));
}

} // namespace
