/*
 * Tests the main window against the fixture's test database. They cover startup history entries,
 * printer choice and its memory, the path caption, and key forwarding. They also cover opening
 * function windows one at a time, refusing to close while registration runs, the error handler in
 * attended and unattended modes, and the info menu. Most tests call start first. TestWindow lets a
 * test put simple windows behind the buttons through windowFor and count how often their children
 * are closed. errors, shown, terminated and log() come from the fixture and record what the error
 * handler and message display did.
 */
#include "app/Program.h"
#include "app/TfmLog.h"
#include "app/TfmMain.h"
#include "core/Literals.h"
#include "db/Tdmu.h"
#include "support/MainWindowDb.h"
#include "support/QtPrint.h"
#include "support/WhenModal.h"
#include "support/Widgets.h"
#include "ui/AppContext.h"
#include "ui/AppInfo.h"
#include "ui/FunctionWindow.h"
#include "ui/HelpWindow.h"
#include "ui/KzmApplication.h"
#include "ui/TfmInfProg.h"
#include "ui/TfmSF.h"
#include "ui/TfmUwaga.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

using namespace kzm;
using testdb::Child;

namespace {

// A function window standing in for the windows of the later parts of the program; the
// terminal window's stand-in only hides when asked to close while registration runs.
class TestWindow : public FunctionWindow {
public:
    TestWindow(TfmMain& main, const QString& name, const QString& caption, int* childrenClosed)
        : FunctionWindow(main, name, caption), childrenClosed_(childrenClosed) {}
    // The counter is shared through a pointer, so it outlives the window and counts the hub's
    // children being closed.
    void CloseChildren() override {
        if (childrenClosed_)
            ++*childrenClosed_;
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        // While registration runs, the terminal window refuses to close. It hides and stays alive,
        // which the kept-window test relies on.
        if (objectName() == QLatin1String("fmTQ200") && ctx().registrationRunning) {
            event->ignore();
            hideKeepingAlive();
            return;
        }
        FunctionWindow::closeEvent(event);
    }

private:
    int* childrenClosed_;
};

class MainTest : public testdb::MainWindowTest {
protected:
    // The system printer list is set before start, which adds the PDF entry after it, giving three
    // entries.
    MainTest() { systemPrinters = {QStringLiteral("Biuro"), QStringLiteral("Kuchnia")}; }

    void start() { startMain(); }

    int histRows(const QString& text) {
        // The count is of exact text matches in the history table; -1 means the read failed.
        return dm.ReadInteger(
            "n", QStringLiteral("select count(*) as n from kzm_hist where tekst=") + SqlStr(text),
            -1);
    }

    TestWindow* windowFor(FunctionSlot slot, const QString& name, const QString& caption) {
        // The factory captures this and the counter, so every window made for the slot reports to
        // the fixture.
        main->setFactory(slot, [this, name, caption](TfmMain& m) {
            return new TestWindow(m, name, caption, &childrenClosed);
        });
        main->OpenFunction(slot);
        settle();
        // The cast holds only because the factory just installed for this slot makes TestWindow
        // objects.
        return static_cast<TestWindow*>(main->functionWindow(slot));
    }

