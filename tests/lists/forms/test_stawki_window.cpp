// The rates window: the price list follows the rate, its buttons whether the rate has prices,
// amounts typed with a comma, the keys of the price grid and the active grid's colour.

#include "ListsFormsTest.h"

#include "ui/ListWindow.h"

#include <QDateEdit>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

using namespace kzm;

namespace {

// The fixture behind these tests; price() writes rows to kzm_cennik, and a test calls it before
// open() so that the grids show those rows when the window is built.
class StawkiWindowTest : public listsforms::ListsFormsTest {
protected:
    // Each widget is found by its object name. The ASSERT at the end stops the helper if the
    // window did not open or any widget is missing.
    void open() {
        ASSERT_TRUE(openInHub("btnStawki"));
        rates = find<DbGrid>("dbg");
        prices = find<DbGrid>("dbgCe");
        panel = find<QFrame>("pnCena");
        kwota = find<QLineEdit>("edKwota");
        odKiedy = find<QDateEdit>("deOdKiedy");
        ASSERT_TRUE(rates && prices && panel && kwota && odKiedy);
    }
    // The amount goes in unquoted and the date as quoted text, both exactly as passed: price(20,
    // "01.01.2025", "10.5") gives values(20,10.5,'01.01.2025'). The two-string arg() fills %2 and
    // %3 in one call.
    void price(int rate, const char* day, const char* amount) {
        exec(QStringLiteral("insert into kzm_cennik (idtr,kwota,od_kiedy) values(%1,%2,'%3')")
                 .arg(rate)
                 .arg(QString::fromLatin1(amount), QString::fromLatin1(day)));
    }
    // Looks the button up by name on every call, so it reads the state the button has at that
    // moment.
    bool enabled(const char* button) const { return find<QPushButton>(button)->isEnabled(); }
    // The Base colour is the one the tests compare with ListWindow::activeGridColour to tell which
    // grid is active.
    QColor background(const DbGrid* grid) const { return grid->palette().color(QPalette::Base); }

