/*
 * A window over PlanImport and ImportLists for importing plan data. A file named in the top bar,
 * whose name is kept as a parameter, is read by PlanImport while a progress bar is shown. Three
 * lists side by side then show the file's days, the units of the current day, and the event counts
 * of the current unit. Choosing a day reopens the units and events, and choosing a unit reopens
 * the events. Marks are kept per day and unit in PlanImport; "Importuj" applies the current day's
 * marked units. Each outcome goes to the confirmation dialog and is kept as lastMessage.
 */
#include "planning/forms/TfmImp.h"

#include "core/Session.h"
#include "db/Params.h"
#include "db/Tdm.h"
#include "ui/AppContext.h"
#include "ui/DbGrid.h"
#include "ui/FormKit.h"
#include "ui/GridBoxes.h"
#include "ui/TfmSF.h"
#include "ui/TfmUwaga.h"
#include "ui/WindowHost.h"
#include "ui/WorkRunner.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

namespace kzm {

namespace {

// The units list's columns.
enum UnitColumn { colMark, colNumer, colNazwa };

// Cells drawn in bold where the window says so, besides the boxes of the grid.
class BoldCells : public GridBoxes {
public:
    // bold_ decides per cell whether the text is bold; the boxes are still drawn by GridBoxes.
    BoldCells(DbGrid* grid, std::function<bool(const QModelIndex&)> bold)
        : GridBoxes(grid), bold_(std::move(bold)) {}

protected:
    // The base fills the option first, so the bold font is set on top of its choices.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        GridBoxes::initStyleOption(option, index);
        if (bold_(index))
            option->font.setBold(true);
    }

private:
    std::function<bool(const QModelIndex&)> bold_;
};

// The window's gauge, shown while a file is read.
class WindowGauge : public ProgressGauge {
public:
    explicit WindowGauge(QProgressBar* bar) : bar_(bar) {}
    void start(int maximum) override {
        // The maximum is at least 1, so a maximum of 0 gives an empty bar with range 0..1 instead
        // of Qt's busy bar for a range of 0..0.
        bar_->setRange(0, std::max(maximum, 1));
        bar_->setValue(0);
        bar_->show();
    }
    // step adds one to the bar's value, while setPosition sets the value outright.
    void step() override { bar_->setValue(bar_->value() + 1); }
    void setPosition(int position) override { bar_->setValue(position); }
    void end() override { bar_->hide(); }

private:
    QProgressBar* bar_;
};

// The grids have no title rows.
DbGrid* ListGrid(fb::Query& q, const QString& name, std::vector<GridColumn> columns,
                 QWidget* parent) {
    DbGrid* g = MakeGrid(q, name, std::move(columns), parent);
    g->horizontalHeader()->hide();
    return g;
}

} // namespace

TfmImp::TfmImp(WindowHost& host, const QString& caption)
    : FunctionWindow(host, QStringLiteral("fmImp"), caption),
      import_(std::make_unique<PlanImport>(host.ctx().dm)),
      lists_(std::make_unique<ImportLists>(host.ctx().dm)) {
    setHelpContext(70);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(2, 2, 2, 2);
    main->setSpacing(2);
    QWidget* listsPane = buildLists();
    main->addWidget(buildTop());
    main->addWidget(listsPane, 1);
    // Focus given to the window goes to the days list.
    setFocusProxy(dbgDni_);
}

TfmImp::~TfmImp() = default;

QWidget* TfmImp::buildTop() {
    const auto [bar, top] = MakeTopBar(this);
    top->addWidget(new QLabel(QStringLiteral("Plik źródłowy (ze ścieżką dostępu)"), bar));
    eFile_ = MakeEdit(QStringLiteral("eFile"), bar);
    eFile_->setMinimumWidth(320);
    top->addWidget(eFile_, 1);
    QPushButton* choose =
        MakeIconButton(QString(), QStringLiteral("btnFile"), QStyle::SP_DirOpenIcon,
                       QStringLiteral("Wybór pliku"), bar);
    connect(choose, &QPushButton::clicked, this, &TfmImp::btnFileClick);
    top->addWidget(choose);
    QPushButton* read =
        MakeButton(QStringLiteral("Wczytaj plik źródłowy"), QStringLiteral("btnWczytaj"), bar);
    connect(read, &QPushButton::clicked, this, &TfmImp::btnWczytajClick);
    top->addWidget(read);
    gauge_ = new QProgressBar(bar);
    gauge_->setObjectName(QStringLiteral("pbGauge"));
    gauge_->setMaximumWidth(160);
    gauge_->hide();
    top->addWidget(gauge_);
    QPushButton* apply = MakeButton(QStringLiteral("Importuj"), QStringLiteral("btnImportuj"), bar);
    connect(apply, &QPushButton::clicked, this, &TfmImp::btnImportujClick);
    top->addWidget(apply);
    QPushButton* undetermined =
        MakeButton(QStringLiteral("Nieustalone"), QStringLiteral("btnNieustalone"), bar);
    connect(undetermined, &QPushButton::clicked, this, &TfmImp::btnNieustaloneClick);
    top->addWidget(undetermined);
    return bar;
}

