/*
 * The plan window, made of a side pane, the plan grid and a "Sumy" panel. The side pane's tabs
 * hold event types, places, corrections, rates and units. The plan grid shows PlanList's rows for
 * the period chosen in the top bar, and the "Sumy" panel is laid over the grid when shown. The
 * grid shows either one unit's rows, chosen in cbJedn_ or the units tab, or, with "Filtruj"
 * ticked, the rows found for a personal number or a name. Changes go through runChange or
 * BitBtn8Click: they pass the side lists' current entry to PlanList, refresh the grid and show the
 * result. The chooser, the side lists, the codes and the period are loaded on the first show that
 * fills cbJedn_.
 */
#include "planning/forms/TfmPlan.h"

#include "core/Dates.h"
#include "core/Session.h"
#include "core/Text.h"
#include "db/Tdm.h"
#include "db/Tdmu.h"
#include "planning/PlanSums.h"
#include "ui/AppContext.h"
#include "ui/DbGrid.h"
#include "ui/FormKit.h"
#include "ui/GridBoxes.h"
#include "ui/PeriodBar.h"
#include "ui/UnitChooser.h"
#include "ui/WindowHost.h"
#include "ui/WorkRunner.h"

#include <QAction>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kzm {

namespace {

// This is the tooltip of the plan grid and of two side lists, whose right-click menus hold the
// actions.
const QString gridHint = QStringLiteral(" Prawy przycisk myszy uruchamia menu ");

// The columns of the plan grid.
enum PlanColumn {
    // The order must match the columns given to dbg_->setColumns in buildPlanGrid, because the box
    // columns and sortBy use these values as column indexes.
    colMark,
    colNrOper,
    colData,
    colDzien,
    colStopien,
    colNazwisko,
    colZdarz,
    colSn,
    colOb,
    colKo,
    colWoda,
    colStawka,
    colStawkaDw,
    colStawka110,
    colStawkaDw110,
    colPoprawka,
    colS5,
    colMiejsce,
};

} // namespace

TfmPlan::TfmPlan(WindowHost& host, const QString& caption)
    : FunctionWindow(host, QStringLiteral("fmPlan"), caption),
      plan_(std::make_unique<PlanList>(host.ctx().dm, *host.ctx().dmu)),
      side_(std::make_unique<PlanSideLists>(host.ctx().dm)) {
    setHelpContext(20);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(buildSide());
    split->addWidget(buildPlan(split));
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({300, 900});
    // declareActions attaches menus to dbg_ and the side grids made just above. buildTop comes
    // after it because it asks actions_ for the buttons of the actions declared there.
    declareActions();
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(2, 2, 2, 2);
    main->setSpacing(2);
    main->addWidget(buildTop());
    main->addWidget(split, 1);
    // Focus given to the window goes to the plan grid.
    setFocusProxy(dbg_);
}

