// The registration viewer in the data hub: its opening state, the readings shown and counted,
// the printout read back from its pages, the refusal to print nothing, and its picture.

#include "app/Program.h"
#include "app/TfmMain.h"
#include "planning/forms/TfmDane.h"
#include "support/DbRows.h"
#include "support/MainWindowDb.h"
#include "support/QtPrint.h"
#include "support/WhenModal.h"
#include "support/Widgets.h"
#include "terminals/ReadingsFixture.h"
#include "terminals/forms/TfmViewR.h"
#include "ui/TfmPodglad.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace kzm;
using testdb::Child;

namespace {

// Each test starts with the fixture readings loaded and the viewer opened as a user would open it:
// the Dane button of the main window, then btnViewR in the data hub. The period is then set to
// 10–12 March 2025, which holds every fixture reading.
class ViewRTest : public testdb::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // A failed base setup leaves no database or window to work with, so the rest is skipped.
        if (HasFatalFailure())
            return;
        units = testreadings::LoadReadings(dm);
        startMain();
        SetFunctionWindows(*main);
        main->button(FunctionSlot::Dane)->click();
        // settle lets the window opened by the click appear before it is looked up; if it does
        // not, the cast gives null and the assertion below fails.
        settle();
        auto* hub = qobject_cast<TfmDane*>(main->functionWindow(FunctionSlot::Dane));
        ASSERT_TRUE(hub);
        Child<QPushButton>(hub, "btnViewR")->click();
        settle();
        viewer = qobject_cast<TfmViewR*>(hub->childWindow(DaneSlot::ViewR));
        ASSERT_TRUE(viewer);
        // The dates are taken before the two lines below overwrite them, so the opening test sees
        // the period the viewer chose for itself.
        opened = {Child<QDateEdit>(viewer, "deOd")->date(),
                  Child<QDateEdit>(viewer, "deDo")->date()};
        Child<QDateEdit>(viewer, "deOd")->setDate(QDate(2025, 3, 10));
        Child<QDateEdit>(viewer, "deDo")->setDate(QDate(2025, 3, 12));
    }

    // Clicks each radio button of rgPosilki whose object name ends in the number. The counts and
    // printout below show 0 meaning every meal and 2 meaning lunch.
    void meal(int item) {
        for (QRadioButton* b : Child<QWidget>(viewer, "rgPosilki")->findChildren<QRadioButton*>())
            if (b->objectName().endsWith(QString::number(item)))
                b->click();
    }

    testreadings::Units units;
    TfmViewR* viewer = nullptr;
    Period opened;
};

TEST_F(ViewRTest, OpensOnThisMonthAndShowsCountsOfTheChoices) {
    const QDate today = QDate::currentDate();
    // The period runs from the first of the current month to today; on 17 May 2025 it would be
    // 1.05.2025 to 17.05.2025.
    EXPECT_EQ(opened, (Period{QDate(today.year(), today.month(), 1), today}));
    auto* units = Child<QComboBox>(viewer, "cbJedn");
    EXPECT_EQ(units->itemText(0), "Wszystkie jednostki");
    EXPECT_EQ(units->itemText(1), " 10 KOMPANIA A");

    const struct {
        int unitIndex;
        int meal;
        bool unknown;
        const char* count;
    } cases[] = {{0, 0, false, "6 poz."},
                 {1, 0, false, "2 poz."},
                 {0, 2, false, "3 poz."},
                 {0, 2, true, "1 poz."},
                 {2, 2, true, "0 poz."}};
    // Each case sets the unit, the meal and the unknown-card box, then BitBtn2 shows the readings
    // and lbIle counts them. The last case gives 0 because cards of nobody have no unit.
    for (const auto& c : cases) {
        units->setCurrentIndex(c.unitIndex);
        meal(c.meal);
        Child<QCheckBox>(viewer, "cbNieznane")->setChecked(c.unknown);
        Child<QPushButton>(viewer, "BitBtn2")->click();
        EXPECT_EQ(Child<QLabel>(viewer, "lbIle")->text(), c.count)
            << c.unitIndex << " " << c.meal << " " << c.unknown;
    }
}

