// The import window in the data hub of the main window, against a real database: the file
// field kept in the parameters, a file read with its message, the days, units and event types
// of what was read, the marks that a unit without a number refuses, applying the marked units
// to the plan, and its picture.

#include "app/Program.h"
#include "app/TfmMain.h"
#include "core/Win1250.h"
#include "db/Params.h"
#include "planning/forms/TfmDane.h"
#include "planning/forms/TfmImp.h"
#include "planning/support/Canteen.h"
#include "support/DbRows.h"
#include "support/MainWindowDb.h"
#include "support/WhenModal.h"
#include "support/Widgets.h"
#include "ui/DbGrid.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace kzm;
using testdb::Child;

namespace {

class ImportWindowTest : public testdb::MainWindowTest {
protected:
    // SeedCanteen returns the ids of the units and events that the file and the expectations use.
    void SetUp() override {
        MainWindowTest::SetUp();
        canteen = planning::SeedCanteen(dm);
        startMain();
        SetFunctionWindows(*main);
    }
    // Opens the import as a user would, through the main window's Dane button and then the hub's
    // Import button; returns nullptr when the hub doesn't appear, and keeps the hub for the tests.
    TfmImp* open() {
        main->button(FunctionSlot::Dane)->click();
        settle();
        hub = qobject_cast<TfmDane*>(main->functionWindow(FunctionSlot::Dane));
        if (!hub)
            return nullptr;
        Child<QPushButton>(hub, "btnImport")->click();
        settle();
        return qobject_cast<TfmImp*>(hub->childWindow(DaneSlot::Import));
    }
    // A file of plan data with a bad line and a person without a unit.
    QString File() {
        // The file name has a space in it; each call rewrites the same path with the same content,
        // so two calls give equal paths.
        const QString path = QDir(home.path()).filePath(QStringLiteral("plan marzec.txt"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        const QString all = QString::number(canteen.allDay);
        const QString lunch = QString::number(canteen.lunch);
        // Written in Win1250 with CRLF line ends. After the header, "1O1" has a letter O and is
        // rejected; 777 belongs to no unit; 101 comes again on the second day.
        f.write(ToWin1250(
            QStringList(
                {"NR;DATA;ZDARZENIE;NAZWISKO", "101;03.03.2025;" + all + ";KOWALSKI",
                 "102;03.03.2025;" + lunch + ";NOWAK", "123;03.03.2025;" + all + ";KOWALEWSKA",
                 "104;03.03.2025;" + all + ";O'BRIEN", "1O1;03.03.2025;" + all + ";ŻÓŁW",
                 "777;03.03.2025;" + lunch + ";NIEZNANY", "101;04.03.2025;" + lunch + ";KOWALSKI"})
                .join("\r\n")));
        return path;
    }
    // Reads the file named in the field, closing the message; the message's lines.
    QStringList read(TfmImp* w) {
        // Any modal that appears is accepted; the lines of the message are then read from the
        // window itself.
        testdb::WhenModal ok([](QWidget* m) { static_cast<QDialog*>(m)->accept(); });
        Child<QPushButton>(w, "btnWczytaj")->click();
        settle();
        return w->lastMessage();
    }
    // A grid's rows, cells joined by "|", with "(bold red)" after rows in bold red.
    static QStringList rows(DbGrid* g) {
        // Cells are trimmed; only column 1's text colour decides whether " (red)" is added.
        QStringList out;
        const QAbstractItemModel* m = g->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(r, c).data().toString().trimmed();
            QString row = cells.join(u'|');
            if (m->index(r, 1).data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red))
                row += QStringLiteral(" (red)");
            out << row;
        }
        return out;
    }
    void clickMark(DbGrid* g, int row) {
        // The mark sits in column 0, so the click goes to the centre of that cell.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualRect(g->model()->index(row, 0)).center());
        settle();
    }

