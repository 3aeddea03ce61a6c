// What every list window does, through the units window inside the hub: the keys and the
// panel, saving and its boxes, the confirmed deletion positioned on the next row, a statement
// the database refuses.

#include "ListsFormsTest.h"

#include "db/Tdm.h"
#include "lists/ListController.h"
#include "support/TestHost.h"
#include "ui/ListWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace kzm;

namespace {

class ListWindowTest : public listsforms::ListsFormsTest {
protected:
    void SetUp() override {
        ListsFormsTest::SetUp();
        unit(1, QStringLiteral("PIERWSZA"));
        unit(2, QStringLiteral("DRUGA"), "0");
        unit(3, QStringLiteral("TRZECIA"));
    }

    // The units window in the hub, with its widgets.
    void open() {
        // ASSERT_TRUE inside a void helper returns from open() alone, so a test that calls it
        // carries on with whatever fields were already set.
        ASSERT_TRUE(openInHub("btnJednostki"));
        grid = find<DbGrid>("dbg");
        panel = find<QFrame>("pnEdit");
        numer = find<QLineEdit>("edNumer");
        nazwa = find<QLineEdit>("edNazwa");
        cywile = find<QCheckBox>("cbCywile");
        // Each of the five widgets is looked up by its object name in the window just opened, and
        // all of them must be there.
        ASSERT_TRUE(grid && panel && numer && nazwa && cywile);
    }
    QPushButton* button(const char* name) const { return find<QPushButton>(name); }
    // Ordered by id, which is the order of insertion, so last() is the unit saved most recently
    // and [2] is the third unit of SetUp.
    QStringList stored() {
        return rows("select numer, nazwa, grupa from kzm_jednostki order by id");
    }

