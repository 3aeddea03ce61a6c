/*
 * Builds the window for a month's cost analysis and hands every user action to AnalizaList, which
 * owns the positions query, the marks and the parts of a split position. The constructor lays out
 * the month bar, a legend, the positions grid and two right-hand panels that stay hidden until
 * needed: the split panel with its parts grid and part editor, and the panel for adding a
 * position. Each action calls the list, then refreshes the grids and passes a failed or refused
 * ListResult to present. While the split panel is visible, lineChanged keeps it in step with the
 * current position.
 */
#include "settlement/forms/Tfma.h"

#include "core/Session.h"
#include "db/Tdmu.h"
#include "ui/AppContext.h"
#include "ui/DbGrid.h"
#include "ui/FormKit.h"
#include "ui/GridBoxes.h"
#include "ui/TfmUwaga.h"
#include "ui/WindowHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace kzm {

namespace {

// Column indexes in the order buildList gives them to setColumns. colMark (0) is the column
// GridBoxes draws the mark box in, so the two must change together.
enum AnalizaColumn { colMark, colWsk, colNazwa, colStawka, colNarzut, colIlosc, colWartosc };

// Enter in each field moves to the next; in the last it runs `last`.
void ChainFields(const std::vector<QLineEdit*>& fields, std::function<void()> last) {
    // The loop stops one short of the last field, which runs `last` instead. fields.back() needs
    // at least one field; the callers here pass three or four.
    for (size_t i = 0; i + 1 < fields.size(); ++i)
        QObject::connect(fields[i], &QLineEdit::returnPressed, fields[i + 1],
                         [next = fields[i + 1]] {
                             // selectAll lets the next value be typed over instead of appended.
                             next->setFocus();
                             next->selectAll();
                         });
    // The connection's context is the field itself, so it ends when that edit is destroyed.
    QObject::connect(fields.back(), &QLineEdit::returnPressed, fields.back(), std::move(last));
}

// Creates an edit named `name` with MakeEdit and adds it as a labelled row of `form`.
QLineEdit* LabelledEdit(QFormLayout* form, const QString& label, const QString& name,
                        QWidget* parent) {
    QLineEdit* e = MakeEdit(name, parent);
    form->addRow(label, e);
    return e;
}

} // namespace

// buildList must run first, because the layout places dbg_ and declareActions binds grid actions
// to it. buildSplit and buildAdd likewise create the panels whose Escape actions declareActions
// binds.
Tfma::Tfma(WindowHost& host, const QString& caption)
    : FunctionWindow(host, QStringLiteral("fma"), caption),
      analiza_(std::make_unique<AnalizaList>(host.ctx().dm, *host.ctx().dmu)) {
    setHelpContext(30);
    buildList();
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(2, 2, 2, 2);
    main->setSpacing(2);
    main->addWidget(buildTop());
    main->addWidget(buildLegend());
    auto* body = new QHBoxLayout;
    // The stretch factors 3 and 2 give the grid three fifths of the spare width and the right-hand
    // panels two fifths.
    body->addWidget(dbg_, 3);
    auto* right = new QVBoxLayout;
    right->addWidget(buildSplit());
    right->addWidget(buildAdd());
    right->addStretch(1);
    body->addLayout(right, 2);
    main->addLayout(body, 1);
    declareActions();
    // Focus given to the window goes to the positions grid.
    setFocusProxy(dbg_);
}

