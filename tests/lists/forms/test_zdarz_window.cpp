// The event types window: a new event type in the first free print column, print columns moved
// and restored, flags turned over with a click, the print group of the marked or the current
// event type, and the corrections beside; and the picture of the window in the main window.

#include "ListsFormsTest.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace kzm;

namespace {

// The columns of the event grid.
enum { colMark, colKod, colNazwa, colDw, colSn, colOb, colKo, colWoda, colD110, colLpw, colGrw };

// Each test starts from an empty kzm_zdarz, so every print column (lpw) and group it meets comes
// from the rows it inserts through event().
class ZdarzWindowTest : public listsforms::ListsFormsTest {
protected:
    void SetUp() override {
        ListsFormsTest::SetUp();
        exec(QStringLiteral("delete from kzm_zdarz"));
    }
    // An event type; `meals` gives SN, OB, KO and WODA as four digits.
    void event(const char* skrot, const char* nazwa, int lpw, int grw = 1,
               const char* meals = "1111", int dw = 0, int dw110 = 0) {
        // The four meal flags are cut one character at a time, so `meals` needs at least four
        // digits: "1001" gives sn=1, ob=0, ko=0, woda=1.
        const QString m = QString::fromLatin1(meals);
        // The first arg() fills %1 to %6 with the six strings; each integer arg() after it fills
        // the lowest placeholder left, so dw, dw110, lpw and grw go to %7, %8, %9 and %10 in that
        // order.
        exec(QStringLiteral("insert into kzm_zdarz (skrot,nazwa,sn,ob,ko,woda,stawka_dw,"
                            "stawka_dw110,lpw,grw) values('%1','%2',%3,%4,%5,%6,%7,%8,%9,%10)")
                 .arg(QString::fromUtf8(skrot), QString::fromUtf8(nazwa), m.mid(0, 1), m.mid(1, 1),
                      m.mid(2, 1), m.mid(3, 1))
                 .arg(dw)
                 .arg(dw110)
                 .arg(lpw)
                 .arg(grw));
    }
    void open() {
        // An ASSERT inside this helper ends only the helper, not the test that called it.
        ASSERT_TRUE(openInHub("btnZdarz"));
        grid = find<DbGrid>("dbg");
        panel = find<QFrame>("pnEdit");
        ASSERT_TRUE(grid && panel);
    }
    // The event types by print column, as "SKROT lpw".
    QStringList columns() {
        // Ordering by lpw and then skrot keeps the list stable when two types share a column, so
        // such a clash shows up in the expected lists, e.g. {"A 1", "A 1"}-like pairs instead of a
        // random order.
        return rows("select trim(skrot) || ' ' || lpw from kzm_zdarz order by lpw, skrot");
    }
    // A click on a cell of the event type of the code.
    static void clickCell(DbGrid* g, const QString& kod, int column) {
        // The base helper looks for the row by the code in colKod, so a row is found by its code
        // and not by its position in the grid.
        ListsFormsTest::clickCell(g, kod, column, colKod);
    }
    void click(const char* button) { find<QAbstractButton>(button)->click(); }
    // Scans every row of the grid's model for the code in colKod and reads the asked column. "?"
    // means the code is not in the grid, which is not the same as an empty cell such as the
    // nameless group of D.
    QString cell(const QString& kod, int column) const {
        const QAbstractItemModel* m = grid->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->data(m->index(r, colKod)).toString() == kod)
                return m->data(m->index(r, column)).toString();
        return QStringLiteral("?");
    }

    // Both pointers are set by open() and stay null before it is called.
    DbGrid* grid = nullptr;
    QFrame* panel = nullptr;
};

