// The functions window in the main window: the schema check, the corrections, the copies window
// (copy, restore, deletion of old data, rebuild) and the history, driven through their widgets.

#include "app/Program.h"
#include "app/TfmMain.h"
#include "core/Files.h"
#include "core/Win1250.h"
#include "maintenance/Copies.h"
#include "maintenance/forms/TfmBackRest.h"
#include "maintenance/forms/TfmFun.h"
#include "maintenance/forms/TfmHist.h"
#include "support/MainWindowDb.h"
#include "support/WhenModal.h"
#include "support/Widgets.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace kzm;
using testdb::Child;

namespace {

// Runs the main window with the function windows installed. SetUp moves the current directory to
// the test home and TearDown moves it back after the base teardown.
class MaintenanceWindowsTest : public testdb::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        oldDir = QDir::currentPath();
        QDir::setCurrent(home.path()); // the rebuild's script goes into the current directory
        startMain();
        SetFunctionWindows(*main);
        main->resize(1100, 620);
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        QDir::setCurrent(oldDir);
    }

    TfmFun* openFun() {
        // Fails the test if the Funkcje button is disabled. The cast gives null when that slot
        // holds no TfmFun, which callers assert on.
        QPushButton* b = main->button(FunctionSlot::Funkcje);
        EXPECT_TRUE(b->isEnabled());
        b->click();
        settle();
        return qobject_cast<TfmFun*>(main->functionWindow(FunctionSlot::Funkcje));
    }
    template <class W> W* openChild(TfmFun* fun, FunSlot slot) {
        // Opens the panel in the functions window; the cast gives null if the slot holds a window
        // of another type.
        fun->Open(slot);
        settle();
        return qobject_cast<W*>(fun->childWindow(slot));
    }
    void click(QWidget* w, const char* name) { Child<QPushButton>(w, name)->click(); }

    // What the confirmation dialog asked, answered yes or no.
    struct Asked {
        bool question = false;
        QString text;
        QColor colour;
    };
    // Scripts the next modal window before running the action. For fmUwaga it records whether it
    // asked a question, its text and its background colour, then presses Return for yes or Escape
    // for no. Any other dialog is accepted, and its class name in brackets plus any message-box
    // text go into `text`, so an unexpected dialog shows in the result instead of blocking the
    // test.
    Asked answer(bool yes, const std::function<void()>& action) {
        Asked asked;
        testdb::WhenModal script([&](QWidget* modal) {
            if (modal != &fmUwaga) {
                asked.text = "(" + QString(modal->metaObject()->className()) + ")";
                if (auto* box = qobject_cast<QMessageBox*>(modal))
                    asked.text += box->text();
                qobject_cast<QDialog*>(modal)->accept();
                return;
            }
            auto* text = Child<QTextEdit>(&fmUwaga, "meText");
            asked = {fmUwaga.isQuestion(), text->toPlainText(),
                     fmUwaga.palette().color(QPalette::Window)};
            QTest::keyClick(text, yes ? Qt::Key_Return : Qt::Key_Escape);
        });
        action();
        EXPECT_TRUE(script.ran());
        return asked;
    }
    // -1 is what a failed read gives.
    int count(const QString& sql) { return dm.ReadInteger("n", sql, -1); }

    QString oldDir;
};

TEST_F(MaintenanceWindowsTest, TheSchemaCheckAndTheCorrectionsRunFromTheFunctionsWindow) {
    TfmFun* fun = openFun();
    ASSERT_TRUE(fun);
    EXPECT_EQ(main->chCaption(), "Funkcje");

    auto* check = openChild<TfmTestBazy>(fun, FunSlot::TestBazy);
    ASSERT_TRUE(check);
    // The dropped index is recreated by the check when reindexing is ticked, and the panel closes
    // afterwards.
    ASSERT_TRUE(dm.RunSQL("drop index KZM_DANE8"));
    Child<QCheckBox>(check, "cbReindex")->setChecked(true);
    click(check, "btnWykonaj");
    settle();
    EXPECT_FALSE(fun->childWindow(FunSlot::TestBazy)) << "the panel closes after the check";
    EXPECT_EQ(count("select count(*) as n from rdb$indices where rdb$index_name='KZM_DANE8'"), 1);

    ASSERT_TRUE(dm.RunSQL("insert into kzm_przydzial (id, nr_oper) values (-1, 1)"));
    auto* ops = openChild<TfmOperacje>(fun, FunSlot::Operacje);
    ASSERT_TRUE(ops);
    // The corrections panel proposes a range from a first of a month to today.
    EXPECT_EQ(Child<QDateEdit>(ops, "deDo")->date(), QDate::currentDate());
    EXPECT_EQ(Child<QDateEdit>(ops, "deOd")->date().day(), 1);
    Child<QCheckBox>(ops, "cbOperacja3")->setChecked(true);
    Child<QCheckBox>(ops, "cbOperacja5")->setChecked(true);
    click(ops, "btnWykonaj");
    settle();
    EXPECT_FALSE(fun->childWindow(FunSlot::Operacje));
    EXPECT_EQ(count("select count(*) as n from kzm_przydzial where od_kiedy='01.01.2008'"), 1);

    // A correction that fails keeps its tick and says so; the one that worked loses it.
    ASSERT_TRUE(dm.RunSQL("create exception e_stop 'nie wolno'"));
    // The trigger fails every update of kzm_przydzial, so the correction of that table reports its
    // error through the dialog answered below, while correction 5 still goes through.
    ASSERT_TRUE(dm.RunSQL(
        "create trigger t_stop for kzm_przydzial before update as begin exception e_stop; end"));
    ops = openChild<TfmOperacje>(fun, FunSlot::Operacje);
    Child<QCheckBox>(ops, "cbOperacja3")->setChecked(true);
    Child<QCheckBox>(ops, "cbOperacja5")->setChecked(true);
    const Asked said = answer(true, [&] { click(ops, "btnWykonaj"); });
    EXPECT_TRUE(said.text.contains("Korekta tabeli przydziałów")) << said.text.toStdString();
    EXPECT_TRUE(Child<QCheckBox>(ops, "cbOperacja3")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(ops, "cbOperacja5")->isChecked());
}

