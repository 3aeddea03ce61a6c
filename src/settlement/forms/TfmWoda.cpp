/*
 * Window for the monthly drinks settlement: a grid of persons over WodaList's query with a mark
 * column, and a side panel with the current person's drinks from WodaDrinks. Changing the month,
 * stepping it or pressing refresh runs WodaList::openData through RunWork, which runs the price
 * and opening procedures; changing the unit only reopens the list. After each of these the handler
 * refreshes the grid, repaints the marks and reloads the side panel, in that order. The marks live
 * in WodaList's KeyMarks and not in the grid's model, so every change to them repaints the
 * viewport.
 */
#include "settlement/forms/TfmWoda.h"

#include "core/Session.h"
#include "db/Tdm.h"
#include "db/Tdmu.h"
#include "ui/AppContext.h"
#include "ui/DbGrid.h"
#include "ui/FormKit.h"
#include "ui/GridBoxes.h"
#include "ui/TfmUwaga.h"
#include "ui/UnitChooser.h"
#include "ui/WindowHost.h"
#include "ui/WorkRunner.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace kzm {

namespace {

// The show button's caption tells what a click does: hide while the panel is shown, show while it
// is hidden.
const QString shownCaption = QStringLiteral("Ukryj rozliczenia");
const QString hiddenCaption = QStringLiteral("Pokaż rozliczenia");

} // namespace

TfmWoda::TfmWoda(WindowHost& host, const QString& caption)
    : FunctionWindow(host, QStringLiteral("fmWoda"), caption),
      woda_(std::make_unique<WodaList>(host.ctx().dm, *host.ctx().dmu)),
      drinks_(std::make_unique<WodaDrinks>(host.ctx().dm)) {
    setHelpContext(21);
    // buildGrids must come first, because declareActions adds menu actions to dbg_ and buildTop
    // takes the aRozl button from actions_.
    buildGrids();
    declareActions();
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(2, 2, 2, 2);
    main->setSpacing(2);
    main->addWidget(buildTop());
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(dbg_);
    split->addWidget(pnNapoje_);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setSizes({800, 330});
    main->addWidget(split, 1);
    auto* bottom = new QHBoxLayout;
    QPushButton* again = MakeButton(QStringLiteral("Powtórz tworzenie rozliczenia"),
                                    QStringLiteral("BitBtn4"), this);
    connect(again, &QPushButton::clicked, this, &TfmWoda::BitBtn4Click);
    bottom->addWidget(again);
    // The navigator: the first, previous, next and last row.
    AddNavigator(bottom, dbg_, this, QStringLiteral("btnNextRow"));
    bottom->addStretch(1);
    main->addLayout(bottom);
    setFocusProxy(dbg_);
}

QWidget* TfmWoda::buildTop() {
    const auto [bar, top] = MakeTopBar(this);
    top->addWidget(new QLabel(QStringLiteral("Miesiąc"), bar));
    deData_ = MakeDate(QStringLiteral("deData"), bar);
    top->addWidget(deData_);
    // The date typed or chosen stands for its month: its last day, opened at once.
    connect(deData_, &QDateEdit::editingFinished, this, [this] { chooseDate(deData_->date()); });
    connect(deData_->calendarWidget(), &QCalendarWidget::clicked, this, [this](const QDate& day) {
        // The choice is deferred until the calendar's click has been handled, and only then is the
        // month reopened.
        QTimer::singleShot(0, this, [this, day] { chooseDate(day); });
    });
    QPushButton* prev = MakeIconButton(QString(), QStringLiteral("btnPrev"), QStyle::SP_ArrowLeft,
                                       QStringLiteral("Poprzedni miesiąc"), bar);
    QPushButton* next = MakeIconButton(QString(), QStringLiteral("btnNext"), QStyle::SP_ArrowRight,
                                       QStringLiteral("Następny miesiąc"), bar);
    QPushButton* refresh = MakeIconButton(QString(), QStringLiteral("BitBtn1"),
                                          QStyle::SP_BrowserReload, QStringLiteral("Odśwież"), bar);
    connect(prev, &QPushButton::clicked, this, [this] { step(-1); });
    connect(next, &QPushButton::clicked, this, [this] { step(1); });
    connect(refresh, &QPushButton::clicked, this, &TfmWoda::BitBtn1Click);
    top->addWidget(prev);
    top->addWidget(next);
    top->addWidget(refresh);
    cbJedn_ = new UnitChooser(UnitChooser::Entries::Plan, true, QStringLiteral("cbJedn"), bar);
    // A unit change reopens only the list; the procedures run again only when the month changes or
    // on refresh.
    connect(cbJedn_, &UnitChooser::chosen, this, [this](int unit) {
        woda_->setUnit(unit);
        openList();
    });
    top->addWidget(cbJedn_);
    top->addWidget(actions_.button(QStringLiteral("aRozl"), QStringLiteral("btnRozl"), bar));
    btnPokaz_ = MakeButton(shownCaption, QStringLiteral("BitBtn2"), bar);
    connect(btnPokaz_, &QPushButton::clicked, this, &TfmWoda::BitBtn2Click);
    top->addWidget(btnPokaz_);
    top->addStretch(1);
    return bar;
}

