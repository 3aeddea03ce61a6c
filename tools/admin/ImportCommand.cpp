// import: plan data from a text file, as the import window reads and applies it.
//
//     kzm-admin import BAZA PLIK [--zastosuj] [--jednostka NUMER]...
//
// Stages the file and prints what the window shows after a reading: the counts, the refused
// lines and the persons without a unit. With --zastosuj every staged day is applied to the
// units given by their numbers, or to every unit of the day that is known. Exit status 0 when
// every line was staged (and applied), 1 when lines were refused or persons have no unit, 2
// when nothing could be read (no file, an empty file, a database error) or applying failed.

#include "AdminCommand.h"
#include "core/Text.h"
#include "db/Tdm.h"
#include "planning/PlanImport.h"

#include <set>

namespace kzm::admin {
namespace {

// The unit IDs of the numbers given, or the message naming a number that is no unit.
bool UnitsOfNumbers(kzm::Tdm& dm, const QStringList& numbers, std::set<int>& ids, QString& error) {
    for (const QString& text : numbers) {
        bool ok = false;
        const int numer = text.trimmed().toInt(&ok);
        if (!ok || !IsDigits(text.trimmed())) {
            error = QStringLiteral("Numer jednostki nie jest liczbą: ") + text;
            return false;
        }
        const int id = dm.ReadInteger(QStringLiteral("ID"),
                                      QStringLiteral("select ID from KZM_JEDNOSTKI where NUMER=") +
                                          QString::number(numer),
                                      -1);
        if (id < 1) {
            error = QStringLiteral("Nie ma jednostki o numerze ") + QString::number(numer);
            return false;
        }
        ids.insert(id);
    }
    return true;
}

int Import(AdminContext& c) {
    kzm::Tdm& dm = *c.dm;
    const QString file = c.args[2];
    std::set<int> chosen;
    try {
        QString error;
        if (!UnitsOfNumbers(dm, c.options(QStringLiteral("--jednostka")), chosen, error)) {
            Err(error);
            return Failed;
        }
    } catch (const std::exception& e) {
        Err(kzm::ErrorMessage(e));
        return Failed;
    }

    kzm::PlanImport import(dm);
    const kzm::ImportRead read = import.read(file);
    if (!read.ok()) {
        Err(read.error);
        return Failed;
    }
    for (const QString& line : read.message())
        Out(line);
    if (!c.flag(QStringLiteral("--zastosuj")))
        return read.complete() ? Done : Refused;

    try {
        for (const QDate& day : import.days()) {
            std::vector<int> units;
            for (const kzm::StagedUnit& u : import.units(day))
                if (u.idjedn > 0 && (chosen.empty() || chosen.count(u.idjedn)))
                    units.push_back(u.idjedn);
            if (units.empty())
                continue;
            const kzm::ImportApplied applied = import.apply(day, units);
            if (!applied.ok) {
                Err(applied.error);
                return Failed;
            }
            QString line = QStringLiteral("Zastosowano dzień %1: jednostek %2, wierszy planu %3")
                               .arg(day.toString(QStringLiteral("dd.MM.yyyy")))
                               .arg(applied.units)
                               .arg(applied.rows);
            if (applied.noPlanRow > 0)
                line += QStringLiteral(", bez wiersza planu %1").arg(applied.noPlanRow);
            Out(line);
        }
    } catch (const std::exception& e) {
        Err(kzm::ErrorMessage(e));
        return Failed;
    }
    return read.complete() ? Done : Refused;
}

const AdminCommand import{{.name = "import",
                           .usage = "import BAZA PLIK [--zastosuj] [--jednostka NUMER]...",
                           .database = CommandDef::Db::Connected,
                           .unreachable = Failed,
                           .minArgs = 3,
                           .run = Import}};

} // namespace
} // namespace kzm::admin
