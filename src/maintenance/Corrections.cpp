/*
 * The numbered one-off corrections of the functions window: each number has a caption and SQL
 * statements built for the chosen day range. RunCorrection reports the caption as a step and
 * gathers the statements; for 4 it reads the persons below identLimit and makes one update for
 * each. It then runs each statement through RunOne in a transaction of its own. Failures are
 * collected as text rather than stopping the run, so statements that succeed stay committed even
 * when others fail.
 */
#include "maintenance/Corrections.h"

#include "core/Literals.h"
#include "db/Tdm.h"

namespace kzm::maint {

namespace {

// Persons below this operational number have identity numbers in the plan.
constexpr int identLimit = 5000;

// Condition appended after a where clause, with its leading space and "and". Between includes both
// ends, so the rows of `from` and of `to` are both touched.
QString Between(const QDate& from, const QDate& to) {
    return QStringLiteral(" and data between ") + SqlDate(from) + QStringLiteral(" and ") +
           SqlDate(to);
}

// Commits only when the statement succeeds; on an error the guard is left uncommitted. Gives an
// empty string on success, which is how RunCorrection tells the outcomes apart.
QString RunOne(Tdm& dm, const QString& sql) {
    fb::Transaction t(dm.IBBaza);
    fb::TransactionGuard guard(t);
    try {
        t.executeImmediate(sql);
        guard.commit();
        return {};
    } catch (const fb::Error& e) {
        // The failing statement comes first, then the server's text with CrLf applied, so a list
        // of failures shows which statement each belongs to.
        return sql + QStringLiteral("\r\n") + CrLf(e.text());
    }
}

} // namespace

// Any number outside 1 to 5 gives an empty caption. Captions 2 and 5 end in spaces, which
// RunCorrection trims.
QString CorrectionCaption(int number) {
    switch (number) {
    case 1:
        return QStringLiteral("Usunięcie nr oper. niezgodnych z wykazem osobowym");
    case 2:
        return QStringLiteral("Wyzerowanie stanów pocz. rozl. wody prac.cywil. ( nr oper>5000) ");
    case 3:
        return QStringLiteral("Korekta tabeli przydziałów");
    case 4:
        return QStringLiteral("Uzupełnianie identyfikatorów w Planie");
    case 5:
        return QStringLiteral("Korekta wskaźników dla D110 ");
    default:
        return {};
    }
}

// Number 4 has no case here, so it falls to default and gives an empty list; RunCorrection builds
// its statements itself.
QStringList CorrectionStatements(int number, const QDate& from, const QDate& to) {
    switch (number) {
    case 1:
        return {QStringLiteral("delete from kzm_dane where not nr_oper in (select nr_oper from "
                               "kzm_kart)")};
    case 2:
        return {QStringLiteral("update kzm_dane set rwoda=0 where nr_oper >=5000"),
                QStringLiteral("update kzm_rwoda set stp=0,stk=0 where nr_oper >=5000")};
    case 3:
        // The person's rate goes only into assignments that have none. The deletion belongs to
        // one old database's faulty row and finds nothing elsewhere.
        return {QStringLiteral("update kzm_przydzial p set idstawka=(select first 1 k.idstawka "
                               "from kzm_kart k where k.nr_oper=p.nr_oper) where p.idstawka is "
                               "null"),
                QStringLiteral("delete from kzm_przydzial where nr_oper=354 and od_kiedy=") +
                    SqlStr(QStringLiteral("06.07.2011")),
                QStringLiteral("update kzm_przydzial set od_kiedy=") +
                    SqlStr(QStringLiteral("01.01.2008")) +
                    QStringLiteral(" where od_kiedy is null")};
    // The copy in rstawka_dw110 is restored before any nulls are filled. A row whose stawka_dw110
    // is null does not match "=0", so it ends at 0 even when rstawka_dw110 is 150.
    case 5:
        return {QStringLiteral("update kzm_dane set stawka_dw110=rstawka_dw110 where data "
                               "between ") +
                    SqlDate(from) + QStringLiteral(" and ") + SqlDate(to) +
                    QStringLiteral(" and rstawka_dw110=150 and stawka_dw110=0"),
                QStringLiteral("update kzm_dane set stawka_dw110=0 where data between ") +
                    SqlDate(from) + QStringLiteral(" and ") + SqlDate(to) +
                    QStringLiteral(" and stawka_dw110 is null"),
                QStringLiteral("update kzm_dane set rstawka_dw110=0 where data between ") +
                    SqlDate(from) + QStringLiteral(" and ") + SqlDate(to) +
                    QStringLiteral(" and rstawka_dw110 is null")};
    default:
        return {};
    }
}

QStringList RunCorrection(Tdm& dm, int number, const QDate& from, const QDate& to,
                          WorkProgress& progress) {
    progress.step(CorrectionCaption(number).trimmed());
    QStringList statements;
    // Order by 2 sorts by nr_oper, so the updates and the progress follow operational numbers. For
    // person 12 with identity X, this gives "update kzm_dane set nr_ident=" plus SqlStr(X) plus "
    // where nr_oper=12" plus the day range.
    if (number == 4) {
        ReadRows(dm,
                 QStringLiteral("select nr_ident,nr_oper from kzm_kart where nr_oper<") +
                     QString::number(identLimit) + QStringLiteral(" order by 2 "),
                 [&](fb::Query& q) {
                     statements << QStringLiteral("update kzm_dane set nr_ident=") +
                                       SqlStr(q.field(0).asString()) +
                                       QStringLiteral(" where nr_oper=") +
                                       QString::number(q.field(1).asInteger()) + Between(from, to);
                 });
    } else {
        statements = CorrectionStatements(number, from, to);
    }
    QStringList failures;
    // If statement 2 of 3 fails, statements 1 and 3 are still committed and one failure is
    // returned.
    for (int i = 0; i < statements.size(); ++i) {
        progress.progress(i, static_cast<int>(statements.size()));
        if (QString failure = RunOne(dm, statements[i]); !failure.isEmpty())
            failures << failure;
    }
    // With no statements (an unknown number, or no persons for 4), this reports 0 of 0 and the
    // failures list is empty.
    progress.progress(static_cast<int>(statements.size()), static_cast<int>(statements.size()));
    return failures;
}

} // namespace kzm::maint