void TfmPlan::declareActions() {
    // Wraps a member function of this window into a callable for the action tables below.
    const auto run = [this](void (TfmPlan::*action)()) {
        return [this, action] { (this->*action)(); };
    };
    // These are the window's own actions, which appear as buttons in the top bar. Several run the
    // same member as a grid menu action, for example aAktu and aAktuMenu both run aAktuExecute.
    actions_.add(
        this,
        {{QStringLiteral("aOpen"),
          QStringLiteral("Dopisz dane"),
          run(&TfmPlan::aOpenExecute),
          {},
          {},
          QStringLiteral("Dopisz dane na podst.  stanu osobowego w danym okresie"),
          QStyle::SP_FileDialogNewFolder},
         {QStringLiteral("aAktuAll"),
          QString(),
          run(&TfmPlan::aAktuAllExecute),
          {},
          {},
          QStringLiteral("Aktualizuj dane osobowe w bieżącym miesiącu"),
          QStyle::SP_BrowserReload},
         {QStringLiteral("aAktu"),
          QStringLiteral("Aktualizuj dane"),
          run(&TfmPlan::aAktuExecute),
          {},
          {},
          QStringLiteral("Dane osobowe: stopień,nazwisko,jednostka. Stawka żywieniowa")},
         {QStringLiteral("aDelete"), QStringLiteral("Skasuj dane "), run(&TfmPlan::aDeleteExecute)},
         {QStringLiteral("aZeruj"), QStringLiteral("Usuń zdarzenie"), run(&TfmPlan::aZerujExecute)},
         {QStringLiteral("aZerujSz"), QStringLiteral("Usuń szkodę"),
          run(&TfmPlan::aZerujSzExecute)},
         {QStringLiteral("aSumy"), QStringLiteral("Sumy"), run(&TfmPlan::BitBtn9Click)},
         {QStringLiteral("aPokaz"),
          QString(),
          run(&TfmPlan::bNr_operClick),
          {},
          {},
          QStringLiteral("Pokaż"),
          QStyle::SP_FileDialogContentsView},
         {QStringLiteral("aWpisz"), QStringLiteral("Wpisz"), run(&TfmPlan::BitBtn8Click)}});
    // The plan grid's menu; Delete in the grid deletes the marked rows, after the question.
    actions_.add(
        dbg_,
        {{QStringLiteral("aZaznacz"), QStringLiteral("Zaznacz wszystko"),
          [this] {
              // After any change of marks the grid is refreshed and repainted, so that the boxes
              // follow.
              plan_->markAll();
              marksChanged();
          }},
         {QStringLiteral("aOdznacz"), QStringLiteral("Odznacz wszystko"),
          [this] {
              plan_->unmarkAll();
              marksChanged();
          }},
         {QStringLiteral("aOdwroc"), QStringLiteral("Odwróć zaznaczenia"),
          [this] {
              plan_->invertMarks();
              marksChanged();
          }},
         {},
         {QStringLiteral("aAktuMenu"),
          QStringLiteral("Aktualizuj dane osobowe w zaznaczonych pozycjach"),
          run(&TfmPlan::aAktuExecute)},
         {QStringLiteral("aAktuAllMenu"),
          QStringLiteral("Aktualizuj dane osobowe wszystkim w całym okresie"),
          run(&TfmPlan::aAktuAllExecute)},
         {QStringLiteral("aDeleteMenu"),
          QStringLiteral("Skasuj zaznaczone pozycje "),
          run(&TfmPlan::aDeleteExecute),
          {QKeySequence(Qt::Key_Delete)}},
         {QStringLiteral("aZerujMenu"), QStringLiteral("Usuń zdarzenie z zaznaczonych pozycji"),
          run(&TfmPlan::aZerujExecute)},
         {QStringLiteral("aZerujSzMenu"), QStringLiteral("Usuń szkodę z zaznaczonych pozycji"),
          run(&TfmPlan::aZerujSzExecute)},
         {QStringLiteral("aInsStawki"), QStringLiteral("Wpisz stawkę zaprowiantowania"),
          run(&TfmPlan::aInsStawkiExecute)}},
        Qt::WidgetShortcut);
    // Each side list's menu enters its current row into the plan.
    const std::pair<DbGrid*, PlanSide> lists[] = {{dbgZdarz_, PlanSide::Events},
                                                  {dbgSzkody_, PlanSide::Corrections},
                                                  {dbgStawki_, PlanSide::Rates},
                                                  {dbgMiejsca_, PlanSide::Places}};
    // Each action name has the grid's object name appended, for example "aWpiszdbgZdarz", so the
    // four menus' actions stay distinct.
    for (const auto& [grid, side] : lists)
        actions_.add(
            grid,
            {{QStringLiteral("aWpisz") + grid->objectName(), QStringLiteral("Wpisz do planu"),
              [this, side = side] { WpiszdoplanuClick(side); }}},
            Qt::WidgetShortcut);
}

