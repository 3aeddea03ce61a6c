/*
 * Edits the drinks of kzm_napoje for the list controller: the overrides fill the panel fields from
 * the current row, validate them, build the insert, update and delete statements and refuse
 * deletes that would break the settlement. check() must run before saveStatements(), because it
 * leaves the capacity text the statements write in pojemnosc_. The price list in ceny_ follows the
 * current drink, and flag clicks write at once and reopen the list on the same drink.
 */
#include "lists/NapojeList.h"

#include "core/Literals.h"
#include "db/Tdm.h"
#include "db/Tdmu.h"
#include "fb/Value.h"

namespace kzm {

const QString NapojeList::brakKodu = QStringLiteral("Brak kodu napoju");
const QString NapojeList::kodPowtorzony = QStringLiteral("Kod nie może się powtarzać");
const QString NapojeList::blednaPojemnosc = QStringLiteral("Błędna pojemność");
const QString NapojeList::pojemnoscZakres = QStringLiteral("Pojemność musi być od 0.00 do 999.99");
const QString NapojeList::jedynaWoda =
    QStringLiteral("Nie można usunąć jedynego napoju rozliczanego jako woda.");

NapojeList::NapojeList(Tdm& dm, Tdmu& dmu)
    : ListController(dm, dmu, QStringLiteral("select * from kzm_napoje order by kod"),
                     QStringLiteral("ID")),
      ceny_(dm, dmu) {}

void NapojeList::afterScroll() {
    // Scrolling points the price list at the drink now current.
    ceny_.setOwner(currentKey());
}

void NapojeList::close() {
    // The dependent price list is closed before the drinks list itself.
    ceny_.close();
    ListController::close();
}

void NapojeList::clearFields() {
    fields_ = NapojFields{};
}

void NapojeList::loadFields() {
    fields_.kod = query().fieldByName(QStringLiteral("KOD")).asString().trimmed();
    fields_.nazwa = query().fieldByName(QStringLiteral("NAZWA")).asString().trimmed();
    fields_.pojemnosc = Tdmu::getCena(query().fieldByName(QStringLiteral("POJEMNOSC")).value());
    fields_.woda = query().fieldByName(QStringLiteral("WODA")).asInteger() == 1;
}

QStringList NapojeList::check() {
    // The trimmed code is written back, so the code saved is the one checked here.
    fields_.kod = fields_.kod.trimmed();
    if (fields_.kod.isEmpty())
        return {brakKodu};
    if (dmu().JestString(QStringLiteral("kzm_napoje"), QStringLiteral("kod"), key(),
                         fields_.kod.toUpper()))
        return {kodPowtorzony};
    // No capacity is 0; one that is not a number, or does not fit the column, is refused.
    constexpr std::int64_t maxSetne = 99999;
    // The capacity is taken in hundredths: 12.5 gives 1250, written with two decimals as 12.50; an
    // empty field gives no value and is stored as 0.00, and 1000 gives 100000, over the limit.
    const std::optional<std::int64_t> setne = CennikList::GroszeOf(fields_.pojemnosc);
    if (!setne && !fields_.pojemnosc.trimmed().isEmpty())
        return {blednaPojemnosc};
    if (setne && (*setne < 0 || *setne > maxSetne))
        return {pojemnoscZakres};
    pojemnosc_ = fb::Decimal{setne.value_or(0), 2}.toString();
    return {};
}

QStringList NapojeList::saveStatements() const {
    const QString kod = SqlStr(fields_.kod.toUpper(), false);
    const QString nazwa = SqlStr(fields_.nazwa.trimmed().toUpper(), false);
    const QString woda = SqlInt(fields_.woda ? 1 : 0, false);
    QStringList script;
    if (mode() == ListMode::Adding) {
        // The water is one drink: a new one taking it over frees every other.
        if (fields_.woda)
            script << QStringLiteral("update kzm_napoje set woda=0");
        // A new drink always starts with ROZLPC at 0.
        script << QStringLiteral("insert into kzm_napoje (kod,nazwa,woda,pojemnosc,rozlpc) "
                                 "values(") +
                      kod + nazwa + woda + pojemnosc_ + QStringLiteral(",0)");
        return script;
    }
    // Editing clears the flag on every other drink only; this drink's own flag is set by the
    // update that follows.
    if (fields_.woda)
        script << QStringLiteral("update kzm_napoje set woda=0 where id<>") + SqlInt(key());
    script << QStringLiteral("update kzm_napoje set kod=") + kod + QStringLiteral(" nazwa=") +
                  nazwa + QStringLiteral("woda=") + woda + QStringLiteral("pojemnosc=") +
                  pojemnosc_ + QStringLiteral(" where id=") + SqlInt(key());
    return script;
}

QStringList NapojeList::deleteStatements(int key) const {
    // The drink's price rows go first, then the drink itself.
    return {QStringLiteral("delete from kzm_cennik where idtr=") + SqlInt(key),
            QStringLiteral("delete from kzm_napoje where id=") + SqlInt(key)};
}

QString NapojeList::refuseDelete(int key) {
    // The settlement needs the water: its only drink stays.
    const int waters =
        dm().ReadInteger(QStringLiteral("N"),
                         QStringLiteral("select count(*) as n from kzm_napoje where woda=1"), 0);
    if (waters == 1 &&
        dm().Jest(QStringLiteral("select id from kzm_napoje where woda=1 and id=") + SqlInt(key))) {
        // The title is stored with each answer, so refusalTitle() matches the message just
        // returned.
        refusalTitle_ = invalidTitle;
        return jedynaWoda;
    }
    refusalTitle_ = deleteTitle;
    // Otherwise any row of kzm_rzlwoda naming the drink blocks the delete, and the row count goes
    // into the message.
    const int rows = dm().ReadInteger(
        QStringLiteral("N"),
        QStringLiteral("select count(*) as n from kzm_rzlwoda where idnapoj=") + SqlInt(key), 0);
    if (rows == 0)
        return QString();
    return QStringLiteral("Nie można usunąć napoju, bo jest w rozliczeniach napojów (%1 poz.).")
        .arg(rows);
}

bool NapojeList::FlipFlag(const QString& column) {
    const QString c = column.toUpper();
    if ((c != QStringLiteral("ROZLPC") && c != QStringLiteral("WODA")) || !hasRows())
        return false;
    const int id = currentKey();
    // now is the new value: 0 becomes 1 and any other value becomes 0.
    const int now = query().fieldByName(c).asInteger() == 0 ? 1 : 0;
    QStringList script;
    // Both statements or neither: no moment without the water, nor with two of them.
    if (c == QStringLiteral("WODA") && now == 1)
        script << QStringLiteral("update kzm_napoje set woda=0 where id<>") + SqlInt(id);
    script << QStringLiteral("update kzm_napoje set ") + c + u'=' + SqlInt(now) +
                  QStringLiteral(" where id=") + SqlInt(id);
    const bool done = write(script);
    // The list is reopened on the same drink whether or not the write succeeded, so the grid shows
    // what the database holds.
    reopen(id);
    return done;
}

} // namespace kzm
