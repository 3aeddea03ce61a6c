// The report window in the main window: the options of each report, the file instead of the
// printout, the preview, and the shell command writing the same file.

#include "app/Program.h"
#include "app/TfmMain.h"
#include "printouts/PrintoutsFixture.h"
#include "printouts/forms/TfmRap.h"
#include "support/AdminTool.h"
#include "support/MainWindowDb.h"
#include "support/QtPrint.h"
#include "support/WhenModal.h"
#include "support/Widgets.h"
#include "ui/PeriodBar.h"
#include "ui/TfmPodglad.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kzm;
using testdb::Child;

namespace {

class RapWindowTest : public testdb::MainWindowTest {
protected:
    // Loads the plan fixture and the March data and sets the working date before the main window
    // starts. It then opens the Wydruki function window, which must be a TfmRap.
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        f = plan::Load(dm);
        printouts_test::LoadMarch(dm, f);
        s.workDate = QDate(2025, 3, 10);
        startMain();
        SetFunctionWindows(*main);
        main->button(FunctionSlot::Wydruki)->click();
        settle();
        rap = qobject_cast<TfmRap*>(main->functionWindow(FunctionSlot::Wydruki));
        ASSERT_TRUE(rap);
    }

    // The option groups shown, by name.
    QStringList shown() const {
        // The names are sorted, so the expected lists compare whatever order findChildren returns.
        QStringList names;
        for (auto* box : rap->findChildren<QGroupBox*>())
            if (box->isVisibleTo(rap))
                names << box->objectName();
        names.sort();
        return names;
    }

    // Runs the report; the message box or preview it opens is handed to `step` and closed.
    void execute(const std::function<void(QWidget*)>& step) {
        // Unlike the export test there is no time limit. step runs before the box is rejected or
        // the preview closed, and the check only needs the handler to have run.
        testdb::WhenModal modal([&](QWidget* w) {
            step(w);
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
        });
        // The action's handler is called directly rather than through a button.
        rap->aDrukExecute();
        EXPECT_TRUE(modal.ran());
    }

    TfmRap* rap = nullptr;
    plan::Fixture f;
};

TEST_F(RapWindowTest, EachReportShowsItsOptions) {
    // Reports 1 to 11, each with the option groups it shows, written in sorted order.
    const struct {
        int report;
        QStringList panels;
    } cases[] = {
        {1, {"pnl01", "pnlJedn"}},
        {2, {"pnl07", "pnlJedn", "rgOrd", "rgZero"}},
        {3, {"pnl02", "pnlJedn", "rgOrd", "rgZero"}},
        {4, {"pnl07", "pnlJedn", "rgOrd"}},
        {5, {"pnl02"}},
        {6, {"pnl06"}},
        {7, {"pnl07"}},
        {8, {"pnl02"}},
        {9, {"pnl01", "rgOrd", "rgPlan", "rgPlanF"}},
        {10, {"pnl10", "rgOrd"}},
        {11, {"pnl11", "pnlJedn", "rgOrd"}},
    };
    for (const auto& c : cases) {
        rap->chooseReport(c.report);
        EXPECT_EQ(shown(), c.panels) << c.report;
        // The file box names the report with two digits, so report 5 reads 05.csv.
        EXPECT_EQ(Child<QCheckBox>(rap, "cbPlik")->text(),
                  QStringLiteral("%1.csv").arg(c.report, 2, 10, QLatin1Char('0')));
    }
    // The opening state: the working date's month, the month before for corrections.
    const printouts::ReportOptions o = rap->options();
    // Both periods follow from the working date: its whole month, and the whole month before it,
    // which ends on the 28th because 2025 is not a leap year.
    EXPECT_EQ(o.range, (Period{QDate(2025, 3, 1), QDate(2025, 3, 31)}));
    EXPECT_EQ(o.corrections, (Period{QDate(2025, 2, 1), QDate(2025, 2, 28)}));
    EXPECT_EQ(o.ratesOf, QDate(2025, 3, 16)); // the fixture's latest price change
    EXPECT_EQ(o.unit, f.unitA);               // the first soldiers' unit
    // "Miesiąc" wraps without touching the year.
    auto* month = Child<QSpinBox>(rap, "seMiesiac");
    // stepUp from 12 gives 1 and stepDown from 1 gives 12, while the year spin box stays at 2025.
    month->setValue(12);
    month->stepUp();
    EXPECT_EQ(month->value(), 1);
    month->stepDown();
    EXPECT_EQ(month->value(), 12);
    EXPECT_EQ(Child<QSpinBox>(rap, "seRok")->value(), 2025);
    // All units: the list is off and the unit is -1.
    Child<QCheckBox>(rap, "cbWszystkie")->setChecked(true);
    EXPECT_EQ(rap->options().unit, -1);
}

