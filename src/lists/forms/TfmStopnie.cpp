/*
 * Builds the ranks window on a single StopnieList with two left-aligned grid columns, SKROT and
 * NAZWA. Each column is bound to an upper-case edit in the list's panel.
 */
#include "lists/forms/TfmStopnie.h"

#include "ui/FormKit.h"

#include <QHeaderView>
#include <QLineEdit>

namespace kzm {

TfmStopnie::TfmStopnie(WindowHost& host, const QString& caption)
    : OneListWindow(host, QStringLiteral("fmStopnie"), caption,
                    {{QStringLiteral("SKROT"),
                      QStringLiteral("Skrót"),
                      12,
                      Qt::AlignLeft | Qt::AlignVCenter,
                      {}},
                     {QStringLiteral("NAZWA"),
                      QStringLiteral("Nazwa"),
                      30,
                      Qt::AlignLeft | Qt::AlignVCenter,
                      {}}}) {
    setHelpContext(130);
    setTakesKeys(true);
    // The select sorts the ranks by abbreviation.
    pane_.grid->horizontalHeader()->setSortIndicatorShown(true);
    // This only sets the header arrow on column 0, SKROT. The rows come in the select's order, so
    // the arrow just matches that order.
    pane_.grid->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);

    StopienFields& f = list_.fields();
    // The abbreviation takes at most 15 upper-case characters, and keys pass through the Digits
    // key filter.
    bind(pane_, QStringLiteral("Skrót"), MakeEdit(QStringLiteral("edSkrot"), pane_.panel), f.skrot,
         {.maxLength = 15, .upper = true, .keys = KeyFilter::Digits});
    // The name is limited to 30 upper-case characters.
    bind(pane_, QStringLiteral("Nazwa"), MakeEdit(QStringLiteral("edNazwa"), pane_.panel), f.nazwa,
         {.maxLength = 30, .upper = true});
}

} // namespace kzm
