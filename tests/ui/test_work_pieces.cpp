// The pieces work windows stand on, drawn offscreen against a catalogue database: a grid that
// outlives its query, the unit chooser's entries, the period bar's buttons, and long work run
// in a window without the main window, the full schema check among it.

#include "db/Schema.h"
#include "db/Tdmu.h"
#include "fb/Query.h"
#include "fb/Transaction.h"
#include "support/CatalogueDb.h"
#include "support/Day.h"
#include "support/QtPrint.h"
#include "support/TestHost.h"
#include "support/Widgets.h"
#include "ui/AppContext.h"
#include "ui/DbGrid.h"
#include "ui/FunctionWindow.h"
#include "ui/PeriodBar.h"
#include "ui/UnitChooser.h"
#include "ui/WorkRunner.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

using namespace kzm;
using testdb::Child;
using testdb::D;

namespace {

// Adds to the catalogue fixture a context and a test host over it; ctx is declared before host
// because host is built from it, and the Tdmu is set in SetUp once the base set-up has run.
class WorkPiecesTest : public testdb::CatalogueDbTest {
protected:
    void SetUp() override {
        CatalogueDbTest::SetUp();
        ctx.dmu = std::make_unique<Tdmu>(dm);
    }
    // A function window of the test host, shown.
    FunctionWindow* window() {
        auto* w = new FunctionWindow(host, QStringLiteral("fmProba"), QStringLiteral("Próba"));
        w->show();
        return w;
    }
    // Inserts a unit with the given number and name, with ID 0 as the other inserts use, and
    // returns the ID read back by number, or -1 if none is found.
    int unit(int numer, const char* nazwa) {
        EXPECT_TRUE(dm.RunSQL(
            QStringLiteral("insert into KZM_JEDNOSTKI (ID, NUMER, GRUPA, NAZWA) values (0, %1, 0, "
                           "'%2')")
                .arg(numer)
                .arg(QString::fromUtf8(nazwa))));
        return dm.ReadInteger(QStringLiteral("ID"),
                              QStringLiteral("select ID from KZM_JEDNOSTKI where NUMER=") +
                                  QString::number(numer),
                              -1);
    }

    AppContext ctx{s, dm};
    testdb::TestHost host{ctx};
};

TEST_F(WorkPiecesTest, AGridOutlivesItsQuery) {
    auto tr = std::make_unique<fb::Transaction>(dm.IBBaza);
    auto q = std::make_unique<fb::Query>(*tr);
    q->setSql(QStringLiteral("select ID, KOD, NAZWA from KZM_STAWKI order by ID"));
    q->open();
    DbGrid grid(*q);
    grid.setColumns({RightColumn(QStringLiteral("ID"), QStringLiteral("Nr"), 4),
                     LeftColumn(QStringLiteral("KOD"), QStringLiteral("Kod"), 8)});
    grid.resize(300, 200);
    grid.show();
    grid.refresh();
    // KZM_STAWKI holds six rows in the catalogue database.
    ASSERT_EQ(grid.model()->rowCount(), 6);

    // The query goes first, as a window's lists go before its widgets.
    QSignalSpy reset(grid.model(), &QAbstractItemModel::modelReset);
    q.reset();
    // Destroying the query resets the model exactly once; the grid drops the query and shows no
    // rows but keeps its column headings.
    EXPECT_EQ(reset.size(), 1);
    EXPECT_FALSE(grid.gridModel().hasQuery());
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Kod");
    // Refreshing, reading and moving down with no query must neither fail nor keep the grid from
    // drawing.
    grid.refresh();
    SetOnGet(grid.gridModel(), QString());
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_FALSE(grid.grab().isNull()) << "drawn without its query";
}

TEST_F(WorkPiecesTest, TheUnitChoosersEntriesCarryTheirUnits) {
    const int trzecia = unit(3, "ŁĄCZNOŚCI");
    const int dwunasta = unit(12, "DRUGA");
    const int batalion = unit(105, "BATALION");

    // The plan's: in the order of the numbers, lined up to the longest, no key in view.
    UnitChooser plan(UnitChooser::Entries::Plan, false, QStringLiteral("cbJedn"), nullptr);
    // Plan entries pad the number on the left to the width of the longest, three for 105, then a
    // dot and the name; unitAt past the last entry gives -1.
    plan.fill(dm);
    EXPECT_EQ((QStringList{plan.itemText(0), plan.itemText(1), plan.itemText(2)}),
              QStringList({"  3.ŁĄCZNOŚCI", " 12.DRUGA", "105.BATALION"}));
    EXPECT_EQ(plan.count(), 3);
    EXPECT_EQ(plan.currentIndex(), 0);
    EXPECT_EQ((std::vector<int>{plan.unitAt(0), plan.unitAt(1), plan.unitAt(2), plan.unitAt(3)}),
              (std::vector<int>{trzecia, dwunasta, batalion, -1}));

    // The drinks' have "Wszyscy" first; the persons' filter orders its short texts.
    UnitChooser drinks(UnitChooser::Entries::Plan, true, QStringLiteral("cbJedn"), nullptr);
    // The true argument puts Wszyscy with unit -1 at index 0, shifting every unit one place along.
    drinks.fill(dm);
    EXPECT_EQ(drinks.itemText(0), "Wszyscy");
    EXPECT_EQ(drinks.unit(), -1);
    EXPECT_EQ(drinks.unitAt(1), trzecia);
    UnitChooser filter(UnitChooser::Entries::Filter, true, QStringLiteral("cmbJedn"), nullptr);
    // The filter shows the number in two characters, 105 as 05 and 3 as a space and 3, and sorts
    // by that text; a space comes before digits, so the order is 3, 105, 12.
    filter.fill(dm);
    QStringList texts;
    for (int i = 0; i < filter.count(); ++i)
        texts << filter.itemText(i) + '=' + QString::number(filter.unitAt(i));
    EXPECT_EQ(texts, QStringList({"Wszyscy=-1", " 3.ŁĄCZNOŚCI=" + QString::number(trzecia),
                                  "05.BATALION=" + QString::number(batalion),
                                  "12.DRUGA=" + QString::number(dwunasta)}));

    // Choosing an entry names its unit.
    QSignalSpy chosen(&filter, &UnitChooser::chosen);
    // Index 3 is 12.DRUGA, so the signal carries the unit numbered 12.
    emit filter.activated(3);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), dwunasta);
}

