/*
 * Window tests of TfmParam, the terminal parameter window, which is opened through the main
 * window's Parametry slot over a test database. The fixture inserts KZM_COMDEF rows with define
 * and opens the window. It reads results back three ways: the stored rows through the IBQ query,
 * the grid's model, and the QTmp query the window browses. Global parameters are set in ctx.params
 * before opening and checked again after the save buttons. Modal questions are answered by
 * WhenModal scripts, which must exist before the click that raises the modal window. Each test
 * covers one rule of loading, enabling, saving, adding or deleting definitions.
 */
#include "app/TfmMain.h"
#include "core/Literals.h"
#include "db/Params.h"
#include "support/MainWindowDb.h"
#include "support/QtPrint.h"
#include "support/WhenModal.h"
#include "support/Widgets.h"
#include "terminals/TerminalProtocol.h"
#include "terminals/forms/TfmParam.h"
#include "ui/AppContext.h"
#include "ui/DbGrid.h"
#include "ui/TfmUwaga.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTimeEdit>

#include <gtest/gtest.h>

using namespace kzm;
using testdb::Child;

namespace {

// ---- the window

struct Definition {
    // These are the column values of one KZM_COMDEF row, with the defaults every unnamed field
    // takes. Tests pass designated initializers, so only the named fields differ. The default tail
    // "9600|1|100|200|0|1|32|1|0|0|0" in the expected stored strings is these values in stored()
    // order.
    int port = 1;
    const char* nazwa = "Czytnik";
    int speed = 9600;
    int aktywny = 1;
    int timeoutR = 100;
    int timeoutW = 200;
    int numInst = 0;
    int alarm = 1;
    // The tests store 32 or 64 here. The window ticks cbBaseAlarm for 32 and leaves it unticked
    // for 64, and the signal character is this base plus the alarm length.
    int baseAlarm = 32;
    int numScan = 1;
    int rs485 = 0;
    int tq700 = 0;
    int numInst3Zn = 0;
};

class ParamTest : public testdb::MainWindowTest {
protected:
    // main exists only after startMain, so the factory is registered afterwards. Every open()
    // relies on this factory to build a TfmParam for the Parametry slot.
    void SetUp() override {
        MainWindowTest::SetUp();
        startMain();
        main->setFactory(FunctionSlot::Parametry, [](TfmMain& m) { return new TfmParam(m); });
    }

    // An ASSERT inside a void helper returns only from the helper. A failed statement is recorded
    // as fatal, but the calling test goes on, and the SQL is printed with the failure.
    void exec(const QString& sql) { ASSERT_TRUE(dm.RunSQL(sql)) << sql.toStdString(); }

    // QString::arg fills the lowest remaining placeholder on each call, so the thirteen calls map
    // in order onto %1 to %13 even past %9. Only the name is quoted, through SqlStr.
    void define(const Definition& d) {
        exec(QStringLiteral("insert into KZM_COMDEF (PORT, NAZWA, SPEED, AKTYWNY, TIMEOUT_R, "
                            "TIMEOUT_W, NUMINST, ALARM, BASE_ALARM, NUMSCAN, RS485, TQ700, "
                            "NUMINST3ZN) values (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, "
                            "%12, %13)")
                 .arg(d.port)
                 .arg(SqlStr(QString::fromUtf8(d.nazwa)))
                 .arg(d.speed)
                 .arg(d.aktywny)
                 .arg(d.timeoutR)
                 .arg(d.timeoutW)
                 .arg(d.numInst)
                 .arg(d.alarm)
                 .arg(d.baseAlarm)
                 .arg(d.numScan)
                 .arg(d.rs485)
                 .arg(d.tq700)
                 .arg(d.numInst3Zn));
    }

    // processEvents lets the opening finish before the slot is read. The result is null when the
    // slot holds no window or one of another type.
    TfmParam* open() {
        main->OpenFunction(FunctionSlot::Parametry);
        QCoreApplication::processEvents();
        return qobject_cast<TfmParam*>(main->functionWindow(FunctionSlot::Parametry));
    }

    // The stored definitions by port, each as
    // "nazwa|port|speed|aktywny|timeout_r|timeout_w|numinst|alarm|base_alarm|numscan|rs485|
    // tq700|numinst3zn".
    QStringList stored() {
        // Ordering by port alone leaves rows that share a port in no fixed order, which is why the
        // test of two terminals on one line sorts the list before comparing. IBQ is closed
        // afterwards so later helpers can reopen it.
        QStringList out;
        EXPECT_TRUE(dm.OpenQ(dm.IBQ, "select nazwa, port, speed, aktywny, timeout_r, timeout_w, "
                                     "numinst, alarm, base_alarm, numscan, rs485, tq700, "
                                     "numinst3zn from kzm_comdef order by port"));
        for (; !dm.IBQ.eof(); dm.IBQ.next()) {
            QStringList row;
            for (int i = 0; i < dm.IBQ.fieldCount(); ++i)
                row << dm.IBQ.field(i).asString();
            out << row.join('|');
        }
        dm.CloseQ(dm.IBQ);
        return out;
    }

    // The terminal record the terminal window would make of the stored definition of a port.
    TComRecord record(int port) {
        // Flags count as true only when stored as 1. With several rows on one port, the row the
        // query stands on after opening is used.
        EXPECT_TRUE(
            dm.OpenQ(dm.IBQ, QStringLiteral("select * from kzm_comdef where port=%1").arg(port)));
        EXPECT_FALSE(dm.IBQ.isEmpty());
        auto col = [&](const char* n) {
            return dm.IBQ.fieldByName(QString::fromLatin1(n)).asInteger();
        };
        TComRecord r = ComRecordFromDefinition(dm.IBQ.fieldByName("NAZWA").asString(),
                                               col("TQ700") == 1, col("NUMSCAN"), col("NUMINST"),
                                               col("RS485") == 1, col("ALARM"), col("BASE_ALARM"));
        dm.CloseQ(dm.IBQ);
        return r;
    }

    // The grid's texts, row by row, as "Port|Nazwa|Aktywny".
    static QStringList gridRows(TfmParam* w) {
        // Reads each cell's display text, so the activity column yields the words the grid shows.
        QStringList out;
        const QAbstractItemModel* m = Child<DbGrid>(w, "dbgCom")->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->data(m->index(r, c)).toString();
            out << cells.join('|');
        }
        return out;
    }