TEST_F(ViewRTest, PrintsWhatIsShownAndRefusesNothing) {
    // Nothing shown: the message, no printout.
    QString said;
    {
        // The callback runs on the modal window that the click opens; closing it lets the click
        // return.
        testdb::WhenModal box([&](QWidget* w) {
            for (QLabel* l : w->findChildren<QLabel*>())
                said += l->text();
            w->close();
        });
        // BitBtn2 has not been clicked yet, so nothing is shown and printing is refused.
        Child<QPushButton>(viewer, "BitBtn3")->click();
    }
    EXPECT_TRUE(said.contains("Drukuje się tylko to, co widać na ekranie")) << said.toStdString();

    // Lunch of one day: the description says the day and the meal.
    Child<QDateEdit>(viewer, "deDo")->setDate(QDate(2025, 3, 10));
    // With both dates on the 10th the description names a single day, and lunch adds the meal's
    // name.
    meal(2);
    // The readings must be shown before printing, because only what is on screen is printed.
    Child<QPushButton>(viewer, "BitBtn2")->click();
    QStringList texts;
    {
        // Only the bands of the first page are read. The preview is rejected, so nothing is
        // printed.
        testdb::WhenModal preview([&](QWidget* w) {
            auto* p = qobject_cast<TfmPodglad*>(w);
            ASSERT_TRUE(p);
            for (const auto& band : p->model().pages.front().bands)
                texts << band.texts();
            p->reject();
        });
        Child<QPushButton>(viewer, "BitBtn3")->click();
    }
    EXPECT_TRUE(texts.contains("( 2.3 [24.129]) RpRV   Rejestracja odczytów"));
    EXPECT_TRUE(texts.contains("Z dnia 10.03.2025"));
    EXPECT_TRUE(texts.contains("obiad"));
    EXPECT_TRUE(texts.contains("KOWALSKI JAN"));
    EXPECT_TRUE(texts.contains("Karta nieznana"));
    EXPECT_TRUE(texts.contains("Razem: 3")) << texts.join('|').toStdString();
}

// A printout of more than a hundred pages is made only when the user says so.
TEST_F(ViewRTest, AsksBeforePrintingMoreThanAHundredPages) {
    // The recursive n yields 0..99. Crossed with a kept below 56, it gives 56 × 100 = 5600
    // readings on 11 March, with keys and cards from 1000 to 6599, all distinct.
    testdb::Exec(dm, "insert into KZM_RWP (IDRWP, NR_OPER, KARTA, NR_IDENT, DATA, CZAS, RDPOS, "
                     "WSKW) with recursive n (i) as (select 0 from rdb$database union all "
                     "select i + 1 from n where i < 99) select 1000 + a.i * 100 + b.i, 101, "
                     "1000 + a.i * 100 + b.i, 'D' || (a.i * 100 + b.i), '11.03.2025', '12:00', "
                     "2, 1 from n a, n b where a.i < 56");
    Child<QPushButton>(viewer, "BitBtn2")->click();
    // The 5600 inserted readings plus the 6 of the fixture.
    EXPECT_EQ(Child<QLabel>(viewer, "lbIle")->text(), "5606 poz.");
    QString asked;
    bool previewed = false;
    {
        // Either a question or the preview may appear. A question is answered No and anything else
        // is closed; previewed records whether the preview came at all.
        testdb::WhenModal box([&](QWidget* w) {
            previewed = qobject_cast<TfmPodglad*>(w) != nullptr;
            if (auto* question = qobject_cast<QMessageBox*>(w)) {
                asked = question->text();
                question->button(QMessageBox::No)->click();
            } else {
                w->close();
            }
        });
        Child<QPushButton>(viewer, "BitBtn3")->click();
        EXPECT_TRUE(box.ran());
    }
    EXPECT_EQ(asked, "Wydruk będzie miał 102 stron. Drukować?");
    EXPECT_FALSE(previewed) << "no printout after No";
}

TEST_F(ViewRTest, ScreenshotOfTheReadingsOfAPeriod) {
    const QString folder = qEnvironmentVariable("KZM_SCREENSHOTS");
    // Without a folder no picture is taken.
    if (folder.isEmpty())
        GTEST_SKIP() << "KZM_SCREENSHOTS names no folder";
    Child<QPushButton>(viewer, "BitBtn2")->click();
    // A fixed size makes every saved picture the same shape.
    main->resize(1200, 600);
    settle();
    EXPECT_TRUE(main->grab().save(folder + "/odczyty.png"));
}

} // namespace
