// The state export window over the persons window: its choices and how they are kept for the
// next opening, the workbook, "Brak danych", the printed list, and the shell command writing
// the same workbook.

#include "app/Program.h"
#include "app/TfmMain.h"
#include "lists/forms/TfmOsoby.h"
#include "printouts/forms/TfmExpo.h"
#include "procedures/PlanFixture.h"
#include "support/AdminTool.h"
#include "support/MainWindowDb.h"
#include "support/QtPrint.h"
#include "support/WhenModal.h"
#include "support/Widgets.h"
#include "ui/HubWindow.h"
#include "ui/TfmPodglad.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kzm;
using testdb::Child;

namespace {

// On 1 December 2024 the plan fixture has NOWAK ADAM (102) in KOMPANIA A and LIS EWA (104) in
// KOMPANIA B; nobody is in KOMPANIA C.
class ExpoWindowTest : public testdb::MainWindowTest {
protected:
    // Opens the persons window through the Wykazy hub on the plan fixture, then opens the export
    // window, so each test starts with the export window open and modal. The early return stops a
    // failed database setup from reaching the window code.
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        f = plan::Load(dm);
        startMain();
        SetFunctionWindows(*main);
        main->button(FunctionSlot::Wykazy)->click();
        settle();
        FunctionWindow* hub = main->functionWindow(FunctionSlot::Wykazy);
        ASSERT_TRUE(hub);
        Child<QPushButton>(Child<QWidget>(hub, "pnButtons"), "btnOsoby")->click();
        settle();
        osoby = Child<TfmOsoby>(hub, "fmOsoby");
        ASSERT_TRUE(osoby);
        open();
    }

    // Needs btnEksport to be enabled. The export window is looked up among the main window's
    // children. Being the active modal widget shows that the persons window is blocked behind it.
    void open() {
        QPushButton* eksport = Child<QPushButton>(osoby, "btnEksport");
        ASSERT_TRUE(eksport->isEnabled());
        eksport->click();
        settle();
        expo = main->findChild<TfmExpo*>();
        ASSERT_TRUE(expo);
        EXPECT_EQ(QApplication::activeModalWidget(), expo) << "the persons window waits";
    }
    // After closing, no TfmExpo is left under the main window. The next open() therefore builds a
    // new one, and whatever it shows again was kept, not left over.
    void close() {
        expo->close();
        settle();
        EXPECT_EQ(main->findChild<TfmExpo*>(), nullptr);
    }