    // Finds the row by the number in column 0, then clicks the centre of its column-1 cell in the
    // viewport, so the grid's own mouse handling moves the current row as a user's click would.
    // The first matching row wins, so a second terminal on the same port cannot be reached this
    // way. A missing port adds a non-fatal failure and clicks nothing.
    static void clickRowOfPort(TfmParam* w, int port) {
        DbGrid* g = Child<DbGrid>(w, "dbgCom");
        const QAbstractItemModel* m = g->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            const QModelIndex i = m->index(r, 1);
            if (m->data(m->index(r, 0)).toInt() == port) {
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
                return;
            }
        }
        ADD_FAILURE() << "no row of port " << port;
    }

    // The port of the grid's row and of the shared query's row, which must be the same.
    int currentPort(TfmParam* w) {
        // Returns -1 when QTmp is closed or empty. Otherwise it also checks that the grid's
        // current row and the query's current row agree, since the window fills its fields from
        // the query.
        EXPECT_TRUE(dm.QTmp.isOpen());
        if (!dm.QTmp.isOpen() || dm.QTmp.isEmpty())
            return -1;
        const QModelIndex at = Child<DbGrid>(w, "dbgCom")->currentIndex();
        EXPECT_EQ(at.row(), dm.QTmp.currentRow());
        return dm.QTmp.fieldByName("PORT").asInteger();
    }

    // The script is built before the click because the click does not return while the question is
    // open. The script's timer fires inside that modal loop, records the text of fmUwaga's meText,
    // and answers with Return for yes or Escape for no. The lambda captures by reference, which
    // holds because script lives until this function returns.
    void answer(bool yes, TfmParam* w, QString* question) {
        testdb::WhenModal script([&](QWidget*) {
            *question = Child<QTextEdit>(&fmUwaga, "meText")->toPlainText();
            EXPECT_TRUE(fmUwaga.isQuestion());
            QTest::keyClick(Child<QTextEdit>(&fmUwaga, "meText"),
                            yes ? Qt::Key_Return : Qt::Key_Escape);
        });
        Child<QPushButton>(w, "btnUsun")->click();
        EXPECT_TRUE(script.ran());
        EXPECT_FALSE(script.timedOut());
    }
};

TEST_F(ParamTest, TheWindowShowsTheParametersInMemoryAndTheFirstDefinition) {
    // These values are put in memory before opening and are checked in the fields below.
    // NR_INSTALACJI 42 differs from the row's NUMINST 5, so the two sources can be told apart.
    GlobalParams& g = ctx.params;
    g.COMP = 7;
    g.CPAKT = true;
    g.OBIAD_OD = QTime(11, 30);
    g.OBIAD_DO = QTime(14, 0);
    g.SYGNAL_WYD = 1;
    g.SYGNAL_BLOK = 0;
    g.WdnBzKmnkt = false;
    g.BlkWdnBzKmnkt = true;
    g.ProcentRzlWody = 12.5;
    g.NR_INSTALACJI = 42;
    g.CLEARTIMEOUT = 9000;
    g.LOADTIMEOUT = 70;
    g.MAXKODKARTY = 3000;
    // Port 2 is defined first and sorts before port 5, so it is the row loaded into the group.
    define({.port = 2,
            .nazwa = "Kuchnia górna",
            .speed = 4800,
            .aktywny = 1,
            .timeoutR = 300,
            .timeoutW = 400,
            .numInst = 5,
            .alarm = 9,
            .baseAlarm = 64,
            .numScan = 4,
            .rs485 = 1,
            .numInst3Zn = 1});
    // AKTYWNY 0 appears in the grid as NIE; the active port 2 shows TAK.
    define({.port = 5, .nazwa = "Stołówka", .aktywny = 0});

    TfmParam* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->objectName(), "fmParam");
    EXPECT_EQ(s.errContext.form, "fmParam");
    EXPECT_TRUE(main->chCaption().contains("Parametry")) << main->chCaption().toStdString();
    EXPECT_TRUE(w->isVisible());

    EXPECT_EQ(Child<QSpinBox>(w, "seComp")->value(), 7);
    EXPECT_TRUE(Child<QCheckBox>(w, "cbCpAkt")->isChecked());
    EXPECT_EQ(Child<QTimeEdit>(w, "teObiadOd")->time(), QTime(11, 30));
    EXPECT_EQ(Child<QTimeEdit>(w, "teObiadDo")->time(), QTime(14, 0));
    EXPECT_EQ(Child<QButtonGroup>(w, "rgSygnalWyd")->checkedId(), 1);
    EXPECT_EQ(Child<QButtonGroup>(w, "rgSygnalBlok")->checkedId(), 0);
    EXPECT_FALSE(Child<QCheckBox>(w, "cbWdnBzKmnkt")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(w, "cbBlkWdnBzKmnkt")->isChecked());
    // 12.5 in memory is shown with two decimals.
    EXPECT_EQ(Child<QLineEdit>(w, "edProcentRzlWody")->text(), "12.50");
    // This test does not set this value, and the field cannot be edited.
    EXPECT_EQ(Child<QLineEdit>(w, "edMaxKodOper")->text(), "  5000");
    EXPECT_TRUE(Child<QLineEdit>(w, "edMaxKodOper")->isReadOnly());
    EXPECT_EQ(Child<QLineEdit>(w, "edMaxKodKarty")->text(), "3000");
    EXPECT_EQ(Child<QLineEdit>(w, "edNrInstalacji")->text(), "42")
        << "from memory, not the row's NUMINST";
    EXPECT_EQ(Child<QLineEdit>(w, "edClearTimeout")->text(), "9000");
    EXPECT_EQ(Child<QLineEdit>(w, "edLoadTimeout")->text(), "70");

    // The grid: all definitions, the activity as words, the port as the sort column.
    EXPECT_EQ(dm.QTmp.sql(), "select * from kzm_comdef");
    // The grid has exactly three columns, so a column added to the view fails here first.
    QAbstractItemModel* m = Child<DbGrid>(w, "dbgCom")->model();
    ASSERT_EQ(m->columnCount(), 3);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Port");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Nazwa");
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Aktywny");
    // Column 0 ascending matches the stored order, port 2 before port 5.
    EXPECT_TRUE(Child<DbGrid>(w, "dbgCom")->horizontalHeader()->isSortIndicatorShown());
    EXPECT_EQ(Child<DbGrid>(w, "dbgCom")->horizontalHeader()->sortIndicatorSection(), 0);
    EXPECT_EQ(Child<DbGrid>(w, "dbgCom")->horizontalHeader()->sortIndicatorOrder(),
              Qt::AscendingOrder);
    EXPECT_EQ(gridRows(w), QStringList({"2|Kuchnia górna|TAK", "5|Stołówka|NIE"}));
    // The first row is current both in the grid and in QTmp after opening.
    EXPECT_EQ(currentPort(w), 2);

    // The group shows the first row.
    EXPECT_EQ(Child<QLineEdit>(w, "edNazwa")->text(), "Kuchnia górna");
    EXPECT_EQ(Child<QSpinBox>(w, "sePort")->value(), 2);
    EXPECT_EQ(Child<QComboBox>(w, "rgSpeed")->currentText(), "4800");
    EXPECT_TRUE(Child<QCheckBox>(w, "cbAktywny")->isChecked());
    EXPECT_EQ(Child<QSpinBox>(w, "seTimeoutR")->value(), 300);
    EXPECT_EQ(Child<QSpinBox>(w, "seTimeoutW")->value(), 400);
    EXPECT_TRUE(Child<QCheckBox>(w, "cbRS485")->isChecked());
    EXPECT_EQ(Child<QSpinBox>(w, "seNumScan")->value(), 4);
    EXPECT_TRUE(Child<QCheckBox>(w, "cbNumInst3Zn")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(w, "cbTq700")->isChecked());
    EXPECT_EQ(Child<QSpinBox>(w, "seAlarm")->value(), 9);
    EXPECT_FALSE(Child<QCheckBox>(w, "cbBaseAlarm")->isChecked()) << "BASE_ALARM 64: whole seconds";
    // The rules of the loaded row: RS-485 enables the terminal number and the clear time-out.
    EXPECT_TRUE(Child<QSpinBox>(w, "seNumScan")->isEnabled());
    EXPECT_TRUE(Child<QLineEdit>(w, "edClearTimeout")->isEnabled());
    EXPECT_TRUE(Child<QCheckBox>(w, "cbRS485")->isEnabled());
    EXPECT_TRUE(Child<QComboBox>(w, "rgSpeed")->isEnabled());

    // The ranges of the spin boxes.
    EXPECT_EQ(Child<QSpinBox>(w, "seTimeoutR")->minimum(), 100);
    EXPECT_EQ(Child<QSpinBox>(w, "seTimeoutR")->maximum(), 2000);
    EXPECT_EQ(Child<QSpinBox>(w, "seTimeoutR")->singleStep(), 100);
    EXPECT_EQ(Child<QSpinBox>(w, "seTimeoutW")->minimum(), 100);
    EXPECT_EQ(Child<QSpinBox>(w, "seTimeoutW")->maximum(), 2000);
    EXPECT_EQ(Child<QSpinBox>(w, "seTimeoutW")->singleStep(), 100);
    EXPECT_EQ(Child<QSpinBox>(w, "seNumScan")->minimum(), 1);
    EXPECT_EQ(Child<QSpinBox>(w, "seNumScan")->maximum(), 31);
    EXPECT_EQ(Child<QSpinBox>(w, "seAlarm")->minimum(), 0);
    EXPECT_EQ(Child<QSpinBox>(w, "seAlarm")->maximum(), 15);
    EXPECT_EQ(Child<QSpinBox>(w, "sePort")->minimum(), 0);
    // Only these five speeds are offered; a stored speed outside them has no entry, as the next
    // two tests show.
    QStringList speeds;
    for (int i = 0; i < Child<QComboBox>(w, "rgSpeed")->count(); ++i)
        speeds << Child<QComboBox>(w, "rgSpeed")->itemText(i);
    EXPECT_EQ(speeds, QStringList({"1200", "2400", "4800", "9600", "19200"}));
}

