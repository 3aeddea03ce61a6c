// The lists hub in the main window: its buttons, which windows it makes anew and which it
// keeps, what they do to its button column, the key handler, and its closing.

#include "ListsFormsTest.h"
#include "support/Widgets.h"

#include "terminals/forms/TfmParam.h"
#include "ui/AppContext.h"

#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <functional>
#include <vector>

#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace kzm;

namespace {

// The hub's column of buttons, whose width and visibility the tests check while list windows are
// opened and closed.
class WykazyTest : public listsforms::ListsFormsTest {
protected:
    QFrame* column() const { return listsforms::child<QFrame>(hub, "pnButtons"); }
};

TEST_F(WykazyTest, TheMainWindowsButtonOpensTheHubOnce) {
    QPushButton* wykazy = main->button(FunctionSlot::Wykazy);
    EXPECT_TRUE(wykazy->isEnabled());
    hub = openHub();
    ASSERT_TRUE(hub);
    // The hub is placed inside the main window's pnClient panel.
    EXPECT_EQ(hub->parentWidget(), testdb::Child<QWidget>(main.get(), "pnClient"));
    EXPECT_EQ(main->chCaption(), "Wykazy");
    EXPECT_EQ(s.errContext.form, "fmWykazy");
    EXPECT_EQ(focused(), listsforms::child<QPushButton>(hub, "btnExit"));
    EXPECT_EQ(column()->width(), TfmWykazy::columnWidth);

    // Records each button's text in findChildren order, adding " (-)" to disabled ones. None is
    // marked in the expected list, so every button is enabled. "Stawki " includes its trailing
    // space.
    QStringList buttons;
    for (const QPushButton* b : column()->findChildren<QPushButton*>())
        buttons << b->text() + (b->isEnabled() ? "" : " (-)");
    EXPECT_EQ(buttons, QStringList({"Wyjście", "?", "Osoby", "Jednostki", "Stopnie", "Stawki ",
                                    "Napoje", "Zdarzenia", "Parametry"}));

    // Clicking the main window's button again keeps the same hub and its caption.
    wykazy->click();
    settle();
    EXPECT_EQ(main->functionWindow(FunctionSlot::Wykazy), hub) << "an open hub stays as it is";
    EXPECT_EQ(main->chCaption(), "Wykazy");
}

// madeAnew says whether a second open gives a new window. Osoby shrinks the column to width 0 but
// leaves it shown, and Zdarzenia hides the column at full width. Napoje is listed twice so that it
// opens again after the others have replaced it.
TEST_F(WykazyTest, EachButtonOpensItsWindowByItsRulesAndClosesTheOthers) {
    hub = openHub();
    ASSERT_TRUE(hub);
    const struct {
        WykazySlot slot;
        const char* button;
        const char* caption;
        bool madeAnew; // when opened while open
        int width;     // of the button column while the window is open
        bool columnShown;
    } cases[] = {
        {WykazySlot::Jednostki, "btnJednostki", "Jednostki", true, 110, true},
        {WykazySlot::Osoby, "btnOsoby", "Osoby", false, 0, true},
        {WykazySlot::Stopnie, "btnStopnie", "Stopnie", true, 110, true},
        {WykazySlot::Napoje, "btnNapoje", "Napoje", true, 110, true},
        {WykazySlot::Zdarz, "btnZdarz", "Zdarzenia", false, 110, false},
        {WykazySlot::Stawki, "btnStawki", "Stawki żywnościowe", true, 110, true},
        {WykazySlot::Param, "btnParam", "Parametry", false, 110, true},
        {WykazySlot::Napoje, "btnNapoje", "Napoje", true, 110, true},
    };
    for (const auto& c : cases) {
        const QString path = QStringLiteral("Wykazy / ") + QString::fromUtf8(c.caption);
        QPointer<FunctionWindow> first = openList(hub, c.button);
        ASSERT_TRUE(first) << c.button;
        EXPECT_EQ(first->parentWidget(), hub->findChild<QWidget*>("pnClient")) << c.button;
        EXPECT_EQ(first->caption(), c.caption);
        EXPECT_EQ(main->chCaption(), path) << c.button;
        // Only the slot just opened may hold a window; every other slot must be empty.
        for (int i = 0; i < wykazySlotCount; ++i) {
            const auto other = static_cast<WykazySlot>(i);
            EXPECT_TRUE(other == c.slot || hub->listWindow(other) == nullptr)
                << c.button << " leaves the window of slot " << i << " open";
        }
        EXPECT_EQ(column()->width(), c.width) << c.button;
        EXPECT_EQ(!column()->isHidden(), c.columnShown) << c.button;

        // When madeAnew is set, the first window is destroyed (its QPointer goes null) and a
        // different one comes back. Otherwise the same window is kept and returned.
        QPointer<FunctionWindow> again = openList(hub, c.button);
        EXPECT_EQ(again != first, c.madeAnew) << c.button;
        EXPECT_EQ(first.isNull(), c.madeAnew) << c.button;
        EXPECT_EQ(main->chCaption(), path) << c.button;
    }

    // Closed by its own "Wyjście", the window gives the hub back as it was.
    for (const auto& c : cases) {
        ASSERT_TRUE(openInHub(c.button));
        w->close();
        settle();
        EXPECT_EQ(hub->listWindow(c.slot), nullptr) << c.button;
        EXPECT_EQ(main->chCaption(), "Wykazy") << c.button;
        EXPECT_EQ(column()->width(), TfmWykazy::columnWidth) << c.button;
        EXPECT_TRUE(column()->isVisible()) << c.button;
    }
}

TEST_F(WykazyTest, OpeningTheUnitsAgainGivesAFreshWindowAndTheKeyHandlerFollows) {
    unit(1, QStringLiteral("PIERWSZA"));
    unit(2, QStringLiteral("DRUGA"));
    hub = openHub();
    ASSERT_TRUE(hub);
    FunctionWindow* units = openList(hub, "btnJednostki");
    ASSERT_TRUE(units);
    EXPECT_EQ(main->keyHandler(), units);
    auto* grid = listsforms::child<DbGrid>(units, "dbg");
    clickRow(grid, "2");
    QTest::keyClick(grid, Qt::Key_Insert);
    // The Insert key has opened the edit panel, leaving an unsaved row.
    ASSERT_TRUE(listsforms::child<QFrame>(units, "pnEdit")->isVisible());

    // The main window passes its keys on: Escape there closes the panel.
    testdb::Child<QPushButton>(main.get(), "btnWyjscie")->setFocus();
    QTest::keyClick(testdb::Child<QPushButton>(main.get(), "btnWyjscie"), Qt::Key_Escape);
    EXPECT_FALSE(listsforms::child<QFrame>(units, "pnEdit")->isVisible());
    // The panel is opened again so that the next open finds an unsaved edit.
    QTest::keyClick(grid, Qt::Key_Insert);

    // Opened anew with its panel open: the unsaved row is dropped when the user says so.
    FunctionWindow* fresh = nullptr;
    // answer() replies No to the message box raised inside the lambda and returns what the box
    // showed.
    const listsforms::Box asked =
        answer(QMessageBox::No, [&] { fresh = openList(hub, "btnJednostki"); });
    EXPECT_EQ(asked.text, "Zapisać zmiany?");
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, units);
    EXPECT_EQ(main->keyHandler(), fresh);
    EXPECT_FALSE(listsforms::child<QFrame>(fresh, "pnEdit")->isVisible());
    // The fresh window starts on unit "1", not on the "2" picked in the old one.
    EXPECT_EQ(current(listsforms::child<DbGrid>(fresh, "dbg")), "1");

