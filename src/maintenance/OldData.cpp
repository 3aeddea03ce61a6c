/*
 * Works out the default cutoff day and builds the deletion statements and the question asked
 * before them. All the deletes run in one transaction, with progress reported per statement. A
 * note goes to the history only once the transaction has committed.
 */
#include "maintenance/OldData.h"

#include "core/Literals.h"
#include "core/Session.h"
#include "db/Tdm.h"
#include "maintenance/Tools.h"

namespace kzm::maint {

QDate DefaultOldDataDay(const QDate& today) {
    // In year Y this gives 31 December of year Y-10, whatever today's month and day are.
    return QDate(today.year() - 10, 12, 31);
}

QStringList OldDataStatements(const QDate& day) {
    // Every table except the history is compared with <= d, so the cutoff day itself is deleted.
    const QString d = SqlDate(day);
    return {
        QStringLiteral("delete from kzm_analiza where data<=") + d,
        QStringLiteral("delete from kzm_dane where data<=") + d,
        QStringLiteral("delete from kzm_psy where data<=") + d,
        QStringLiteral("delete from kzm_rwoda where data<=") + d,
        QStringLiteral("delete from kzm_rwp where data<=") + d,
        QStringLiteral("delete from kzm_rzlwoda where data<=") + d,
        // A range on the time stamp itself, which its index serves.
        QStringLiteral("delete from kzm_hist where datazapisu<") + SqlDate(day.addDays(1)),
    };
}

QString OldDataQuestion(const QDate& day) {
    return QStringLiteral("Usuwanie danych do dnia %1 włącznie:\r\n"
                          "planu, analiz, racji psów, rozliczeń wody, odczytów z terminali "
                          "i historii pracy programu.\r\nWykonać ?")
        .arg(day.toString(Formats::shortDate));
}

void DeleteOldData(Tdm& dm, const QDate& day, WorkProgress& progress) {
    const QStringList statements = OldDataStatements(day);
    fb::Transaction t(dm.IBBaza);
    fb::TransactionGuard guard(t);
    for (int i = 0; i < statements.size(); ++i) {
        progress.step(statements[i]);
        progress.progress(i, static_cast<int>(statements.size()));
        try {
            // The first failing statement throws before the commit, so the transaction is never
            // committed and none of the earlier deletes take effect.
            t.executeImmediate(statements[i]);
        } catch (const fb::Error& e) {
            throw Failed(QStringLiteral("Nieudane usuwanie danych, nic nie usunięto:\r\n") +
                         statements[i] + QStringLiteral("\r\n") + CrLf(e.text()));
        }
    }
    progress.progress(static_cast<int>(statements.size()), static_cast<int>(statements.size()));
    guard.commit();
    // Written only after the commit, so a failed deletion leaves no history note.
    dm.session().WriteHist(QStringLiteral("Usunięto dane do dnia ") +
                           day.toString(Formats::shortDate));
}

} // namespace kzm::maint