    // Sets the check state of one row directly rather than clicking it. lbPola holds the columns
    // and lbJedn the units.
    void tick(const char* list, int row, bool on) {
        Child<QListWidget>(expo, list)->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // Collects the captions of rgSort's radio buttons and marks the checked one with a trailing
    // asterisk, so a test sees both the offered orders and the choice in force.
    QStringList sortCaptions() const {
        QStringList captions;
        for (QAbstractButton* b : Child<QGroupBox>(expo, "rgSort")->findChildren<QRadioButton*>())
            captions << b->text() + (b->isChecked() ? "*" : "");
        return captions;
    }
    // 0 selects the workbook (rgForma0) and 1 the printed list (rgForma1).
    void form(int id) { Child<QRadioButton>(expo, id == 0 ? "rgForma0" : "rgForma1")->click(); }
    // Runs "Wykonaj"; a message box or preview it opens is handed to `step` and closed.
    void run(const std::function<void(QWidget*)>& step = {}) {
        // The watcher is armed before the click, with the export window as parent and a 5000 ms
        // limit. Dialogs are rejected and other windows, such as the preview, are closed. The
        // check requires the handler to have run before the limit.
        testdb::WhenModal modal(
            [&](QWidget* w) {
                if (step)
                    step(w);
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
                else
                    w->close();
            },
            5000, expo);
        Child<QPushButton>(expo, "BitBtn1")->click();
        EXPECT_TRUE(modal.ran() && !modal.timedOut());
    }

    plan::Fixture f;
    TfmOsoby* osoby = nullptr;
    TfmExpo* expo = nullptr;
    // Every file the tests write goes under this folder, which is removed with the fixture.
    QTemporaryDir dir;
};

TEST_F(ExpoWindowTest, TheChoicesRebuildTheOrderAndAreKeptForTheNextOpening) {
    // Three units, each shown as number, two spaces and name. The day starts at today and the
    // title is built from it.
    EXPECT_EQ(Child<QListWidget>(expo, "lbJedn")->count(), 3);
    EXPECT_EQ(Child<QListWidget>(expo, "lbJedn")->item(1)->text(), "20  KOMPANIA B");
    EXPECT_EQ(Child<QDateEdit>(expo, "deDzien")->date(), QDate::currentDate());
    EXPECT_EQ(Child<QLineEdit>(expo, "edTytul")->text(),
              printouts::ExportTitle(QDate::currentDate()));
    EXPECT_EQ(sortCaptions(), QStringList()) << "no column ticked at the first opening";

    // Ticking columns 1 and 2 offers an order by each ticked column alone and one by unit. After
    // rgSort1 is chosen, ticking column 0 adds the numer orders in front, and the checked order
    // moves to fourth place instead of being lost.
    tick("lbPola", 1, true);
    tick("lbPola", 2, true);
    EXPECT_EQ(sortCaptions(), (QStringList{"nazwisko", "jednostka,nazwisko"}));
    Child<QRadioButton>(expo, "rgSort1")->click();
    tick("lbPola", 0, true);
    EXPECT_EQ(sortCaptions(),
              (QStringList{"numer", "nazwisko", "jednostka,numer", "jednostka,nazwisko*"}))
        << "the choice in force stays while its columns are ticked";
    EXPECT_EQ(expo->choice().order, " order by NazwaJedn,nazwisko");
    // Unticking column 2 removes both unit orders, including the one in force, so the order
    // becomes empty. Clicking rgSort1 again now picks nazwisko, which is the choice seen after
    // reopening.
    tick("lbPola", 2, false);
    EXPECT_EQ(sortCaptions(), (QStringList{"numer", "nazwisko"}));
    EXPECT_EQ(expo->choice().order, "") << "no order that the window does not show";
    Child<QRadioButton>(expo, "rgSort1")->click();

    // The day sets the title; "Wydruk" hides the file name.
    Child<QDateEdit>(expo, "deDzien")->setDate(QDate(2024, 12, 1));
    // Setting the day rewrites the title. The title is then typed over, and that typed text is
    // what reopening shows.
    EXPECT_EQ(Child<QLineEdit>(expo, "edTytul")->text(), "Stan na dzień 01.12.2024");
    Child<QLineEdit>(expo, "edTytul")->setText("Stan żołnierzy");
    Child<QLineEdit>(expo, "edPlik")->setText(dir.filePath("Żywienie.xls"));
    form(1);
    EXPECT_FALSE(Child<QLineEdit>(expo, "edPlik")->isVisibleTo(expo));

    // The unit list's menu.
    expo->tickUnits(1);
    EXPECT_EQ(expo->choice().units, (QList<int>{f.unitA, f.unitB, f.unitC}));
    tick("lbJedn", 1, false);
    expo->tickUnits(-1);
    EXPECT_EQ(expo->choice().units, QList<int>{f.unitB});
    expo->tickUnits(0);
    EXPECT_TRUE(expo->choice().units.isEmpty());

    // Closing and reopening keeps the columns, the sort choice, the title, the file and the form.
    // The day and the units are not compared after reopening.
    close();
    open();
    EXPECT_EQ(expo->choice().columns, (printouts::ExportColumns{true, true, false}));
    EXPECT_EQ(sortCaptions(), (QStringList{"numer", "nazwisko*"}));
    EXPECT_EQ(Child<QLineEdit>(expo, "edTytul")->text(), "Stan żołnierzy");
    EXPECT_EQ(Child<QLineEdit>(expo, "edPlik")->text(), dir.filePath("Żywienie.xls"));
    EXPECT_TRUE(Child<QRadioButton>(expo, "rgForma1")->isChecked());
    EXPECT_FALSE(Child<QLineEdit>(expo, "edPlik")->isVisibleTo(expo));
}

TEST_F(ExpoWindowTest, TheWorkbookThenBrakDanychThenThePrintedList) {
    // Units row 1 is KOMPANIA B, where the fixture has one person on the chosen day, hence "(1
    // poz.)".
    tick("lbPola", 0, true);
    tick("lbPola", 1, true);
    tick("lbJedn", 1, true);
    Child<QDateEdit>(expo, "deDzien")->setDate(QDate(2024, 12, 1));
    const QString file = dir.filePath("Stan.xls");
    Child<QLineEdit>(expo, "edPlik")->setText(file);
    form(0);
    run();
    EXPECT_EQ(expo->lastMessage(), "Powstał plik " + QDir::toNativeSeparators(file) + " (1 poz.)");
    EXPECT_TRUE(QFile::exists(file));

    // A day before any assignment: the message, and the earlier workbook does not stay.
    Child<QDateEdit>(expo, "deDzien")->setDate(QDate(2020, 1, 1));
    // The run writes to the same file as before. The message reports the removal, and the file is
    // gone.
    run();
    EXPECT_EQ(expo->lastMessage(),
              "Brak danych\nPoprzedni plik " + QDir::toNativeSeparators(file) + " usunięto");
    EXPECT_FALSE(QFile::exists(file));

    // A folder that is not there: the file and the cause, nothing written.
    Child<QDateEdit>(expo, "deDzien")->setDate(QDate(2024, 12, 1));
    Child<QLineEdit>(expo, "edPlik")->setText(dir.filePath("brak/Stan.xls"));
    run();
    // Only the start of the message is compared, so the cause text that follows it is free.
    EXPECT_TRUE(expo->lastMessage().startsWith("Nie można zapisać pliku " + dir.filePath("brak")))
        << expo->lastMessage().toStdString();

    // "Wydruk" opens the preview.
    form(1);
    bool previewed = false;
    // The preview is not a QDialog, so run() closes it. The empty message shows that printing
    // reports nothing.
    run([&](QWidget* w) { previewed = qobject_cast<TfmPodglad*>(w) != nullptr; });
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(expo->lastMessage().isEmpty());
}

TEST_F(ExpoWindowTest, TheCommandWritesTheSameWorkbook) {
    // All three columns are ticked and no unit. The command below gets neither --pola nor
    // --jednostka and must write the same bytes.
    tick("lbPola", 0, true);
    tick("lbPola", 1, true);
    tick("lbPola", 2, true);
    Child<QDateEdit>(expo, "deDzien")->setDate(QDate(2024, 12, 1));
    const QString fromWindow = dir.filePath("okno.xls");
    Child<QLineEdit>(expo, "edPlik")->setText(fromWindow);
    form(0);
    run();
    ASSERT_TRUE(QFile::exists(fromWindow)) << expo->lastMessage().toStdString();
    close();
    // The main window and the test's connection are released before the tool opens the same
    // database path.
    main.reset();
    dm.IBBaza.disconnect();

    // Runs the admin tool's eksport command on the test database with the given arguments,
    // followed by the test's home folder. It returns the exit code and puts the tool's output into
    // out.
    const auto admin = [&](const QStringList& args, QString* out = nullptr) {
        return testdb::RunAdmin(
            KZM_ADMIN, QStringList{"eksport", s.dbPath} + args + QStringList{"--home", home.path()},
            out);
    };
    QString out;
    const QString fromCommand = dir.filePath("polecenie.xls");
    EXPECT_EQ(admin({fromCommand, "--dzien", "01.12.2024"}, &out), 0) << out.toStdString();
    QFile a(fromWindow), b(fromCommand);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());

