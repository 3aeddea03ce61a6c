/*
 * Builds the price pane shared by windows that keep a price list. It holds a grid of dates and
 * amounts with its own five actions, and a panel under it whose date and amount editors are bound
 * to the list's price fields. The caller places the returned pane.
 */
#include "lists/forms/CennikWindow.h"

#include "lists/CennikList.h"

#include <QDateEdit>
#include <QLineEdit>

namespace kzm {

ListPane& CennikWindow::addCeny(CennikList& ceny) {
    // The five action names go in the order insert, edit, delete, save, cancel.
    ListPane& prices = addList(ceny, QStringLiteral("dbgCe"),
                               {QStringLiteral("aCeInsert"), QStringLiteral("aCeEdit"),
                                QStringLiteral("aCeDelete"), QStringLiteral("aCeSave"),
                                QStringLiteral("aCeCancel")});
    prices.grid->setColumns({
        {QStringLiteral("OD_KIEDY"), QStringLiteral("Od kiedy"), 12, Qt::AlignCenter, {}},
        {QStringLiteral("KWOTA"),
         QStringLiteral("Kwota"),
         12,
         Qt::AlignRight | Qt::AlignVCenter,
         {}},
    });
    // The panel has to exist before the fields are bound, because both editors are made with
    // prices.panel as their parent.
    addPanel(prices, QStringLiteral("pnCena"));
    CenaFields& f = ceny.fields();
    QDateEdit* odKiedy = bind(prices, QStringLiteral("Od kiedy"),
                              MakeDate(QStringLiteral("deOdKiedy"), prices.panel), f.odKiedy);
    // The amount takes at most 12 characters, and only decimal keys.
    QLineEdit* kwota =
        bind(prices, QStringLiteral("Kwota"), MakeEdit(QStringLiteral("edKwota"), prices.panel),
             f.kwota, {.maxLength = 12, .keys = KeyFilter::Decimal});
    // A price is typed from its amount on.
    prices.fields = {kwota, odKiedy};
    return prices;
}

} // namespace kzm