QWidget* Tfma::buildTop() {
    // MakeTopBar gives both the bar widget and its row layout, and the month controls are added to
    // that row.
    const auto [bar, top] = MakeTopBar(this, false);
    top->addWidget(new QLabel(QStringLiteral("Miesiąc"), bar));
    seMiesiac_ = MakeSpin(QStringLiteral("seMiesiac"), 1, 12, 1, bar);
    top->addWidget(seMiesiac_);
    top->addWidget(new QLabel(QStringLiteral("Rok"), bar));
    // The year may be chosen from 2000 to 3000. The group separator is switched off so that a year
    // shows as four plain digits.
    seRok_ = MakeSpin(QStringLiteral("seRok"), 2000, 3000, 1, bar);
    seRok_->setGroupSeparatorShown(false);
    top->addWidget(seRok_);
    QPushButton* open =
        MakeIconButton(QStringLiteral("Otwórz"), QStringLiteral("btnMiesiac"),
                       QStyle::SP_DialogOpenButton, QStringLiteral("Otwórz wybrany miesiąc"), bar);
    connect(open, &QPushButton::clicked, this, &Tfma::btnMiesiacClick);
    top->addWidget(open);
    // Holds the opened month's label from monthLabel. It is set after every open, not when the
    // spin boxes change.
    lbMiesiac_ = MakeCaption(QString(), bar);
    lbMiesiac_->setObjectName(QStringLiteral("lbMiesiac"));
    lbMiesiac_->setAutoFillBackground(true);
    QPalette p = lbMiesiac_->palette();
    p.setColor(QPalette::Window, Qt::yellow);
    p.setColor(QPalette::WindowText, Qt::black);
    lbMiesiac_->setPalette(p);
    top->addWidget(lbMiesiac_);
    top->addWidget(MakeHelpButton(this, bar));
    top->addStretch(1);
    return bar;
}

QWidget* Tfma::buildLegend() {
    auto* legend = new QWidget(this);
    legend->setObjectName(QStringLiteral("pnLegenda"));
    auto* row = new QHBoxLayout(legend);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Ins - podział pozycji"), legend));
    row->addSpacing(16);
    row->addWidget(new QLabel(QStringLiteral("Ctrl+Ins - dopisz pozycję"), legend));
    row->addSpacing(16);
    auto* a = new QLabel(QStringLiteral(" A "), legend);
    a->setAutoFillBackground(true);
    QPalette p = a->palette();
    p.setColor(QPalette::Window, Qt::red);
    p.setColor(QPalette::WindowText, Qt::white);
    a->setPalette(p);
    row->addWidget(a);
    row->addWidget(new QLabel(QStringLiteral("Pozycja podzielona"), legend));
    row->addStretch(1);
    return legend;
}

void Tfma::buildList() {
    dbg_ = new DbGrid(analiza_->query(), this);
    dbg_->setObjectName(QStringLiteral("dbgAnaliza"));
    dbg_->setSelectionMode(QAbstractItemView::SingleSelection);
    dbg_->setSelectionBehavior(QAbstractItemView::SelectItems);
    dbg_->setAlternatingRowColors(false);
    dbg_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed);
    // The list's own background while it has the focus (an edit in it counts), the window's
    // otherwise.
    dbg_->installEventFilter(this);
    // Makes a left-aligned column over a database field. Its edits are stored through typed, and
    // canType decides for each row whether it can be edited. The caller sets the caption and the
    // width.
    const auto editable = [this](const char* field) {
        const QString f = QString::fromLatin1(field);
        return GridColumn{
            f,
            {},
            0,
            Qt::AlignLeft | Qt::AlignVCenter,
            {},
            [this, f](int row, const QString& text) { return typed(row, f, text); },
            [this, f](int row) { return analiza_->canType(row, f); },
        };
    };
    GridColumn wsk = CentredColumn(QStringLiteral("WSK"), QStringLiteral("wsk"), 3);
    // A position split into parts paints WSK red, the same as the red " A " in the legend.
    wsk.background = [this](int row) {
        return analiza_->lineAt(row).split() ? QColor(Qt::red) : QColor();
    };
    GridColumn nazwa = editable("NAZWA");
    nazwa.caption = QStringLiteral("Zdarzenie");
    nazwa.width = 30;
    GridColumn stawka = editable("STAWKA");
    stawka.caption = QStringLiteral("Stawka");
    GridColumn narzut = editable("NARZUT");
    narzut.caption = QStringLiteral("Narzut");
    GridColumn ilosc = editable("ILOSC");
    ilosc.caption = QStringLiteral("Ilość");
    for (GridColumn* c : {&stawka, &narzut, &ilosc}) {
        c->width = 9;
        c->alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    // Rates and markups are formatted by Tdmu::getCena. editPart uses the same function to fill
    // the part editor.
    stawka.format = &Tdmu::getCena;
    narzut.format = &Tdmu::getCena;
    // The order must match AnalizaColumn. The first column's formatter returns empty text, so only
    // the mark box drawn by GridBoxes shows there.
    dbg_->setColumns({
        CentredColumn(QStringLiteral("ID"), QStringLiteral(" "), 2,
                      [](const fb::Value&) { return QString(); }),
        wsk,
        nazwa,
        stawka,
        narzut,
        ilosc,
        RightColumn(QStringLiteral("WARTOSC"), QStringLiteral("Wartość"), 10, &Tdmu::getCena),
    });
    auto* boxes = new GridBoxes(dbg_);
    // Marks are read and toggled by row number in AnalizaList's marks. The viewport is repainted
    // so that the new box state shows at once.
    boxes->setMarkColumn(
        colMark, [this](int row) { return analiza_->marks().isMarked(row); },
        [this](int row) {
            analiza_->marks().toggle(row);
            dbg_->viewport()->update();
        });
    KeepColumnsFitted(dbg_);
    dbg_->horizontalHeader()->setStretchLastSection(true);
    dbg_->setContextMenuPolicy(Qt::ActionsContextMenu);
    // SelectItems makes a move between cells of one row change the current index too. Only a
    // change of row reloads the split panel.
    connect(dbg_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                if (now.row() != before.row())
                    lineChanged();
            });
}