TEST_F(ZdarzWindowTest, ANewEventTypeInAnEmptyTableTakesPrintColumnOne) {
    open();
    // Once the window is open, the hub's pnButtons frame is expected to be hidden and the event
    // grid to hold the focus.
    EXPECT_TRUE(hub->findChild<QFrame*>("pnButtons")->isHidden());
    EXPECT_EQ(focused(), grid);
    click("btnDopisz");
    ASSERT_TRUE(panel->isVisible());
    auto* kod = find<QLineEdit>("edKod");
    EXPECT_EQ(focused(), kod);
    // With no event types at all, the proposed print column is 1, the group is the first one and
    // both rates are on their zero option.
    EXPECT_EQ(find<QSpinBox>("seLpw")->value(), 1);
    EXPECT_EQ(find<QComboBox>("cbGrupa")->currentText(), "Z KUCHNI");
    EXPECT_TRUE(find<QRadioButton>("rbDw0")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("rbDw110_0")->isChecked());

    type(kod, QStringLiteral("służb"));
    EXPECT_EQ(kod->text(), "SŁUŻB") << "upper case, at most 5 characters";
    type(find<QLineEdit>("edNazwa"), QStringLiteral("służba o'hara"));
    find<QCheckBox>("cbOb")->setChecked(true);
    find<QCheckBox>("cbWoda")->setChecked(true);
    find<QRadioButton>("rbDw60")->click();
    find<QRadioButton>("rbDw110_150")->click();
    // Index 1 of the group list is saved as grw 2 and shown in the grid as "POZA KUCHNIĄ". The
    // default index 0 is "Z KUCHNI", grw 1.
    find<QComboBox>("cbGrupa")->setCurrentIndex(1);
    click("btnZapamietaj");
    EXPECT_FALSE(panel->isVisible());
    // The name is upper-cased like the code, and the apostrophe typed in it comes back as a double
    // quote. The grid shows the rates as 60.00 and 150.00 in their own columns.
    EXPECT_EQ(rows("select skrot,nazwa,sn,ob,ko,woda,stawka_dw,stawka_dw110,lpw,grw from "
                   "kzm_zdarz"),
              QStringList({"SŁUŻB|SŁUŻBA O\"HARA|0|1|0|1|60|150|1|2"}));
    EXPECT_EQ(gridRows(grid),
              QStringList({"|SŁUŻB|SŁUŻBA O\"HARA|60.00|0|1|0|1|150.00|1|POZA KUCHNIĄ"}));

    // The next one is proposed the column behind it.
    click("btnDopisz");
    // With column 1 taken, the next new type is proposed column 2.
    EXPECT_EQ(find<QSpinBox>("seLpw")->value(), 2);
    click("btnRezygnacja");
}

// Up on the first column and Down on the last change nothing. Otherwise the current type swaps
// columns with its neighbour: B up gives B 1, A 2; B down restores A 1, B 2; A down gives B 1, A 2
// again.
TEST_F(ZdarzWindowTest, PrintColumnsMoveUpAndDownButNotPastTheEnds) {
    event("A", "A", 1);
    event("B", "B", 2);
    event("C", "C", 3);
    const struct {
        const char* row;
        const char* button;
        QStringList after;
    } cases[] = {
        {"A", "btnUp", {"A 1", "B 2", "C 3"}},   {"C", "btnDown", {"A 1", "B 2", "C 3"}},
        {"B", "btnUp", {"B 1", "A 2", "C 3"}},   {"B", "btnDown", {"A 1", "B 2", "C 3"}},
        {"A", "btnDown", {"B 1", "A 2", "C 3"}},
    };
    // Each case goes on from where the one before left the columns.
    open();
    // Clicking the name cell only selects the row, since a name cell turns no flag over, as the
    // last flag case shows.
    for (const auto& c : cases) {
        clickCell(grid, QString::fromLatin1(c.row), colNazwa);
        click(c.button);
        EXPECT_EQ(columns(), c.after) << c.row << " " << c.button;
        // After a move the current row stays on the moved type and the focus goes back to the
        // grid.
        EXPECT_EQ(current(grid, colKod), c.row) << c.row << " " << c.button;
        EXPECT_EQ(focused(), grid) << c.row << " " << c.button;
    }
}