void TfmWoda::buildGrids() {
    dbg_ = new DbGrid(woda_->query(), this);
    dbg_->setObjectName(QStringLiteral("dbgWoda"));
    dbg_->setSelectionMode(QAbstractItemView::SingleSelection);
    dbg_->setAlternatingRowColors(false);
    PaintActive(dbg_, true);
    // Field names are read as Latin-1 and captions from UTF-8, so the captions' Polish letters
    // survive.
    const auto f = [](const char* field) { return QString::fromLatin1(field); };
    const auto c = [](const char* caption) { return QString::fromUtf8(caption); };
    // Column 0, on ID, shows no text, because it is the mark box that GridBoxes draws.
    dbg_->setColumns({
        CentredColumn(f("ID"), c(" "), 2, [](const fb::Value&) { return QString(); }),
        RightColumn(f("NUMER"), c("Jednostka"), 5),
        RightColumn(f("NR_OPER"), c("Nr oper."), 6),
        LeftColumn(f("SKROT"), c("Stopień"), 8),
        LeftColumn(f("NAZWISKO"), c("Nazwisko i imię"), 26),
        RightColumn(f("STP"), c("Pocz.m-ca"), 9, &Tdmu::getCena),
        RightColumn(f("DO_ROZL"), c("Do rozl. w bież.m-cu"), 9, &Tdmu::getCena),
        RightColumn(f("STK"), c("Koniec m-ca"), 9, &Tdmu::getCena),
    });
    auto* boxes = new GridBoxes(dbg_);
    boxes->setMarkColumn(
        0, [this](int row) { return woda_->marks().isMarked(row); },
        [this](int row) {
            woda_->marks().toggle(row);
            marksChanged();
        });
    KeepColumnsFitted(dbg_);
    // The filter catches the space bar for marking.
    dbg_->installEventFilter(this);
    // The actions added to dbg_ in declareActions make up its context menu.
    dbg_->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Every move to another row reloads the drinks panel.
    connect(dbg_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showDrinks(); });

    pnNapoje_ = new QWidget(this);
    pnNapoje_->setObjectName(QStringLiteral("pnNapoje"));
    auto* side = new QVBoxLayout(pnNapoje_);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(MakeCaption(QStringLiteral("Rozliczenie"), pnNapoje_));
    dbgNapoje_ =
        MakeGrid(drinks_->query(), QStringLiteral("dbgNapoje"),
                 {LeftColumn(f("KOD"), c("Nazwa"), 10), RightColumn(f("ILOSC"), c("Ilość"), 5),
                  RightColumn(f("CENA"), c("Cena"), 7, &Tdmu::getCena),
                  RightColumn(f("WARTOSC"), c("Wartość"), 8, &Tdmu::getCena)},
                 pnNapoje_);
    side->addWidget(dbgNapoje_, 1);
}

void TfmWoda::declareActions() {
    actions_.add(
        this, {{QStringLiteral("aRozl"), QStringLiteral("Rozlicz"), [this] { aRozlExecute(); }}});
    // The settlement grid's menu; the marks are set under the database-wait cursor.
    const auto marking = [this](auto change) {
        return [this, change] {
            BusyCursor busy(ctx().s);
            change();
            marksChanged();
        };
    };
    // The shortcuts of the grid's actions work only while the grid has the focus.
    actions_.add(
        dbg_,
        {{QStringLiteral("aZaznacz"), QStringLiteral("Zaznacz wszystko"),
          marking([this] { woda_->marks().markAll(woda_->query()); })},
         {QStringLiteral("aOdznacz"), QStringLiteral("Odznacz wszystko"),
          marking([this] { woda_->marks().clear(); })},
         {QStringLiteral("aOdwroc"), QStringLiteral("Odwróć zaznaczenia"),
          marking([this] { woda_->marks().invert(woda_->query()); })},
         {},
         {QStringLiteral("aRozlMenu"), QStringLiteral("Rozlicz"), [this] { aRozlExecute(); }}},
        Qt::WidgetShortcut);
}

// ---- show and close

void TfmWoda::showEvent(QShowEvent* event) {
    FunctionWindow::showEvent(event);
    // The set-up runs only while the unit chooser is still empty, and never on spontaneous shows
    // such as restoring from minimised.
    if (event->spontaneous() || cbJedn_->count() > 0)
        return;
    cbJedn_->fill(ctx().dm);
    woda_->setUnit(-1);
    // The window starts at all units and the month of today, with the panel shown.
    woda_->setDate(QDate::currentDate());
    deData_->setDate(woda_->date());
    pnNapoje_->show();
    btnPokaz_->setText(shownCaption);
    // After the window is up, so that the opening's progress shows on the main window.
    QTimer::singleShot(0, this, [this] { openData(); });
}

