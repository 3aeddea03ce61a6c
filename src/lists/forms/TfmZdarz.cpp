/*
 * Runs the event-types window over three lists: the event types (ZdarzList), the print groups read
 * from kzm_grw ordered by id, and the corrections (SzkodyList). The constructor makes the lists
 * and their panes, then builds the grids, the top-bar actions, the layout and the edit panel, in
 * that order. Clicking a flag box, an up or down action, a group action or a payout radio changes
 * one list through its own method, then calls listsChanged(). openLists() opens the three lists
 * and refills the group combo from the event list.
 */
#include "lists/forms/TfmZdarz.h"

#include "fb/Value.h"
#include "ui/FormKit.h"
#include "ui/GridBoxes.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kzm {

namespace {

// The columns of the event grid.
enum Column {
    // colMark is the leading 2-wide column with no field. The rest follow the order of setColumns
    // in buildGrids, so the enum and that call must change together.
    colMark,
    colKod,
    colNazwa,
    colStawkaDw,
    colSn,
    colOb,
    colKo,
    colWoda,
    colD110,
    colLpw,
    colGrw
};
// The flags of the meals and the water, as columns and as the list turns them over.
const struct {
    // Each pair links a grid column to the field name that FlipFlag receives. For example, a click
    // in colSn flips "SN".
    Column column;
    const char* field;
} flags[] = {{colSn, "SN"}, {colOb, "OB"}, {colKo, "KO"}, {colWoda, "WODA"}};

// The columns of "Szkody".
enum SzkodaColumn { colSzSkrot, colSzWoda, colSzStawka };

// A null group gives an empty cell. Otherwise ZdarzList::GrupaText turns the group number into
// text.
QString GrupaCell(const fb::Value& v) {
    return v.isNull() ? QString() : ZdarzList::GrupaText(v.toInt());
}

} // namespace

// Members are initialised in declaration order: the three lists first, then the panes addList
// makes from them. Each list therefore exists before its pane is added.
TfmZdarz::TfmZdarz(WindowHost& host, const QString& caption)
    : ListWindow(host, QStringLiteral("fmZdarz"), caption),
      list_(makeList<ZdarzList>(ctx().dm, *ctx().dmu)),
      grupy_(makeList<ListController>(ctx().dm, *ctx().dmu,
                                      QStringLiteral("select * from kzm_grw order by id"),
                                      QStringLiteral("ID"), 0)),
      szkody_(makeList<SzkodyList>(ctx().dm, *ctx().dmu)),
      pane_(addList(list_, QStringLiteral("dbg"))), grw_(addList(grupy_, QStringLiteral("dbgGrw"))),
      szk_(addList(szkody_, QStringLiteral("dbgSzkody"))) {
    setHelpContext(160);
    buildGrids();
    buildTopActions();
    buildLayout();
    buildPanel();
}

void TfmZdarz::buildGrids() {
    DbGrid* grid = pane_.grid;
    grid->setColumns({
        {QString(), QString(), 2, Qt::AlignCenter, {}},
        LeftColumn(QStringLiteral("SKROT"), QStringLiteral("Kod"), 6),
        LeftColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa."), 30),
        RightColumn(QStringLiteral("STAWKA_DW"), QStringLiteral("Stawka do wypł."), 14),
        CentredColumn(QStringLiteral("SN"), QStringLiteral("Śn."), 4),
        CentredColumn(QStringLiteral("OB"), QStringLiteral("Ob."), 4),
        CentredColumn(QStringLiteral("KO"), QStringLiteral("Ko."), 4),
        CentredColumn(QStringLiteral("WODA"), QStringLiteral("Woda."), 4),
        RightColumn(QStringLiteral("STAWKA_DW110"), QStringLiteral("D110"), 7),
        RightColumn(QStringLiteral("LPW"), QStringLiteral("LP kol."), 6),
        LeftColumn(QStringLiteral("GRW"), QStringLiteral("Gr.wydr."), 14, &GrupaCell),
    });
    // Extended selection lets several event types be marked at once for the group actions.
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The select orders the event types by print column.
    grid->horizontalHeader()->setSortIndicatorShown(true);
    // colLpw is index 9, the print column, matching the order of the select.
    grid->horizontalHeader()->setSortIndicator(colLpw, Qt::AscendingOrder);
    auto* boxes = new GridBoxes(grid);
    boxes->setMarkColumn(colMark);
    // Each flag column gets a cross box. A click calls FlipFlag with that column's field name,
    // copied into the lambda as a QString.
    for (const auto& f : flags)
        boxes->setFlagColumn(f.column, BoxMark::Cross,
                             [this, field = QString::fromLatin1(f.field)] { FlipFlag(field); });

    grw_.grid->setColumns({RightColumn(QStringLiteral("ID"), QStringLiteral("Nr"), 3),
                           LeftColumn(QStringLiteral("NAZWA"), QStringLiteral("nazwa"), 15)});
    szk_.grid->setColumns(
        {LeftColumn(QStringLiteral("SKROT"), QStringLiteral("skrot"), 6),
         CentredColumn(QStringLiteral("WODA"), QStringLiteral("woda"), 4),
         RightColumn(QStringLiteral("STAWKA_DW"), QStringLiteral("Stawka do wypł."), 14)});
    (new GridBoxes(szk_.grid))->setFlagColumn(colSzWoda, BoxMark::Cross, [this] { FlipWoda(); });
    // Every caption and value whole; the last column takes what room is left.
    for (DbGrid* g : {grid, grw_.grid, szk_.grid}) {
        KeepColumnsFitted(g);
        g->horizontalHeader()->setStretchLastSection(true);
    }
}

