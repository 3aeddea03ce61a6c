#pragma once

#include "report/DataSource.h"
#include "report/PageModel.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace kzm {
class IniFile;
class ProgressGauge;
class Tdm;
} // namespace kzm

namespace fb {
class Query;
}

namespace kzm::printouts {

// The columns of the state export: the operational number, the surname, the unit's name.
enum ExportColumn { ExpNrOper = 0, ExpNazwisko = 1, ExpJednostka = 2 };
using ExportColumns = std::array<bool, 3>;

// The ticked columns in their fixed order as the select list: "nr_oper,nazwisko,nazwajedn".
QString ExportColumnList(const ExportColumns& columns);

// The sort choices the ticked columns allow: the caption shown and its order clause.
struct ExportSort {
    QString caption;
    QString order; // " order by …"
};
std::vector<ExportSort> ExportSorts(const ExportColumns& columns);

// The window's choices as KZM.ini keeps them in the section ExpoStan.
struct ExportState {
    ExportColumns columns{false, false, false};
    int sort = -1; // the sort choice's index, -1 for none
    QString title; // "Stan na dzień " and the day when never chosen
    QString file;  // the workbook's file name, "Stan.xls" when never chosen
    int form = 0;  // 0 "Excel", 1 "Wydruk"
};
ExportState LoadExportState(const IniFile& ini, const QDate& today);
void SaveExportState(IniFile& ini, const ExportState& state);

// "Stan na dzień 13.12.2026".
QString ExportTitle(const QDate& day);

// What one export takes: the columns, the units' keys (none: every unit), the day and the
// order clause.
struct ExportChoice {
    ExportColumns columns{true, true, true};
    QList<int> units;
    QDate day;
    QString order;
};

// Runs the export in a transaction of its own: this connection's unit rows in the work table,
// the persons of the day from the export procedure, handed to `use` while the transaction is
// open; then everything is rolled back, so no other workstation ever sees the unit rows and
// nothing is left behind. `use` is not called when there are no rows. Gives the number of rows;
// a failing statement throws with nothing applied.
int RunStateExport(Tdm& dm, const ExportChoice& choice, const std::function<void(fb::Query&)>& use);

// Writes the export's rows into a workbook with the title as its heading; when there are no
// rows a workbook of an earlier export under that name is removed, so that it does not pass
// for this one, and `removedOld` says so. Gives the number of rows written (0: "Brak danych");
// throws xls::Error when the file cannot be written or the old one cannot be removed.
int ExportStateWorkbook(Tdm& dm, const ExportChoice& choice, const QString& file,
                        const QString& title, ProgressGauge* gauge, bool* removedOld = nullptr);

// What an export into a workbook says: "Powstał plik … (N poz.)", or "Brak danych" with
// "Poprzedni plik … usunięto" on a line of its own when an earlier workbook was removed.
QString StateWorkbookMessage(int rows, const QString& file, bool removedOld);

// The printed list of the export (TQRPExp): "Numer ", "Nazwisko", "Jednostka" as ticked, one
// line per person, and the number of lines with " poz.".
report::PageModel StateListPrintout(report::DataSource& rows, const ExportColumns& columns,
                                    const QString& title,
                                    const std::function<QDateTime()>& clock = {});

} // namespace kzm::printouts