// Builds the split panel: a caption, the parts grid, the remaining quantity and the part editor
// pnCzesc_ nested inside it. The editor and the panel both start hidden.
QWidget* Tfma::buildSplit() {
    pnPodzial_ = new QWidget(this);
    pnPodzial_->setObjectName(QStringLiteral("pnPodzial"));
    auto* v = new QVBoxLayout(pnPodzial_);
    v->setContentsMargins(0, 0, 0, 0);
    lbPodzial_ = MakeCaption(QString(), pnPodzial_);
    lbPodzial_->setObjectName(QStringLiteral("lbPodzial"));
    v->addWidget(lbPodzial_);
    dbgCzesci_ = MakeGrid(
        analiza_->parts(), QStringLiteral("dbgCzesci"),
        {RightColumn(QStringLiteral("STAWKA"), QStringLiteral("Stawka"), 8, &Tdmu::getCena),
         RightColumn(QStringLiteral("NARZUT"), QStringLiteral("Narzut"), 8, &Tdmu::getCena),
         RightColumn(QStringLiteral("ILOSC"), QStringLiteral("Ilość"), 6),
         RightColumn(QStringLiteral("WARTOSC"), QStringLiteral("Wartość"), 9, &Tdmu::getCena)},
        pnPodzial_);
    PaintActive(dbgCzesci_, true);
    dbgCzesci_->setMinimumHeight(140);
    // Activating a row of the parts grid loads that part into the editor.
    connect(dbgCzesci_, &DbGrid::rowActivated, this, [this] { editPart(); });
    v->addWidget(dbgCzesci_, 1);
    auto* left = new QFormLayout;
    ePozostalo_ = MakeReadOnly(QStringLiteral("ePozostalo"), pnPodzial_);
    left->addRow(QStringLiteral("Pozostała ilość"), ePozostalo_);
    v->addLayout(left);

    pnCzesc_ = new QWidget(pnPodzial_);
    pnCzesc_->setObjectName(QStringLiteral("pnCzesc"));
    auto* form = new QFormLayout(pnCzesc_);
    form->setContentsMargins(0, 0, 0, 0);
    eIlosc_ = LabelledEdit(form, QStringLiteral("Ilość"), QStringLiteral("eIlosc"), pnCzesc_);
    eStawka_ = LabelledEdit(form, QStringLiteral("Stawka"), QStringLiteral("eStawka"), pnCzesc_);
    eNarzut_ = LabelledEdit(form, QStringLiteral("Narzut"), QStringLiteral("eNarzut"), pnCzesc_);
    // The quantity accepts digits only. Rate and markup accept decimals.
    FilterKeys(eIlosc_, KeyFilter::Digits);
    FilterKeys(eStawka_, KeyFilter::Decimal);
    FilterKeys(eNarzut_, KeyFilter::Decimal);
    // Enter moves from quantity to rate to markup, and Enter in markup saves the part.
    ChainFields({eIlosc_, eStawka_, eNarzut_}, [this] { savePart(); });
    v->addWidget(pnCzesc_);
    pnCzesc_->hide();
    pnPodzial_->hide();
    return pnPodzial_;
}