    int childrenClosed = 0;
};

TEST_F(MainTest, TheStartLeavesTitlePrintersUtilityModuleAndAStartEntry) {
    // The template database already has start entries, so the test checks for one more rather than
    // an absolute count.
    const int starts = histRows("Start"); // the template's own start
    start();
    EXPECT_EQ(main->windowTitle(), "Pelto KZM  2.3 [24.129]");
    EXPECT_TRUE(ctx.dmu != nullptr);
    EXPECT_GT(ctx.connectionNumber, 0);
    EXPECT_GT(ctx.transactionNumber, 0);
    EXPECT_EQ(ctx.printers, QStringList({"Biuro", "Kuchnia", AppContext::pdfPrinterName()}));
    EXPECT_EQ(Child<QComboBox>(main.get(), "cbDrukarki")->count(), 3);
    EXPECT_EQ(ctx.selectedPrinter, 0) << "nothing remembered: the first printer";
    EXPECT_EQ(histRows("Start"), starts + 1);
    EXPECT_EQ(s.errContext.form, "fmMain");
    EXPECT_TRUE(Child<QPushButton>(main.get(), "btnWyjscie")->hasFocus());
    EXPECT_EQ(main->chCaption(), "");
    // The status lamp shows green once a start has connected.
    EXPECT_EQ(main->lamp(), QColor(0, 128, 0));
    EXPECT_TRUE(main->windowState() & Qt::WindowMaximized);
    // Maximised or not by the platform, the window takes the whole working area.
    EXPECT_EQ(main->frameGeometry(), main->screen()->availableGeometry());

    // The information label is the one the data module's messages go to.
    EXPECT_FALSE(Child<QLabel>(main.get(), "lbInfo")->isVisible());
    // Data module messages reach the hidden information label. They make it visible and get "..."
    // appended.
    dm.SayInf(QStringLiteral("Sprawdzanie tabel"));
    EXPECT_TRUE(Child<QLabel>(main.get(), "lbInfo")->isVisible());
    EXPECT_EQ(Child<QLabel>(main.get(), "lbInfo")->text(), "Sprawdzanie tabel...");

    main->close();
    // Closing the main window writes exactly one "Koniec" history entry.
    EXPECT_EQ(histRows("Koniec"), 1);
}

TEST_F(MainTest, ALoginThatEndsTheProgramLeavesNoStartEntry) {
    const int starts = histRows("Start");
    // A login that sets terminate makes Start fail early: no start entry is written and no utility
    // module is created.
    main->login = [this] { s.terminate = true; };
    EXPECT_FALSE(main->Start());
    EXPECT_TRUE(s.terminate);
    EXPECT_EQ(histRows("Start"), starts);
    EXPECT_TRUE(ctx.dmu == nullptr);
}

TEST_F(MainTest, TheRememberedPrinterIsChosenByExactNameAndAChoiceIsRemembered) {
    const struct {
        const char* remembered;
        int index;
    } cases[] = {{"Kuchnia", 1}, {"kuchnia", -1}, {"Magazyn", -1}, {"Plik PDF (Tmp)", 2}};
    for (const auto& c : cases) {
        s.ini.writeString("Main", "DefaultPrinter", QString::fromUtf8(c.remembered));
        // Each case builds a fresh main window, so the remembered name is read again at every
        // start.
        TfmMain m(ctx);
        m.login = [this] { s.connectionStatus = Status::connected; };
        ASSERT_TRUE(m.Start());
        EXPECT_EQ(ctx.selectedPrinter, c.index) << c.remembered;
        EXPECT_EQ(Child<QComboBox>(&m, "cbDrukarki")->currentIndex(), c.index) << c.remembered;
    }
    start();
    // Changing the combo's index updates the context right away and stores the chosen entry's name
    // under Main/DefaultPrinter.
    Child<QComboBox>(main.get(), "cbDrukarki")->setCurrentIndex(2);
    EXPECT_EQ(ctx.selectedPrinter, 2);
    EXPECT_TRUE(ctx.pdfPrinterSelected());
    EXPECT_EQ(s.ini.readString("Main", "DefaultPrinter", QString()), AppContext::pdfPrinterName());
}

TEST_F(MainTest, ThePathCaptionGrowsAndShrinksByParts) {
    start();
    main->SetChCaption(QStringLiteral("Wykazy"));
    // Parts are joined with " / ". Removing from an empty path does nothing, and clearing drops
    // every part at once.
    EXPECT_EQ(main->chCaption(), "Wykazy") << "no separator on an empty caption";
    main->SetChCaption(QStringLiteral("Osoby"));
    EXPECT_EQ(main->chCaption(), "Wykazy / Osoby");
    main->RemChCaption();
    EXPECT_EQ(main->chCaption(), "Wykazy");
    main->RemChCaption();
    EXPECT_EQ(main->chCaption(), "");
    main->RemChCaption();
    EXPECT_EQ(main->chCaption(), "");
    main->SetChCaption(QStringLiteral("Dane"));
    main->SetChCaption(QStringLiteral("Plan"));
    main->ClrChCaption();
    EXPECT_EQ(main->chCaption(), "");
}

// A window that takes the key handler gets the keys the main window receives, until it gives
// it back; a key it leaves unhandled does not come round again.
TEST_F(MainTest, TheKeyHandlerPassesTheMainWindowsKeysToTheWindowHoldingIt) {
    // The key handler is only taken after start, once the main window and its client area exist.
    start();
    class KeyCounter : public QWidget {
    public:
        using QWidget::QWidget;
        QList<int> pressed, released;

    protected:
        void keyPressEvent(QKeyEvent* e) override {
            pressed << e->key();
            // An ignored key goes up to the parent, which lets the test see whether the main
            // window passes it back.
            e->ignore(); // unhandled: up to the parent, the main window
        }
        void keyReleaseEvent(QKeyEvent* e) override {
            released << e->key();
            e->ignore();
        }
    };
    auto* list = new KeyCounter(Child<QWidget>(main.get(), "pnClient"));
    auto* other = new KeyCounter(Child<QWidget>(main.get(), "pnClient"));
    list->setFocusPolicy(Qt::StrongFocus);
    list->show();
    QApplication::setActiveWindow(main.get());
    Child<QPushButton>(main.get(), "btnWyjscie")->setFocus();
    // Before TakeKeys, a key on the exit button must not reach the counter.
    QTest::keyClick(Child<QPushButton>(main.get(), "btnWyjscie"), Qt::Key_Insert);
    EXPECT_TRUE(list->pressed.isEmpty()) << "nothing passed before the handler is taken";

    main->TakeKeys(list);
    QTest::keyClick(Child<QPushButton>(main.get(), "btnWyjscie"), Qt::Key_Insert);
    list->setFocus();
    // The key pressed on the holder itself is counted once. It rises to the main window, which
    // does not send it around again, so Escape appears once in the list.
    QTest::keyClick(list, Qt::Key_Escape);
    Child<QPushButton>(main.get(), "btnWyjscie")->setFocus();
    EXPECT_EQ(list->pressed, QList<int>({Qt::Key_Insert, Qt::Key_Escape}));
    EXPECT_EQ(list->released, QList<int>({Qt::Key_Insert, Qt::Key_Escape}));

    // Giving the keys back from a widget that does not hold them leaves the handler unchanged.
    main->GiveKeysBack(other);
    EXPECT_EQ(main->keyHandler(), list) << "only the holder gives it back";
    main->GiveKeysBack(list);
    // After the keys are given back, Delete no longer reaches the counter, so its count stays at
    // 2.
    QTest::keyClick(Child<QPushButton>(main.get(), "btnWyjscie"), Qt::Key_Delete);
    EXPECT_EQ(list->pressed.size(), 2);
    EXPECT_TRUE(other->pressed.isEmpty());
}

TEST_F(MainTest, FunctionWindowsOpenOneAtATimeInsideTheClientArea) {
    start();
    // With no factory set, every slot's button starts disabled.
    for (int i = 0; i < functionSlotCount; ++i)
        EXPECT_FALSE(main->button(static_cast<FunctionSlot>(i))->isEnabled())
            << "a button without its window is disabled: " << i;

    QPointer<TestWindow> lists = windowFor(FunctionSlot::Wykazy, "fmWykazy", "Wykazy");
    EXPECT_TRUE(main->button(FunctionSlot::Wykazy)->isEnabled());
    ASSERT_FALSE(lists.isNull());
    // A function window sits frameless inside the client panel, not in its own window. Its caption
    // becomes the path, and its name becomes the error context form.
    EXPECT_EQ(lists->parentWidget(), Child<QWidget>(main.get(), "pnClient"));
    EXPECT_TRUE(lists->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(lists->isVisible());
    EXPECT_EQ(main->chCaption(), "Wykazy");
    EXPECT_EQ(s.errContext.form, "fmWykazy");

    // The button of an open window does nothing; the data hub's closes the hub's children.
    main->button(FunctionSlot::Wykazy)->click();
    // Clicking the button of an already open window keeps the same window instead of opening
    // another.
    EXPECT_EQ(main->functionWindow(FunctionSlot::Wykazy), lists.data());
    QPointer<TestWindow> data = windowFor(FunctionSlot::Dane, "fmDane", "Dane");
    EXPECT_TRUE(lists.isNull()) << "opening a window closes the others";
    EXPECT_EQ(main->chCaption(), "Dane");
    main->button(FunctionSlot::Dane)->click();
    // Clicking the open data hub's button closes its children once and keeps the hub.
    EXPECT_EQ(childrenClosed, 1);
    EXPECT_EQ(main->functionWindow(FunctionSlot::Dane), data.data());

    QPointer<TestWindow> params = windowFor(FunctionSlot::Parametry, "fmParam", "Parametry");
    EXPECT_TRUE(data.isNull());
    EXPECT_EQ(params->windowTitle(), "Parametry");

    // The file selection dialog goes with the others and is made again when needed.
    TfmSF* sf = &ctx.fmSF();
    EXPECT_TRUE(ctx.hasFmSF());
    main->CloseLastForm();
    settle();
    EXPECT_TRUE(params.isNull());
    EXPECT_FALSE(ctx.hasFmSF());
    EXPECT_EQ(main->chCaption(), "");
    // After CloseLastForm destroys the dialog, asking again creates a new one.
    EXPECT_NE(&ctx.fmSF(), nullptr);
    (void)sf;
}

TEST_F(MainTest, WhileRegistrationRunsTheMainWindowRefusesToCloseAndKeepsTheTerminalWindow) {
    start();
    QPointer<TestWindow> terminal = windowFor(FunctionSlot::Rejestrator, "fmTQ200", "Rejestrator");
    // This panel colour is what the client area has with the terminal window open.
    EXPECT_EQ(Child<QWidget>(main.get(), "pnClient")->palette().color(QPalette::Window),
              QColor(166, 202, 240));
    ctx.registrationRunning = true;
    main->setKeptWindow(QStringLiteral("fmTQ200"));
    // The terminal is hidden by hand here, as if the user had asked it to close during
    // registration.
    terminal->hide(); // as the terminal window does when asked to close while running

    // Only the main and the terminal window: nothing is closed, the terminal comes forward.
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    ASSERT_FALSE(terminal.isNull());
    EXPECT_TRUE(terminal->isVisible());

    // A third window is closed; the kept terminal window survives the navigation.
    QPointer<TestWindow> lists = windowFor(FunctionSlot::Wykazy, "fmWykazy", "Wykazy");
    EXPECT_FALSE(terminal.isNull());
    // A third window is closed even though the main window itself stays open. The kept terminal
    // survives, and no "Koniec" entry is written.
    EXPECT_FALSE(main->close());
    settle();
    EXPECT_TRUE(lists.isNull());
    EXPECT_FALSE(terminal.isNull());
    EXPECT_EQ(histRows("Koniec"), 0);

    // Once the run has stopped the main window closes and takes the terminal window along.
    ctx.registrationRunning = false;
    main->setKeptWindow(QString());
    // Once registration stops and no window is kept, closing succeeds, destroys the terminal and
    // writes one "Koniec" entry.
    EXPECT_TRUE(main->close());
    settle();
    EXPECT_TRUE(terminal.isNull());
    EXPECT_EQ(histRows("Koniec"), 1);
}

TEST_F(MainTest, TheErrorHandlerLogsTwiceShowsAndAsksWhetherToEnd) {
    start();
    // The error text is "FORM :" form " ; " action " , " third part, then CRLF and "!!!!!!!!!!! "
    // before the message. An empty context leaves the separators with nothing between them.
    const QString expected = QStringLiteral("FORM : ;  , \r\n!!!!!!!!!!! Nie można otworzyć pliku");
    EXPECT_EQ(TfmMain::ErrorText({}, QStringLiteral("Nie można otworzyć pliku")), expected);
    EXPECT_EQ(TfmMain::ErrorText({"fmPlan", "aSave", "12"}, QStringLiteral("x")),
              "FORM :fmPlan ; aSave , 12\r\n!!!!!!!!!!! x");

    // Two rounds: Escape answers "go on", and Return answers "end", which counts one termination.
    for (const bool stop : {false, true}) {
        s.SetErrContext(QString(), QString(), QString());
        QColor colour;
        testdb::WhenModal answer([&](QWidget* w) {
            auto* uwaga = qobject_cast<TfmUwaga*>(w);
            ASSERT_NE(uwaga, nullptr);
            // The warning dialog is expected to show a red background.
            colour = uwaga->palette().color(QPalette::Window);
            QTest::keyClick(w, stop ? Qt::Key_Return : Qt::Key_Escape);
        });
        main->ApplicationError(QStringLiteral("Nie można otworzyć pliku"));
        EXPECT_TRUE(answer.ran());
        EXPECT_FALSE(answer.timedOut());
        EXPECT_EQ(colour, QColor(255, 0, 0));
        EXPECT_EQ(terminated, stop ? 1 : 0);
    }
    EXPECT_EQ(errors, QStringList({"Nie można otworzyć pliku", "Nie można otworzyć pliku"}));
    // The handler clears the error context after reporting.
    EXPECT_EQ(s.errContext.form, "");
    // Each error: the text itself and the log line with its prefixes.
    EXPECT_EQ(histRows(expected), 2);
    EXPECT_EQ(dm.ReadInteger("n",
                             "select count(*) as n from kzm_hist where tekst like "
                             "'[ 2.3 [24.129]] %FORM : ;  , %'",
                             -1),
              2);
    EXPECT_TRUE(log().contains(expected));
}

// A registration workstation nobody watches: the error is logged, nothing is shown or asked and
// the program goes on.
TEST_F(MainTest, AnUnattendedWorkstationsErrorHandlerLogsAndAsksNothing) {
    start();
    // In unattended mode no dialog runs, nothing is recorded as shown or as an error, and nothing
    // ends. The log and history entry are still written.
    main->unattended = true;
    s.SetErrContext(QStringLiteral("fmTQ200"), QStringLiteral("Statystyka"), QString());
    testdb::WhenModal answer([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
    main->ApplicationError(QStringLiteral("Brak połączenia"));
    EXPECT_FALSE(answer.ran());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(terminated, 0);
    const QString text =
        QStringLiteral("FORM :fmTQ200 ; Statystyka , \r\n!!!!!!!!!!! Brak połączenia");
    EXPECT_EQ(histRows(text), 1);
    EXPECT_TRUE(log().contains(text));
    // The context is cleared here too, even though nothing was shown.
    EXPECT_EQ(s.errContext.form, "");
}

TEST_F(MainTest, AnErrorLeavingAHandlerReachesTheErrorHandlerAndLeavesNoFile) {
    start();
    auto* app = static_cast<KzmApplication*>(QCoreApplication::instance());
    // Exceptions that leave a slot are sent to the main window's error handler.
    app->errorHandler = [this](const QString& m) { main->ApplicationError(m); };
    // The "Brak" folder does not exist under the home folder, so the workbook cannot be written.
    const QString target = home.path() + QStringLiteral("/Brak/Stan.xls");
    QPushButton export_(QStringLiteral("Eksport"));
    QObject::connect(&export_, &QPushButton::clicked, [&] {
        s.SetErrContext(QStringLiteral("fmExpoStan"), QStringLiteral("btnRunClick"), QString());
        ASSERT_TRUE(dm.OpenQ(dm.IBQ, "select ID, TEKST from KZM_HIST"));
        dm.ExportXls(dm.IBQ, target, nullptr, true, QStringLiteral("Historia"));
    });
    export_.show();
    testdb::WhenModal answer([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    QTest::mouseClick(&export_, Qt::LeftButton);
    // The handler is removed right after the click, so later tests do not call into this main
    // window.
    app->errorHandler = nullptr;
    EXPECT_TRUE(answer.ran());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Nie można zapisać pliku ")) << errors[0].toStdString();
    // The Escape answer means the program goes on, so nothing counts as terminated.
    EXPECT_EQ(terminated, 0) << "answered: go on";
    EXPECT_TRUE(log().contains("FORM :fmExpoStan ; btnRunClick , \r\n!!!!!!!!!!! Nie można"));
    // The failed export leaves no file behind.
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(MainTest, TheInfoMenuShowsTheAboutBoxAndTheHelp) {
    start();
    const QList<QAction*> actions = Child<QMenu>(main.get(), "pmInfo")->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), "O programie");
    EXPECT_EQ(actions[1]->text(), "Pomoc");

    QString about;
    testdb::WhenModal close([&](QWidget* w) {
        about = w->objectName();
        static_cast<QDialog*>(w)->accept();
    });
    // The about box is found by its object name, then accepted from inside the modal loop.
    actions[0]->trigger();
    EXPECT_EQ(about, "fmInfProg");

    // With no index.html in the help folder, the help action shows a message and does not open a
    // window.
    actions[1]->trigger();
    EXPECT_EQ(shown, QStringList({"Brak pliku z pomocą"}));

    QDir().mkpath(s.helpDir);
    QFile page(s.helpDir + QStringLiteral("index.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body><h1>Spis treści</h1></body></html>");
    page.close();
    // Once index.html exists, the same action opens a help window that shows the contents page.
    actions[1]->trigger();
    auto* help = main->findChild<HelpWindow*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(Child<QTextBrowser>(help, "reHelp")->toPlainText().contains("Spis treści"));
    help->close();
}

} // namespace

namespace {

// The pictures of the README: KZM_SCREENSHOTS names the folder they are written to.
TEST_F(MainTest, ScreenshotsOfTheLoginAndTheMainWindow) {
    const QString folder = qEnvironmentVariable("KZM_SCREENSHOTS");
    // Without the environment variable, the test is skipped and no pictures are written.
    if (folder.isEmpty())
        GTEST_SKIP() << "KZM_SCREENSHOTS unset";
    QDir().mkpath(folder);

    s.dbPath = QStringLiteral("/srv/kzm/Baza/BazaOxle.GDB");
    QPointer<TfmLog> login = new TfmLog(s, dm);
    login->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(login->grab().save(folder + QStringLiteral("/login.png")));
    // Closing the login marks the session for termination. The flag is reset so the main window's
    // start can proceed.
    Child<QPushButton>(login, "btnZamknij")->click();
    s.terminate = false;

    start();
    SetFunctionWindows(*main); // the program's windows behind the buttons, as the program has them
    // The window is taken out of the maximised state and given a fixed 1100×640 size, so the
    // picture does not depend on the screen.
    main->setWindowState(Qt::WindowNoState);
    main->resize(1100, 640);
    main->SetChCaption(QStringLiteral("Wykazy"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->grab().save(folder + QStringLiteral("/main.png")));
}

} // namespace
