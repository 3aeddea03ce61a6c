/*
 * Edits the event types of kzm_zdarz, ordered by their column number LPW, for the list controller,
 * along with the corrections list of kzm_szkody_2. The group names of kzm_grw are loaded at each
 * open so the panel can show a group by name, and check() turns the chosen name back into the id
 * in grw_ that saveStatements writes. Moving a row up or down writes the new LPW order at once, so
 * each load or clear of the fields snapshots every LPW and cancel() writes the snapshot back. Flag
 * clicks and correction changes write straight away and reopen on the same row.
 */
#include "lists/ZdarzList.h"

#include "core/Literals.h"
#include "core/Text.h"
#include "db/Tdm.h"
#include "db/Tdmu.h"

namespace kzm {

const QString ZdarzList::brakKodu = QStringLiteral("Brak kodu (skrótu nazwy)");
const QString ZdarzList::kodPowtorzony = QStringLiteral("Skrót nazwy nie może się powtarzać");

namespace {

int Flag(bool on) {
    return on ? 1 : 0;
}

} // namespace

// The group is read as the number it is: a group of two digits is no error.
ZdarzList::ZdarzList(Tdm& dm, Tdmu& dmu)
    : ListController(dm, dmu,
                     QStringLiteral("select ID,SKROT,NAZWA,STAWKA_DW,STAWKA_DW110,SN,OB,KO,WODA,"
                                    "LPW,GRW from kzm_zdarz order by lpw"),
                     QStringLiteral("ID")) {}

QString ZdarzList::GrupaText(int grw) {
    // Only group numbers 1 to 4 have a name; any other shows as empty text.
    return grw >= 1 && grw <= 4 ? Tdmu::DajNazweGrw(grw) : QString();
}

int ZdarzList::LpwOf(const QString& text) {
    // A conversion error from LeadingInt becomes 0 instead of an exception.
    try {
        return LeadingInt(text);
    } catch (const ConversionError&) {
        return 0;
    }
}

bool ZdarzList::open() {
    grupy_.clear();
    // Group names are read before the list opens, in id order, so loading a row can find its group
    // among them.
    if (dm().OpenQTmp(QStringLiteral("select nazwa from kzm_grw order by id"))) {
        for (; !dm().QTmp.eof(); dm().QTmp.next())
            grupy_ << dm().QTmp.field(0).asString().trimmed();
    }
    dm().CloseQTmp();
    return ListController::open();
}

void ZdarzList::takeSnapshot() {
    snapshot_.clear();
    // Every event's id and LPW are recorded so cancel() can put the order back after moves made
    // during the edit.
    if (dm().OpenQTmp(QStringLiteral("select id,lpw from kzm_zdarz"))) {
        for (; !dm().QTmp.eof(); dm().QTmp.next())
            snapshot_.append({dm().QTmp.field(0).asInteger(), dm().QTmp.field(1).asInteger()});
    }
    dm().CloseQTmp();
}

void ZdarzList::clearFields() {
    takeSnapshot();
    fields_ = ZdarzFields{};
    // A new event takes the column after the highest; when the read gives 0 the first event gets
    // 1.
    fields_.lpw = QString::number(
        dm().ReadInteger(QStringLiteral("LPW"),
                         QStringLiteral("select max(lpw) as lpw from kzm_zdarz "), 0) +
        1);
    // The first group is the default; with no groups value(0) gives an empty name.
    fields_.grupa = grupy_.value(0);
}

void ZdarzList::loadFields() {
    takeSnapshot();
    const fb::Query& q = query();
    auto col = [&](const char* name) {
        return q.fieldByName(QString::fromLatin1(name)).asInteger();
    };
    fields_.skrot = q.fieldByName(QStringLiteral("SKROT")).asString().trimmed();
    fields_.nazwa = q.fieldByName(QStringLiteral("NAZWA")).asString().trimmed();
    fields_.sn = col("SN") == 1;
    fields_.ob = col("OB") == 1;
    fields_.ko = col("KO") == 1;
    fields_.woda = col("WODA") == 1;
    // A percentage that no option offers leaves the options as they were.
    if (const int dw = col("STAWKA_DW"); dw == 0 || dw == 60 || dw == 100 || dw == 200)
        fields_.stawkaDw = dw;
    if (const int dw = col("STAWKA_DW110"); dw == 0 || dw == 70 || dw == 150)
        fields_.stawkaDw110 = dw;
    fields_.lpw = QString::number(col("LPW"));
    const QString name = dm().MQReadString(QStringLiteral("NAZWA"),
                                           QStringLiteral("select nazwa from kzm_grw where id=") +
                                               SqlInt(col("GRW")));
    // A group whose name is not among the loaded ones falls back to the first group.
    fields_.grupa = grupy_.contains(name.trimmed()) ? name.trimmed() : grupy_.value(0);
}

QStringList ZdarzList::check() {
    const QString skrot = fields_.skrot.trimmed().toUpper();
    if (skrot.isEmpty())
        return {brakKodu};
    // When editing, the event's own row is left out of the duplicate search.
    if (dm().Jest(QStringLiteral("select skrot from kzm_zdarz where skrot=") + SqlStr(skrot) +
                  (mode() == ListMode::Editing ? QStringLiteral(" and id<>") + SqlInt(key())
                                               : QString())))
        return {kodPowtorzony};
    // The chosen group name becomes its id; a name not found gives 0.
    grw_ = dm().ReadInteger(
        QStringLiteral("ID"),
        QStringLiteral("select id from kzm_grw where nazwa=") + SqlStr(fields_.grupa), 0);
    return {};
}

QStringList ZdarzList::saveStatements() const {
    const QString skrot = SqlStr(fields_.skrot.trimmed().toUpper(), false);
    const QString nazwa = SqlStr(fields_.nazwa.trimmed().toUpper(), false);
    // The numbers follow the order of the columns array below and of the insert's column list;
    // only the last is passed true as SqlInt's second argument.
    const QList<int> numbers = {
        fields_.stawkaDw, fields_.stawkaDw110, Flag(fields_.sn),   Flag(fields_.ob),
        Flag(fields_.ko), Flag(fields_.woda),  LpwOf(fields_.lpw), grw_};
    if (mode() == ListMode::Adding) {
        QString values = skrot + nazwa;
        for (int i = 0; i < numbers.size(); ++i)
            values += SqlInt(numbers[i], i == numbers.size() - 1);
        return {QStringLiteral("insert into kzm_zdarz(SKROT,NAZWA,STAWKA_DW,STAWKA_DW110,SN,OB,"
                               "KO,WODA,LPW,GRW) values(") +
                values + u')'};
    }
    static const char* columns[] = {"STAWKA_DW", "STAWKA_DW110", "SN",  "OB",
                                    "KO",        "WODA",         "LPW", "GRW"};
    QString set = QStringLiteral("SKROT=") + skrot + QStringLiteral("NAZWA=") + nazwa;
    for (int i = 0; i < numbers.size(); ++i)
        set += QString::fromLatin1(columns[i]) + u'=' + SqlInt(numbers[i], i == numbers.size() - 1);
    return {QStringLiteral("update kzm_zdarz set ") + set + QStringLiteral(" where id=") +
            SqlInt(key())};
}

bool ZdarzList::cancel() {
    // Nothing is restored when the base class does not cancel.
    if (!ListController::cancel())
        return false;
    QStringList restore;
    // Each event's LPW goes back to its snapshot value, undoing moves made while the panel was
    // open, before the list reopens.
    for (const auto& [id, lpw] : snapshot_)
        restore << QStringLiteral("update kzm_zdarz set lpw=") + SqlInt(lpw) +
                       QStringLiteral(" where id=") + SqlInt(id);
    snapshot_.clear();
    if (!restore.isEmpty())
        write(restore);
    reopen();
    return true;
}

QStringList ZdarzList::deleteStatements(int key) const {
    // LPW is read from the current row; the rows after it close the gap, so deleting 3 turns 4 and
    // 5 into 3 and 4.
    const int lpw = query().fieldByName(QStringLiteral("LPW")).asInteger();
    return {QStringLiteral("delete from kzm_zdarz where id=") + SqlInt(key),
            QStringLiteral("update kzm_zdarz set lpw=lpw-1 where lpw>") + SqlInt(lpw)};
}

QString ZdarzList::refuseDelete(int key) {
    // A type used in the plan, either as the day's event or in s5, blocks the delete, and the
    // count goes into the message.
    const int days =
        dm().ReadInteger(QStringLiteral("N"),
                         QStringLiteral("select count(*) as n from kzm_dane where idzdarz=") +
                             SqlInt(key) + QStringLiteral(" or s5=") + SqlInt(key),
                         0);
    if (days == 0)
        return QString();
    // One day takes the singular "dniu", any other count "dniach".
    return QStringLiteral("Nie można usunąć zdarzenia, bo jest w planie w %1 %2.")
        .arg(days)
        .arg(days == 1 ? QStringLiteral("dniu") : QStringLiteral("dniach"));
}

ListResult ZdarzList::move(int step) {
    if (!hasRows())
        return {ListResult::Kind::Nothing};
    const int id = currentKey();
    const int lpw = query().fieldByName(QStringLiteral("LPW")).asInteger();
    // The target must lie between 1 and the highest LPW: at LPW 1 a step of -1 gives 0 and nothing
    // moves.
    const int target = lpw + step;
    const int highest = dm().ReadInteger(
        QStringLiteral("LPW"), QStringLiteral("select max(lpw) as lpw from kzm_zdarz"), 0);
    if (target < 1 || target > highest)
        return {ListResult::Kind::Nothing};
    QString error;
    // The two updates swap places: the current row takes the target LPW and the row that held it
    // takes the old one, so moving 4 up sets it to 3 and the former 3 to 4.
    if (!write({QStringLiteral("update kzm_zdarz set lpw=") + SqlInt(target) +
                    QStringLiteral(" where id=") + SqlInt(id),
                QStringLiteral("update kzm_zdarz set lpw=") + SqlInt(lpw) +
                    QStringLiteral(" where lpw=") + SqlInt(target) + QStringLiteral(" and id<>") +
                    SqlInt(id)},
               &error))
        return {ListResult::Kind::Failed, error};
    // The event type being edited keeps its new column when it is saved.
    if (mode() == ListMode::Editing && key() == id)
        fields_.lpw = QString::number(target);
    reopen(id);
    return {};
}

ListResult ZdarzList::Up() {
    return move(-1);
}

ListResult ZdarzList::Down() {
    return move(1);
}

bool ZdarzList::FlipFlag(const QString& column) {
    static const QStringList flags = {QStringLiteral("SN"), QStringLiteral("OB"),
                                      QStringLiteral("KO"), QStringLiteral("WODA")};
    const QString c = column.toUpper();
    if (!flags.contains(c) || !hasRows())
        return false;
    const int id = currentKey();
    // Any nonzero flag becomes 0 and 0 becomes 1.
    const int now = query().fieldByName(c).asInteger();
    const bool done = write({QStringLiteral("update kzm_zdarz set ") + c + u'=' +
                             SqlInt(now == 0 ? 1 : 0) + QStringLiteral(" where id=") + SqlInt(id)});
    reopen(id);
    return done;
}

bool ZdarzList::WpiszGrupe(RowSelection& marks, int grw) {
    // Only while browsing and with groups loaded; the statement takes the group as :v and each
    // marked row's id as :id.
    if (mode() != ListMode::Browsing || grupy_.isEmpty())
        return false;
    return updateMarked(marks, QStringLiteral("update KZM_ZDARZ set grw=:v where id=:id"), grw,
                        QStringLiteral("WpiszGrupe"));
}

// ---- corrections

SzkodyList::SzkodyList(Tdm& dm, Tdmu& dmu)
    : ListController(dm, dmu, QStringLiteral("select * from kzm_szkody_2 order by skrot"),
                     QStringLiteral("ID"), 0) {}

bool SzkodyList::FlipWoda() {
    if (!hasRows())
        return false;
    const int id = currentKey();
    // The current correction's WODA turns over the same way: nonzero to 0, 0 to 1.
    const int now = query().fieldByName(QStringLiteral("WODA")).asInteger();
    const bool done = write({QStringLiteral("update kzm_szkody_2 set WODA=") +
                             SqlInt(now != 0 ? 0 : 1) + QStringLiteral(" where id=") + SqlInt(id)});
    reopen(id);
    return done;
}

bool SzkodyList::SetStawka(int stawkaDw) {
    // Setting the rate the row already has writes nothing and returns false.
    if (!hasRows() || query().fieldByName(QStringLiteral("STAWKA_DW")).asInteger() == stawkaDw)
        return false;
    const int id = currentKey();
    const bool done = write({QStringLiteral("update kzm_szkody_2 set stawka_dw=") +
                             SqlInt(stawkaDw) + QStringLiteral(" where id=") + SqlInt(id)});
    // The list is reopened on the same correction whether or not the write succeeded.
    reopen(id);
    return done;
}

} // namespace kzm