    DbGrid* rates = nullptr;
    DbGrid* prices = nullptr;
    QFrame* panel = nullptr;
    QLineEdit* kwota = nullptr;
    QDateEdit* odKiedy = nullptr;
};

// The seeded ids 20 and 992 appear in the grid as "020" and "OBIAD", and stored amounts are shown
// with two decimals, so 10.5 is shown as "10.50".
TEST_F(StawkiWindowTest, ThePricesFollowTheRateAndPoprawAndUsunWhetherItHasAny) {
    price(20, "01.01.2025", "10.5");
    price(20, "01.07.2025", "11");
    price(992, "01.01.2025", "7.25");
    open();
    EXPECT_EQ(main->chCaption(), "Wykazy / Stawki żywnościowe");
    EXPECT_EQ(gridRows(rates),
              QStringList({"020|STAWKA 020", "030|STAWKA 030", "110|DOPŁATA", "WODA166|WODA 166%",
                           "WODA160|WODA 160%", "OBIAD|OBIAD"}));
    // When the window opens, the rates grid has the focus and it is the only grid with the active
    // colour.
    EXPECT_EQ(focused(), rates);
    EXPECT_EQ(background(rates), ListWindow::activeGridColour);
    EXPECT_NE(background(prices), ListWindow::activeGridColour);

    // Rates without and with prices alternate, so the Popraw and Usun buttons are seen switching
    // both ways. Dopisz stays enabled for every rate.
    const struct {
        const char* rate;
        QStringList prices;
    } cases[] = {
        {"030", {}},
        {"020", {"01.01.2025|10.50", "01.07.2025|11.00"}},
        {"WODA160", {}},
        {"OBIAD", {"01.01.2025|7.25"}},
    };
    for (const auto& c : cases) {
        clickRow(rates, c.rate);
        EXPECT_EQ(gridRows(prices), c.prices) << c.rate;
        EXPECT_EQ(enabled("btnPopraw"), !c.prices.isEmpty()) << c.rate;
        EXPECT_EQ(enabled("btnUsun"), !c.prices.isEmpty()) << c.rate;
        EXPECT_TRUE(enabled("btnDopisz")) << c.rate;
    }
}

TEST_F(StawkiWindowTest, AnAmountTypedWithACommaIsStoredWithAPoint) {
    open();
    clickRow(rates, "030");
    prices->setFocus();
    EXPECT_EQ(background(prices), ListWindow::activeGridColour);
    EXPECT_NE(background(rates), ListWindow::activeGridColour);

    // Insert on the price grid opens the panel with the amount focused and the date set to today.
    QTest::keyClick(prices, Qt::Key_Insert);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(focused(), kwota);
    EXPECT_EQ(odKiedy->date(), QDate::currentDate());
    // The comma is already shown as a point in the edit while the amount is typed.
    type(kwota, "12,5");
    EXPECT_EQ(kwota->text(), "12.5");
    odKiedy->setDate(QDate(2026, 3, 1));
    // Rate "030" is stored as idtr 30. After saving, the grid shows 12.50, the focus goes back to
    // the price grid, and Popraw becomes enabled now that the rate has a price.
    listsforms::child<QPushButton>(panel, "btnZapamietaj")->click();
    EXPECT_EQ(rows("select idtr, kwota, od_kiedy from kzm_cennik"),
              QStringList({"30|12.5|01.03.2026"}));
    EXPECT_EQ(gridRows(prices), QStringList({"01.03.2026|12.50"}));
    EXPECT_EQ(focused(), prices);
    EXPECT_TRUE(enabled("btnPopraw"));

    // Return edits the current price, and both fields are filled from its row.
    QTest::keyClick(prices, Qt::Key_Return);
    EXPECT_EQ(kwota->text(), "12.50");
    EXPECT_EQ(odKiedy->date(), QDate(2026, 3, 1));

    // Escape closes the price panel when pressed, whichever grid had the focus last.
    rates->setFocus();
    // The panel state is checked between the press and the release, so the press alone must close
    // it.
    QTest::keyPress(kwota, Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible()) << "closed though the rates grid is the active one";
    QTest::keyRelease(kwota, Qt::Key_Escape);
    // The panel is opened again so that the case with the price grid focused can be checked too.
    QTest::keyClick(prices, Qt::Key_Return);
    ASSERT_TRUE(panel->isVisible());
    prices->setFocus();
    QTest::keyPress(kwota, Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    QTest::keyRelease(kwota, Qt::Key_Escape);

    // Tab goes from the price grid to the rates grid, and the colour with it.
    prices->setFocus();
    QTest::keyClick(prices, Qt::Key_Tab);
    EXPECT_EQ(focused(), rates);
    EXPECT_EQ(background(rates), ListWindow::activeGridColour);
    EXPECT_NE(background(prices), ListWindow::activeGridColour);
}

// The picture of the README: the rates window with the price list of rate 020 and a new price
// being entered. KZM_SCREENSHOTS names the folder it is written to.
TEST_F(StawkiWindowTest, ScreenshotOfTheRatesWindowWithItsPriceList) {
    // Without the variable the test is skipped, so ordinary runs write no file.
    const QString folder = qEnvironmentVariable("KZM_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "KZM_SCREENSHOTS unset";
    QDir().mkpath(folder);
    // Rate 020 gets four prices for the picture, and rates 030 and OBIAD get one each so that they
    // are not empty.
    for (const auto& [day, amount] : {std::pair{"01.01.2025", "18.40"},
                                      {"01.07.2025", "19.10"},
                                      {"01.01.2026", "20.25"},
                                      {"01.07.2026", "21.00"}})
        price(20, day, amount);
    price(30, "01.01.2026", "27.80");
    price(992, "01.01.2026", "9.50");
    // The window is taken out of any maximised or full-screen state so that the 1000×640 size
    // takes effect and the picture has a known size.
    main->setWindowState(Qt::WindowNoState);
    main->resize(1000, 640);
    open();
    clickRow(rates, "020");
    prices->setFocus();
    QTest::keyClick(prices, Qt::Key_Insert);
    type(kwota, QStringLiteral("22,35"));
    // Pending events are processed so that the open panel and the typed amount are painted before
    // grab() renders the window.
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->grab().save(folder + QStringLiteral("/stawki.png")));
}

} // namespace