TEST_F(ZdarzWindowTest, RezygnacjaPutsBackThePrintColumnsMovedSinceThePanelOpened) {
    event("A", "A", 1);
    event("B", "B", 2);
    event("C", "C", 3);
    open();
    // Popraw runs first and Dopisz second, each starting from the columns that the pass before
    // restored.
    for (const char* begin : {"btnPopraw", "btnDopisz"}) {
        clickCell(grid, QStringLiteral("C"), colNazwa);
        click(begin);
        ASSERT_TRUE(panel->isVisible()) << begin;
        // Two moves take C from column 3 to column 1, pushing A and B down one each. The move
        // buttons work while the panel is open.
        click("btnUp");
        click("btnUp");
        EXPECT_EQ(columns(), QStringList({"C 1", "A 2", "B 3"})) << begin;
        EXPECT_EQ(focused(), grid) << begin;
        EXPECT_TRUE(panel->isVisible()) << begin;
        click("btnRezygnacja");
        EXPECT_FALSE(panel->isVisible()) << begin;
        EXPECT_EQ(columns(), QStringList({"A 1", "B 2", "C 3"})) << begin;
        // Three rows after the Dopisz pass show that the cancelled new type left no row behind.
        EXPECT_EQ(gridRows(grid).size(), 3);
        EXPECT_EQ(cell("C", colLpw), "3") << begin;
    }
}

// The column moved while the event type is edited is the one its panel shows and saves: no two
// event types end in one column.
TEST_F(ZdarzWindowTest, ThePanelsColumnFollowsAMoveAndIsSaved) {
    event("A", "A", 1);
    event("B", "B", 2);
    event("C", "C", 3);
    open();
    clickCell(grid, QStringLiteral("C"), colNazwa);
    click("btnPopraw");
    auto* lpw = find<QSpinBox>("seLpw");
    EXPECT_EQ(lpw->value(), 3);
    click("btnUp");
    // The spin box follows each move, 3 then 2 then 1, so saving writes the column C holds now and
    // not the 3 it opened with.
    EXPECT_EQ(lpw->value(), 2);
    click("btnUp");
    EXPECT_EQ(lpw->value(), 1);
    click("btnZapamietaj");
    EXPECT_FALSE(panel->isVisible());
    // A and B end one column lower, so each column still holds one type.
    EXPECT_EQ(columns(), QStringList({"C 1", "A 2", "B 3"}));
}

TEST_F(ZdarzWindowTest, AClickOnAMealOrWaterCellTurnsThatFlagOver) {
    // A starts with every flag on and B with none.
    event("A", "A", 1, 1, "1111");
    event("B", "B", 2, 1, "0000");
    open();
    const struct {
        const char* row;
        int column;
        const char* meals; // SN OB KO WODA of A and B afterwards
    } cases[] = {
        {"B", colOb, "1111 0100"}, {"A", colWoda, "1110 0100"}, {"B", colOb, "1110 0000"},
        {"A", colSn, "0110 0000"}, {"B", colKo, "0110 0010"},   {"B", colNazwa, "0110 0010"},
    };
    // Each click on an SN, OB, KO or WODA cell writes the flipped flag at once. The first case
    // sets B's OB from 0 to 1, giving "1111 0100"; the third sets it back. The name cell in the
    // last case changes nothing.
    for (const auto& c : cases) {
        clickCell(grid, QString::fromLatin1(c.row), c.column);
        // Ordered by lpw, the four digits of A come first and those of B second.
        EXPECT_EQ(rows("select sn || ob || ko || woda from kzm_zdarz order by lpw").join(' '),
                  c.meals)
            << c.row << " " << c.column;
        // The clicked row becomes the current one.
        EXPECT_EQ(current(grid, colKod), c.row);
    }
    // The grid is refreshed after the flips: A's SN shows 0 and B's KO shows 1.
    EXPECT_EQ(cell("A", colSn), "0");
    EXPECT_EQ(cell("B", colKo), "1");
}