QWidget* Tfma::buildAdd() {
    pnDopisz_ = new QWidget(this);
    pnDopisz_->setObjectName(QStringLiteral("pnDopisz"));
    auto* v = new QVBoxLayout(pnDopisz_);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(MakeCaption(QStringLiteral("Dopisanie pozycji"), pnDopisz_));
    auto* form = new QFormLayout;
    eNazwa_ = LabelledEdit(form, QStringLiteral("Nazwa"), QStringLiteral("eNazwa"), pnDopisz_);
    // The name holds at most 30 characters and its case is forced by ForceCase.
    eNazwa_->setMaxLength(30);
    ForceCase(eNazwa_, true);
    eIloscD_ = LabelledEdit(form, QStringLiteral("Ilość"), QStringLiteral("eIloscD"), pnDopisz_);
    eStawkaD_ = LabelledEdit(form, QStringLiteral("Stawka"), QStringLiteral("eStawkaD"), pnDopisz_);
    eNarzutD_ = LabelledEdit(form, QStringLiteral("Narzut"), QStringLiteral("eNarzutD"), pnDopisz_);
    FilterKeys(eIloscD_, KeyFilter::Digits);
    FilterKeys(eStawkaD_, KeyFilter::Decimal);
    FilterKeys(eNarzutD_, KeyFilter::Decimal);
    // Enter steps through name, quantity, rate and markup. Enter in markup saves the new position.
    ChainFields({eNazwa_, eIloscD_, eStawkaD_, eNarzutD_}, [this] { saveAdded(); });
    v->addLayout(form);
    pnDopisz_->hide();
    return pnDopisz_;
}

void Tfma::declareActions() {
    // Wraps a mark change so the grid repaints after it, because changing marks does not refresh
    // the grid on its own.
    const auto marking = [this](auto change) {
        return [this, change] {
            change();
            dbg_->viewport()->update();
        };
    };
    // Qt::WidgetShortcut makes a shortcut act only while its widget has focus. Insert therefore
    // splits a position on the positions grid and adds a part on the parts grid, and each Escape
    // acts only in its own panel.
    actions_.add(
        dbg_,
        {{QStringLiteral("aZaznacz"), QStringLiteral("Zaznacz wszystko"),
          marking([this] { analiza_->marks().markAll(analiza_->query()); })},
         {QStringLiteral("aOdznacz"), QStringLiteral("Odznacz wszystko"),
          marking([this] { analiza_->marks().clear(); })},
         {QStringLiteral("aOdwroc"), QStringLiteral("Odwróć zaznaczenia"),
          marking([this] { analiza_->marks().invert(analiza_->query()); })},
         {},
         {QStringLiteral("aDel"), QStringLiteral("Skasuj zaznaczone pozycje"),
          [this] { aDelExecute(); }},
         {QStringLiteral("aPodziel"),
          QStringLiteral("Podziel pozycję"),
          [this] { aPodzielExecute(); },
          {QKeySequence(Qt::Key_Insert)}},
         {QStringLiteral("aDopisz"),
          QStringLiteral("Dopisz pozycję"),
          [this] { aDopiszExecute(); },
          {QKeySequence(Qt::CTRL | Qt::Key_Insert)}},
         {},
         {QStringLiteral("aRefr"), QStringLiteral("Odśwież wykaz"), [this] { aRefrExecute(); }}},
        Qt::WidgetShortcut);
    actions_.add(dbgCzesci_,
                 {{QStringLiteral("aNowaCzesc"),
                   QStringLiteral("Nowa część"),
                   [this] { newPart(); },
                   {QKeySequence(Qt::Key_Insert)}},
                  {QStringLiteral("aZamknijPodzial"),
                   QStringLiteral("Zamknij podział"),
                   [this] { closeSplit(); },
                   {QKeySequence(Qt::Key_Escape)}}},
                 Qt::WidgetShortcut);
    actions_.add(pnCzesc_, {{QStringLiteral("aPorzucCzesc"),
                             QStringLiteral("Porzuć"),
                             [this] {
                                 pnCzesc_->hide();
                                 dbgCzesci_->setFocus();
                             },
                             {QKeySequence(Qt::Key_Escape)}}});
    actions_.add(pnDopisz_, {{QStringLiteral("aPorzucPozycje"),
                              QStringLiteral("Porzuć"),
                              [this] {
                                  pnDopisz_->hide();
                                  dbg_->setFocus();
                              },
                              {QKeySequence(Qt::Key_Escape)}}});
}