    // Exit 1 is the no-data case, and exit 2 covers rejected arguments or an unwritable file. Unit
    // 30 is KOMPANIA C, which is empty on that day. The first case finds the file written above
    // and removes it. The later cases fail before writing, so the final check sees that removal.
    const struct {
        QStringList args;
        int exit;
        const char* says;
    } cases[] = {
        {{fromCommand, "--dzien", "01.12.2024", "--jednostka", "30"}, 1, "Brak danych"},
        {{fromCommand, "--jednostka", "99"}, 2, "Brak jednostki o numerze 99"},
        {{fromCommand, "--pola", "nazwisko,stopien"}, 2, "Nieznane pole stopien"},
        {{fromCommand, "--dzien", "31.02.2024"}, 2, "Błędna data --dzien"},
        {{dir.filePath("brak/Stan.xls"), "--dzien", "01.12.2024"}, 2, "Nie można zapisać pliku"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(admin(c.args, &out), c.exit) << c.says;
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.says))) << out.toStdString();
    }
    EXPECT_FALSE(QFile::exists(fromCommand)) << "\"Brak danych\" leaves no earlier workbook";
}

TEST_F(ExpoWindowTest, ScreenshotOfTheExportWindow) {
    // Without KZM_SCREENSHOTS the test is skipped. Otherwise it fills the window with three
    // columns, the third sort order and unit rows 0 and 2, and saves its image into that folder.
    const QString folder = qEnvironmentVariable("KZM_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "KZM_SCREENSHOTS names no folder";
    tick("lbPola", 0, true);
    tick("lbPola", 1, true);
    tick("lbPola", 2, true);
    Child<QRadioButton>(expo, "rgSort2")->click();
    tick("lbJedn", 0, true);
    tick("lbJedn", 2, true);
    Child<QDateEdit>(expo, "deDzien")->setDate(QDate(2025, 3, 15));
    settle();
    EXPECT_TRUE(expo->grab().save(folder + "/eksport.png"));
}

} // namespace
