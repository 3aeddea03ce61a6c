/*
 * Edits the person cards of kzm_kart, keyed by operational number, for the list controller, and
 * keeps the person's unit assignments in przydzialy_, which follow the current person as the list
 * scrolls. The select comes from FilterSelect and changes with a unit filter or a search text,
 * each change closing and reopening the query. check() fixes numer_ and applies the duplicate
 * rules before saveStatements() builds the insert or update, and a changed number carries the
 * assignments with it. Identifier entry and the start-date helpers write straight to the database
 * and then reopen the list.
 */
#include "lists/OsobyList.h"

#include "core/Literals.h"
#include "core/Text.h"
#include "db/Tdm.h"
#include "db/Tdmu.h"
#include "fb/Error.h"

namespace kzm {

const QString OsobyList::cywilBezStawki =
    QStringLiteral("Pracownicy cywilni nie mają stawki żywnościowej");
const QString OsobyList::brakNumeru = QStringLiteral("Brak numeru operacyjnego");
const QString OsobyList::brakNazwiska = QStringLiteral("Brak nazwiska");
const QString OsobyList::numerPowtorzony =
    QStringLiteral("Numer operacyjny nie może się powtarzać");
const QString OsobyList::identPowtorzony = QStringLiteral("Identyfikator nie może się powtarzać");
const QString OsobyList::osobaWPlanie = QStringLiteral("Nie można usuwać osoby ujętej w planie");

OsobyList::OsobyList(Tdm& dm, Tdmu& dmu)
    : ListController(dm, dmu, FilterSelect(-1, QString()), QStringLiteral("NR_OPER")),
      przydzialy_(dm, dmu) {}

QString OsobyList::FilterSelect(int idJedn, const QString& text) {
    // A non-empty search text overrides the unit filter, since idJedn is set to -1 below. Digits
    // only match the operational number or part of the identifier: "123" gives nr_oper=123 or
    // nr_ident like '%123%'; other text starting with a digit, such as "12A", matches the
    // identifier alone, and anything else matches the surname.
    const QString t = text.trimmed();
    QString where;
    if (!t.isEmpty()) {
        const QString like = SqlStr(u'%' + t + u'%');
        // At most nine digits still fit an int, so toInt cannot overflow: 999999999 is the largest
        // such number.
        if (IsDigits(t) && t.size() <= 9)
            where = QStringLiteral(" where nr_oper=") + SqlInt(t.toInt()) +
                    QStringLiteral(" or nr_ident like ") + like;
        else if (StartsWithDigit(t))
            where = QStringLiteral(" where nr_ident like ") + like;
        else
            where = QStringLiteral(" where nazwisko like ") + like;
        idJedn = -1;
    }
    return QStringLiteral("select * from pkzm_view_kart_2(") + SqlInt(idJedn) + u')' + where +
           QStringLiteral(" order by nrjedn, nr_oper");
}

void OsobyList::FiltrJednostki(int idJedn) {
    setSelect(FilterSelect(idJedn, QString()));
    // The query is closed before open() so the new select takes the place of the old rows.
    dm().CloseQ(query());
    open();
}

void OsobyList::Filtruj(const QString& text) {
    setSelect(FilterSelect(-1, text));
    dm().CloseQ(query());
    open();
}

int OsobyList::StawkaWodyOf(int nrOper) {
    // Numbers from 5000 up get 991 and lower ones 990; saveStatements writes it into IDSTAWKAW.
    return nrOper >= 5000 ? 991 : 990;
}

bool OsobyList::open() {
    const bool opened = ListController::open();
    // A failed open leaves no person, so the assignments get owner 0.
    if (!opened)
        przydzialy_.setOwner(0);
    return opened;
}

void OsobyList::close() {
    przydzialy_.close();
    ListController::close();
}

void OsobyList::afterScroll() {
    // With no rows both the owner and the rate of a new assignment fall back to 0.
    przydzialy_.setOwner(hasRows() ? currentKey() : 0);
    // A new assignment of the person starts at the person's rate.
    przydzialy_.newStawka =
        hasRows() ? query().fieldByName(QStringLiteral("IDSTAWKA")).asInteger() : 0;
}

QString OsobyList::currentName() const {
    return hasRows() ? query().fieldByName(QStringLiteral("NAZWISKO")).asString().trimmed()
                     : QString();
}

void OsobyList::clearFields() {
    // The rank and the rate keep their last choice.
    fields_.nrOper.clear();
    fields_.nrIdent.clear();
    fields_.nazwisko.clear();
    remembered_ = 0;
}

void OsobyList::loadFields() {
    const fb::Query& q = query();
    // remembered_ is the number as loaded; check, the save statements and the number-change
    // question compare against it, and clearFields resets it to 0 for a new person.
    remembered_ = q.fieldByName(QStringLiteral("NR_OPER")).asInteger();
    fields_.nrOper = QString::number(remembered_);
    fields_.nrIdent = q.fieldByName(QStringLiteral("NR_IDENT")).asString().trimmed();
    fields_.nazwisko = q.fieldByName(QStringLiteral("NAZWISKO")).asString().trimmed();
    fields_.idStopien = q.fieldByName(QStringLiteral("IDSTOPIEN")).asInteger();
    const int stawka = q.fieldByName(QStringLiteral("IDSTAWKA")).asInteger();
    // Only the rates 0, 20 and 30 are taken; any other value leaves the last choice in place.
    if (stawka == 0 || stawka == 20 || stawka == 30)
        fields_.idStawka = stawka;
}

QStringList OsobyList::check() {
    QStringList messages;
    // Every failure is gathered, not just the first; text that gives no number becomes 0 and so
    // reports the missing number.
    numer_ = IntOrDefault(fields_.nrOper, 0);
    // A number from 5000 up with any rate other than 0 is refused.
    if (numer_ >= 5000 && fields_.idStawka != 0)
        messages << cywilBezStawki;
    if (numer_ == 0)
        messages << brakNumeru;
    if (fields_.nazwisko.trimmed().isEmpty())
        messages << brakNazwiska;
    const QString ident = fields_.nrIdent.trimmed();
    const bool adding = mode() == ListMode::Adding;
    // The table is searched only when adding or when the number changed, so an edit that keeps its
    // own number does not find itself.
    if (numer_ != 0 && (adding || numer_ != remembered_) &&
        dm().Jest(QStringLiteral("select nr_oper from kzm_kart where nr_oper=") + SqlInt(numer_)))
        messages << numerPowtorzony;
    // When editing, the person's own card, under its loaded number, is left out of the identifier
    // search.
    if (!ident.isEmpty() &&
        dm().Jest(QStringLiteral("select nr_ident from kzm_kart where nr_ident=") + SqlStr(ident) +
                  (adding ? QString() : QStringLiteral(" and nr_oper<>") + SqlInt(remembered_))))
        messages << identPowtorzony;
    if (messages.isEmpty())
        savedStawka_ = fields_.idStawka;
    return messages;
}

QString OsobyList::numberChangeQuestion() const {
    if (mode() != ListMode::Editing)
        return QString();
    const int n = IntOrDefault(fields_.nrOper, 0);
    // No question for an empty or unchanged number; otherwise, for 120 changed to 125, it names
    // both numbers and asks whether to save.
    if (n == 0 || n == remembered_)
        return QString();
    return QStringLiteral("Numer operacyjny %1 zmieni się na %2.\rPrzydziały do jednostek "
                          "przejdą na nowy numer; plan i odczyty kart zostaną pod numerem %1.\r"
                          "Czy zapisać zmianę?")
        .arg(remembered_)
        .arg(n);
}

QStringList OsobyList::saveStatements() const {
    const QString ident = SqlStr(fields_.nrIdent.trimmed(), false);
    const QString name = SqlStr(fields_.nazwisko.trimmed().toUpper());
    const int woda = StawkaWodyOf(numer_);
    if (mode() == ListMode::Adding)
        return {QStringLiteral("insert into Kzm_Kart (NR_OPER,NR_IDENT,IDSTOPIEN,IDSTAWKA,"
                               "IDSTAWKAW,NAZWISKO) values(") +
                SqlInt(numer_, false) + ident + SqlInt(fields_.idStopien, false) +
                SqlInt(fields_.idStawka, false) + SqlInt(woda, false) + name + u')'};
    // The update finds the card by its loaded number, so it can also change NR_OPER itself.
    QStringList script{QStringLiteral("update Kzm_Kart set NR_OPER = ") + SqlInt(numer_, false) +
                       QStringLiteral("NR_IDENT = ") + ident + QStringLiteral("IDSTOPIEN = ") +
                       SqlInt(fields_.idStopien, false) + QStringLiteral("IDSTAWKA =") +
                       SqlInt(fields_.idStawka, false) + QStringLiteral("IDSTAWKAW =") +
                       SqlInt(woda, false) + QStringLiteral("NAZWISKO = ") + name +
                       QStringLiteral(" where nr_oper = ") + SqlInt(remembered_)};
    // The assignments go with the person; plan rows and readings are history and keep theirs.
    if (numer_ != remembered_)
        script << QStringLiteral("update kzm_przydzial set nr_oper=") + SqlInt(numer_) +
                      QStringLiteral(" where nr_oper=") + SqlInt(remembered_);
    return script;
}

QStringList OsobyList::deleteStatements(int key) const {
    // The person's assignments are deleted together with the card.
    return {QStringLiteral("delete from kzm_Kart where nr_oper=") + SqlInt(key),
            QStringLiteral("delete from kzm_przydzial where nr_oper=") + SqlInt(key)};
}

QString OsobyList::refuseDelete(int key) {
    const QString plan = QStringLiteral("select data from kzm_dane where nr_oper=") + SqlInt(key);
    // A person with any plan row in kzm_dane is refused; the message gives the earliest and latest
    // of those dates.
    if (!dm().Jest(plan))
        return QString();
    const QDate first =
        dm().ReadDate(QStringLiteral("DATA"), plan + QStringLiteral(" order by data rows 1"));
    const QDate last =
        dm().ReadDate(QStringLiteral("DATA"), plan + QStringLiteral(" order by data desc rows 1"));
    return currentName() + QStringLiteral("\r\nwystępuje w przedziale czasowym ") +
           first.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") +
           last.toString(QStringLiteral("dd.MM.yyyy"));
}

QString OsobyList::refusalTitle() const {
    return osobaWPlanie;
}

QString OsobyList::deleteQuestion() const {
    return currentName() + QStringLiteral(" Czy naprawdę usunąć ?");
}

IdentResult OsobyList::WpiszIdentyfikator(const QString& typed) {
    const QString ident = typed.trimmed();
    // An Enter in an empty field does not wipe the person's card.
    if (!hasRows() || ident.isEmpty())
        return {};
    const int person = currentKey();
    const QString holder =
        dm().MQReadString(QStringLiteral("NAZWISKO"),
                          QStringLiteral("select nazwisko from kzm_kart where nr_ident=") +
                              SqlStr(ident) + QStringLiteral(" and nr_oper<>") + SqlInt(person));
    // An identifier already held by another person is refused, naming that holder.
    if (!holder.isEmpty())
        return {false, QStringLiteral("Identyfikator ") + ident + QStringLiteral(" ma już ") +
                           holder.trimmed()};
    QString error;
    if (!write({QStringLiteral("update kzm_kart set nr_ident=") + SqlStr(ident) +
                QStringLiteral(" where nr_oper=") + SqlInt(person)},
               &error))
        return {false, error};
    // The list is reopened on the same person, then steps to the next row, fetching it if it is
    // not buffered yet; on the last row the position stays.
    reopen(person);
    // Cards are entered one person after another.
    const int row = query().currentRow();
    if (row + 1 < query().fetchedRows() || query().canFetchMore())
        moveTo(row + 1);
    return {true, QString()};
}

int OsobyList::AssignmentsForDate() {
    // Counts every assignment row plus each person who has none yet, which is the number of rows
    // WstawDate dates once its insert has run.
    return dm().ReadInteger(
        QStringLiteral("N"),
        QStringLiteral("select (select count(*) from kzm_przydzial) + (select count(*) from "
                       "kzm_kart where not nr_oper in (select distinct nr_oper from "
                       "kzm_przydzial)) as n from rdb$database"),
        0);
}

bool OsobyList::WstawDate(const QDate& date, QString* error) {
    const QString day = SqlDate(date);
    const bool ok =
        write({QStringLiteral("insert into kzm_przydzial (nr_oper,idjedn,od_kiedy) select nr_oper, "
                              "idjedn, ") +
                   day +
                   QStringLiteral(" from kzm_kart where not nr_oper in (select distinct nr_oper "
                                  "from kzm_przydzial)"),
               QStringLiteral("update kzm_przydzial set od_kiedy=") + day},
              error);
    // Only a successful write reopens the list.
    if (ok)
        reopen();
    return ok;
}

} // namespace kzm