// Moving focus into an edit inside the grid sends FocusOut. isAncestorOf keeps the active colour
// while the focus widget lies within dbg_. The event is then passed on.
bool Tfma::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dbg_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        PaintActive(dbg_, event->type() == QEvent::FocusIn ||
                              dbg_->isAncestorOf(QApplication::focusWidget()));
    return FunctionWindow::eventFilter(watched, event);
}

// ---- show and close

void Tfma::showEvent(QShowEvent* event) {
    // The window system sends spontaneous show events, for example when a minimised window is
    // restored. These events and a second show skip the setup, so it runs only once.
    FunctionWindow::showEvent(event);
    if (event->spontaneous() || shown_)
        return;
    shown_ = true;
    const QDate today = QDate::currentDate();
    seMiesiac_->setValue(today.month());
    seRok_->setValue(today.year());
    // A month never opened shows no position until its button is pressed.
    analiza_->openList(AnalizaList::AnalysisDate(today.month(), today.year()));
    // The label shows the month that openList opened, which is today's month on first show.
    lbMiesiac_->setText(analiza_->monthLabel());
    showList();
}

void Tfma::closeEvent(QCloseEvent* event) {
    // The base class may refuse to close. The parts and the list are closed only when the close is
    // accepted, the parts first.
    FunctionWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    analiza_->closeParts();
    analiza_->close();
}

// Only Failed and Refused results are shown to the user. Every other kind passes silently.
void Tfma::present(const ListResult& r) {
    if (r.kind == ListResult::Kind::Failed || r.kind == ListResult::Kind::Refused)
        WarnBox(this, r.title(), r.text);
}

// The default -1 leaves the current row where the query put it. lineChanged afterwards brings the
// split panel in line with that row.
void Tfma::showList(int focusRow) {
    dbg_->refresh();
    dbg_->viewport()->update();
    if (focusRow >= 0)
        analiza_->moveTo(focusRow);
    lineChanged();
    dbg_->setFocus();
}

// ---- the month

void Tfma::btnMiesiacClick() {
    // Both panels are hidden because their contents belong to the month that was open.
    pnPodzial_->hide();
    pnDopisz_->hide();
    const ListResult r = analiza_->openMonth(seMiesiac_->value(), seRok_->value());
    lbMiesiac_->setText(analiza_->monthLabel());
    showList();
    present(r);
}

void Tfma::aRefrExecute() {
    // The refresh runs only after the user confirms the question that AnalizaList words.
    if (!ctx().Ask(analiza_->refreshQuestion(), UwagaRed, true))
        return;
    pnPodzial_->hide();
    pnDopisz_->hide();
    const ListResult r = analiza_->refreshMonth();
    showList();
    present(r);
}

// ---- the current line and its parts

void Tfma::lineChanged() {
    // While the split panel is hidden, moving between rows runs no parts or remaining-quantity
    // query.
    if (pnPodzial_->isHidden())
        return;
    const AnalizaLine line = analiza_->current();
    // A negative id means there is no current position, for example in an empty list, so the split
    // is closed.
    if (line.id < 0) {
        closeSplit();
        return;
    }
    ePozostalo_->setText(QString::number(analiza_->remaining(line.id)));
    analiza_->openParts(line.id);
    dbgCzesci_->refresh();
    const fb::Query& q = analiza_->query();
    // For example, a position with quantity 12 gives "Podział zdarzenia " + its NAZWA + "  12".
    // The name is read from the query's current row.
    lbPodzial_->setText(QStringLiteral("Podział zdarzenia ") +
                        q.fieldByName(QStringLiteral("NAZWA")).asString() + QStringLiteral("  ") +
                        QString::number(line.ilosc));
}

// Returning true accepts the edit at once. The row, field and text are captured by value for the
// deferred store, and `this` as the timer's context drops the call if the window is destroyed
// first.
bool Tfma::typed(int row, const QString& field, const QString& text) {
    // Stored once the edit has ended, as storing opens the list again.
    QTimer::singleShot(0, this, [this, row, field, text] {
        const ListResult r = analiza_->storeTyped(row, field, text);
        dbg_->refresh();
        dbg_->viewport()->update();
        present(r);
    });
    return true;
}