TEST_F(MaintenanceWindowsTest, CopyRestoreAndDeletionOfOldDataFromTheCopiesWindow) {
    TfmFun* fun = openFun();
    auto* w = openChild<TfmBackRest>(fun, FunSlot::BackRest);
    ASSERT_TRUE(w);
    EXPECT_EQ(main->chCaption(), "Funkcje / Kopiowanie bazy i odzyskiwanie bazy z kopii");
    auto* list = Child<QListWidget>(w, "lbKopie");
    EXPECT_EQ(list->count(), 0);

    // The first copy gets the name CopyName gives for today and number 1, and it becomes the
    // selected entry.
    click(w, "btnKopia");
    settle();
    ASSERT_EQ(list->count(), 1);
    const QString copy = list->item(0)->text();
    EXPECT_EQ(copy, maint::CopyName(QDate::currentDate(), 1));
    EXPECT_EQ(list->currentRow(), 0);

    // This row is added after the copy was taken. Answering No to the red question leaves it in
    // place.
    ASSERT_TRUE(dm.RunSQL("insert into kzm_psy (data, ilosc) values ('05.05.2005', 3)"));
    Asked asked = answer(false, [&] { click(w, "btnOdzyskiwanie"); });
    EXPECT_TRUE(asked.question);
    EXPECT_EQ(asked.colour, UwagaRed);
    EXPECT_TRUE(asked.text.contains(copy));
    EXPECT_EQ(count("select count(*) as n from kzm_psy"), 1) << "nothing restored on No";

    // Deletion: the default day, a question naming it, nothing deleted on No.
    click(w, "btnUsuwanie");
    auto* day = Child<QDateEdit>(w, "deDo");
    EXPECT_TRUE(Child<QWidget>(w, "pnUsun")->isVisible());
    // The proposed day is 31 December ten years before this year. Setting 2010 covers the row
    // dated 2005, which Yes deletes before the deletion panel hides.
    EXPECT_EQ(day->date(), QDate(QDate::currentDate().year() - 10, 12, 31));
    day->setDate(QDate(2010, 12, 31));
    asked = answer(false, [&] { click(w, "btnUsunWykonaj"); });
    EXPECT_EQ(asked.colour, UwagaRed);
    EXPECT_TRUE(asked.text.contains("31.12.2010")) << asked.text.toStdString();
    EXPECT_EQ(count("select count(*) as n from kzm_psy"), 1);
    answer(true, [&] { click(w, "btnUsunWykonaj"); });
    EXPECT_EQ(count("select count(*) as n from kzm_psy"), 0);
    EXPECT_FALSE(Child<QWidget>(w, "pnUsun")->isVisible());

    // The restore brings the database of the copy back and the window works on it.
    ASSERT_TRUE(dm.RunSQL("insert into kzm_psy (data, ilosc) values ('05.05.2025', 3)"));
    // The copy was taken while kzm_psy was empty, so restoring it removes the row just added, and
    // the window stays usable on the restored database.
    answer(true, [&] { click(w, "btnOdzyskiwanie"); });
    settle();
    EXPECT_EQ(count("select count(*) as n from kzm_psy"), 0);
    EXPECT_TRUE(list->isVisible());

    // While the registration runs, nothing starts.
    ctx.registrationRunning = true;
    // With the registration flag set, the copy is refused with a message about the registration,
    // and the list keeps its one copy.
    asked = answer(true, [&] { click(w, "btnKopia"); });
    EXPECT_TRUE(asked.text.contains("rejestracja")) << asked.text.toStdString();
    EXPECT_EQ(list->count(), 1);
    ctx.registrationRunning = false;
}

