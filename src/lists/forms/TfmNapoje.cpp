/*
 * Sets up the drinks window. The drinks list and its panel sit on the left, and the chosen drink's
 * price list from CennikWindow sits on the right. The constructor builds them through buildGrid,
 * buildLayout and buildPanel, in that order. Clicking a tick column flips that flag through the
 * list. Every focus change passes through eventFilter, which moves the one button row under
 * whichever pane is active.
 */
#include "lists/forms/TfmNapoje.h"

#include "lists/NapojeList.h"
#include "ui/FormKit.h"
#include "ui/GridBoxes.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kzm {

namespace {

// The code column is narrow whatever the font.
constexpr int kodWidth = 100;

// Column positions in the order buildGrid sets the columns. GridBoxes and the code-width clamp use
// them as indices, so the two must stay in step.
enum Column { colKod, colNazwa, colPojemnosc, colRozlpc, colWoda };

} // namespace

// napoje_ is made before drinks_ and prices_, which bind to it and to its price list.
TfmNapoje::TfmNapoje(WindowHost& host, const QString& caption)
    : CennikWindow(host, QStringLiteral("fmNapoje"), caption),
      napoje_(makeList<NapojeList>(ctx().dm, *ctx().dmu)),
      drinks_(addList(napoje_, QStringLiteral("dbg"))), prices_(addCeny(napoje_.ceny())) {
    setHelpContext(150);
    setTakesKeys(true);
    setEscapeOnPress(true);
    buildGrid();
    // buildLayout calls addPanel for the drinks, so it must run before buildPanel fills that
    // panel.
    buildLayout();
    buildPanel();
}

void TfmNapoje::buildGrid() {
    DbGrid* grid = drinks_.grid;
    grid->setColumns({
        LeftColumn(QStringLiteral("KOD"), QStringLiteral(" Kod"), 0),
        LeftColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa "), 20),
        RightColumn(QStringLiteral("POJEMNOSC"), QStringLiteral("Pojemność"), 10),
        CentredColumn(QStringLiteral("ROZLPC"), QStringLiteral("Rozl.prac.cywilnych"), 0),
        CentredColumn(QStringLiteral("WODA"), QStringLiteral("woda"), 6),
    });
    KeepColumnsFitted(grid);
    // The clamp runs now and again after every model reset. A fitted width of 140 becomes 100; one
    // of 60 stays 60.
    const auto narrow = [grid] {
        grid->setColumnWidth(colKod, std::min(grid->columnWidth(colKod), kodWidth));
    };
    connect(grid->model(), &QAbstractItemModel::modelReset, grid, narrow);
    narrow();
    auto* boxes = new GridBoxes(grid);
    boxes->setFlagColumn(colRozlpc, BoxMark::Tick, [this] { FlipFlag(QStringLiteral("ROZLPC")); });
    boxes->setFlagColumn(colWoda, BoxMark::Tick, [this] { FlipFlag(QStringLiteral("WODA")); });
    // Tab jumps between the drinks grid and the price grid, both ways.
    drinks_.tabTo = prices_.grid;
    prices_.tabTo = grid;
}

void TfmNapoje::buildLayout() {
    // The drinks and their panel on the left, the prices of the current drink and theirs
    // beside; one row of buttons under the active grid.
    addPanel(drinks_, QStringLiteral("pnEdit"));
    auto* lists = new QHBoxLayout();
    drinkColumn_ = new QVBoxLayout();
    drinkColumn_->addWidget(drinks_.grid, 1);
    drinkColumn_->addWidget(drinks_.panel);
    priceColumn_ = new QVBoxLayout();
    priceColumn_->addWidget(prices_.grid, 1);
    priceColumn_->addWidget(prices_.panel);
    lists->addLayout(drinkColumn_, 2);
    lists->addLayout(priceColumn_, 1);
    body()->addLayout(lists, 1);
    // The row is made without a pane and starts under the drinks; followActive moves it from
    // there.
    pnButtons_ = makeButtonRow(nullptr);
    drinkColumn_->addWidget(pnButtons_);
}

void TfmNapoje::buildPanel() {
    NapojFields& f = napoje_.fields();
    QWidget* panel = drinks_.panel;
    bind(drinks_, QStringLiteral("Kod"), MakeEdit(QStringLiteral("edKod"), panel), f.kod,
         {.maxLength = 10, .upper = true});
    bind(drinks_, QStringLiteral("Nazwa"), MakeEdit(QStringLiteral("edNazwa"), panel), f.nazwa,
         {.maxLength = 30, .upper = true});
    bind(drinks_, QStringLiteral("Pojemność"), MakeEdit(QStringLiteral("edPojemnosc"), panel),
         f.pojemnosc, {.maxLength = 8, .keys = KeyFilter::Decimal});
    bind(drinks_, QString(), MakeCheck(QStringLiteral("Woda"), QStringLiteral("cbWoda"), panel),
         f.woda);
}

void TfmNapoje::FlipFlag(const QString& column) {
    napoje_.FlipFlag(column);
    listsChanged();
}

bool TfmNapoje::eventFilter(QObject* watched, QEvent* event) {
    // The base filter runs first and its answer is returned unchanged; moving the buttons only
    // follows it.
    const bool used = CennikWindow::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn)
        followActive();
    return used;
}

void TfmNapoje::followActive() {
    // The prices count as active only when activePane is the price pane; anything else puts the
    // row under the drinks.
    QVBoxLayout* under = activePane() == &prices_ ? priceColumn_ : drinkColumn_;
    // Nothing moves when the row already sits under the active grid, so repeated focus events in
    // one pane change nothing.
    if (under->indexOf(pnButtons_) >= 0)
        return;
    (under == priceColumn_ ? drinkColumn_ : priceColumn_)->removeWidget(pnButtons_);
    under->addWidget(pnButtons_);
}

} // namespace kzm
