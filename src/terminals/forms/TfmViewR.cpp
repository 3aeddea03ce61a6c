/*
 * Builds the readings viewer and runs its two actions. The top bar holds the period and the print
 * button, the row below holds the unit, meal and unknown-cards choices with the show button and
 * count label, and under them sit a grid over view_'s query and its navigator. filter() gathers
 * the controls into a ReadingsFilter. Showing passes that filter to view_ as background work and
 * then refreshes the grid and count. Printing renders whatever the query holds at that moment.
 * Closing the window closes view_ first.
 */
#include "terminals/forms/TfmViewR.h"

#include "core/Dates.h"
#include "core/Session.h"
#include "db/Tdm.h"
#include "printouts/ReadingsPrintout.h"
#include "report/DataSource.h"
#include "ui/AppContext.h"
#include "ui/DbGrid.h"
#include "ui/FormKit.h"
#include "ui/TfmPodglad.h"
#include "ui/WorkRunner.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kzm {

namespace {
// About this many readings fit a page of the printout.
constexpr int readingsPerPage = 55;
} // namespace

// view_ works on the host context's database module, and the grid built below shows view_'s query.
TfmViewR::TfmViewR(WindowHost& host, const QString& caption)
    : FunctionWindow(host, QStringLiteral("fmViewR"), caption), view_(host.ctx().dm) {
    setHelpContext(310);
    auto* all = new QVBoxLayout(this);
    const auto [bar, top] = MakeTopBar(this);
    top->addWidget(new QLabel(QStringLiteral("Od"), bar));
    deOd_ = MakeDate(QStringLiteral("deOd"), bar);
    top->addWidget(deOd_);
    top->addWidget(new QLabel(QStringLiteral("Do"), bar));
    deDo_ = MakeDate(QStringLiteral("deDo"), bar);
    top->addWidget(deDo_);
    top->addStretch(1);
    QPushButton* print = MakeButton(QStringLiteral("Wydruk"), QStringLiteral("BitBtn3"), bar);
    connect(print, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    top->addWidget(print);
    all->addWidget(bar);

    // The choices: a unit, a meal, the cards of nobody; then show and count.
    auto* choices = new QWidget(this);
    auto* row = new QHBoxLayout(choices);
    row->setContentsMargins(0, 0, 0, 0);
    cbJedn_ = new QComboBox(choices);
    cbJedn_->setObjectName(QStringLiteral("cbJedn"));
    cbJedn_->setMinimumContentsLength(26);
    row->addWidget(cbJedn_);
    auto* meals = new QGroupBox(QStringLiteral(" Posiłki "), choices);
    meals->setObjectName(QStringLiteral("rgPosilki"));
    rgPosilki_ = MakeRadios(meals, {{QStringLiteral("wszystkie"), 0},
                                    {QStringLiteral("śniadanie"), 1},
                                    {QStringLiteral("obiad"), 2},
                                    {QStringLiteral("kolacja"), 3}});
    SetRadio(rgPosilki_, 0);
    row->addWidget(meals);
    cbNieznane_ =
        MakeCheck(QStringLiteral("Karty nieznane"), QStringLiteral("cbNieznane"), choices);
    row->addWidget(cbNieznane_);
    QPushButton* show =
        MakeIconButton(QStringLiteral("Pokaż"), QStringLiteral("BitBtn2"), QStyle::SP_BrowserReload,
                       QStringLiteral("Pokaż odczyty okresu"), choices);
    connect(show, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    row->addWidget(show);
    lbIle_ = new QLabel(choices);
    lbIle_->setObjectName(QStringLiteral("lbIle"));
    row->addWidget(lbIle_);
    row->addStretch(1);
    all->addWidget(choices);

    dbg_ = MakeGrid(view_.query(), QStringLiteral("dbgRwp"),
                    {LeftColumn(QStringLiteral("KARTA"), QStringLiteral("Karta"), 14),
                     RightColumn(QStringLiteral("NR_OPER"), QStringLiteral("Numer"), 8),
                     LeftColumn(QStringLiteral("NAZWISKO"), QStringLiteral("Nazwisko i imię"), 30),
                     LeftColumn(QStringLiteral("NAZWAJEDN"), QStringLiteral("Grupa"), 20),
                     LeftColumn(QStringLiteral("RDPOS"), QStringLiteral(" Posiłek  "), 10),
                     LeftColumn(QStringLiteral("DATA"), QStringLiteral("data"), 10),
                     LeftColumn(QStringLiteral("CZAS"), QStringLiteral("czas"), 8),
                     LeftColumn(QStringLiteral("WSKW"), QStringLiteral("wskw"), 8)},
                    this);
    all->addWidget(dbg_, 1);
    // The navigator: first, previous, next, last.
    auto* nav = new QHBoxLayout;
    AddNavigator(nav, dbg_, this);
    nav->addStretch(1);
    all->addLayout(nav);

    // The opening state: this month up to today, every unit.
    const QDate today = QDate::currentDate();
    deOd_->setDate(FirstOfMonth(today));
    deDo_->setDate(today);
    // The first entry carries -1 as its data. filter() passes that on as the unit, and printing
    // takes -1 to mean that no unit is named in the description.
    cbJedn_->addItem(QStringLiteral("Wszystkie jednostki"), -1);
    try {
        // Each unit becomes an entry whose data is its id and whose text is its number
        // right-aligned to width 3, a space and its name, so numer 7 and nazwa "Kuchnia" give "  7
        // Kuchnia". If the read fails, the error is shown and the all-units entry remains.
        ReadRows(ctx().dm, QStringLiteral("select id,numer,nazwa from kzm_jednostki order by 2"),
                 [this](fb::Query& q) {
                     cbJedn_->addItem(QStringLiteral("%1 ").arg(q.field(1).asInteger(), 3) +
                                          q.field(2).asString(),
                                      q.field(0).asInteger());
                 });
    } catch (const std::exception& e) {
        ctx().s.ShowMessage(ErrorMessage(e));
    }
    cbJedn_->setCurrentIndex(0);
}

TfmViewR::~TfmViewR() = default;

ReadingsFilter TfmViewR::filter() const {
    ReadingsFilter f;
    f.period = {deOd_->date(), deDo_->date()};
    f.unit = cbJedn_->currentData().toInt();
    // Gives 0 for all meals and 1 to 3 for the single meals, since the group's ids were set that
    // way and 0 is checked at start.
    f.meal = rgPosilki_->checkedId();
    f.unknownCards = cbNieznane_->isChecked();
    return f;
}

const QString& TfmViewR::countText() const {
    return countText_;
}

void TfmViewR::BitBtn2Click() {
    const ReadingsFilter f = filter();
    int rows = 0;
    QString failed;
    // The result and any error message are captured by reference, and the exception is caught
    // inside the work so it never leaves RunWork. On failure rows stays 0, so the grid is still
    // refreshed, the label reads "0 poz." and the warning follows.
    RunWork(*this, [&](WorkProgress& progress) {
        progress.step(QStringLiteral("Odczyty kart"));
        try {
            rows = view_.show(f);
        } catch (const std::exception& e) {
            failed = ErrorMessage(e);
        }
    });
    dbg_->refresh();
    countText_ = QString::number(rows) + QStringLiteral(" poz.");
    lbIle_->setText(countText_);
    if (!failed.isEmpty())
        WarnBox(this, caption(), failed);
}

void TfmViewR::BitBtn3Click() {
    fb::Query& q = view_.query();
    // Only rows already shown are printed. A closed or empty query gives a notice, and the current
    // filter is not run again.
    if (!q.isOpen() || q.isEmpty()) {
        InfoBox(this, caption(), QStringLiteral("Drukuje się tylko to, co widać na ekranie"));
        return;
    }
    // Integer division plus one: 120 readings give 120/55 + 1 = 3 pages, and 110 also give 3. The
    // question appears from 5500 readings up, where pages reach 101.
    const int pages = view_.count() / readingsPerPage + 1;
    if (pages > 100 && !AskBox(this, caption(),
                               QStringLiteral("Wydruk będzie miał %1 stron. Drukować?").arg(pages)))
        return;
    const ReadingsFilter f = filter();
    // A unit name appears in the description only when a single unit is chosen.
    const QString unitText = f.unit != -1 ? cbJedn_->currentText() : QString();
    const QString mealText =
        rgPosilki_->checkedButton() ? rgPosilki_->checkedButton()->text() : QString();
    report::PageModel model;
    RunWork(*this, [&](WorkProgress& progress) {
        progress.step(QStringLiteral("Przygotowanie wydruku"));
        report::QuerySource rows(q);
        model = printouts::ReadingsPrintout(rows, ctx().s.designation,
                                            ReadingsDescription(f, mealText, unitText));
    });
    // The printout reads through the same query the grid shows, so the cursor is put back on the
    // first row and the grid refreshed before the preview opens.
    q.first();
    dbg_->refresh();
    PokazRaport(ctx(), std::move(model), this);
}

void TfmViewR::closeEvent(QCloseEvent* event) {
    // The view is closed before the base class handles the close.
    view_.close();
    FunctionWindow::closeEvent(event);
}

} // namespace kzm