QWidget* TfmPlan::buildTop() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnTop"));
    auto* rows = new QVBoxLayout(bar);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    rows->addLayout(top);
    top->addWidget(MakeExitButton(this, QStringLiteral("btnExit"), bar));
    top->addWidget(MakeHelpButton(this, bar));
    okres_ = new PeriodBar(PeriodBar::Steps::MonthSwitch, bar);
    top->addWidget(okres_);
    // Each pair gives an action declared in declareActions and the object name its button gets, in
    // the bar's order.
    const std::pair<const char*, const char*> buttons[] = {
        {"aOpen", "btnOpen"},     {"aAktuAll", "btnAktuAll"}, {"aAktu", "btnAktu"},
        {"aDelete", "btnDelete"}, {"aZeruj", "btnZeruj"},     {"aZerujSz", "btnZerujSz"},
        {"aSumy", "BitBtn9"}};
    for (const auto& [action, button] : buttons)
        top->addWidget(
            actions_.button(QString::fromLatin1(action), QString::fromLatin1(button), bar));
    top->addStretch(1);

    auto* second = new QHBoxLayout;
    rows->addLayout(second);
    // Choosing a unit here shows its rows, just as a click in the units tab does.
    cbJedn_ = new UnitChooser(UnitChooser::Entries::Plan, false, QStringLiteral("cbJedn"), bar);
    connect(cbJedn_, &UnitChooser::chosen, this, &TfmPlan::showUnit);
    second->addWidget(cbJedn_);
    second->addWidget(new QLabel(QStringLiteral("Nr oper. lub nazwisko"), bar));
    eNrOper_ = MakeEdit(QStringLiteral("eNrOper"), bar);
    ForceCase(eNrOper_, true);
    // Enter in the field searches, as the "aPokaz" button does.
    connect(eNrOper_, &QLineEdit::returnPressed, this, &TfmPlan::bNr_operClick);
    second->addWidget(eNrOper_);
    second->addWidget(actions_.button(QStringLiteral("aPokaz"), QStringLiteral("bNr_oper"), bar));
    chFiltruj_ = MakeCheck(QStringLiteral("Filtruj"), QStringLiteral("fNr_oper"), bar);
    // Unticking goes back to the view of the units tab's current unit. Ticking alone changes
    // nothing, since bNr_operClick ticks the box itself.
    connect(chFiltruj_, &QCheckBox::clicked, this, [this](bool on) {
        if (!on)
            showUnit(side_->currentUnit());
    });
    second->addWidget(chFiltruj_);
    second->addWidget(buildWpisz(bar));
    second->addStretch(1);
    return bar;
}

QWidget* TfmPlan::buildWpisz(QWidget* parent) {
    auto* group = new QGroupBox(parent);
    group->setObjectName(QStringLiteral("gbWpisz"));
    auto* g = new QHBoxLayout(group);
    g->setContentsMargins(4, 2, 4, 2);
    g->addWidget(actions_.button(QStringLiteral("aWpisz"), QStringLiteral("BitBtn8"), group));
    chZdarzenie_ = MakeCheck(QStringLiteral("Zdarzenie"), QStringLiteral("chZdarzenie"), group);
    chSzkoda_ = MakeCheck(QStringLiteral("Szkoda"), QStringLiteral("chSzkoda"), group);
    chStawka_ = MakeCheck(QStringLiteral("Stawka"), QStringLiteral("chStawka"), group);
    chMiejsce_ = MakeCheck(QStringLiteral("Miejsce"), QStringLiteral("chMiejsce"), group);
    for (QCheckBox* box : {chZdarzenie_, chSzkoda_, chStawka_, chMiejsce_}) {
        // The boxes choose which parts BitBtn8Click enters, and each change restyles its own box.
        connect(box, &QCheckBox::toggled, this, [this, box] { markWpisz(box); });
        g->addWidget(box);
    }
    return group;
}