TEST_F(MaintenanceWindowsTest, TheRebuildWritesItsScriptAndEndsTheProgram) {
    TfmFun* fun = openFun();
    auto* w = openChild<TfmBackRest>(fun, FunSlot::BackRest);
    ASSERT_TRUE(w);
    QString started;
    // The script is recorded instead of run.
    w->startScript = [&](const QString& script) { started = script; };

    // Answering No writes no script and starts nothing. Yes writes run.sh into the current
    // directory, which is the test home, starts it, ends the program once and disconnects the
    // database.
    const Asked asked = answer(false, [&] { click(w, "btnPrzebudowa"); });
    EXPECT_EQ(asked.text, "Przed przebudową bazy trzeba zrobić kopię\nZostała wykonana ?");
    EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(QFile::exists(home.path() + "/run.sh"));

    answer(true, [&] { click(w, "btnPrzebudowa"); });
    EXPECT_EQ(started, home.path() + "/run.sh");
    EXPECT_TRUE(QFile::exists(started));
    EXPECT_EQ(terminated, 1);
    EXPECT_FALSE(dm.IBBaza.connected()) << "the tools get the database to themselves";
}

TEST_F(MaintenanceWindowsTest, TheHistoryOfADayItsExportAndTheLogFiles) {
    ASSERT_TRUE(dm.RunSQL("insert into kzm_hist (vrs, tekst) values ('v', 'Zapis dnia')"));
    // The log files: today's (the one this run writes) and an older one.
    QFile old(s.histDir + "H_20200101.txt");
    // The older log file is written in Windows-1250 with CRLF. Opening it must show the text
    // decoded, with a plain line feed.
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(kzm::ToWin1250(u"Stary wpis Łódź\r\n"));
    old.close();
    TfmFun* fun = openFun();
    auto* w = openChild<TfmHist>(fun, FunSlot::Hist);
    ASSERT_TRUE(w);
    EXPECT_EQ(Child<QDateEdit>(w, "deData")->date(), QDate::currentDate());
    click(w, "btnPokaz");
    // The short wait gives the grid time to fetch its rows.
    QTest::qWait(50);
    auto* grid = Child<QAbstractItemView>(w, "dbgHist");
    EXPECT_GE(grid->model()->rowCount(), 2);
    click(w, "btnEksport");
    EXPECT_TRUE(kzm::ReadWholeFile(s.programDir + "Kzm_Hist.txt").contains(">Zapis dnia<"));

    Child<QTabWidget>(w, "pcHist")->setCurrentIndex(1);
    auto* files = Child<QListWidget>(w, "lbPliki");
    // The older file is expected to be the last entry of the list.
    files->setCurrentRow(files->count() - 1);
    ASSERT_TRUE(files->currentItem());
    ASSERT_EQ(files->currentItem()->text(), "H_20200101.txt");
    w->Otworz();
    EXPECT_EQ(Child<QPlainTextEdit>(w, "meTekst")->toPlainText(), "Stary wpis Łódź\n");

    files->setFocus();
    // Delete on the list asks about the file by name. No keeps the file; Yes deletes it, shortens
    // the list by one and selects the new last entry.
    Asked asked = answer(false, [&] { QTest::keyClick(files, Qt::Key_Delete); });
    EXPECT_TRUE(asked.text.contains("H_20200101.txt"));
    EXPECT_TRUE(old.exists());
    const int before = files->count();
    main->activateWindow(); // back from the question
    EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
    files->setFocus();
    answer(true, [&] { QTest::keyClick(files, Qt::Key_Delete); });
    EXPECT_FALSE(old.exists());
    EXPECT_EQ(files->count(), before - 1);
    EXPECT_EQ(files->currentRow(), files->count() - 1) << "the entry before it is selected";
}

TEST_F(MaintenanceWindowsTest, ScreenshotOfTheMaintenanceWindows) {
    const QString folder = qEnvironmentVariable("KZM_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "KZM_SCREENSHOTS unset";
    QDir().mkpath(folder);
    TfmFun* fun = openFun();
    auto* ops = openChild<TfmOperacje>(fun, FunSlot::Operacje);
    // The ticked option is shown in the first picture.
    Child<QCheckBox>(ops, "cbOperacja4")->setChecked(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->grab().save(folder + "/funkcje.png"));

    auto* w = openChild<TfmBackRest>(fun, FunSlot::BackRest);
    // Two copies and the open deletion panel fill the copies picture.
    click(w, "btnKopia");
    click(w, "btnKopia");
    click(w, "btnUsuwanie");
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->grab().save(folder + "/kopie.png"));

    for (const char* text : {"Zmiana stawek żywnościowych", "Wydruk listy wypłat"})
        ASSERT_TRUE(dm.RunSQL(
            QString("insert into kzm_hist (vrs, tekst) values (' 2.3 [24.129]', '") + text + "')"));
    // Two history rows are added before the history is shown, for the picture.
    auto* h = openChild<TfmHist>(fun, FunSlot::Hist);
    click(h, "btnPokaz");
    QCoreApplication::processEvents();
    QTest::qWait(50); // the grid fetches the rows it has room for
    EXPECT_EQ(Child<QAbstractItemView>(h, "dbgHist")->model()->rowCount(), 6);
    EXPECT_TRUE(main->grab().save(folder + "/historia.png"));
}

} // namespace