void TfmWoda::closeEvent(QCloseEvent* event) {
    FunctionWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    drinks_->close();
    woda_->close();
}

QDate TfmWoda::date() const {
    return woda_->date();
}

// ---- the month

void TfmWoda::chooseDate(const QDate& day) {
    // Nothing is opened while a work run is going. Picking the 5th and then the 20th of one month
    // gives the same last day, so the second pick opens nothing unless the list is closed.
    if (!day.isValid() || isWorking())
        return;
    const QDate before = woda_->date();
    woda_->setDate(day);
    deData_->setDate(woda_->date());
    if (woda_->date() != before || !woda_->query().isOpen())
        openData();
}

void TfmWoda::step(int direction) {
    // Ignored while a work run is going; otherwise the new month is always opened.
    if (isWorking())
        return;
    woda_->stepMonth(direction);
    deData_->setDate(woda_->date());
    openData();
}

void TfmWoda::BitBtn1Click() {
    openData();
}

void TfmWoda::openData() {
    // The drinks panel is closed first, because the person rows are about to be replaced; the
    // result is shown only after the grid and the panel are up to date.
    drinks_->close();
    ListResult r;
    RunWork(*this, [&](WorkProgress& progress) { r = woda_->openData(progress); });
    dbg_->refresh();
    marksChanged();
    showDrinks();
    dbg_->setFocus();
    present(r);
}

void TfmWoda::openList() {
    drinks_->close();
    // beginUpdate and endUpdate keep the grid from drawing while the query is reopened.
    dbg_->beginUpdate();
    woda_->openList();
    dbg_->endUpdate();
    dbg_->refresh();
    marksChanged();
    showDrinks();
    dbg_->setFocus();
}

// ---- the drinks panel

void TfmWoda::showDrinks() {
    // A hidden panel loads nothing; BitBtn2Click loads it when it is shown again.
    if (pnNapoje_->isHidden())
        return;
    const int person = woda_->currentPerson();
    // Without a current person the panel's query is closed, which leaves the panel empty.
    if (person < 0)
        drinks_->close();
    else
        drinks_->open(woda_->date(), person);
    dbgNapoje_->refresh();
}

void TfmWoda::BitBtn2Click() {
    const bool show = pnNapoje_->isHidden();
    pnNapoje_->setVisible(show);
    btnPokaz_->setText(show ? shownCaption : hiddenCaption);
    if (show)
        showDrinks();
    else
        drinks_->close();
}

// ---- settling

void TfmWoda::present(const ListResult& r) {
    // Done and Nothing pass without a message.
    if (r.kind == ListResult::Kind::Failed || r.kind == ListResult::Kind::Refused)
        WarnBox(this, r.title(), r.text);
}

void TfmWoda::marksChanged() {
    // The marks are outside the grid's model, so only a repaint shows them.
    dbg_->viewport()->update();
}

void TfmWoda::aRozlExecute() {
    // Settling an empty list does nothing.
    if (!woda_->hasRows())
        return;
    ListResult r;
    dbg_->beginUpdate();
    RunWork(*this, [&](WorkProgress& progress) { r = woda_->settle(progress); });
    dbg_->endUpdate();
    dbg_->refresh();
    marksChanged();
    showDrinks();
    dbg_->setFocus();
    present(r);
}

void TfmWoda::BitBtn4Click() {
    // The question is asked first, and a refusal leaves everything as it was.
    if (!ctx().Ask(woda_->recreateQuestion(), UwagaRed, true))
        return;
    drinks_->close();
    ListResult r;
    RunWork(*this, [&](WorkProgress& progress) { r = woda_->recreate(progress); });
    dbg_->refresh();
    marksChanged();
    showDrinks();
    dbg_->setFocus();
    present(r);
}

// ---- keys

bool TfmWoda::eventFilter(QObject* watched, QEvent* event) {
    // Acting on the key release and not on auto-repeats means a held space bar toggles one row
    // once.
    if (watched == dbg_ && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) {
            // Releasing the space bar marks or unmarks the row and moves to the next one.
            const QModelIndex at = dbg_->currentIndex();
            if (!at.isValid())
                return true;
            woda_->marks().toggle(at.row());
            marksChanged();
            // On the last row there is no next index, so the cursor stays where it is.
            const QModelIndex next = dbg_->model()->index(at.row() + 1, at.column());
            if (next.isValid())
                dbg_->setCurrentIndex(next);
            // The space is consumed either way, so the grid does not handle it as well.
            return true;
        }
    }
    return FunctionWindow::eventFilter(watched, event);
}

} // namespace kzm