void TfmPlan::markWpisz(QCheckBox* box) {
    // A ticked box shows its caption in red bold.
    QFont f = box->font();
    f.setBold(box->isChecked());
    box->setFont(f);
    QPalette p = box->palette();
    // When unticked, the caption takes back the window's text colour instead of staying red.
    p.setColor(QPalette::WindowText,
               box->isChecked() ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    box->setPalette(p);
}

QWidget* TfmPlan::buildSide() {
    pcSide_ = new QTabWidget(this);
    pcSide_->setObjectName(QStringLiteral("pcSide"));
    dbgZdarz_ = MakeGrid(side_->events(), QStringLiteral("dbgZdarz"),
                         {LeftColumn(QStringLiteral("SKROT"), QStringLiteral("Skrot"), 6),
                          LeftColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 24)},
                         pcSide_);
    pcSide_->addTab(dbgZdarz_, QStringLiteral("Zdarz."));

    // The second tab stacks places, corrections and rates with stretch factors 1, 2 and 1.
    auto* szkody = new QWidget(pcSide_);
    auto* s = new QVBoxLayout(szkody);
    s->setContentsMargins(2, 2, 2, 2);
    dbgMiejsca_ =
        MakeGrid(side_->places(), QStringLiteral("dbgMiejsca"),
                 {LeftColumn(QStringLiteral("MIEJSCE"), QStringLiteral("Miejsce"), 20)}, szkody);
    dbgSzkody_ = MakeGrid(side_->corrections(), QStringLiteral("dbgSzkody"),
                          {LeftColumn(QStringLiteral("SKROT"), QStringLiteral("Kod"), 5),
                           LeftColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 18)},
                          szkody);
    dbgStawki_ = MakeGrid(side_->rates(), QStringLiteral("dbgStawki"),
                          {LeftColumn(QStringLiteral("KOD"), QStringLiteral("Kod"), 8)}, szkody);
    s->addWidget(new QLabel(QStringLiteral("Miejsca"), szkody));
    s->addWidget(dbgMiejsca_, 1);
    s->addWidget(new QLabel(QStringLiteral("Szkody ( poprawki )"), szkody));
    s->addWidget(dbgSzkody_, 2);
    s->addWidget(new QLabel(QStringLiteral("Stawki"), szkody));
    s->addWidget(dbgStawki_, 1);
    pcSide_->addTab(szkody, QStringLiteral("Szkody ..."));

    dbgJedn_ = MakeGrid(side_->units(), QStringLiteral("dbgJedn"),
                        {RightColumn(QStringLiteral("NUMER"), QStringLiteral("Numer"), 5),
                         LeftColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 20)},
                        pcSide_);
    pcSide_->addTab(dbgJedn_, QStringLiteral("Jednostki"));
    // Clicking or activating a unit shows that unit's rows in the plan grid.
    connect(dbgJedn_, &QAbstractItemView::clicked, this,
            [this] { showUnit(side_->currentUnit()); });
    connect(dbgJedn_, &DbGrid::rowActivated, this, [this] { showUnit(side_->currentUnit()); });

    const std::pair<DbGrid*, PlanSide> lists[] = {{dbgZdarz_, PlanSide::Events},
                                                  {dbgSzkody_, PlanSide::Corrections},
                                                  {dbgStawki_, PlanSide::Rates},
                                                  {dbgMiejsca_, PlanSide::Places}};
    for (const auto& [grid, side] : lists) {
        // The filter lets eventFilter record which side list last had focus.
        grid->installEventFilter(this);
        grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        // A double click enters; Enter only moves as in any list.
        connect(grid, &QAbstractItemView::doubleClicked, this,
                [this, side = side] { WpiszdoplanuClick(side); });
    }
    dbgZdarz_->setToolTip(gridHint);
    dbgSzkody_->setToolTip(gridHint);
    return pcSide_;
}

QWidget* TfmPlan::buildPlan(QWidget* parent) {
    auto* right = new QWidget(parent);
    auto* layout = new QGridLayout(right);
    layout->setContentsMargins(0, 0, 0, 0);
    // The grid is bound to PlanList's query, which openUnit, search and makePlan reopen.
    dbg_ = new DbGrid(plan_->query(), right);
    buildPlanGrid();
    layout->addWidget(dbg_, 0, 0);

    // "Sumy" over the plan until closed.
    pnSumy_ = new QWidget(right);
    pnSumy_->setObjectName(QStringLiteral("pnSumy"));
    pnSumy_->setAutoFillBackground(true);
    auto* sumy = new QVBoxLayout(pnSumy_);
    mSumy_ = new QPlainTextEdit(pnSumy_);
    mSumy_->setObjectName(QStringLiteral("mSumy"));
    mSumy_->setReadOnly(true);
    // The font is fixed-pitch, so that the sums' fields of 5, 30 and 8 characters line up;
    // wrapping is off for the same reason.
    mSumy_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    mSumy_->setLineWrapMode(QPlainTextEdit::NoWrap);
    sumy->addWidget(mSumy_, 1);
    QPushButton* close =
        MakeButton(QStringLiteral("Zamknij"), QStringLiteral("btnZamknij"), pnSumy_);
    connect(close, &QPushButton::clicked, pnSumy_, &QWidget::hide);
    sumy->addWidget(close, 0, Qt::AlignRight);
    // The panel shares the grid's cell, so once shown and raised it covers the grid; "Zamknij"
    // hides it again.
    layout->addWidget(pnSumy_, 0, 0);
    pnSumy_->hide();
    return right;
}

