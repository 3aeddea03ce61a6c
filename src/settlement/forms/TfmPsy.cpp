/*
 * Shows and edits the dog rations of a date range in a grid over PsyList's query. The PeriodBar
 * chooses the range. Refresh hands that range to PsyList, which makes the missing days and reopens
 * its query, and the grid is refreshed afterwards. Counts typed into the ILOSC column pass through
 * storeCount to PsyList::store, and the days are read and shown again once the edit has ended.
 */
#include "settlement/forms/TfmPsy.h"

#include "core/Session.h"
#include "core/Text.h"
#include "db/Tdmu.h"
#include "ui/AppContext.h"
#include "ui/DbGrid.h"
#include "ui/FormKit.h"
#include "ui/GridBoxes.h"
#include "ui/PeriodBar.h"
#include "ui/WindowHost.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace kzm {

namespace {

// These are the grid's column positions in the order setColumns gives them; colIlosc puts the
// cursor on the count.
enum PsyColumn { colData, colDzien, colIlosc };

} // namespace

TfmPsy::TfmPsy(WindowHost& host, const QString& caption)
    : FunctionWindow(host, QStringLiteral("fmPsy"), caption),
      psy_(std::make_unique<PsyList>(host.ctx().dm)) {
    setHelpContext(22);
    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(2, 2, 2, 2);
    auto* left = new QVBoxLayout;
    left->addWidget(MakeExitButton(this, QStringLiteral("btnExit"), this));
    left->addWidget(MakeHelpButton(this, this));
    left->addStretch(1);
    main->addLayout(left);

    dbg_ = new DbGrid(psy_->query(), this);
    dbg_->setObjectName(QStringLiteral("dbgPsy"));
    dbg_->setSelectionMode(QAbstractItemView::SingleSelection);
    dbg_->setSelectionBehavior(QAbstractItemView::SelectItems);
    dbg_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed);
    PaintActive(dbg_, true);
    dbg_->setColumns({
        LeftColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 10),
        LeftColumn(QStringLiteral("DZIEN"), QStringLiteral("Dzień"), 13, &Tdmu::getDzienF),
        {QStringLiteral("ILOSC"),
         QStringLiteral("Ilość"),
         6,
         Qt::AlignCenter,
         {},
         [this](int row, const QString& text) { return storeCount(row, text); }},
    });
    KeepColumnsFitted(dbg_);
    dbg_->horizontalHeader()->setStretchLastSection(false);
    main->addWidget(dbg_, 1);

    auto* range = new QGroupBox(QStringLiteral("Zakres dat"), this);
    range->setObjectName(QStringLiteral("gbZakres"));
    auto* r = new QVBoxLayout(range);
    okres_ = new PeriodBar(PeriodBar::Steps::Months, range);
    r->addWidget(okres_);
    QPushButton* refresh =
        MakeIconButton(QString(), QStringLiteral("btnRefresh"), QStyle::SP_BrowserReload,
                       QStringLiteral("Odśwież"), range);
    connect(refresh, &QPushButton::clicked, this, &TfmPsy::Refresh);
    r->addWidget(refresh, 0, Qt::AlignLeft);
    auto* right = new QVBoxLayout;
    right->addWidget(range);
    right->addStretch(1);
    main->addLayout(right);
    setFocusProxy(dbg_);
}

void TfmPsy::showEvent(QShowEvent* event) {
    FunctionWindow::showEvent(event);
    // Spontaneous shows, such as restoring a minimised window, and every show after the first
    // leave the range and the data as they are.
    if (event->spontaneous() || shown_)
        return;
    shown_ = true;
    setPeriod(MonthOf(QDate::currentDate()));
    Refresh();
}

void TfmPsy::closeEvent(QCloseEvent* event) {
    FunctionWindow::closeEvent(event);
    // PsyList is closed only when the close went ahead.
    if (event->isAccepted())
        psy_->close();
}

Period TfmPsy::period() const {
    return okres_->period();
}

void TfmPsy::setPeriod(const Period& p) {
    okres_->setPeriod(p);
}

void TfmPsy::Refresh() {
    QString error;
    {
        // The wait cursor covers only the database work; it ends before the grid refresh and any
        // warning box.
        BusyCursor busy(ctx().s);
        psy_->setPeriod(period());
        error = psy_->refresh();
    }
    dbg_->refresh();
    dbg_->setFocus();
    // The cursor goes to the count column of the query's current row, or to row 0 when that row
    // number is negative.
    dbg_->setCurrentIndex(dbg_->model()->index(std::max(0, psy_->query().currentRow()), colIlosc));
    if (!error.isEmpty())
        WarnBox(this, QStringLiteral("Psy"), error);
}

bool TfmPsy::storeCount(int row, const QString& text) {
    const QString t = text.trimmed();
    // Only digits are taken, at most six of them, so 999999 is the largest count and stays well
    // within int.
    if (!IsDigits(t) || t.size() > 6) {
        WarnBox(this, QStringLiteral("Błędne dane"),
                QStringLiteral("Ilość musi być liczbą całkowitą od 0"));
        return false;
    }
    // dayAt maps the grid row to its day. The store commits at once, and a failure returns false
    // with the server's text.
    const QString error = psy_->store(psy_->dayAt(row), t.toInt());
    if (!error.isEmpty()) {
        WarnBox(this, QStringLiteral("Psy"), error);
        return false;
    }
    // Shown again once the edit has ended.
    QTimer::singleShot(0, this, [this] {
        psy_->reopen();
        dbg_->refresh();
    });
    return true;
}

} // namespace kzm