// A definition changed in the group and not saved: "Wyjście" asks first; Tak saves it, and
// an unchanged one closes without a question.
TEST_F(ParamTest, AChangedDefinitionIsSavedOnTakBeforeTheWindowCloses) {
    // One row with all defaults, so the name edit below is the only change.
    Definition d;
    define(d);
    TfmParam* w = open();
    ASSERT_TRUE(w);
    // Setting the text programmatically still counts as a change for the exit question.
    Child<QLineEdit>(w, "edNazwa")->setText(QStringLiteral("Kuchnia główna"));
    QString asked;
    {
        // Each script sits in its own block, so it is destroyed and its timers stop before the
        // next one starts. That way two scripts never poll for the same box.
        testdb::WhenModal box([&](QWidget* m) {
            auto* b = static_cast<QMessageBox*>(m);
            asked = b->text();
            // Cancel abandons the exit: no save, and the window stays in its slot.
            b->button(QMessageBox::Cancel)->click();
        });
        Child<QPushButton>(w, "btnWyjscie")->click();
    }
    EXPECT_EQ(asked, "Zapisać zmiany?");
    ASSERT_EQ(main->functionWindow(FunctionSlot::Parametry), w) << "kept on Anuluj";
    {
        testdb::WhenModal box(
            [&](QWidget* m) { static_cast<QMessageBox*>(m)->button(QMessageBox::Yes)->click(); });
        Child<QPushButton>(w, "btnWyjscie")->click();
    }
    // Runs the pending deferred deletions so the closed window is gone before the slot is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->functionWindow(FunctionSlot::Parametry), nullptr);
    EXPECT_TRUE(stored().value(0).startsWith(QStringLiteral("Kuchnia główna|")));

    // Nothing changed: no question.
    TfmParam* again = open();
    ASSERT_TRUE(again);
    // No script is set up here, so a question would leave the click waiting with nothing to answer
    // it. The test passing shows no question was asked.
    Child<QPushButton>(again, "btnWyjscie")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->functionWindow(FunctionSlot::Parametry), nullptr);
}