TEST_F(ZdarzWindowTest, APrintGroupGoesToTheMarkedEventTypesOrToTheCurrentOneAlone) {
    event("A", "A", 1);
    event("B", "B", 2);
    event("C", "C", 3);
    event("D", "D", 4, 7);
    open();
    auto* groups = find<DbGrid>("dbgGrw");
    EXPECT_EQ(gridRows(groups),
              QStringList({"1|Z KUCHNI", "2|POZA KUCHNIĄ", "3|RÓWNOWAŻNIK", "4|INNE"}));
    // D's grw 7 has no entry in the four-row group list, so its group cell is empty.
    EXPECT_EQ(cell("D", colGrw), "") << "no name for a group beyond 4";

    // Nothing marked: the current event type alone.
    clickCell(grid, QStringLiteral("B"), colNazwa);
    // With no marks, Wpisz puts the chosen group on the current row alone. Only B changes to 4,
    // and D keeps its unnamed 7.
    grid->clearMarks();
    clickRow(groups, QStringLiteral("4"));
    click("btnWpiszG");
    EXPECT_EQ(rows("select skrot, grw from kzm_zdarz order by lpw"),
              QStringList({"A|1", "B|4", "C|1", "D|7"}));
    EXPECT_EQ(cell("B", colGrw), "INNE");
    EXPECT_EQ(current(grid, colKod), "B");
    EXPECT_EQ(focused(), grid);

    // The mark boxes mark and unmark rows one by one.
    for (const char* row : {"A", "C", "D", "D"})
        clickCell(grid, QString::fromLatin1(row), colMark);
    std::vector<int> marked;
    for (const QModelIndex& i : grid->selectionModel()->selectedRows())
        marked.push_back(i.row());
    std::sort(marked.begin(), marked.end());
    // D's mark box was clicked twice and so is unmarked again, leaving A and C, rows 0 and 2. The
    // rows are sorted first, so the check does not depend on the order selectedRows returns them
    // in.
    EXPECT_EQ(marked, std::vector<int>({0, 2}));
    // Usun sets grw 0 on the marked A and C only; B and D keep theirs.
    click("btnUsunG");
    EXPECT_EQ(rows("select skrot, grw from kzm_zdarz order by lpw"),
              QStringList({"A|0", "B|4", "C|0", "D|7"}));

    // Not while an event type is being edited.
    QTest::keyClick(grid, Qt::Key_Return);
    // Return on the grid opens the panel for the current row. While it is open, both group buttons
    // are disabled.
    ASSERT_TRUE(panel->isVisible());
    EXPECT_FALSE(find<QToolButton>("btnWpiszG")->isEnabled());
    EXPECT_FALSE(find<QToolButton>("btnUsunG")->isEnabled());
}

TEST_F(ZdarzWindowTest, ACorrectionsWaterAndPayoutChangeByClickAndOption) {
    // Rows with id 2 and 5 are shown as S2 and S5. Their preset payouts are 60 and 50, and 50 has
    // no option button of its own.
    exec("update kzm_szkody_2 set stawka_dw=60 where id=2");
    exec("update kzm_szkody_2 set stawka_dw=50 where id=5");
    open();
    auto* szkody = find<DbGrid>("dbgSzkody");
    EXPECT_EQ(gridRows(szkody), QStringList({"S1|0|0.00", "S2|0|60.00", "S5|0|50.00"}));
    // Names of the checked payout options, joined by spaces. It is empty when none is checked,
    // which is what S5's payout of 50 shows.
    const auto chosen = [this] {
        QStringList on;
        for (const char* b : {"rbSzDw0", "rbSzDw60", "rbSzDw100"})
            if (find<QRadioButton>(b)->isChecked())
                on << QString::fromLatin1(b);
        return on.join(' ');
    };
    // Moving through the list shows each correction's option and writes nothing.
    const struct {
        const char* row;
        const char* option;
    } moves[] = {{"S2", "rbSzDw60"}, {"S5", ""}, {"S1", "rbSzDw0"}};
    // Selecting S2, then S5, then S1 only changes which option is shown; the select after the loop
    // confirms that no row was written.
    for (const auto& m : moves) {
        clickRow(szkody, QString::fromLatin1(m.row));
        EXPECT_EQ(chosen(), m.option) << m.row;
    }
    EXPECT_EQ(rows("select skrot, woda, stawka_dw from kzm_szkody_2 order by id"),
              QStringList({"S1|0|0", "S2|0|60", "S5|0|50"}));

    // The water cell turns over; another option writes the payout.
    ListsFormsTest::clickCell(szkody, QStringLiteral("S5"), 1);
    // Column 1 is the water cell: the click above turned S5's woda from 0 to 1, and this option
    // then writes 100 as its payout. The second click on the same cell turns woda back to 0.
    find<QRadioButton>("rbSzDw100")->click();
    EXPECT_EQ(rows("select skrot, woda, stawka_dw from kzm_szkody_2 order by id"),
              QStringList({"S1|0|0", "S2|0|60", "S5|1|100"}));
    EXPECT_EQ(gridRows(szkody), QStringList({"S1|0|0.00", "S2|0|60.00", "S5|1|100.00"}));
    EXPECT_EQ(current(szkody), "S5");
    EXPECT_EQ(chosen(), "rbSzDw100");
    ListsFormsTest::clickCell(szkody, QStringLiteral("S5"), 1);
    EXPECT_EQ(rows("select woda from kzm_szkody_2 where id=5"), QStringList({"0"}));
}