void TfmPlan::buildPlanGrid() {
    dbg_->setObjectName(QStringLiteral("dbgPlan"));
    // The marks are the box column's; the highlight is the current row.
    dbg_->setSelectionMode(QAbstractItemView::SingleSelection);
    dbg_->setToolTip(gridHint);
    dbg_->setAlternatingRowColors(false);
    PaintActive(dbg_, true);
    // The ID column shows no text because its cell holds the mark box.
    const auto empty = [](const fb::Value&) { return QString(); };
    // IDZDARZ and S5 both hold event ids, which PlanList turns into codes.
    const auto event = [this](const fb::Value& v) { return plan_->eventCode(v.toInt()); };
    const auto f = [](const char* field) { return QString::fromLatin1(field); };
    const auto c = [](const char* caption) { return QString::fromUtf8(caption); };
    dbg_->setColumns({
        CentredColumn(f("ID"), c(" "), 2, empty),
        RightColumn(f("NR_OPER"), c("Nr oper"), 6),
        LeftColumn(f("DATA"), c("Data"), 10),
        LeftColumn(f("DZIEN"), c("Dzień"), 3,
                   [](const fb::Value& v) { return DayName(v.toDate(), 1); }),
        LeftColumn(f("STOPIEN"), c("Stopień"), 8),
        LeftColumn(f("NAZWISKO"), c("Nazwisko"), 24),
        LeftColumn(f("IDZDARZ"), c("Ident.zdarz."), 6, event),
        CentredColumn(f("SN"), c("Śn."), 3),
        CentredColumn(f("OB"), c("Ob."), 3),
        CentredColumn(f("KO"), c("Ko."), 3),
        CentredColumn(f("WODA"), c("Wo."), 3),
        RightColumn(f("STAWKA"), c("St. żywn."), 7, &Tdmu::getCena),
        RightColumn(f("STAWKA_DW"), c("% do wypł."), 7, &Tdmu::getCena),
        RightColumn(f("STAWKA_110"), c("St.110"), 6, &Tdmu::getCena),
        RightColumn(f("STAWKA_DW110"), c("110 do wypł."), 7, &Tdmu::getCena),
        LeftColumn(f("POPRAWKA"), c("Szkoda"), 5,
                   [this](const fb::Value& v) { return plan_->correctionCode(v.toInt()); }),
        LeftColumn(f("S5"), c("S5"), 5, event),
        CentredColumn(f("MIEJSCE"), c("Miejsce"), 4,
                      [](const fb::Value& v) {
                          // A value of 0 shows "W" and any other value shows "G".
                          return v.toInt() == 0 ? QStringLiteral("W") : QStringLiteral("G");
                      }),
    });
    // Rows without an event type in red.
    dbg_->gridModel().setRowForeground([this](int row) {
        const fb::Query& q = plan_->query();
        // The colour may be asked for before the query is open, before the row is fetched, or when
        // the field is absent; each of these cases gets the default colour.
        const fb::Field* f = q.isOpen() ? q.findField(QStringLiteral("IDZDARZ")) : nullptr;
        if (!f || row >= q.fetchedRows())
            return QColor();
        // A row whose IDZDARZ is 0 is drawn red.
        return q.value(row, f->index()).toInt() == 0 ? QColor(Qt::red) : QColor();
    });
    auto* boxes = new GridBoxes(dbg_);
    // Marks are kept in PlanList by row, and a click on a box flips that row's mark.
    boxes->setMarkColumn(
        colMark, [this](int row) { return plan_->isMarked(row); },
        [this](int row) { plan_->setMarked(row, !plan_->isMarked(row)); });
    // Sn, Ob and Ko show a cross, and Woda shows a tick.
    for (int column : {colSn, colOb, colKo})
        boxes->setFlagColumn(column, BoxMark::Cross, {});
    boxes->setFlagColumn(colWoda, BoxMark::Tick, {});

    KeepColumnsFitted(dbg_);
    QHeaderView* header = dbg_->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    // A click on a column title sorts by that column, and showOrder then sets the indicator to the
    // order PlanList reports.
    connect(header, &QHeaderView::sectionClicked, this, &TfmPlan::sortBy);
    dbg_->installEventFilter(this);
    dbg_->setContextMenuPolicy(Qt::ActionsContextMenu);
}

// ---- show and close