QWidget* TfmImp::buildLists() {
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("spLists"));
    dbgDni_ = ListGrid(lists_->days(), QStringLiteral("dbgDni"),
                       {CentredColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 12)}, split);
    // The WYB column always shows empty text; its mark box is drawn at colMark by the BoldCells
    // placed on this grid below.
    dbgJedn_ = ListGrid(lists_->units(), QStringLiteral("dbgJedn"),
                        {CentredColumn(QStringLiteral("WYB"), QStringLiteral(" "), 2,
                                       [](const fb::Value&) { return QString(); }),
                         CentredColumn(QStringLiteral("NUMER"), QStringLiteral("Numer"), 5),
                         LeftColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 30)},
                        split);
    dbgZdarz_ = ListGrid(lists_->events(), QStringLiteral("dbgZdarz"),
                         {CentredColumn(QStringLiteral("SKROT"), QStringLiteral("Skrót"), 6),
                          RightColumn(QStringLiteral("ILE"), QStringLiteral("Ile"), 8)},
                         split);
    split->addWidget(dbgDni_);
    split->addWidget(dbgJedn_);
    split->addWidget(dbgZdarz_);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    split->setStretchFactor(2, 2);
    split->setSizes({160, 480, 240});

    // A unit without a number in bold red: it cannot be marked nor applied.
    const auto unknown = [this](int row) { return lists_->unitOf(row) < 1; };
    // A unit with a number below 1 (for example 0) is drawn red here and bold by the BoldCells
    // below.
    dbgJedn_->gridModel().setRowForeground(
        [unknown](int row) { return unknown(row) ? QColor(Qt::red) : QColor(); });
    auto* boxes =
        new BoldCells(dbgJedn_, [unknown](const QModelIndex& i) { return unknown(i.row()); });
    // The marks are read from lists_; a click runs toggleMark, which does nothing for an
    // unnumbered unit.
    boxes->setMarkColumn(
        colMark, [this](int row) { return lists_->isMarked(row); },
        [this](int row) { toggleMark(row); });
    // The counts in bold.
    new BoldCells(dbgZdarz_, [](const QModelIndex& i) { return i.column() == 1; });

    // A mouse click and an activated row both reopen the next lists, so the keyboard reaches them
    // too.
    connect(dbgDni_, &QAbstractItemView::clicked, this, &TfmImp::dayChosen);
    connect(dbgDni_, &DbGrid::rowActivated, this, &TfmImp::dayChosen);
    connect(dbgJedn_, &QAbstractItemView::clicked, this, &TfmImp::unitChosen);
    connect(dbgJedn_, &DbGrid::rowActivated, this, &TfmImp::unitChosen);

    // These shortcuts work only while the units list has focus, and each acts on the whole current
    // day.
    actions_.add(
        dbgJedn_,
        {{QStringLiteral("aZaznacz"), QStringLiteral("Zaznacz wszystko"), [this] { markAll(); }},
         {QStringLiteral("aOdznacz"), QStringLiteral("Odznacz wszystko"), [this] { unmarkAll(); }},
         {QStringLiteral("aOdwroc"), QStringLiteral("Odwróć zaznaczenia"),
          [this] { invertMarks(); }}},
        Qt::WidgetShortcut);
    dbgJedn_->setContextMenuPolicy(Qt::ActionsContextMenu);
    return split;
}

// ---- show and close

void TfmImp::showEvent(QShowEvent* event) {
    FunctionWindow::showEvent(event);
    // A spontaneous show, sent by the window system (for example on restoring the window), leaves
    // the lists as they are; only shows made by the program reload them.
    if (event->spontaneous())
        return;
    QString name;
    try {
        // If the parameter cannot be read, the field is left empty instead of the window failing
        // to open.
        ParamStore(ctx().dm).ReadParS(importFileParam, QString(), name);
    } catch (const std::exception&) {
    }
    eFile_->setText(name);
    lists_->openDays();
    for (DbGrid* g : {dbgDni_, dbgJedn_, dbgZdarz_})
        g->refresh();
}

void TfmImp::closeEvent(QCloseEvent* event) {
    FunctionWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // The lists are closed and the import released only when the close was accepted; a refused
    // close leaves both open.
    lists_->close();
    import_->release();
}