// The picture of the README: KZM_SCREENSHOTS names the folder it is written to.
TEST_F(ZdarzWindowTest, ScreenshotOfTheEventTypesWindowWithOneBeingEdited) {
    const QString folder = qEnvironmentVariable("KZM_SCREENSHOTS");
    // The test is skipped unless the variable names a folder; mkpath creates that folder if it is
    // missing.
    if (folder.isEmpty())
        GTEST_SKIP() << "KZM_SCREENSHOTS unset";
    QDir().mkpath(folder);
    // Ten event types spread over groups 1 to 4 and group 0, with various meal flags and rates, so
    // the grid in the picture shows each kind of cell.
    event("ST", "STAN ŻYWIONYCH", 1, 1, "1111");
    event("ŚN", "TYLKO ŚNIADANIE", 2, 1, "1001");
    event("OB", "TYLKO OBIAD", 3, 1, "0101");
    event("KOL", "TYLKO KOLACJA", 4, 1, "0011");
    event("URL", "URLOP WYPOCZYNKOWY", 5, 2, "0000", 100);
    event("DEL", "DELEGACJA SŁUŻBOWA", 6, 2, "0000", 60, 70);
    event("RÓW", "RÓWNOWAŻNIK PIENIĘŻNY", 7, 3, "0000", 100, 150);
    event("SŁNBW", "SŁ. NIEETATOWA BEZ WYŻYWIENIA", 8, 3, "0000", 200);
    event("ZL", "ZWOLNIENIE LEKARSKIE", 9, 4, "0001", 60);
    event("BN", "BEZ NALEŻNOŚCI", 10, 0, "0000");
    exec("update kzm_szkody_2 set woda=1, stawka_dw=60 where id=2");
    // The window is put back to its normal state before the resize, so the picture is taken at
    // 1100 by 680.
    main->setWindowState(Qt::WindowNoState);
    main->resize(1100, 680);
    open();
    clickRow(find<DbGrid>("dbgSzkody"), QStringLiteral("S2"));
    clickCell(grid, QStringLiteral("URL"), colNazwa);
    for (const char* row : {"ZL", "DEL"})
        clickCell(grid, QString::fromUtf8(row), colMark);
    // URL is the current row and ZL and DEL are marked. Return opens URL's panel, and the rate
    // option is changed only in the panel, since nothing is saved before the grab.
    QTest::keyClick(grid, Qt::Key_Return);
    find<QRadioButton>("rbDw100")->click();
    // Pending paint events are handled, so the grabbed picture shows the last changes.
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->grab().save(folder + QStringLiteral("/zdarzenia.png")));
}

} // namespace
