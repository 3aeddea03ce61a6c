/*
 * Tests the FormKit helpers: key filters and forced upper case on line edits, message boxes wide
 * enough for their titles with Polish buttons, and date edits whose calendars speak Polish. Typing
 * is simulated with QTest on unparented widgets. Modal boxes are handled through
 * testdb::WhenModal, whose callback gets the modal widget, so a test can inspect it and close it
 * and the blocking call returns.
 */
#include "support/QtPrint.h"
#include "support/WhenModal.h"
#include "ui/FormKit.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kzm;

namespace {

// What a field holds after the keys were typed into it, by each filter.
TEST(FormKit, FieldsTakeOnlyWhatTheirFilterAccepts) {
    // Digits keeps digits, '-' and '.', and drops letters, spaces and commas; Decimal turns a
    // comma into a dot.
    const struct {
        KeyFilter filter;
        const char* typed;
        const char* held;
    } cases[] = {
        {KeyFilter::Digits, "12A", "12"},     {KeyFilter::Digits, "1-2.5", "1-2.5"},
        {KeyFilter::Digits, "x y", ""},       {KeyFilter::Digits, "1,5", "15"},
        {KeyFilter::Decimal, "12,5", "12.5"}, {KeyFilter::Decimal, "abc9", "9"},
    };
    for (const auto& c : cases) {
        QLineEdit edit;
        FilterKeys(&edit, c.filter);
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.held)) << c.typed;
    }
    // Editing keys are never filtered.
    QLineEdit edit;
    FilterKeys(&edit, KeyFilter::Digits);
    QTest::keyClicks(&edit, "123");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    // "123", Backspace leaves "12", then Home and Delete remove the "1".
    EXPECT_EQ(edit.text(), "2");
}

TEST(FormKit, UpperCaseFieldsTurnPolishLettersToo) {
    QLineEdit edit;
    ForceCase(&edit, true);
    QTest::keyClicks(&edit, "kow");
    // A key event with no key code carrying only the text "ą" reaches the field the way a Polish
    // layout delivers it.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("ą"));
    QCoreApplication::sendEvent(&edit, &press);
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClicks(&edit, "x");
    // "x" is typed with the cursor moved left, before Ą, and is turned to upper case like the
    // rest.
    EXPECT_EQ(edit.text(), "KOWXĄ");
    EXPECT_EQ(edit.cursorPosition(), 4) << "the cursor stays where it was";
}

// The program's boxes: as wide as their titles, their buttons in Polish.
TEST(FormKit, BoxesShowTheirWholeTitleAndPolishButtons) {
    const QString title = QStringLiteral("Błędne dane");
    int width = 0;
    int needed = 0;
    QStringList buttons;
    const auto look = [&](QWidget* modal) {
        auto* box = static_cast<QMessageBox*>(modal);
        QFont bold = box->font();
        bold.setBold(true);
        width = box->width();
        // The title is measured in bold plus a 100 px margin; the box must be at least that wide.
        needed = QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 100;
        buttons.clear();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        buttons.sort();
        // Rejecting the box ends the blocking call that opened it.
        box->reject();
    };
    {
        testdb::WhenModal script(look);
        WarnBox(nullptr, title, QStringLiteral("Brak kodu"));
    }
    EXPECT_GE(width, needed);
    EXPECT_EQ(buttons, QStringList({"OK"}));
    {
        testdb::WhenModal script(look);
        AskBox(nullptr, QStringLiteral("Kasowanie pozycji"), QStringLiteral("Czy naprawdę?"));
    }
    EXPECT_GE(width, needed);
    EXPECT_EQ(buttons, QStringList({"Nie", "Tak"}));
}

// Qt's own texts speak Polish whatever the system's language, while days keep dd.MM.yyyy.
TEST(FormKit, QuestionButtonsAndCalendarsSpeakPolish) {
    QStringList buttons;
    testdb::WhenModal answer([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons())
            buttons << b->text().remove(u'&');
        // Clicking No makes AskBox return false.
        box->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(AskBox(nullptr, QStringLiteral("Pytanie"), QStringLiteral("Czy skasować?")));
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"Nie", "Tak"}));

    QDateEdit* date = MakeDate(QStringLiteral("edData"), nullptr);
    date->setDate(QDate(2026, 12, 7));
    // The date is shown as dd.MM.yyyy.
    EXPECT_EQ(date->text(), "07.12.2026");
    QCalendarWidget* calendar = date->calendarWidget();
    // The month button is looked up by Qt's internal object name.
    EXPECT_EQ(calendar->findChild<QToolButton*>("qt_calendar_monthbutton")->text(), "grudzień");
    const QAbstractItemModel* days = calendar->findChild<QTableView*>()->model();
    QStringList header;
    for (int c = 0; c < days->columnCount(); ++c)
        header << days->data(days->index(0, c)).toString();
    // Empty cells of the header row are dropped, leaving only the day names.
    header.removeAll(QString());
    EXPECT_EQ(header, QStringList({"pon.", "wt.", "śr.", "czw.", "pt.", "sob.", "niedz."}))
        << "Polish days, the week from Monday";
    // The date edit was made without a parent, so the test must delete it.
    delete date;
}

} // namespace