TEST_F(ParamTest, ARowChangeFillsTheGroupAndAnUnofferedSpeedLeavesTheChoice) {
    // Memory holds 3000, so the 777 typed below is dropped when another row is loaded.
    ctx.params.MAXKODKARTY = 3000;
    define({.port = 1, .nazwa = "Pierwszy", .speed = 19200});
    // Speed 4000 is none of the five offered speeds, and RS-485 with terminal number 9 enables the
    // fields greyed for port 1.
    define({.port = 2,
            .nazwa = "Drugi",
            .speed = 4000,
            .aktywny = 0,
            .timeoutR = 700,
            .alarm = 3,
            .baseAlarm = 64,
            .numScan = 9,
            .rs485 = 1,
            .numInst3Zn = 1});
    define({.port = 3, .nazwa = "Trzeci", .speed = 2400, .baseAlarm = 32});
    TfmParam* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(Child<QComboBox>(w, "rgSpeed")->currentText(), "19200");
    // Port 1 is not on RS-485, so its terminal number is greyed.
    EXPECT_FALSE(Child<QSpinBox>(w, "seNumScan")->isEnabled());

    Child<QLineEdit>(w, "edMaxKodKarty")
        ->setText("777"); // typed, not saved: the next row shows memory again
    clickRowOfPort(w, 2);
    EXPECT_EQ(currentPort(w), 2);
    EXPECT_EQ(Child<QLineEdit>(w, "edNazwa")->text(), "Drugi");
    EXPECT_EQ(Child<QSpinBox>(w, "sePort")->value(), 2);
    EXPECT_EQ(Child<QComboBox>(w, "rgSpeed")->currentText(), "19200") << "4000 is none of the five";
    EXPECT_FALSE(Child<QCheckBox>(w, "cbAktywny")->isChecked());
    EXPECT_EQ(Child<QSpinBox>(w, "seTimeoutR")->value(), 700);
    EXPECT_EQ(Child<QSpinBox>(w, "seAlarm")->value(), 3);
    EXPECT_FALSE(Child<QCheckBox>(w, "cbBaseAlarm")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(w, "cbRS485")->isChecked())
        << "an RS-485 TQ200 keeps its line variant";
    EXPECT_EQ(Child<QSpinBox>(w, "seNumScan")->value(), 9);
    EXPECT_TRUE(Child<QSpinBox>(w, "seNumScan")->isEnabled());
    EXPECT_TRUE(Child<QLineEdit>(w, "edClearTimeout")->isEnabled());
    EXPECT_TRUE(Child<QCheckBox>(w, "cbNumInst3Zn")->isChecked());
    EXPECT_EQ(Child<QLineEdit>(w, "edMaxKodKarty")->text(), "3000");

    // Port 3 stores BASE_ALARM 32, which ticks the base-alarm box again, and it has no RS-485.
    clickRowOfPort(w, 3);
    EXPECT_EQ(Child<QLineEdit>(w, "edNazwa")->text(), "Trzeci");
    EXPECT_EQ(Child<QComboBox>(w, "rgSpeed")->currentText(), "2400");
    EXPECT_TRUE(Child<QCheckBox>(w, "cbBaseAlarm")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(w, "cbRS485")->isChecked());
    EXPECT_FALSE(Child<QSpinBox>(w, "seNumScan")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(w, "edClearTimeout")->isEnabled());
}

TEST_F(ParamTest, ADefinitionWithAnUnofferedSpeedKeepsItWhenSavedWithoutAChoice) {
    define({.port = 1, .nazwa = "Stary", .speed = 4000});
    TfmParam* w = open();
    ASSERT_TRUE(w);
    // On a fresh window with an unoffered stored speed, the combo has nothing selected.
    EXPECT_EQ(Child<QComboBox>(w, "rgSpeed")->currentIndex(), -1) << "no choice offered";
    Child<QLineEdit>(w, "edNazwa")->setText("Nowy");
    // Saving with no choice writes the stored 4000 back unchanged. Every other column keeps the
    // Definition defaults.
    Child<QPushButton>(w, "btnSaveCom")->click();
    EXPECT_EQ(stored(), QStringList({"Nowy|1|4000|1|100|200|0|1|32|1|0|0|0"}));
    // Index 0 is 1200, the first offered speed, and once chosen it replaces the stored one.
    Child<QComboBox>(w, "rgSpeed")->setCurrentIndex(0);
    Child<QPushButton>(w, "btnSaveCom")->click();
    EXPECT_EQ(stored(), QStringList({"Nowy|1|1200|1|100|200|0|1|32|1|0|0|0"}));
    EXPECT_EQ(Child<QComboBox>(w, "rgSpeed")->currentText(), "1200");
}