void TfmZdarz::buildTopActions() {
    // Above the grid: the print column of the current event type; the print group of the marked
    // ones, while browsing and only when there are groups.
    const auto grouping = [this] { return pane_.aInsert->isEnabled() && !list_.grupy().isEmpty(); };
    // Up and down share this caption; only their arrow icons tell them apart.
    const QString column = QStringLiteral("Kolumna na wydr.");
    actions().add(
        this,
        {{QStringLiteral("aUp"), column, [this] { aUpExecute(); }, {}, {}, {}, QStyle::SP_ArrowUp},
         {QStringLiteral("aDown"),
          column,
          [this] { aDownExecute(); },
          {},
          {},
          {},
          QStyle::SP_ArrowDown},
         {QStringLiteral("aWpiszG"),
          QStringLiteral("Wpisz grupę"),
          [this] { aWpiszGExecute(); },
          {},
          grouping},
         {QStringLiteral("aUsunG"),
          QStringLiteral("Usuń grupę"),
          [this] { aUsunGExecute(); },
          {},
          grouping}});
    // Pairs of action name and tool-button name. Each button shows its action's text beside the
    // icon.
    const std::pair<const char*, const char*> buttons[] = {
        {"aUp", "btnUp"}, {"aDown", "btnDown"}, {"aWpiszG", "btnWpiszG"}, {"aUsunG", "btnUsunG"}};
    for (const auto& [action, name] : buttons) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setDefaultAction(actions()[QString::fromLatin1(action)]);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // Before the stretch that ends the bar.
        topBar()->insertWidget(topBar()->count() - 1, b);
    }
}

void TfmZdarz::buildLayout() {
    // The event types, their panel and buttons on the left; the groups and the corrections on
    // the right.
    auto* lists = new QHBoxLayout();
    auto* left = new QVBoxLayout();
    // The event pane gets its panel before placeList lays grid, panel and buttons into the left
    // column.
    addPanel(pane_, QStringLiteral("pnEdit"));
    placeList(pane_, left);
    lists->addLayout(left, 1);
    auto* right = new QVBoxLayout();
    right->addWidget(MakeCaption(QStringLiteral("Grupy do wydruków"), this));
    right->addWidget(grw_.grid, 1);
    right->addWidget(MakeCaption(QStringLiteral("Szkody"), this));
    right->addWidget(szk_.grid, 1);
    auto* stawka = new QHBoxLayout();
    stawka->addWidget(new QLabel(QStringLiteral("Do wypłaty %"), this));
    auto* options = new QWidget(this);
    options->setObjectName(QStringLiteral("rbSzDw"));
    // The corrections' payout options are 0, 60 and 100. The id of a clicked button reaches
    // SetStawka as the payout.
    szkodaDw_ = MakeRadios(options, NumberItems({0, 60, 100}));
    stawka->addWidget(options, 1);
    right->addLayout(stawka);
    auto* rightPanel = new QWidget(this);
    rightPanel->setObjectName(QStringLiteral("pnPrawy"));
    rightPanel->setLayout(right);
    right->setContentsMargins(0, 0, 0, 0);
    // The right side is fixed at 240 pixels. The left column, with stretch 1, takes the rest of
    // the width.
    rightPanel->setFixedWidth(240);
    lists->addWidget(rightPanel);
    body()->addLayout(lists, 1);
    // Moving through the corrections shows the payout; choosing another one writes it.
    connect(szk_.grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfmZdarz::showStawka);
    // After a model reset the current correction may have changed, so the option is shown again.
    connect(szk_.grid->model(), &QAbstractItemModel::modelReset, this, &TfmZdarz::showStawka);
    connect(szkodaDw_, &QButtonGroup::idClicked, this, &TfmZdarz::SetStawka);
}