// ---- the file

void TfmImp::storeFileName(const QString& name) {
    eFile_->setText(name);
    // The name is stored at once, so the next opening of the window offers the same file.
    ParamStore(ctx().dm).WriteParS(importFileParam, name);
}

void TfmImp::btnFileClick() {
    // A cancelled choice keeps the file named before.
    const QString chosen = ctx().fmSF().SelectFile(ctx().s.programDir);
    if (!chosen.isEmpty())
        storeFileName(chosen);
}

void TfmImp::say(const QStringList& lines) {
    // The lines are kept even when no dialog exists, so lastMessage always holds the latest
    // outcome.
    lastMessage_ = lines;
    if (TfmUwaga* uwaga = ctx().fmUwaga) {
        for (const QString& line : lines)
            uwaga->AddLine(line);
        // All lines are added first, so a single Ask shows them together.
        uwaga->Ask(QString(), UwagaTeal);
    }
}

void TfmImp::btnWczytajClick() {
    const QString name = eFile_->text().trimmed();
    ImportRead r;
    // The gauge lives in this call's frame, so it is registered for the read only and unregistered
    // before the method returns.
    WindowGauge gauge(gauge_);
    ctx().s.RegisterGauge(&gauge);
    RunWork(*this, [&](WorkProgress& progress) {
        progress.step(QStringLiteral("Wczytywanie pliku ") + name);
        r = import_->read(name, progress);
    });
    ctx().s.UnregisterGauge(&gauge);
    gauge_->hide();
    // The days are reopened only after a good read; an error while reopening replaces the read's
    // outcome in the message.
    if (r.ok()) {
        try {
            lists_->openDays();
        } catch (const std::exception& e) {
            r.error = ErrorMessage(e);
        }
    }
    // The grids are refreshed whatever the result, so after a failed read they show the lists as
    // they now stand.
    for (DbGrid* g : {dbgDni_, dbgJedn_, dbgZdarz_})
        g->refresh();
    dbgDni_->setFocus();
    say(r.message());
}

// ---- the lists

void TfmImp::dayChosen() {
    lists_->openUnits();
    dbgJedn_->refresh();
    dbgZdarz_->refresh();
}

void TfmImp::unitChosen() {
    lists_->openEvents();
    dbgZdarz_->refresh();
}

void TfmImp::refreshUnits(int keep) {
    lists_->openUnits(keep);
    dbgJedn_->refresh();
    dbgJedn_->viewport()->update();
    dbgZdarz_->refresh();
}

void TfmImp::toggleMark(int row) {
    // The unit number is passed on instead of the row, because the rows are reopened after the
    // change and the number finds the unit again.
    const int unit = lists_->unitOf(row);
    if (unit < 1)
        return; // a unit without a number cannot be marked
    import_->setMarked(lists_->currentDay(), unit, !lists_->isMarked(row));
    refreshUnits(unit);
}

void TfmImp::markAll() {
    // Each of these acts on every unit of the current day and keeps the current unit current on
    // reopening.
    import_->markAll(lists_->currentDay());
    refreshUnits(lists_->currentUnit());
}

void TfmImp::unmarkAll() {
    import_->unmarkAll(lists_->currentDay());
    refreshUnits(lists_->currentUnit());
}

void TfmImp::invertMarks() {
    import_->invertMarks(lists_->currentDay());
    refreshUnits(lists_->currentUnit());
}

// ---- applying

void TfmImp::btnImportujClick() {
    const QDate day = lists_->currentDay();
    const std::vector<int> units = lists_->markedUnits();
    // Without a valid day, or without a marked unit, nothing is done and nothing is said.
    if (!day.isValid() || units.empty())
        return;
    const int keep = lists_->currentUnit();
    ImportApplied a;
    RunWork(*this, [&](WorkProgress& progress) { a = import_->apply(day, units, progress); });
    // A failed apply clears the day's marks, so the units must be marked again before another try.
    if (!a.ok)
        import_->unmarkAll(day);
    refreshUnits(keep);
    // The message is the error on failure. On success it gives the count of persons without a plan
    // row, with the day written as dd.MM.yyyy; a success with a count of 0 shows no message.
    if (!a.ok)
        say({a.error});
    else if (a.noPlanRow > 0)
        say({QStringLiteral("Osób bez wiersza planu w dniu %1: %2")
                 .arg(day.toString(QStringLiteral("dd.MM.yyyy")))
                 .arg(a.noPlanRow)});
}

void TfmImp::btnNieustaloneClick() {
    say(import_->undetermined());
}

} // namespace kzm