    // Stopnie, Stawki and Napoje become the main window's key handler when opened; Zdarzenia and
    // Parametry leave it empty.
    const struct {
        const char* button;
        bool takesKeys;
    } cases[] = {{"btnStopnie", true},
                 {"btnStawki", true},
                 {"btnNapoje", true},
                 {"btnZdarz", false},
                 {"btnParam", false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(openInHub(c.button));
        EXPECT_EQ(main->keyHandler(), c.takesKeys ? w : nullptr) << c.button;
    }
    // After closing Stopnie, the handler is back to nullptr.
    FunctionWindow* ranks = openList(hub, "btnStopnie");
    ranks->close();
    settle();
    EXPECT_EQ(main->keyHandler(), nullptr) << "given back on closing";
}

// An edit left open asks "Zapisać zmiany?" before another window takes its place or the
// program ends: Anuluj stays, Tak saves and goes on.
TEST_F(WykazyTest, AnOpenEditAsksBeforeItIsLeft) {
    unit(1, QStringLiteral("PIERWSZA"));
    hub = openHub();
    ASSERT_TRUE(hub);
    QPointer<FunctionWindow> units = openList(hub, "btnJednostki");
    ASSERT_TRUE(units);
    auto* grid = listsforms::child<DbGrid>(units, "dbg");
    // Return opens the only unit for editing. The name is then changed but not saved.
    QTest::keyClick(grid, Qt::Key_Return);
    auto* nazwa = listsforms::child<QLineEdit>(units, "edNazwa");
    nazwa->setText(QStringLiteral("ŁĄCZNOŚCI"));
    auto* panel = listsforms::child<QFrame>(units, "pnEdit");

    // Another window of the hub, and the main window's end: kept on Anuluj.
    for (const auto& leave : std::vector<std::function<void()>>{
             [&] { listsforms::child<QPushButton>(hub, "btnStopnie")->click(); },
             [&] { main->close(); }}) {
        EXPECT_EQ(answer(QMessageBox::Cancel, leave).text, "Zapisać zmiany?");
        settle();
        ASSERT_TRUE(units);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_TRUE(main->isVisible());
    }
    EXPECT_EQ(rows("select nazwa from kzm_jednostki"), QStringList({"PIERWSZA"}));

    // Tak saves, and the other window opens.
    answer(QMessageBox::Yes, [&] { listsforms::child<QPushButton>(hub, "btnStopnie")->click(); });
    settle();
    EXPECT_TRUE(units.isNull());
    EXPECT_EQ(rows("select nazwa from kzm_jednostki"), QStringList({"ŁĄCZNOŚCI"}));
    EXPECT_EQ(main->chCaption(), "Wykazy / Stopnie");
}

TEST_F(WykazyTest, ClosingTheHubClosesItsWindowsAndEmptiesThePathCaption) {
    hub = openHub();
    ASSERT_TRUE(hub);
    QPointer<FunctionWindow> units = openList(hub, "btnJednostki");
    ASSERT_TRUE(units);
    EXPECT_EQ(main->chCaption(), "Wykazy / Jednostki");
    // The hub's own exit closes its list window and clears its slot, the key handler and the
    // caption. The focus returns to the main window's Wykazy button.
    listsforms::child<QPushButton>(hub, "btnExit")->click();
    settle();
    EXPECT_TRUE(units.isNull());
    EXPECT_EQ(main->functionWindow(FunctionSlot::Wykazy), nullptr);
    EXPECT_EQ(main->keyHandler(), nullptr);
    EXPECT_EQ(main->chCaption(), "");
    EXPECT_EQ(focused(), main->button(FunctionSlot::Wykazy));

    // The parameters window inside the hub goes with it and closes the shared query.
    hub = openHub();
    QPointer<FunctionWindow> param = openList(hub, "btnParam");
    ASSERT_TRUE(qobject_cast<TfmParam*>(param));
    EXPECT_EQ(main->chCaption(), "Wykazy / Parametry");
    // The parameters window holds dm.QTmp open. When CloseLastForm closes the hub, the window goes
    // with it and the query is closed.
    EXPECT_TRUE(dm.QTmp.isOpen());
    main->CloseLastForm();
    settle();
    EXPECT_TRUE(param.isNull());
    EXPECT_FALSE(dm.QTmp.isOpen());
    EXPECT_EQ(main->chCaption(), "");
}

} // namespace
