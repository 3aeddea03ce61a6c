// Help in every window: F1 and the "?" button open the window's own page of the help folder
// the program is installed with, and the contents lead to every page.
#include "app/Program.h"
#include "app/TfmLog.h"
#include "app/TfmMain.h"
#include "support/MainWindowDb.h"
#include "support/Widgets.h"
#include "ui/FunctionWindow.h"
#include "ui/HelpWindow.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

using namespace kzm;
using testdb::Child;

namespace {

// Uses the main-window fixture with the program's real function windows and the help folder that
// ships with the build.
class HelpTest : public testdb::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // helpDir is joined directly to page names, so it needs the trailing slash.
        s.helpDir = QStringLiteral(KZM_HELP_DIR "/");
        SetFunctionWindows(*main);
        // The terminal window stays open only with an active terminal.
        ASSERT_TRUE(dm.RunSQL(
            "insert into KZM_COMDEF (nazwa, port, speed, aktywny, timeout_r, timeout_w, numinst, "
            "alarm, base_alarm, numscan, rs485, tq700, NumInst3Zn) values ('Wydawka', 1, 9600, "
            "1, 100, 200, 0, 1, 32, 1, 0, 0, 0)"));
        startMain();
        // The main window is made active so key clicks such as F1 are delivered to it.
        QApplication::setActiveWindow(main.get());
    }

    // The page the help window that `show` opens shows; empty when none opened.
    QString pageOpenedBy(const std::function<void()>& show) {
        // Exactly one HelpWindow under the main window counts as opened. None or several give an
        // empty page name, which fails the comparison.
        show();
        const QList<HelpWindow*> opened = main->findChildren<HelpWindow*>();
        if (opened.size() != 1)
            return QString();
        // Only the file name of the browser's source is compared, so the help folder's path does
        // not matter.
        const QString page = Child<QTextBrowser>(opened[0], "reHelp")->source().fileName();
        // The window is deleted so the next call again finds exactly one.
        delete opened[0];
        return page;
    }

    static QString read(const QString& page) {
        QFile f(QStringLiteral(KZM_HELP_DIR "/") + page);
        // An unreadable page gives empty text, so the content checks fail rather than crash.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(HelpTest, EveryWindowOpensItsOwnPageByF1AndByItsHelpButton) {
    // The table has 18 rows. fmParam appears twice: once through the lists hub's button and once
    // as the Parametry slot. Both must open the same page, which is why 17 distinct pages are
    // expected.
    const struct {
        FunctionSlot slot;
        const char* hubButton; // null: the window of the main window's button
        const char* window;
    } windows[] = {
        {FunctionSlot::Dane, nullptr, "fmDane"},
        {FunctionSlot::Dane, "btnPlan", "fmPlan"},
        {FunctionSlot::Dane, "btnImport", "fmImp"},
        {FunctionSlot::Dane, "btnViewR", "fmViewR"},
        {FunctionSlot::Dane, "btnWoda", "fmWoda"},
        {FunctionSlot::Dane, "btnPsy", "fmPsy"},
        {FunctionSlot::Dane, "btnAnaliza", "fma"},
        {FunctionSlot::Wykazy, nullptr, "fmWykazy"},
        {FunctionSlot::Wykazy, "btnOsoby", "fmOsoby"},
        {FunctionSlot::Wykazy, "btnJednostki", "fmJednostki"},
        {FunctionSlot::Wykazy, "btnStopnie", "fmStopnie"},
        {FunctionSlot::Wykazy, "btnStawki", "fmStawki"},
        {FunctionSlot::Wykazy, "btnNapoje", "fmNapoje"},
        {FunctionSlot::Wykazy, "btnZdarz", "fmZdarz"},
        {FunctionSlot::Wykazy, "btnParam", "fmParam"},
        {FunctionSlot::Parametry, nullptr, "fmParam"},
        {FunctionSlot::Wydruki, nullptr, "fmRap"},
        {FunctionSlot::Rejestrator, nullptr, "fmTQ200"},
    };
    QSet<QString> pages;
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        main->OpenFunction(w.slot);
        settle();
        FunctionWindow* hub = main->functionWindow(w.slot);
        ASSERT_NE(hub, nullptr);
        if (w.hubButton) {
            // Child windows are opened through the hub's button panel, as the user would open
            // them.
            Child<QPushButton>(Child<QWidget>(hub, "pnButtons"), w.hubButton)->click();
            settle();
        }
        // For a hub row the hub itself is tested. Otherwise the child window it created is looked
        // up by name.
        auto* window = w.hubButton ? Child<FunctionWindow>(hub, w.window) : hub;
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->objectName(), w.window);
        ASSERT_NE(window->helpContext(), 0);
        // A window's page is its help context number followed by ".html".
        const QString page = QString::number(window->helpContext()) + QStringLiteral(".html");

        // The help button of the window itself, not of a window inside it.
        QPushButton* button = nullptr;
        // Each "btnHelp" is walked up to its nearest enclosing FunctionWindow. It is taken only if
        // that window is the one under test. The loop stops at the first FunctionWindow, so
        // buttons of nested windows are skipped.
        for (QPushButton* b : window->findChildren<QPushButton*>(QStringLiteral("btnHelp")))
            for (QObject* p = b->parent(); p; p = p->parent())
                if (qobject_cast<FunctionWindow*>(p)) {
                    if (p == window)
                        button = b;
                    break;
                }
        ASSERT_NE(button, nullptr) << "no help button";
        EXPECT_EQ(button->text(), "?");
        EXPECT_TRUE(button->isVisibleTo(window));
        EXPECT_EQ(pageOpenedBy([&] { button->click(); }), page);

        // F1 goes to the widget that has focus inside the window, or to the window itself when
        // nothing does.
        QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
        EXPECT_EQ(pageOpenedBy([&] { QTest::keyClick(focus, Qt::Key_F1); }), page)
            << "F1 in " << focus->objectName().toStdString();
        // shown must stay empty; a message such as a missing help file would appear there.
        EXPECT_TRUE(shown.isEmpty()) << shown.join(' ').toStdString();

        const QString text = read(page);
        EXPECT_TRUE(text.contains("<h1>")) << "a titled page";
        EXPECT_TRUE(text.contains("index.html")) << "a way back to the contents";
        // The contents link is checked only the first time a page is seen. The second fmParam row
        // shares its page.
        if (!pages.contains(page)) {
            EXPECT_TRUE(read("index.html").contains("href=\"" + page + "\""))
                << "the contents lead to it";
        }
        pages << page;
        // Each window is closed before the next row, so every row starts from an empty client
        // area.
        main->CloseLastForm();
        settle();
    }
    EXPECT_EQ(pages.size(), 17) << "each window its own page";
    // The login window has a help page too, even though it is not one of the function windows.
    EXPECT_FALSE(s.HelpPage(TfmLog::helpContextNumber).isEmpty()) << "the login's page";
}

} // namespace