TEST_F(ParamTest, Tq700TicksAndLocksRs485AndGreysTheTq200Fields) {
    define({.port = 1, .nazwa = "TQ200 RS-232"});
    define({.port = 2, .nazwa = "TQ700", .rs485 = 0, .tq700 = 1});
    define({.port = 3, .nazwa = "TQ700 RS-485", .rs485 = 1, .tq700 = 1});
    TfmParam* w = open();
    ASSERT_TRUE(w);
    // The state reads as the RS-485 tick (+ or -) with its enabled state, then the enabled state
    // of each field that depends on the terminal type. One string comparison then checks them all
    // at once.
    auto state = [w] {
        return QStringLiteral("rs485 %1%2 speed %3 nrinst %4 3zn %5 numscan %6 clear %7")
            .arg(Child<QCheckBox>(w, "cbRS485")->isChecked() ? "+" : "-")
            .arg(Child<QCheckBox>(w, "cbRS485")->isEnabled() ? "on" : "off")
            .arg(Child<QComboBox>(w, "rgSpeed")->isEnabled() ? "on" : "off")
            .arg(Child<QLineEdit>(w, "edNrInstalacji")->isEnabled() ? "on" : "off")
            .arg(Child<QCheckBox>(w, "cbNumInst3Zn")->isEnabled() ? "on" : "off")
            .arg(Child<QSpinBox>(w, "seNumScan")->isEnabled() ? "on" : "off")
            .arg(Child<QLineEdit>(w, "edClearTimeout")->isEnabled() ? "on" : "off");
    };
    // A TQ200 on RS-232 allows choosing RS-485, speed, installation number and the three-zone
    // option. Its terminal number and clear time-out are greyed.
    const QString tq200 = "rs485 -on speed on nrinst on 3zn on numscan off clear off";
    const QString tq700 = "rs485 +off speed off nrinst off 3zn off numscan on clear on";
    EXPECT_EQ(state(), tq200);

    // A real mouse click near the box's left edge, where the tick sits, so this toggle goes
    // through the widget's mouse handling. Later toggles use click().
    QTest::mouseClick(Child<QCheckBox>(w, "cbTq700"), Qt::LeftButton, {},
                      QPoint(6, Child<QCheckBox>(w, "cbTq700")->height() / 2));
    EXPECT_TRUE(Child<QCheckBox>(w, "cbTq700")->isChecked());
    EXPECT_EQ(state(), tq700);
    Child<QCheckBox>(w, "cbTq700")->click();
    EXPECT_EQ(state(), tq200) << "unticking TQ 700 unticks RS485 too";

    // Ticking RS485 by hand on a TQ200 enables its two fields only.
    Child<QCheckBox>(w, "cbRS485")->click();
    // Ticking RS-485 by hand enables the terminal number and clear time-out but leaves the TQ200
    // fields enabled.
    EXPECT_EQ(state(), "rs485 +on speed on nrinst on 3zn on numscan on clear on");
    Child<QCheckBox>(w, "cbRS485")->click();
    EXPECT_EQ(state(), tq200);

    // A TQ700 row stored without RS485 is shown on RS-485, locked; back on the TQ200 row all is
    // free again.
    clickRowOfPort(w, 2);
    EXPECT_EQ(Child<QLineEdit>(w, "edNazwa")->text(), "TQ700");
    EXPECT_EQ(state(), tq700);
    clickRowOfPort(w, 1);
    EXPECT_EQ(state(), tq200);
    clickRowOfPort(w, 3);
    EXPECT_EQ(state(), tq700);
    clickRowOfPort(w, 2); // from one TQ700 to another
    EXPECT_EQ(Child<QLineEdit>(w, "edNazwa")->text(), "TQ700");
    EXPECT_EQ(state(), tq700);

    // An RS-485 TQ200 loaded right after a TQ700 keeps its line variant, and a plain save
    // writes back what is stored.
    define({.port = 5, .nazwa = "TQ200 RS-485", .numScan = 4, .rs485 = 1});
    // Loading the TQ700 on port 3 first means port 5 is loaded straight after a TQ700. Saving
    // re-reads the grid, so the row defined after opening becomes clickable.
    clickRowOfPort(w, 3);
    Child<QPushButton>(w, "btnSaveCom")->click(); // re-opens the grid, which then shows the new row
    clickRowOfPort(w, 5);
    EXPECT_EQ(Child<QLineEdit>(w, "edNazwa")->text(), "TQ200 RS-485");
    EXPECT_EQ(state(), "rs485 +on speed on nrinst on 3zn on numscan on clear on");
    Child<QPushButton>(w, "btnSaveCom")->click();
    // Index 3 is port 5, after ports 1, 2 and 3. Terminal number 4 and RS485 1 come back exactly
    // as defined.
    EXPECT_EQ(stored().value(3), "TQ200 RS-485|5|9600|1|100|200|0|1|32|4|1|0|0");

    // Saved from the window, the TQ700 is stored on RS-485.
    clickRowOfPort(w, 2);
    Child<QPushButton>(w, "btnSaveCom")->click();
    // Index 1 is port 2. It was defined with RS485 0, but it is written back with 1 because the
    // window shows a TQ700 on RS-485.
    EXPECT_EQ(stored().value(1), "TQ700|2|9600|1|100|200|0|1|32|1|1|1|0");
}

TEST_F(ParamTest, UsbAndPlainIssueOptionsGreyTheirFields) {
    // Set before opening, so the enabling rule is applied to the loaded value and not only when
    // the box is clicked.
    ctx.params.WdnBzKmnkt = true;
    TfmParam* w = open();
    ASSERT_TRUE(w);
    EXPECT_FALSE(Child<QGroupBox>(w, "rgSygnalWyd")->isEnabled())
        << "the loaded option applies its rule";
    EXPECT_TRUE(Child<QButtonGroup>(w, "rgSygnalBlok")->button(0)->isEnabled());
    Child<QCheckBox>(w, "cbWdnBzKmnkt")->click();
    EXPECT_TRUE(Child<QGroupBox>(w, "rgSygnalWyd")->isEnabled());
    Child<QCheckBox>(w, "cbWdnBzKmnkt")->click();
    EXPECT_FALSE(Child<QGroupBox>(w, "rgSygnalWyd")->isEnabled());

    // The USB option starts unticked. Ticking it greys the personalizer port and its activity box,
    // and unticking restores them.
    EXPECT_FALSE(Child<QCheckBox>(w, "cbPrsnUsb")->isChecked());
    EXPECT_TRUE(Child<QSpinBox>(w, "seComp")->isEnabled());
    EXPECT_TRUE(Child<QCheckBox>(w, "cbCpAkt")->isEnabled());
    Child<QCheckBox>(w, "cbPrsnUsb")->click();
    EXPECT_FALSE(Child<QSpinBox>(w, "seComp")->isEnabled());
    EXPECT_FALSE(Child<QCheckBox>(w, "cbCpAkt")->isEnabled());
    Child<QCheckBox>(w, "cbPrsnUsb")->click();
    EXPECT_TRUE(Child<QSpinBox>(w, "seComp")->isEnabled());
    EXPECT_TRUE(Child<QCheckBox>(w, "cbCpAkt")->isEnabled());
}

