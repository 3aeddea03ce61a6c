/*
 * Holds the rules of the report window's choices: the list items, which option panels each report
 * number shows, the CSV file names, the order field, the opening options, the period of a run,
 * month stepping and the refusals. Shows drives both the window and ReportPeriod. Changing the
 * report set of a date panel therefore also changes which period that report gets.
 */
#include "printouts/ReportChoice.h"

namespace kzm::printouts {

QStringList ReportItems() {
    return {QStringLiteral("01  Dzienne zestawienie zbiorcze"),
            QStringLiteral("02  Wykaz należności do wypłaty"),
            QStringLiteral("03  Miesięczne rozliczenie napojów"),
            QStringLiteral("04  Zestawienie szczegółowe"),
            QStringLiteral("05  Miesięczne zestawienie "),
            QStringLiteral("06  Roczne zestawienie "),
            QStringLiteral("07  Zarejestrowane odczyty kart"),
            QStringLiteral("08 Analiza finansowa"),
            QStringLiteral("09 Dzienny plan posiłków "),
            QStringLiteral("10 Przydziały"),
            QStringLiteral("11 Korekty należności")};
}

bool Shows(int report, Panel panel) {
    const auto among = [report](std::initializer_list<int> reports) {
        for (int r : reports)
            if (r == report)
                return true;
        return false;
    };
    // A report number in none of a panel's sets, such as 0 or 12, gets false.
    switch (panel) {
    case Panel::Jedn:
        return among({1, 2, 3, 4, 11});
    case Panel::Dzien:
        return among({1, 9});
    case Panel::Miesiac:
        return among({3, 5, 8});
    case Panel::Rok:
        return report == 6;
    case Panel::Zakres:
        return among({2, 4, 7});
    case Panel::StanNa:
        return report == 10;
    case Panel::Korekty:
        return report == 11;
    case Panel::Porzadek:
        return among({2, 3, 4, 9, 10, 11});
    case Panel::Pozycje:
        return among({2, 3});
    case Panel::Plan:
        return report == 9;
    }
    return false;
}

QString FileCaption(int report) {
    // Pads the number to two digits: 5 gives "05.csv" and 11 gives "11.csv".
    return QStringLiteral("%1.csv").arg(report, 2, 10, QLatin1Char('0'));
}

QString FileName(int report) {
    return QStringLiteral("Rp") + FileCaption(report);
}

QString ReportOptions::order() const {
    if (report == Rp09Plan && !withNames)
        return QStringLiteral("nr_oper");
    return alphabetical ? QStringLiteral("nazwisko") : QStringLiteral("nr_oper");
}

ReportOptions DefaultOptions(const QDate& workDate, const QDate& latestPriceChange) {
    ReportOptions o;
    o.day = workDate;
    o.stateOn = workDate;
    o.range = MonthOf(workDate);
    // The month before the working date: a working date of 15.01.2024 gives December 2023, since
    // addMonths crosses the year.
    o.corrections = MonthOf(workDate.addMonths(-1));
    o.ratesOf = latestPriceChange.isValid() ? latestPriceChange : workDate;
    o.month = workDate.month();
    o.year = workDate.year();
    o.wholeYear = workDate.year();
    return o;
}

Period ReportPeriod(const ReportOptions& o) {
    // The month, range, year and day panels have no report in common, so each report gets at most
    // one of these periods. Reports 10 and 11 get an invalid one.
    if (Shows(o.report, Panel::Miesiac))
        return MonthOf(QDate(o.year, o.month, 1));
    if (Shows(o.report, Panel::Zakres))
        return o.range;
    if (Shows(o.report, Panel::Rok))
        return {QDate(o.wholeYear, 1, 1), QDate(o.wholeYear, 12, 31)};
    if (Shows(o.report, Panel::Dzien))
        return {o.day, o.day};
    return {};
}

int StepMonth(int month, int step) {
    // step % 12 lies between -11 and 11, so adding 12 keeps the sum non-negative. For example,
    // month 1 with step -1 gives (0 - 1 + 12) % 12 + 1 = 12, and month 12 with step 1 gives (11 +
    // 1 + 12) % 12 + 1 = 1.
    return (month - 1 + step % 12 + 12) % 12 + 1;
}

QString RefusalOf(const ReportOptions& o) {
    const Period p = ReportPeriod(o);
    // Report 04 must start and end in the same month of the same year, so 31.01 to 01.02 is
    // refused.
    if (o.report == Rp04Szczegolowe && (p.od.month() != p.dd.month() || p.od.year() != p.dd.year()))
        return QStringLiteral("Zakres dat nie może wykraczać poza jeden miesiąc");
    // Report 11 is checked on its corrections period, since ReportPeriod gives it none.
    const Period checked = o.report == Rp11Korekty ? o.corrections : p;
    // A period with an invalid end is never refused here.
    if (checked.od.isValid() && checked.dd.isValid() && checked.od > checked.dd)
        return QStringLiteral("Data początkowa jest późniejsza niż końcowa");
    return {};
}

} // namespace kzm::printouts
