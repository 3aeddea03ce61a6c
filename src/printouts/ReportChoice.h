#pragma once

#include "core/Period.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace kzm::printouts {

// The eleven printouts, by their numbers on the list.
enum Rp {
    Rp01Dzienne = 1,
    Rp02Wyplaty,
    Rp03Napoje,
    Rp04Szczegolowe,
    Rp05Miesieczne,
    Rp06Roczne,
    Rp07Odczyty,
    Rp08Analiza,
    Rp09Plan,
    Rp10Przydzialy,
    Rp11Korekty,
};
constexpr int ReportCount = 11;

// The option groups of the report window; each shows only for some reports.
enum class Panel {
    Jedn,     // units: soldiers or civilians, all units, the unit list
    Dzien,    // "Data zestawienia"
    Miesiac,  // "Miesiąc" and "Rok"
    Rok,      // "Rok" of the yearly report
    Zakres,   // "Zakres dat"
    StanNa,   // "Stan na dzień", "Więcej niż jeden przydział"
    Korekty,  // "Korekty za okres", "Wg stawek z dnia"
    Porzadek, // " Porządek "
    Pozycje,  // "Pozycje "
    Plan,     // " Zawartość " and " Forma "
};

// The items of the report list, in order.
QStringList ReportItems();
bool Shows(int report, Panel panel);
// "05.csv": the caption of the file check box; the file is "Rp05.csv" in the temporary folder.
QString FileCaption(int report);
QString FileName(int report);

// Everything the report window lets the user choose; the shell command has an option for each.
struct ReportOptions {
    int report = Rp01Dzienne;
    // Units: the unit's ID, or -1 for all units.
    int unit = -1;
    bool civilians = false; // "Cywile" rather than "Wojsko"
    bool alphabetical = false;
    bool allRows = false; // "Pozycje ": "wszystkie"
    QDate day;            // "Data zestawienia"
    Period range;         // "Zakres dat"
    int month = 1;        // "Miesiąc" of the monthly reports
    int year = 2000;      // "Rok" beside it
    int wholeYear = 2000; // "Rok" of the yearly report
    QDate stateOn;        // "Stan na dzień"
    bool moreThanOne = false;
    Period corrections;     // "Korekty za okres"
    QDate ratesOf;          // "Wg stawek z dnia"
    bool withNames = false; // " Zawartość ": "numery i nazwiska"
    bool underlined = true; // " Forma ": "z podkreśleniami"

    // The order field: "nr_oper" or "nazwisko" (never by name for the numbers-only daily plan).
    QString order() const;
};

// The window's opening state on a working date, with the latest price change for "Wg stawek z
// dnia" (a null date leaves the working date there).
ReportOptions DefaultOptions(const QDate& workDate, const QDate& latestPriceChange);

// The period of a run: the first shown of the month panel, "Zakres dat", the year panel and
// "Data zestawienia"; invalid for the reports that have none of them.
Period ReportPeriod(const ReportOptions& o);

// "Miesiąc" stepped up or down, 12 to 1 and 1 to 12, the year left alone.
int StepMonth(int month, int step);

// A refused choice, with the message the window shows.
QString RefusalOf(const ReportOptions& o);

} // namespace kzm::printouts