TEST_F(ParamTest, SavingADefinitionUpdatesTheRowOfItsOldPortAndStaysOnTheNewPort) {
    // Memory holds 42 while the row holds NUMINST 3, and the save below stores the memory value.
    ctx.params.NR_INSTALACJI = 42;
    define({.port = 1, .nazwa = "A", .numInst = 3});
    define({.port = 2, .nazwa = "B"});
    TfmParam* w = open();
    ASSERT_TRUE(w);
    ASSERT_EQ(currentPort(w), 1);

    Child<QLineEdit>(w, "edNazwa")->setText("Wejście główne");
    // The port moves from 1 to 4. The save updates the row found by the old port, so no port 1 row
    // remains and no extra row appears.
    Child<QSpinBox>(w, "sePort")->setValue(4);
    Child<QComboBox>(w, "rgSpeed")
        ->setCurrentIndex(Child<QComboBox>(w, "rgSpeed")->findText("19200"));
    Child<QCheckBox>(w, "cbAktywny")->setChecked(false);
    Child<QSpinBox>(w, "seTimeoutR")->setValue(300);
    Child<QSpinBox>(w, "seTimeoutW")->setValue(500);
    Child<QCheckBox>(w, "cbRS485")->click();
    Child<QSpinBox>(w, "seNumScan")->setValue(3);
    Child<QLineEdit>(w, "edNrInstalacji")
        ->setText("99"); // typed, not saved: the definition takes the one in memory
    Child<QCheckBox>(w, "cbNumInst3Zn")->setChecked(true);
    Child<QSpinBox>(w, "seAlarm")->setValue(5);
    Child<QCheckBox>(w, "cbBaseAlarm")->setChecked(true);
    Child<QPushButton>(w, "btnSaveCom")->click();

    // The new row traced field by field: name, port 4, speed 19200, inactive 0, timeouts 300 and
    // 500, NUMINST 42 from memory, alarm 5, base 32 from the ticked box, terminal 3, RS485 1,
    // TQ700 0, three-zone 1. B on port 2 sorts first.
    EXPECT_EQ(stored(), QStringList({"B|2|9600|1|100|200|0|1|32|1|0|0|0",
                                     "Wejście główne|4|19200|0|300|500|42|5|32|3|1|0|1"}));
    EXPECT_EQ(currentPort(w), 4);
    EXPECT_EQ(Child<QLineEdit>(w, "edNazwa")->text(), "Wejście główne");
    EXPECT_TRUE(gridRows(w).contains("4|Wejście główne|NIE"))
        << gridRows(w).join(", ").toStdString();
    // "0.1 SEK" with length 5: the signal character is 32 + 5.
    EXPECT_EQ(SignalChar(record(4)), 37);
    EXPECT_EQ(SignalChar(record(4)), '%');

    // Whole seconds; and the installation number once it was saved with the parameters.
    Child<QCheckBox>(w, "cbBaseAlarm")->setChecked(false);
    // btnSave takes the parameters, including the typed 99, into memory. The following btnSaveCom
    // then copies that 99 into NUMINST.
    Child<QLineEdit>(w, "edNrInstalacji")->setText("99");
    Child<QPushButton>(w, "btnSave")->click();
    EXPECT_EQ(ctx.params.NR_INSTALACJI, 99);
    Child<QPushButton>(w, "btnSaveCom")->click();
    // Unticking the base-alarm box stores 64, which makes the signal character 64 + 5.
    EXPECT_EQ(stored().value(1), "Wejście główne|4|19200|0|300|500|99|5|64|3|1|0|1");
    EXPECT_EQ(SignalChar(record(4)), 64 + 5);
    EXPECT_EQ(currentPort(w), 4);
}

// Terminals of one RS-485 line share the port; the terminal number keeps their rows apart.
TEST_F(ParamTest, TwoTerminalsOfOneLineAreSavedAndDeletedEachOnItsOwn) {
    // Both rows share port 4 and differ only in name and terminal number 1 or 2.
    define({.port = 4, .nazwa = "Wydawka A", .numScan = 1, .rs485 = 1, .tq700 = 1});
    define({.port = 4, .nazwa = "Wydawka B", .numScan = 2, .rs485 = 1, .tq700 = 1});
    TfmParam* w = open();
    ASSERT_TRUE(w);
    ASSERT_EQ(Child<QLineEdit>(w, "edNazwa")->text(), "Wydawka A");
    // clickRowOfPort would stop at the first port-4 row, so the arrow key moves to the second one.
    QTest::keyClick(Child<DbGrid>(w, "dbgCom"), Qt::Key_Down);
    ASSERT_EQ(Child<QLineEdit>(w, "edNazwa")->text(), "Wydawka B");
    Child<QLineEdit>(w, "edNazwa")->setText("Wydawka Bis");
    Child<QPushButton>(w, "btnSaveCom")->click();
    EXPECT_EQ(Child<QLineEdit>(w, "edNazwa")->text(), "Wydawka Bis")
        << "the grid stays on the saved terminal";
    QStringList rows = stored();
    // The two rows share a port, so stored() gives them in no fixed order until sorted.
    rows.sort();
    EXPECT_EQ(rows, QStringList({"Wydawka A|4|9600|1|100|200|0|1|32|1|1|1|0",
                                 "Wydawka Bis|4|9600|1|100|200|0|1|32|2|1|1|0"}));

    // Return answers the delete question with yes. Only the current terminal's row goes,
    // identified by port and terminal number.
    testdb::WhenModal yes([](QWidget* m) { QTest::keyClick(m, Qt::Key_Return); });
    Child<QPushButton>(w, "btnUsun")->click();
    EXPECT_EQ(stored(), QStringList({"Wydawka A|4|9600|1|100|200|0|1|32|1|1|1|0"}));
}

TEST_F(ParamTest, APersonalizerPortUsedByADefinitionRefusesTheWholeSave) {
    define({.port = 3, .nazwa = "Czytnik 3"});
    // The store reads the saved parameters directly, apart from memory and the window.
    ParamStore store(dm);
    const GlobalParams before = ctx.params;
    TfmParam* w = open();
    ASSERT_TRUE(w);

    // Port 3 is the port of the only definition. With the personalizer active, it clashes, and the
    // other changes made below are refused along with it.
    Child<QSpinBox>(w, "seComp")->setValue(3);
    Child<QCheckBox>(w, "cbCpAkt")->setChecked(true);
    Child<QCheckBox>(w, "cbWdnBzKmnkt")->setChecked(true);
    Child<QCheckBox>(w, "cbBlkWdnBzKmnkt")->setChecked(true);
    Child<QLineEdit>(w, "edMaxKodKarty")->setText("2000");
    Child<QButtonGroup>(w, "rgSygnalWyd")->button(1)->setChecked(true);
    Child<QPushButton>(w, "btnSave")->click();
    // Exactly one message, naming the port and the definition that uses it.
    EXPECT_EQ(shown, QStringList({PersonalizerClashMessage(3, "Czytnik 3")}));
    EXPECT_EQ(ctx.params, before) << "nothing taken into memory";
    // The store keeps the values a new database starts with.
    EXPECT_EQ(store.ReadParI("COMP", -1), 1);
    EXPECT_EQ(store.ReadParI("CPAKT", -1), 0);
    EXPECT_EQ(store.ReadParI("WDNBZKMNKT", -1), 0);
    EXPECT_EQ(store.ReadParI("BLKWDNBZKMNKT", -1), 0);
    EXPECT_EQ(store.ReadParI("MAXKODKARTY", -1), 1000);
    EXPECT_EQ(store.ReadParI("SYGNAL_WYD", -1), 0);

    // Another port: all of it is saved.
    Child<QSpinBox>(w, "seComp")->setValue(4);
    Child<QPushButton>(w, "btnSave")->click();
    // No new message was added, and every value changed before the refusal is now stored.
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(store.ReadParI("COMP", -1), 4);
    EXPECT_EQ(store.ReadParI("CPAKT", -1), 1);
    EXPECT_EQ(store.ReadParI("WDNBZKMNKT", -1), 1);
    EXPECT_EQ(store.ReadParI("BLKWDNBZKMNKT", -1), 1);
    EXPECT_EQ(store.ReadParI("MAXKODKARTY", -1), 2000);
    EXPECT_EQ(store.ReadParI("SYGNAL_WYD", -1), 1);
}