void TfmPlan::showEvent(QShowEvent* event) {
    FunctionWindow::showEvent(event);
    // The first show that fills cbJedn_ makes later shows skip the loading; a spontaneous show
    // never loads.
    if (event->spontaneous() || cbJedn_->count() > 0)
        return;
    AppContext& c = ctx();
    cbJedn_->fill(c.dm);
    // The period starts as a single day: the session's work date, or today when that date is
    // invalid.
    const QDate day = c.s.workDate.isValid() ? c.s.workDate : QDate::currentDate();
    setPeriod({day, day});
    pcSide_->setCurrentIndex(0);
    side_->open();
    for (DbGrid* g : {dbgZdarz_, dbgMiejsca_, dbgSzkody_, dbgStawki_, dbgJedn_})
        g->refresh();
    plan_->loadCodes();
}

void TfmPlan::closeEvent(QCloseEvent* event) {
    FunctionWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Only an accepted close ends the plan and the side lists.
    plan_->closePlan();
    side_->close();
}

Period TfmPlan::period() const {
    return okres_->period();
}

void TfmPlan::setPeriod(const Period& p) {
    okres_->setPeriod(p);
}

void TfmPlan::step(int direction) {
    okres_->step(direction);
}

// ---- views

void TfmPlan::showUnit(int unit) {
    // A negative unit changes nothing.
    if (unit < 0)
        return;
    // A unit view drops the person filter and hides the sums panel, since both belong to another
    // view.
    pnSumy_->hide();
    chFiltruj_->setChecked(false);
    plan_->openUnit(unit, period());
    side_->locateUnit(unit);
    dbgJedn_->refresh();
    dbg_->refresh();
    showOrder();
}

void TfmPlan::bNr_operClick() {
    chFiltruj_->setChecked(true);
    pnSumy_->hide();
    // The units list moves to the first found row's unit only when the search finds something; the
    // grid is refreshed either way.
    if (plan_->search(eNrOper_->text(), period())) {
        side_->locateUnit(plan_->firstRowUnit());
        dbgJedn_->refresh();
    }
    dbg_->refresh();
    showOrder();
}

void TfmPlan::sortBy(int column) {
    // Sorting does nothing while no view is open, and the mark column is never a sort key.
    if (plan_->view() == PlanList::View::Closed || column == colMark)
        return;
    const auto& columns = dbg_->gridModel().columns();
    // The column index comes from sectionClicked on this grid's own header, so it indexes the same
    // columns list.
    plan_->sort(plan_->sortRequest(columns[static_cast<size_t>(column)].field));
    dbg_->refresh();
    dbg_->viewport()->update();
    showOrder();
}

void TfmPlan::showOrder() {
    bool desc = false;
    // The descending flag is returned through desc. When no column has the returned field, the
    // header keeps its previous indicator.
    const QString field = plan_->orderColumn(&desc);
    const auto& columns = dbg_->gridModel().columns();
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c].field == field) {
            QHeaderView* header = dbg_->horizontalHeader();
            header->setSortIndicatorShown(true);
            header->setSortIndicator(static_cast<int>(c),
                                     desc ? Qt::DescendingOrder : Qt::AscendingOrder);
            return;
        }
}

// ---- changes

void TfmPlan::present(const ListResult& r) {
    // Refused and Failed results give a warning and a success with text gives an information box;
    // any other result, or a success without text, shows nothing.
    if (r.kind == ListResult::Kind::Refused || r.kind == ListResult::Kind::Failed)
        WarnBox(this, r.title(), r.text);
    else if (r.ok() && !r.text.isEmpty())
        InfoBox(this, r.title(), r.text);
}

void TfmPlan::afterAction() {
    marksChanged();
    dbg_->setFocus();
}

void TfmPlan::marksChanged() {
    // refresh reloads the rows, and the viewport update repaints the boxes drawn over them.
    dbg_->refresh();
    dbg_->viewport()->update();
}

void TfmPlan::runChange(PlanChange kind) {
    // When the grid has no rows, no change is tried and nothing is refused or asked.
    if (!plan_->hasRows())
        return;
    // A non-empty refusal text stops the change before any question is asked.
    const QString refused = plan_->refusal(kind);
    if (!refused.isEmpty()) {
        WarnBox(this, caption(), refused);
        return;
    }
    // Delete is the only change that asks for confirmation first.
    if (kind == PlanChange::Delete &&
        !AskBox(this, ListController::deleteTitle, QStringLiteral("Czy naprawdę skasować?")))
        return;
    dbg_->beginUpdate();
    // side_->entry() is the current entry of the side lists, the value that the change enters.
    const ListResult r = plan_->change(kind, side_->entry());
    dbg_->endUpdate();
    // The grid is refreshed before the result is shown, so the box appears over the changed rows.
    afterAction();
    present(r);
}