void TfmZdarz::buildPanel() {
    ZdarzFields& f = list_.fields();
    QWidget* panel = pane_.panel;
    // The code is limited to 5 upper-case characters and the name to 30.
    bind(pane_, QStringLiteral("Kod"), MakeEdit(QStringLiteral("edKod"), panel), f.skrot,
         {.maxLength = 5, .upper = true});
    bind(pane_, QStringLiteral("Nazwa"), MakeEdit(QStringLiteral("edNazwa"), panel), f.nazwa,
         {.maxLength = 30, .upper = true});
    auto* meals = new QWidget(panel);
    meals->setObjectName(QStringLiteral("pnPosilki"));
    auto* mealRow = new QHBoxLayout(meals);
    mealRow->setContentsMargins(0, 0, 0, 0);
    // checks holds references to the list's fields, so each binding is handed the list's own sn,
    // ob, ko and woda members.
    const struct {
        const char* text;
        const char* name;
        bool& value;
    } checks[] = {{"Śniadanie", "cbSn", f.sn},
                  {"Obiad", "cbOb", f.ob},
                  {"Kolacja", "cbKo", f.ko},
                  {"Woda", "cbWoda", f.woda}};
    for (const auto& c : checks) {
        QCheckBox* check = MakeCheck(QString::fromUtf8(c.text), QString::fromLatin1(c.name), meals);
        mealRow->addWidget(check);
        addBinding(pane_, BindValue(check, c.value));
    }
    mealRow->addStretch(1);
    // The row of boxes is added as one field with an empty caption.
    addField(pane_, QString(), meals);
    // Makes an empty named container in the panel for one set of options.
    const auto options = [panel](const char* name) {
        auto* row = new QWidget(panel);
        row->setObjectName(QString::fromLatin1(name));
        return row;
    };
    // The payout may be 0, 60, 100 or 200; the 110 payout below may be 0, 70 or 150.
    bindOptions(pane_, QStringLiteral("Do wypłaty %"), options("rbDw"),
                NumberItems({0, 60, 100, 200}), f.stawkaDw);
    bindOptions(pane_, QStringLiteral("110 do wypłaty %"), options("rbDw110_"),
                NumberItems({0, 70, 150}), f.stawkaDw110);
    // The combo is kept so openLists can load the group names into it.
    cbGrupa_ = bind(pane_, QStringLiteral("Grupa do wydruków"), new QComboBox(panel), f.grupa);
    cbGrupa_->setObjectName(QStringLiteral("cbGrupa"));
    // The spin is kept in seLpw_ so moved() can show the column after a move.
    seLpw_ = bind(pane_, QStringLiteral("Kolumna na wydr."),
                  MakeSpin(QStringLiteral("seLpw"), 1, 9999, 1, panel), f.lpw);
}

// The three lists open in a fixed order. The combo is cleared before loading, so reopening does
// not add the groups twice.
void TfmZdarz::openLists() {
    list_.open();
    grupy_.open();
    szkody_.open();
    // The groups of the panel's list as they were when the window opened.
    cbGrupa_->clear();
    cbGrupa_->addItems(list_.grupy());
}

void TfmZdarz::aUpExecute() {
    moved(list_.Up());
}

void TfmZdarz::aDownExecute() {
    moved(list_.Down());
}

// present shows the list's result in the event pane. The spin is written only while editing,
// because only then does the panel show the moved row. The grid gets the focus back in either
// mode.
void TfmZdarz::moved(const ListResult& result) {
    present(pane_, result);
    // The panel of the event type moved shows its new column.
    if (list_.mode() == ListMode::Editing)
        seLpw_->setValue(ZdarzList::LpwOf(list_.fields().lpw));
    pane_.grid->setFocus();
}

void TfmZdarz::aWpiszGExecute() {
    WpiszGrupe(grupy_.currentKey());
}

void TfmZdarz::aUsunGExecute() {
    WpiszGrupe(0);
}

// Nothing happens unless the event list is browsing and the groups list has rows. grw is the
// current group's key, or 0 from "Usuń grupę".
void TfmZdarz::WpiszGrupe(int grw) {
    if (list_.mode() != ListMode::Browsing || !grupy_.hasRows())
        return;
    // The grid is passed so the list can act on the rows marked in it. listsChanged then follows
    // the change, as it does after each flip and payout.
    list_.WpiszGrupe(*pane_.grid, grw);
    listsChanged();
    pane_.grid->setFocus();
}

// column is a field name from flags; for example, the breakfast box passes "SN".
void TfmZdarz::FlipFlag(const QString& column) {
    list_.FlipFlag(column);
    listsChanged();
}

void TfmZdarz::FlipWoda() {
    szkody_.FlipWoda();
    listsChanged();
}

// The option is shown again from the stored STAWKA_DW, so the radios reflect what the list now
// holds.
void TfmZdarz::SetStawka(int stawkaDw) {
    szkody_.SetStawka(stawkaDw);
    listsChanged();
    showStawka();
}

void TfmZdarz::showStawka() {
    // With no corrections dw is -1, which matches none of 0, 60 and 100.
    const int dw = szkody_.hasRows()
                       ? szkody_.query().fieldByName(QStringLiteral("STAWKA_DW")).asInteger()
                       : -1;
    // No option for it: none is chosen.
    SetRadio(szkodaDw_, dw);
}

} // namespace kzm