TEST_F(ParamTest, WithThePersonalizerOffItsPortIsFreeForTerminals) {
    // Two terminals of one RS-485 line on COM 1, the personalizer's default port.
    define({.port = 1, .nazwa = "Wydawka 1", .numScan = 1, .rs485 = 1});
    define({.port = 1, .nazwa = "Wydawka 2", .numScan = 2, .rs485 = 1});
    // COMP 1 with the personalizer off means port 1 is not claimed even though both terminals use
    // it.
    ctx.params.COMP = 1;
    ctx.params.CPAKT = false;
    TfmParam* w = open();
    ASSERT_TRUE(w);
    Child<QLineEdit>(w, "edMaxKodKarty")->setText("1500");
    Child<QPushButton>(w, "btnSave")->click();
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
    EXPECT_EQ(ctx.params.MAXKODKARTY, 1500);

    // Switched on, the same port clashes and nothing is saved.
    Child<QCheckBox>(w, "cbCpAkt")->setChecked(true);
    Child<QLineEdit>(w, "edMaxKodKarty")->setText("1600");
    // The message names "Wydawka 1", one of the two definitions on port 1.
    Child<QPushButton>(w, "btnSave")->click();
    EXPECT_EQ(shown, QStringList({PersonalizerClashMessage(1, "Wydawka 1")}));
    // The refused save leaves memory as the previous save left it.
    EXPECT_FALSE(ctx.params.CPAKT);
    EXPECT_EQ(ctx.params.MAXKODKARTY, 1500);
}

TEST_F(ParamTest, SavedParametersAreReadBackByInitParam) {
    define({.port = 1});
    TfmParam* w = open();
    ASSERT_TRUE(w);
    ParamStore store(dm);

    // Good values, then text that is not a number.
    const struct {
        // The texts typed into the edits come first, then the values each must read back as in
        // memory and from the database.
        const char *nrInst, *clear, *load, *maxKod, *procent;
        int sygnalWyd, sygnalBlok, comp;
        bool cpakt, wdn, blk;
        QTime od, do_;
        int expNrInst, expClear, expLoad, expMaxKod;
        double expProcent;
    } cases[] = {
        {"17", "12000", " 80 ", "2500", "12.75", 1, 0, 6, true, true, true, QTime(11, 30),
         QTime(14, 0), 17, 12000, 80, 2500, 12.75},
        {"x", "", "5ms", "abc", "abc", 0, 1, 2, false, false, false, QTime(0, 0), QTime(0, 0), 0, 0,
         0, 1000, 0},
    };
    // The second case shows that text which is not a number reads as 0, except the card code
    // maximum, which falls back to 1000. " 80 " with spaces reads as 80, while "5ms" reads as 0.
    for (const auto& c : cases) {
        // Failures carry the case's maximum-code text, which tells the two cases apart.
        SCOPED_TRACE(c.maxKod);
        Child<QLineEdit>(w, "edNrInstalacji")->setText(c.nrInst);
        Child<QLineEdit>(w, "edClearTimeout")->setText(c.clear);
        Child<QLineEdit>(w, "edLoadTimeout")->setText(c.load);
        Child<QLineEdit>(w, "edMaxKodKarty")->setText(c.maxKod);
        Child<QLineEdit>(w, "edProcentRzlWody")->setText(c.procent);
        Child<QButtonGroup>(w, "rgSygnalWyd")->button(c.sygnalWyd)->setChecked(true);
        Child<QButtonGroup>(w, "rgSygnalBlok")->button(c.sygnalBlok)->setChecked(true);
        Child<QSpinBox>(w, "seComp")->setValue(c.comp);
        Child<QCheckBox>(w, "cbCpAkt")->setChecked(c.cpakt);
        Child<QCheckBox>(w, "cbWdnBzKmnkt")->setChecked(c.wdn);
        Child<QCheckBox>(w, "cbBlkWdnBzKmnkt")->setChecked(c.blk);
        Child<QTimeEdit>(w, "teObiadOd")->setTime(c.od);
        Child<QTimeEdit>(w, "teObiadDo")->setTime(c.do_);
        Child<QPushButton>(w, "btnSave")->click();
        EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();

        GlobalParams fresh;
        // A fresh GlobalParams filled by InitParam must match memory, which shows the save writes
        // exactly what it took into memory.
        InitParam(dm, fresh);
        const GlobalParams* both[] = {&ctx.params, &fresh};
        for (const GlobalParams* g : both) {
            EXPECT_EQ(g->NR_INSTALACJI, c.expNrInst);
            EXPECT_EQ(g->CLEARTIMEOUT, c.expClear);
            EXPECT_EQ(g->LOADTIMEOUT, c.expLoad);
            EXPECT_EQ(g->MAXKODKARTY, c.expMaxKod);
            EXPECT_DOUBLE_EQ(g->ProcentRzlWody, c.expProcent);
            EXPECT_EQ(g->SYGNAL_WYD, c.sygnalWyd);
            EXPECT_EQ(g->SYGNAL_BLOK, c.sygnalBlok);
            EXPECT_EQ(g->COMP, c.comp);
            EXPECT_EQ(g->CPAKT, c.cpakt);
            EXPECT_EQ(g->WdnBzKmnkt, c.wdn);
            EXPECT_EQ(g->BlkWdnBzKmnkt, c.blk);
            EXPECT_EQ(g->OBIAD_OD, c.od);
            EXPECT_EQ(g->OBIAD_DO, c.do_);
        }
        // The flags are stored as 1 or 0, the lunch period as times, the percentage as a number.
        EXPECT_EQ(store.ReadParI("CPAKT", -1), c.cpakt ? 1 : 0);
        // QTime(1, 1) comes back only if OBIAD_DO is missing, so a match proves the stored time.
        EXPECT_EQ(store.ReadParT("OBIAD_DO", QTime(1, 1)), c.do_);
        EXPECT_DOUBLE_EQ(store.ReadParF("PROCENTRZLWODY", -1), c.expProcent);
    }
}