TEST_F(WorkPiecesTest, ThePeriodBarsButtonsStepByMonthsOrByTheSwitch) {
    PeriodBar months(PeriodBar::Steps::Months, nullptr);
    EXPECT_EQ(months.monthSwitch(), nullptr);
    months.setPeriod({D("15.01.2025"), D("10.02.2025")});
    QSignalSpy stepped(&months, &PeriodBar::stepped);
    // Next moves a month and widens to whole months: 15.01–10.02 becomes 1 February to 31 March,
    // and Prev from there gives 1 January to 28 February; each click emits stepped once.
    Child<QPushButton>(&months, "btnNext")->click();
    EXPECT_EQ(months.period(), (Period{D("01.02.2025"), D("31.03.2025")}));
    Child<QPushButton>(&months, "btnPrev")->click();
    EXPECT_EQ(months.period(), (Period{D("01.01.2025"), D("28.02.2025")}));
    EXPECT_EQ(stepped.size(), 2);

    PeriodBar plan(PeriodBar::Steps::MonthSwitch, nullptr);
    plan.setPeriod({D("31.01.2024"), D("31.01.2024")});
    // With the switch off a step moves one day, 31.01 to 01.02; once it is checked, a step moves
    // to the whole next month.
    Child<QPushButton>(&plan, "btnNext")->click();
    EXPECT_EQ(plan.period(), (Period{D("01.02.2024"), D("01.02.2024")}));
    Child<QCheckBox>(&plan, "chMiesiac")->setChecked(true);
    Child<QPushButton>(&plan, "btnNext")->click();
    EXPECT_EQ(plan.period(), (Period{D("01.03.2024"), D("31.03.2024")}));
}

// Without the main window the runner holds the window's own top window off.
TEST_F(WorkPiecesTest, LongWorkHoldsTheWindowOffAndItStaysOpen) {
    // QPointer turns null if the window is deleted, which ASSERT_TRUE(w) checks after the work.
    QPointer<FunctionWindow> w = window();
    QStringList info;
    bool infoShown = false;
    s.ui.showInfo = [&](const QString& t) { info << t; };
    s.ui.setInfoVisible = [&](bool on) { infoShown = on; };
    bool enabled = true;
    bool closed = false;
    bool stopAsked = true;
    // The work body records what it sees while running: the window disabled, its close refused, no
    // stop requested and pause(30) returning true; RunWork returns false since nothing stopped it.
    const bool stopped = RunWork(*w, [&](WorkProgress& p) {
        p.step(QStringLiteral("Liczenie"));
        enabled = w->isEnabled();
        w->close();
        closed = w->isClosed();
        stopAsked = p.stopRequested();
        EXPECT_TRUE(p.pause(30)) << "nobody stops work that cannot stop";
    });
    EXPECT_FALSE(stopped);
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(closed) << "a window is not closed under its own work";
    EXPECT_FALSE(stopAsked);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isEnabled());
    // The step shows on the info label with three dots added, and the label is hidden afterwards.
    EXPECT_EQ(info, QStringList({"Liczenie..."}));
    EXPECT_FALSE(infoShown) << "the label goes when the work ends";
    w->close();
    EXPECT_TRUE(w->isClosed());
}

// The full schema check, as the functions window runs it: its steps on the label, its seven
// parts on the gauge, no more often than ten times a second.
TEST_F(WorkPiecesTest, TheFullSchemaCheckRunsAsLongWork) {
    // Records each gauge call as text, so both their order and their count can be checked.
    struct Gauge : ProgressGauge {
        QStringList calls;
        void start(int m) override { calls << "start " + QString::number(m); }
        void step() override { calls << "step"; }
        void setPosition(int p) override { calls << QString::number(p); }
        void end() override { calls << "end"; }
    } gauge;
    s.RegisterGauge(&gauge);
    QStringList info;
    s.ui.showInfo = [&](const QString& t) { info << t; };
    FunctionWindow* w = window();
    Schema schema(dm);
    QElapsedTimer clock;
    clock.start();
    RunWork(*w, [&](WorkProgress& p) { schema.TestBazy(p, false); });
    const qint64 elapsed = clock.elapsed();
    // Unregistered before the local gauge goes out of scope.
    s.UnregisterGauge(&gauge);

    ASSERT_GE(gauge.calls.size(), 3);
    EXPECT_EQ(gauge.calls.first(), "start 7");
    EXPECT_EQ(gauge.calls.value(gauge.calls.size() - 2), "7");
    EXPECT_EQ(gauge.calls.last(), "end");
    // Besides start, the final position and end, at most one update per 100 ms is allowed: a 250
    // ms run permits 4 + 2 = 6 calls.
    EXPECT_LE(gauge.calls.size(), 4 + elapsed / 100) << gauge.calls.join(' ').toStdString();
    EXPECT_TRUE(info.contains("Testy początkowe...")) << info.join('|').toStdString();
    // The info label gets at most two texts plus one per 100 ms.
    EXPECT_LE(info.size(), 2 + elapsed / 100);
    EXPECT_TRUE(w->isEnabled());
    w->close();
}

} // namespace