    // Filled by open(); they stay null until a test calls it.
    DbGrid* grid = nullptr;
    QFrame* panel = nullptr;
    QLineEdit* numer = nullptr;
    QLineEdit* nazwa = nullptr;
    QCheckBox* cywile = nullptr;
};

TEST_F(ListWindowTest, GridKeysOpenThePanelAndEscapeOnReleaseClosesIt) {
    open();
    EXPECT_EQ(focused(), grid);
    // The grid that holds the focus is painted in ListWindow::activeGridColour.
    EXPECT_EQ(grid->palette().color(QPalette::Base), ListWindow::activeGridColour);
    EXPECT_EQ(gridRows(grid),
              QStringList({"1|PIERWSZA|Cywile", "2|DRUGA|Wojsko", "3|TRZECIA|Cywile"}));
    // Unit 2 is made current so that the later checks can show Insert, Escape and the edits leave
    // the current row where it was.
    clickRow(grid, "2");

    // Insert: an empty panel for a new unit, civilian unless unticked, its number first.
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(numer->text(), "");
    EXPECT_TRUE(numer->isEnabled());
    EXPECT_TRUE(cywile->isChecked());
    EXPECT_EQ(focused(), numer);
    // While the panel is open, the add button stays disabled.
    EXPECT_FALSE(button("btnDopisz")->isEnabled()) << "no second action while the panel is open";

    // Escape acts when released: the press alone leaves the panel open.
    QTest::keyPress(numer, Qt::Key_Escape);
    // The key press alone does not hide the panel.
    EXPECT_TRUE(panel->isVisible());
    // The release closes the panel, gives the focus back to the grid and leaves unit 2 current,
    // because Insert did not move the row.
    QTest::keyRelease(numer, Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(focused(), grid);
    EXPECT_EQ(current(grid), "2");

    // Enter and a double click edit the current unit: its number stays as it is.
    const struct {
        const char* how;
        std::function<void()> act;
    } edits[] = {
        {"Enter", [&] { QTest::keyClick(grid, Qt::Key_Return); }},
        {"double click",
         [&] {
             const QRect r = grid->visualRect(grid->currentIndex());
             QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
         }},
        {"menu", [&] { find<QAction>("aEdit")->trigger(); }},
    };
    // Each way of editing is tried in turn. Every one opens the panel on unit 2 with the number
    // locked, the name focused and the box unticked, because unit 2 has kind 0. Rezygnacja then
    // closes the panel, so the next way starts again from the grid.
    for (const auto& e : edits) {
        e.act();
        EXPECT_TRUE(panel->isVisible()) << e.how;
        EXPECT_EQ(numer->text(), "2") << e.how;
        EXPECT_FALSE(numer->isEnabled()) << e.how;
        EXPECT_EQ(nazwa->text(), "DRUGA") << e.how;
        EXPECT_FALSE(cywile->isChecked()) << e.how;
        EXPECT_EQ(focused(), nazwa) << e.how;
        button("btnRezygnacja")->click();
        EXPECT_FALSE(panel->isVisible()) << e.how;
    }

    // Without a panel Escape does nothing: the window stays, and so does the row.
    QTest::keyClick(grid, Qt::Key_Escape);
    // The hub still holds the same window w in its Jednostki slot.
    EXPECT_EQ(hub->listWindow(WykazySlot::Jednostki), w);
    EXPECT_EQ(main->chCaption(), "Wykazy / Jednostki");
    EXPECT_EQ(current(grid), "2");

    // The grid's menu holds the three actions; the units add their kinds.
    QStringList menu;
    // Separators are listed as "-" so that the expected list shows where the units' own two
    // actions begin.
    for (const QAction* a : grid->actions())
        menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(menu, QStringList({"Dopisz", "Popraw", "Usuń", "-", "Cywile", "Wojsko"}));
    EXPECT_EQ(grid->contextMenuPolicy(), Qt::ActionsContextMenu);
}

TEST_F(ListWindowTest, SavingWritesTheRowAndShowsItOrTheRowCurrentBeforeAnInsert) {
    open();
    clickRow(grid, "2");
    button("btnDopisz")->click();
    // The typed name is upper-cased as it is typed, Polish letters included, so the field already
    // shows ŁĄCZNOŚCI.
    type(numer, "40");
    type(nazwa, QStringLiteral("łączności"));
    EXPECT_EQ(nazwa->text(), "ŁĄCZNOŚCI");
    cywile->setChecked(false);
    button("btnZapamietaj")->click();
    EXPECT_FALSE(panel->isVisible());
    // Kind 0 is stored because the box was unticked before saving.
    EXPECT_EQ(stored().last(), "40|ŁĄCZNOŚCI|0");
    EXPECT_TRUE(gridRows(grid).contains("40|ŁĄCZNOŚCI|Wojsko"));
    // After an insert the grid goes back to unit 2, which was current when btnDopisz was clicked.
    EXPECT_EQ(current(grid), "2") << "after an insert, on the row current before";
    EXPECT_EQ(focused(), grid);

    clickRow(grid, "40");
    button("btnPopraw")->click();
    nazwa->clear();
    // An apostrophe typed into the name becomes a double quote, as the stored "O\"HARA" shows.
    type(nazwa, "o'hara");
    cywile->setChecked(true);
    button("btnZapamietaj")->click();
    EXPECT_EQ(stored().last(), "40|O\"HARA|1");
    EXPECT_EQ(current(grid, 1), "O\"HARA") << "after an edit, on the edited row";

    // A failed check: one box titled "Błędne dane", the panel open, the focus on its field.
    button("btnDopisz")->click();
    type(numer, "12A");
    // answer() presses Ok on the message box that the click raises and returns the box's title and
    // text.
    const listsforms::Box box = answer(QMessageBox::Ok, [&] { button("btnZapamietaj")->click(); });
    EXPECT_EQ(box.title, "Błędne dane");
    EXPECT_EQ(box.text, "Brak numeru jednostki");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(focused(), numer);
    // The failed check inserted nothing: the three units of SetUp and unit 40 remain.
    EXPECT_EQ(stored().size(), 4);
}

TEST_F(ListWindowTest, DeletionIsConfirmedAndShowsTheNextRowOrTheOneBefore) {
    open();
    clickRow(grid, "2");
    // Answering No leaves all three units in place.
    listsforms::Box box = answer(QMessageBox::No, [&] { QTest::keyClick(grid, Qt::Key_Delete); });
    EXPECT_EQ(box.title, "Kasowanie pozycji");
    EXPECT_EQ(box.text, "Czy naprawdę skasować?");
    EXPECT_EQ(stored().size(), 3);

    // The steps trace the rule. Deleting 2 moves to the next row, 3. Deleting 3, now the last row,
    // moves to the one before, 1. Deleting 1 empties the list, so there is no current row, written
    // "".
    const struct {
        const char* row;  // deleted
        const char* next; // current afterwards, "" for an empty list
    } steps[] = {{"2", "3"}, {"3", "1"}, {"1", ""}};
    for (const auto& s : steps) {
        clickRow(grid, s.row);
        box = answer(QMessageBox::Yes, [&] { button("btnUsun")->click(); });
        EXPECT_TRUE(box.shown) << s.row;
        EXPECT_EQ(current(grid), s.next) << s.row;
        EXPECT_EQ(focused(), grid);
    }
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(gridRows(grid).isEmpty());
    // With no rows left, editing and deleting are disabled, and Enter opens no panel.
    EXPECT_FALSE(button("btnPopraw")->isEnabled());
    EXPECT_FALSE(button("btnUsun")->isEnabled());
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_FALSE(panel->isVisible()) << "nothing to edit in an empty list";

    // A unit that assignments name is refused in a box of the deletion's title.
    unit(5, QStringLiteral("PIĄTA"));
    // An assignment row that points at unit 5 makes its deletion refused; the box counts that one
    // person.
    exec("insert into kzm_przydzial (nr_oper,idjedn,od_kiedy,idstawka) select 7, id, "
         "'01.01.2026', 20 from kzm_jednostki where numer=5");
    // The window is reopened so its grid is read again with unit 5, and the grid is looked up
    // again in the new window.
    w->close();
    w = openList(hub, "btnJednostki");
    grid = find<DbGrid>("dbg");
    box = answer(QMessageBox::Ok, [&] { QTest::keyClick(grid, Qt::Key_Delete); });
    EXPECT_EQ(box.title, "Kasowanie pozycji");
    EXPECT_EQ(box.text, "Nie można usunąć jednostki, bo jest w przydziałach 1 osoby.");
    EXPECT_EQ(stored(), QStringList({"5|PIĄTA|1"}));
}

TEST_F(ListWindowTest, AStatementTheDatabaseRefusesKeepsThePanelWithTheServersText) {
    // The exception and the trigger make any update of unit 3 fail with the server's own text.
    exec("create exception e_jednostka 'Jednostki 3 nie wolno zmieniać'");
    exec("create trigger t_jednostka_3 for kzm_jednostki before update as begin "
         "if (old.numer = 3) then exception e_jednostka; end");
    open();
    clickRow(grid, "3");
    QTest::keyClick(grid, Qt::Key_Return);
    type(nazwa, "X");
    button("btnZapamietaj")->click();
    // shown collects the texts the host displayed; exactly one is expected, the server's message.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("Jednostki 3 nie wolno zmieniać")) << shown[0].toStdString();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(nazwa->text(), "X") << "the field's text was selected when it took the focus";
    // The focus goes to the first enabled field: the number is locked while editing, so it lands
    // on nazwa.
    EXPECT_EQ(focused(), numer->isEnabled() ? numer : nazwa);
    // Unit 3, third by id, keeps its stored name because the update was refused.
    EXPECT_EQ(stored()[2], "3|TRZECIA|1");

    // Given up, the row is as it was.
    QTest::keyClick(nazwa, Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    // After Escape the grid still shows the name as stored, not the typed X.
    EXPECT_EQ(current(grid, 1), "TRZECIA");
}

// A list whose two checks always fail, shown by a window of one field.
class TwoChecks : public ListController {
public:
    // A list over kzm_stopnie, keyed on ID.
    TwoChecks(Tdm& dm, Tdmu& dmu)
        : ListController(dm, dmu, QStringLiteral("select * from kzm_stopnie"),
                         QStringLiteral("ID")) {}

protected:
    // check() returns two messages whatever was entered, so every save fails at the check.
    QStringList check() override { return {QStringLiteral("Brak skrótu"), "Brak nazwy"}; }
    // The count of zero at the end of the test shows this insert is not run once a check has
    // failed.
    QStringList saveStatements() const override {
        return {QStringLiteral("insert into kzm_stopnie (skrot) values('X')")};
    }
};

class TwoChecksWindow : public ListWindow {
public:
    explicit TwoChecksWindow(WindowHost& host)
        : ListWindow(host, QStringLiteral("fmProba"), QStringLiteral("Próba")) {
        // bind creates its edit inside pane.panel, so the panel is added before the field is
        // bound.
        ListPane& pane = addList(makeList<TwoChecks>(ctx().dm, *ctx().dmu), "dbg");
        addPanel(pane, QStringLiteral("pnEdit"));
        // The edit takes at most 5 characters, upper-cased, and writes into skrot_.
        bind(pane, QStringLiteral("Skrót"), MakeEdit(QStringLiteral("edSkrot"), pane.panel), skrot_,
             {.maxLength = 5, .upper = true});
        // The pane, with its grid and panel, is laid into the window's body.
        placeList(pane, body());
    }

private:
    QString skrot_;
};

TEST_F(ListWindowTest, EveryFailedCheckIsALineOfOneBox) {
    // The TestHost records the captions and the key handler that the window gives it.
    testdb::TestHost host(ctx);
    auto* window = new TwoChecksWindow(host);
    window->show();
    // Showing the window registers its caption with the host.
    EXPECT_EQ(host.captions, QStringList({"Próba"}));
    EXPECT_TRUE(host.keyHandler.isNull()) << "a list window keeps the host's keys unless it says";
    listsforms::child<QPushButton>(window, "btnDopisz")->click();
    const listsforms::Box box = answer(
        QMessageBox::Ok, [&] { listsforms::child<QPushButton>(window, "btnZapamietaj")->click(); });
    EXPECT_EQ(box.title, "Błędne dane");
    // Both failed checks appear as lines of one box, joined by a newline.
    EXPECT_EQ(box.text, "Brak skrótu\nBrak nazwy");
    EXPECT_TRUE(listsforms::child<QFrame>(window, "pnEdit")->isVisible());
    // The focus goes to edSkrot, the window's only field.
    EXPECT_EQ(window->focusWidget(), listsforms::child<QLineEdit>(window, "edSkrot"));
    EXPECT_EQ(number("select count(*) from kzm_stopnie"), 0);
    // Closed with its panel open: "Anuluj" keeps it, "Nie" drops the row.
    EXPECT_EQ(answer(QMessageBox::Cancel, [&] { window->close(); }).text, "Zapisać zmiany?");
    EXPECT_TRUE(window->isVisible());
    // No drops the unsaved row and closes the window.
    answer(QMessageBox::No, [&] { window->close(); });
    // settle() lets the close finish, after which the host has no caption left.
    settle();
    EXPECT_TRUE(host.captions.isEmpty());
}

} // namespace