TEST_F(ParamTest, DopiszAddsADefinitionOnTheNextFreePortWithTheDefaults) {
    // With the personalizer off, port 2 is still skipped by Dopisz, and 42 is the installation
    // number new rows take.
    ctx.params.COMP = 2;
    ctx.params.CPAKT = false;
    ctx.params.NR_INSTALACJI = 42;
    TfmParam* w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(gridRows(w).isEmpty());
    EXPECT_FALSE(Child<QPushButton>(w, "btnSaveCom")->isEnabled()) << "no definition to save";
    EXPECT_FALSE(Child<QPushButton>(w, "btnUsun")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(w, "edNrInstalacji")->text(), "42")
        << "memory shown without any definition";

    // The first free port is 1. The new row is named after it, starts inactive, takes NUMINST 42
    // from memory, and keeps the other defaults.
    Child<QPushButton>(w, "btnDopisz")->click();
    EXPECT_EQ(stored(), QStringList({"Czytnik 1|1|9600|0|100|200|42|1|32|1|0|0|0"}));
    EXPECT_EQ(currentPort(w), 1);
    EXPECT_EQ(Child<QLineEdit>(w, "edNazwa")->text(), "Czytnik 1");
    EXPECT_TRUE(Child<QPushButton>(w, "btnSaveCom")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(w, "btnUsun")->isEnabled());

    // Port 2 is the personalizer's (in use or not), 4 is taken by another workstation.
    define({.port = 4, .nazwa = "Obcy"});
    // Port 1 is taken and 2 is the personalizer's, so 3 is next. Port 4, defined behind the
    // window's back, is skipped on the following add.
    Child<QPushButton>(w, "btnDopisz")->click();
    EXPECT_EQ(currentPort(w), 3);
    EXPECT_EQ(Child<QLineEdit>(w, "edNazwa")->text(), "Czytnik 3");
    EXPECT_EQ(Child<QComboBox>(w, "rgSpeed")->currentText(), "9600");
    EXPECT_FALSE(Child<QCheckBox>(w, "cbAktywny")->isChecked());
    EXPECT_EQ(Child<QSpinBox>(w, "seTimeoutW")->value(), 200);
    // The personalizer port shown but not yet saved is left free too.
    Child<QSpinBox>(w, "seComp")->setValue(5);
    // Ports 3 and 4 are taken and 5 is the personalizer port shown in the spin box, so the new row
    // goes to 6.
    Child<QPushButton>(w, "btnDopisz")->click();
    EXPECT_EQ(currentPort(w), 6);
    EXPECT_EQ(stored(), QStringList({"Czytnik 1|1|9600|0|100|200|42|1|32|1|0|0|0",
                                     "Czytnik 3|3|9600|0|100|200|42|1|32|1|0|0|0",
                                     "Obcy|4|9600|1|100|200|0|1|32|1|0|0|0",
                                     "Czytnik 6|6|9600|0|100|200|42|1|32|1|0|0|0"}));
    EXPECT_EQ(gridRows(w).size(), 4);

    // A new definition does not stop the parameters from being saved.
    Child<QPushButton>(w, "btnSave")->click();
    // Port 5 is used by no definition, so the parameters save with COMP 5 despite the rows just
    // added.
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
    EXPECT_EQ(ctx.params.COMP, 5);
}

TEST_F(ParamTest, UsunAsksAndDeletesTheSelectedDefinition) {
    define({.port = 1, .nazwa = "Jeden"});
    define({.port = 2, .nazwa = "Dwa"});
    define({.port = 3, .nazwa = "Trzy"});
    TfmParam* w = open();
    ASSERT_TRUE(w);
    clickRowOfPort(w, 2);
    ASSERT_EQ(currentPort(w), 2);

    QString question;
    // No keeps all three rows and leaves the current row on port 2.
    answer(false, w, &question);
    EXPECT_EQ(question, "Czy naprawdę skasować?");
    EXPECT_EQ(stored().size(), 3);
    EXPECT_EQ(currentPort(w), 2);

    // Deleting port 2 moves to the row after it, port 3.
    answer(true, w, &question);
    EXPECT_EQ(stored(), QStringList({"Jeden|1|9600|1|100|200|0|1|32|1|0|0|0",
                                     "Trzy|3|9600|1|100|200|0|1|32|1|0|0|0"}));
    EXPECT_EQ(currentPort(w), 3) << "on the next row";
    EXPECT_EQ(Child<QLineEdit>(w, "edNazwa")->text(), "Trzy");
    EXPECT_EQ(gridRows(w), QStringList({"1|Jeden|TAK", "3|Trzy|TAK"}));

    // Port 3 was the last row, so after deleting it the row before, port 1, becomes current.
    answer(true, w, &question);
    EXPECT_EQ(currentPort(w), 1) << "the last row gone: on the one before";
    EXPECT_EQ(Child<QLineEdit>(w, "edNazwa")->text(), "Jeden");

    // With the grid empty, neither delete nor save is left enabled.
    answer(true, w, &question);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(gridRows(w).isEmpty());
    EXPECT_FALSE(Child<QPushButton>(w, "btnUsun")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(w, "btnSaveCom")->isEnabled());
}

TEST_F(ParamTest, WyjscieClosesTheWindowAndTheSharedQuery) {
    define({.port = 1});
    TfmParam* w = open();
    ASSERT_TRUE(w);
    // While the window is open, QTmp is open inside an IBTTmp transaction, and closing the window
    // must end both.
    ASSERT_TRUE(dm.QTmp.isOpen());
    EXPECT_TRUE(dm.IBTTmp.inTransaction());
    Child<QPushButton>(w, "btnWyjscie")->click();
    settle();
    EXPECT_TRUE(main->functionWindow(FunctionSlot::Parametry) == nullptr);
    EXPECT_FALSE(dm.QTmp.isOpen());
    EXPECT_FALSE(dm.IBTTmp.inTransaction());
    EXPECT_FALSE(main->chCaption().contains("Parametry")) << main->chCaption().toStdString();

    // Opened again, it shows the definitions afresh.
    TfmParam* again = open();
    ASSERT_TRUE(again);
    // The second window re-reads the table instead of showing rows left over from the first.
    EXPECT_EQ(gridRows(again), QStringList({"1|Czytnik|TAK"}));
}

} // namespace