    planning::Canteen canteen;
    TfmDane* hub = nullptr;
};

TEST_F(ImportWindowTest, AFileIsReadShownMarkedAndApplied) {
    // The parameter is written before the window opens, so the field is filled from it.
    ParamStore(dm).WriteParS(importFileParam, File());
    TfmImp* w = open();
    ASSERT_TRUE(w);
    QFrame* column = Child<QFrame>(hub, "pnButtons");
    EXPECT_FALSE(column->isVisible()) << "the hub's buttons are hidden while the import is open";
    EXPECT_EQ(main->chCaption(), "Dane / Import");
    EXPECT_EQ(Child<QLineEdit>(w, "eFile")->text(), File()) << "the file last chosen";

    EXPECT_EQ(read(w),
              QStringList({"Wczytano linii: 6, odrzucono: 1",
                           "Błędna linia 6: 1O1;03.03.2025;" + QString::number(canteen.allDay) +
                               ";ŻÓŁW (numer operacyjny nie jest liczbą całkowitą)",
                           "",
                           "Do poniższego kodu operacyjnego nie można przypisać numeru "
                           "jednostki",
                           "777"}));
    // The progress bar is hidden again once the reading ends.
    EXPECT_FALSE(Child<QProgressBar>(w, "pbGauge")->isVisible());
    auto* dni = Child<DbGrid>(w, "dbgDni");
    auto* jedn = Child<DbGrid>(w, "dbgJedn");
    auto* zdarz = Child<DbGrid>(w, "dbgZdarz");
    EXPECT_EQ(rows(dni), QStringList({"03.03.2025", "04.03.2025"}));
    // The unit that can't be found gets the number -1 and a red row naming 777; column 0, the
    // mark, is empty.
    EXPECT_EQ(rows(jedn),
              QStringList({"|-1|Nieustalona jednostka ( 777 ) (red)", "|1|PIERWSZA", "|2|DRUGA"}));
    // The event list follows the current unit: at first that is the -1 unit, whose only code, 777,
    // has a lunch.
    EXPECT_EQ(rows(zdarz), QStringList({"TOB|1"}));
    // Moves to the row of PIERWSZA; the click after it is what makes the event list follow.
    jedn->setCurrentIndex(jedn->model()->index(1, 2));
    QTest::mouseClick(jedn->viewport(), Qt::LeftButton, {},
                      jedn->visualRect(jedn->model()->index(1, 2)).center());
    settle();
    QStringList events = rows(zdarz);
    // Sorted, because only the set of events is fixed, not their order.
    events.sort();
    EXPECT_EQ(events, QStringList({"TCAL|1", "TOB|1"}));

    // The unit without a number refuses its mark; the others take theirs.
    clickMark(jedn, 0);
    clickMark(jedn, 2);
    EXPECT_EQ(testdb::Rows(dm, "select distinct NUMER, WYB from KZM_IMP where DATA='03.03.2025' "
                               "order by 1"),
              QStringList({"-1|0", "1|0", "2|1"}));
    // aOdwroc flips the marks of the units that take them: 1 and 2 swap, and -1 stays at 0.
    Child<QAction>(w, "aOdwroc")->trigger();
    settle();
    EXPECT_EQ(testdb::Rows(dm, "select distinct NUMER, WYB from KZM_IMP where DATA='03.03.2025' "
                               "order by 1"),
              QStringList({"-1|0", "1|1", "2|0"}));

    // Only 101 and 102 take the file's events; 104 and 123 keep event 0.
    Child<QPushButton>(w, "btnImportuj")->click();
    settle();
    EXPECT_EQ(testdb::Rows(dm, "select NR_OPER, IDZDARZ from KZM_DANE where DATA='03.03.2025' "
                               "order by 1"),
              QStringList({"101|" + QString::number(canteen.allDay),
                           "102|" + QString::number(canteen.lunch), "104|0", "123|0"}));
    EXPECT_EQ(testdb::Int(dm, "select count(*) from KZM_IMP where WYB=1"), 0)
        << "applying unmarks the units";

    {
        // The button shows a box listing the codes left without a unit, with their dates.
        testdb::WhenModal ok([](QWidget* m) { static_cast<QDialog*>(m)->accept(); });
        Child<QPushButton>(w, "btnNieustalone")->click();
        settle();
    }
    EXPECT_EQ(w->lastMessage(),
              QStringList({"Kody operacyjne bez ustalonych pododdziałów", "03.03.2025  777"}));

    // Closing the import empties the hub's slot and shows the button column again.
    Child<QPushButton>(w, "btnExit")->click();
    settle();
    EXPECT_EQ(hub->childWindow(DaneSlot::Import), nullptr);
    EXPECT_TRUE(column->isVisible());
}

TEST_F(ImportWindowTest, AMissingFileIsSaidAndTheStagingStays) {
    TfmImp* w = open();
    ASSERT_TRUE(w);
    // The first read fills the staging, which the failed read below must leave alone.
    Child<QLineEdit>(w, "eFile")->setText(File());
    ASSERT_EQ(read(w).first(), "Wczytano linii: 6, odrzucono: 1");
    const QString missing = QDir(home.path()).filePath("nie_ma.txt");
    Child<QLineEdit>(w, "eFile")->setText(missing);
    // A missing file gives only this one line, and the grid of days still shows the first file's
    // two days.
    EXPECT_EQ(read(w), QStringList({"Nie ma pliku " + missing}));
    EXPECT_EQ(rows(Child<DbGrid>(w, "dbgDni")), QStringList({"03.03.2025", "04.03.2025"}));
}

TEST_F(ImportWindowTest, AnotherWorkstationsStagingIsNotReadOver) {
    // Another workstation read a file and has its import open.
    kzm::Tdm otherDm(s);
    otherDm.BazaConnect();
    ASSERT_EQ(s.connectionStatus, Status::connected);
    PlanImport other(otherDm);
    const QString path = QDir(home.path()).filePath(QStringLiteral("inny.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One line of the same layout without NAZWISKO, for 05.03.2025.
        f.write("NR;DATA;ZDARZENIE\r\n102;05.03.2025;" + QByteArray::number(canteen.lunch));
    }
    // The other's read leaves its staging in place until release.
    ASSERT_TRUE(other.read(path).ok());

    TfmImp* w = open();
    ASSERT_TRUE(w);
    Child<QLineEdit>(w, "eFile")->setText(File());
    // This read is refused with a single line that starts with the text below.
    const QStringList said = read(w);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith("Plik importuje teraz inne stanowisko (wczytany "))
        << said[0].toStdString();
    EXPECT_EQ(rows(Child<DbGrid>(w, "dbgDni")), QStringList({"05.03.2025"}))
        << "the other's staging stays and shows";

    // Once the other is done, this one reads.
    other.release();
    // After release the same file reads as in the first test.
    EXPECT_EQ(read(w).first(), "Wczytano linii: 6, odrzucono: 1");
}

TEST_F(ImportWindowTest, ScreenshotAfterAFileWithABadLineAndAPersonWithoutAUnit) {
    const QString folder = qEnvironmentVariable("KZM_SCREENSHOTS");
    // Skipped unless the variable names a folder for the picture.
    if (folder.isEmpty())
        GTEST_SKIP() << "KZM_SCREENSHOTS unset";
    QDir().mkpath(folder);
    // A fixed size keeps the picture the same from run to run.
    main->setWindowState(Qt::WindowNoState);
    main->resize(1280, 720);
    ParamStore(dm).WriteParS(importFileParam, File());
    TfmImp* w = open();
    ASSERT_TRUE(w);
    // The message after the reading, drawn over the window where it stood.
    QPixmap message;
    QPoint at;
    {
        testdb::WhenModal ok([&](QWidget* m) {
            // The message is grabbed inside the handler, since it is gone once accepted; its
            // corner is mapped into the main window's coordinates.
            message = m->grab();
            at = main->mapFromGlobal(m->frameGeometry().topLeft());
            static_cast<QDialog*>(m)->accept();
        });
        Child<QPushButton>(w, "btnWczytaj")->click();
        settle();
    }
    ASSERT_FALSE(message.isNull());
    // Marks the row of PIERWSZA before the picture is taken.
    clickMark(Child<DbGrid>(w, "dbgJedn"), 1);
    QPixmap picture = main->grab();
    {
        QPainter p(&picture);
        const QRect area = picture.rect();
        // If the message doesn't fit inside the picture, it is centred across and placed 20 pixels
        // above the bottom; for example, a 400-wide message on 1280 goes at x = 440.
        if (!area.contains(QRect(at, message.size())))
            at =
                QPoint((area.width() - message.width()) / 2, area.height() - message.height() - 20);
        p.drawPixmap(at, message);
    }
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/import.png")));
}

} // namespace