void Tfma::aPodzielExecute() {
    const AnalizaLine line = analiza_->current();
    // A position with a quantity below 1 has nothing to divide.
    if (line.id < 0 || line.ilosc < 1)
        return;
    pnDopisz_->hide();
    pnCzesc_->hide();
    // The panel must be shown before lineChanged, which does nothing while the panel is hidden.
    pnPodzial_->show();
    lineChanged();
    dbgCzesci_->setFocus();
}

void Tfma::closeSplit() {
    pnCzesc_->hide();
    pnPodzial_->hide();
    // After closeParts, the refresh leaves the parts grid empty.
    analiza_->closeParts();
    dbgCzesci_->refresh();
    dbg_->setFocus();
}

void Tfma::newPart() {
    // A partId_ of -1 tells savePart that this is a new part. The quantity starts at the remaining
    // amount, so Enter three times takes everything that is left.
    partId_ = -1;
    eIlosc_->setText(ePozostalo_->text());
    eStawka_->clear();
    eNarzut_->clear();
    pnCzesc_->show();
    eIlosc_->setFocus();
    eIlosc_->selectAll();
}

void Tfma::editPart() {
    fb::Query& parts = analiza_->parts();
    // A closed or empty parts list has no current part to load.
    if (!parts.isOpen() || parts.isEmpty())
        return;
    // The part's ID is kept so that savePart changes this part and does not add a new one.
    partId_ = parts.fieldByName(QStringLiteral("ID")).asInteger();
    eIlosc_->setText(QString::number(parts.fieldByName(QStringLiteral("ILOSC")).asInteger()));
    eStawka_->setText(Tdmu::getCena(parts.fieldByName(QStringLiteral("STAWKA")).value()));
    eNarzut_->setText(Tdmu::getCena(parts.fieldByName(QStringLiteral("NARZUT")).value()));
    pnCzesc_->show();
    eIlosc_->setFocus();
    eIlosc_->selectAll();
}

// AnalizaList checks and stores the part. A refusal keeps the editor open with the quantity
// selected. Any other result refreshes the positions, because the WSK colour may change, then
// refreshes the remaining quantity and the parts grid before closing the editor.
void Tfma::savePart() {
    const AnalizaLine line = analiza_->current();
    const ListResult r =
        analiza_->savePart(line.id, partId_, eIlosc_->text(), eStawka_->text(), eNarzut_->text());
    if (r.kind == ListResult::Kind::Refused) {
        WarnBox(this, r.title(), r.text);
        eIlosc_->setFocus();
        eIlosc_->selectAll();
        return;
    }
    dbg_->refresh();
    dbg_->viewport()->update();
    ePozostalo_->setText(QString::number(analiza_->remaining(line.id)));
    dbgCzesci_->refresh();
    pnCzesc_->hide();
    dbgCzesci_->setFocus();
    present(r);
}

// ---- adding and deleting

void Tfma::aDopiszExecute() {
    // Adding a position needs an opened month.
    if (!analiza_->query().isOpen())
        return;
    pnPodzial_->hide();
    for (QLineEdit* e : {eNazwa_, eIloscD_, eStawkaD_, eNarzutD_})
        e->clear();
    pnDopisz_->show();
    eNazwa_->setFocus();
}

// AnalizaList checks the typed texts. A refusal leaves the panel open with focus on the rate. Any
// other result closes the panel and reloads the list.
void Tfma::saveAdded() {
    const ListResult r = analiza_->addPosition(eNazwa_->text(), eIloscD_->text(), eStawkaD_->text(),
                                               eNarzutD_->text());
    if (r.kind == ListResult::Kind::Refused) {
        WarnBox(this, r.title(), r.text);
        eStawkaD_->setFocus();
        return;
    }
    pnDopisz_->hide();
    showList();
    present(r);
}

void Tfma::aDelExecute() {
    // With no rows there is nothing to delete, and the question is not asked.
    if (!analiza_->hasRows())
        return;
    if (!ctx().Ask(analiza_->deleteMarkedQuestion(), UwagaRed, true))
        return;
    // The split panel is hidden because the deleted positions may include the one being split.
    pnPodzial_->hide();
    const ListResult r = analiza_->deleteMarked();
    showList();
    present(r);
}

} // namespace kzm