TEST_F(RapWindowTest, TheFileBoxWritesTheRowsAndTheCommandWritesTheSame) {
    rap->chooseReport(5);
    Child<QSpinBox>(rap, "seMiesiac")->setValue(3);
    Child<QCheckBox>(rap, "cbPlik")->setChecked(true);
    // The file written is Rp05.csv in the settings' temporary folder, though the box reads 05.csv.
    // Removing it first proves that this run wrote what is read below.
    const QString file = QFileInfo(s.tmpDir + "Rp05.csv").absoluteFilePath();
    QFile::remove(file);
    execute([](QWidget*) {});
    EXPECT_EQ(rap->lastMessage(), "Powstał plik " + QDir::toNativeSeparators(file));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray fromWindow = written.readAll();
    // The file is tab-separated and headed by the count report's field names.
    EXPECT_TRUE(fromWindow.startsWith("NR\tGRW\tLPW\tILE\t"));

    // Nothing for a month without a plan: "Brak danych", and the old file is not reported.
    Child<QSpinBox>(rap, "seMiesiac")->setValue(7);
    // Month 7 has no plan, so the message is only Brak danych, with no file name.
    execute([](QWidget*) {});
    EXPECT_EQ(rap->lastMessage(), "Brak danych");

    // The command, on the database the window used.
    main.reset();
    dm.IBBaza.disconnect();
    QTemporaryDir dir;
    const auto admin = [&](const QStringList& args, QString* out = nullptr) {
        return testdb::RunAdmin(
            KZM_ADMIN, QStringList{"raport", s.dbPath} + args + QStringList{"--home", home.path()},
            out);
    };
    QString out;
    const QString csv = dir.path() + "/rp05.csv";
    // Report 05 for month 3 of 2025 as CSV must match the window's bytes exactly.
    EXPECT_EQ(admin({"05", "--miesiac", "3", "--rok", "2025", "--csv", csv}, &out), 0)
        << out.toStdString();
    QFile fromCommand(csv);
    ASSERT_TRUE(fromCommand.open(QIODevice::ReadOnly));
    EXPECT_EQ(fromCommand.readAll(), fromWindow);
    const QString pdf = dir.path() + "/rp02.pdf";
    // Report 02 over three days for all units, as a PDF. Only a non-empty file is checked.
    EXPECT_EQ(admin({"02", "--od", "10.03.2025", "--do", "12.03.2025", "--wszystkie", "--pdf", pdf},
                    &out),
              0)
        << out.toStdString();
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    // Exit 1 is for requests the data refuses: a range over two months, no plan, or unit 77. Exit
    // 2 is for malformed arguments: a day that does not exist, report 12 beyond the eleven, or
    // report 01 without --pdf.
    const struct {
        QStringList args;
        int exit;
        const char* says;
    } refusals[] = {
        {{"04", "--od", "25.01.2025", "--do", "05.02.2025", "--pdf", pdf},
         1,
         "Zakres dat nie może wykraczać poza jeden miesiąc"},
        {{"09", "--dzien", "01.07.2025", "--pdf", pdf}, 1, "Brak danych"},
        {{"02", "--jednostka", "77", "--pdf", pdf}, 1, "Brak jednostki o numerze 77"},
        {{"02", "--od", "31.02.2025", "--pdf", pdf}, 2, "Błędna data"},
        {{"12", "--pdf", pdf}, 2, "Nieznany numer raportu"},
        {{"01"}, 2, "--pdf"},
    };
    for (const auto& r : refusals) {
        EXPECT_EQ(admin(r.args, &out), r.exit) << r.args.join(' ').toStdString();
        EXPECT_TRUE(out.contains(QString::fromUtf8(r.says))) << out.toStdString();
    }
}

TEST_F(RapWindowTest, WykonajShowsThePayoutListsInThePreview) {
    rap->chooseReport(2);
    Child<QCheckBox>(rap, "cbWszystkie")->setChecked(true);
    rap->findChild<PeriodBar*>("pbZakres")->setPeriod({QDate(2025, 3, 10), QDate(2025, 3, 12)});
    int pages = 0;
    // The payout list for all units fills four pages, and the first page's header counts four
    // lists. A failing ASSERT inside the lambda leaves only the lambda, which leaves pages at 0.
    execute([&](QWidget* w) {
        auto* preview = qobject_cast<TfmPodglad*>(w);
        ASSERT_TRUE(preview);
        pages = preview->model().pageCount();
        EXPECT_EQ(preview->model().pages.front().bandsNamed("listaHeader").front()->text("wykaz"),
                  "WYKAZ NR 1/4");
    });
    EXPECT_EQ(pages, 4);
    EXPECT_TRUE(rap->lastMessage().isEmpty());
}

TEST_F(RapWindowTest, ScreenshotOfThePayoutListChoice) {
    const QString folder = qEnvironmentVariable("KZM_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "KZM_SCREENSHOTS names no folder";
    rap->chooseReport(2);
    // The main window gets a fixed size before the screenshot.
    main->resize(1100, 720);
    settle();
    EXPECT_TRUE(main->grab().save(folder + "/wydruki.png"));
}

} // namespace
