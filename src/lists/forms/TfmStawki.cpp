/*
 * Builds the food-rates window on a StawkiList. The rates fill the grid on the left, with a code
 * column and a name column. A price pane made from the list's ceny() sits beside it with its panel
 * and buttons. Both halves get stretch 1, so they share the width equally.
 */
#include "lists/forms/TfmStawki.h"

#include "lists/StawkiList.h"

namespace kzm {

TfmStawki::TfmStawki(WindowHost& host, const QString& caption)
    : CennikWindow(host, QStringLiteral("fmStawki"), caption),
      stawki_(makeList<StawkiList>(ctx().dm, *ctx().dmu)),
      rates_(addList(stawki_, QStringLiteral("dbg"))), prices_(addCeny(stawki_.ceny())) {
    setHelpContext(140);
    setTakesKeys(true);
    setEscapeOnPress(true);
    rates_.grid->setColumns({
        {QStringLiteral("KOD"), QStringLiteral("Kod"), 12, Qt::AlignLeft | Qt::AlignVCenter, {}},
        {QStringLiteral("NAZWA"),
         QStringLiteral("Nazwa"),
         30,
         Qt::AlignLeft | Qt::AlignVCenter,
         {}},
    });
    // Tab leaving the price pane goes back to the rate grid.
    prices_.tabTo = rates_.grid;

    // The rates on the left; the prices of the current rate, their panel and buttons beside.
    auto* lists = new QHBoxLayout();
    lists->addWidget(rates_.grid, 1);
    auto* priceColumn = new QVBoxLayout();
    placeList(prices_, priceColumn);
    lists->addLayout(priceColumn, 1);
    body()->addLayout(lists, 1);
}

} // namespace kzm