void TfmPlan::aAktuExecute() {
    runChange(PlanChange::PersonalData);
}

void TfmPlan::aDeleteExecute() {
    runChange(PlanChange::Delete);
}

void TfmPlan::aZerujExecute() {
    runChange(PlanChange::ClearEvents);
}

void TfmPlan::aZerujSzExecute() {
    runChange(PlanChange::ClearCorrections);
}

void TfmPlan::aInsStawkiExecute() {
    runChange(PlanChange::Rates);
}

void TfmPlan::WpiszdoplanuClick(PlanSide side) {
    // lastSide_ is also set when a side list gets focus, in eventFilter; here it records the list
    // whose menu or double click asked.
    lastSide_ = side;
    runChange(PlanList::ChangeOf(side));
}

void TfmPlan::BitBtn8Click() {
    if (plan_->hasRows()) {
        dbg_->beginUpdate();
        // Each ticked box enters its part, taken from side_->entry().
        const ListResult r =
            plan_->enter(chZdarzenie_->isChecked(), chSzkoda_->isChecked(), chStawka_->isChecked(),
                         chMiejsce_->isChecked(), side_->entry());
        dbg_->endUpdate();
        afterAction();
        present(r);
    }
    // The boxes are unticked after every press, even when the grid had no rows, so each entry
    // starts from fresh choices.
    for (QCheckBox* box : {chZdarzenie_, chSzkoda_, chStawka_, chMiejsce_})
        box->setChecked(false);
}

void TfmPlan::makePlan(bool refresh) {
    // Day by day, the user free to stop it between days: the days made stay.
    ListResult r;
    RunWork(
        *this,
        [&](WorkProgress& progress) {
            // refresh is false for aOpen, which adds data, and true for aAktuAll, which updates
            // it; both pass the unit current in the units tab.
            r = plan_->makePlan(period(), refresh, side_->currentUnit(), progress);
        },
        true);
    // On failure the filter and the grid are left as they were, and present still shows the
    // result.
    if (r.ok()) {
        // Back to the unit view: no person filter.
        chFiltruj_->setChecked(false);
        afterAction();
        showOrder();
    }
    present(r);
}

void TfmPlan::aOpenExecute() {
    makePlan(false);
}

void TfmPlan::aAktuAllExecute() {
    makePlan(true);
}

void TfmPlan::BitBtn9Click() {
    const QString text = eNrOper_->text().trimmed();
    int nr = -1;
    // A number limits the sums only when the filter is ticked and the text is all digits. At most
    // 9 digits keep the value below the int limit, so "12345" gives 12345. A text such as "KOWAL",
    // or an unticked filter, keeps -1, which means every person.
    if (chFiltruj_->isChecked() && IsDigits(text) && text.size() <= 9)
        nr = text.toInt();
    mSumy_->setPlainText(PlanSums(ctx().dm, period(), nr).join(u'\n'));
    // The panel stays over the grid until "Zamknij" is pressed or a unit view or search hides it.
    pnSumy_->show();
    pnSumy_->raise();
}

// ---- keys

bool TfmPlan::eventFilter(QObject* watched, QEvent* event) {
    // Focus on a side list sets lastSide_, so it follows the keyboard as well as the mouse.
    if (event->type() == QEvent::FocusIn) {
        if (watched == dbgZdarz_)
            lastSide_ = PlanSide::Events;
        else if (watched == dbgSzkody_)
            lastSide_ = PlanSide::Corrections;
        else if (watched == dbgStawki_)
            lastSide_ = PlanSide::Rates;
        else if (watched == dbgMiejsca_)
            lastSide_ = PlanSide::Places;
    }
    // Auto-repeated releases pass on to the base filter, so holding space moves one row, on the
    // final release.
    if (watched == dbg_ && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
        !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
        // Releasing the space bar moves to the next row.
        const QModelIndex at = dbg_->currentIndex();
        // With no current index the row is -1 and the column is raised to 0, so the move goes to
        // row 0, column 0.
        const QModelIndex next = dbg_->model()->index(at.row() + 1, std::max(0, at.column()));
        if (next.isValid())
            dbg_->setCurrentIndex(next);
        // The release is consumed even at the last row, where next is invalid and the current row
        // stays.
        return true;
    }
    return FunctionWindow::eventFilter(watched, event);
}

} // namespace kzm
