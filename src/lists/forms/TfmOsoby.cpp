/*
 * Builds the persons window. The persons grid and its edit panel sit beside the chosen person's
 * history of unit assignments, which has a panel of its own, and above them are first/last
 * buttons, a unit chooser and a text filter. Ranks and units are small lookup lists opened with
 * the window; the ranks also fill a map of short names for the persons grid. Saving a new person
 * starts a first assignment at once, and saving an assignment reopens the persons. Identity entry
 * mode and the card personalizer both write identifier numbers, and the mode locks the persons
 * pane while it is on.
 */
#include "lists/forms/TfmOsoby.h"

#include "core/Session.h"
#include "db/Tdmu.h"
#include "lists/OsobyList.h"
#include "printouts/forms/TfmExpo.h"
#include "ui/FormKit.h"
#include "ui/TfmUwaga.h"
#include "ui/UnitChooser.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace kzm {

// Captions of the personalizer button; showPrsn switches between them.
const QString TfmOsoby::prsnOff = QStringLiteral("Personalizator - nieaktywny");
const QString TfmOsoby::prsnOn = QStringLiteral("Personalizator - aktywny");

namespace {

// The water rate as the canteen knows it: 990 is the 166% rate of soldiers, 991 the 160% rate
// of civilian employees.
QString StawkaWodyText(const fb::Value& v) {
    // An empty value and 0 both show no rate. Any other unlisted number shows as it is, so 150
    // shows as "150".
    if (v.isNull())
        return {};
    switch (v.toInt()) {
    case 0:
        return {};
    case 990:
        return QStringLiteral("166");
    case 991:
        return QStringLiteral("160");
    default:
        return QString::number(v.toInt());
    }
}

// A tick for any non-zero value, nothing for 0 or an empty value.
QString CywilText(const fb::Value& v) {
    return v.isNull() || v.toInt() == 0 ? QString() : QStringLiteral("✓");
}

// " Stawka żywnościowa ": "Bez stawki" (0), "Stawka 020" (20), "Stawka 030" (30).
QGroupBox* StawkaBox(const QString& name, QWidget* parent) {
    auto* box = new QGroupBox(QStringLiteral(" Stawka żywnościowa "), parent);
    box->setObjectName(name);
    return box;
}

// The values 0, 20 and 30 are what the option group writes to the rate field. Both callers check
// the first button, Bez stawki, at the start.
std::vector<RadioItem> Stawki() {
    return {{QStringLiteral("Bez stawki"), 0, QStringLiteral("rbBezStawki")},
            {QStringLiteral("Stawka 020"), 20, QStringLiteral("rbStawka020")},
            {QStringLiteral("Stawka 030"), 30, QStringLiteral("rbStawka030")}};
}

} // namespace

// The ranks and units are plain lookup lists keyed on ID; openLists opens them, the constructor
// does not.
TfmOsoby::TfmOsoby(WindowHost& host, const QString& caption)
    : ListWindow(host, QStringLiteral("fmOsoby"), caption),
      osoby_(makeList<OsobyList>(ctx().dm, *ctx().dmu)),
      persons_(addList(osoby_, QStringLiteral("dbg"))),
      assignments_(
          addList(osoby_.przydzialy(), QStringLiteral("dbgPrz"),
                  {QStringLiteral("aPrzIns"), QStringLiteral("aPrzChn"), QStringLiteral("aPrzDel"),
                   QStringLiteral("aPrzSave"), QStringLiteral("aPrzCan")})),
      stopnie_(makeList<ListController>(
          ctx().dm, *ctx().dmu, QStringLiteral("select id,skrot,nazwa from kzm_stopnie order by 2"),
          QStringLiteral("ID"), 0)),
      jednostki_(makeList<ListController>(
          ctx().dm, *ctx().dmu,
          QStringLiteral("select id,numer,nazwa from kzm_jednostki order by nazwa"),
          QStringLiteral("ID"), 0)),
      personalizer_(ctx().s.ini) {
    // The actions are declared first, so that makeTopBar and makeHistory can take buttons for
    // aFirst, aLast, aFiltr, aWyczysc and aWstaw.
    setHelpContext(110);
    declareActions();
    buildGrids();
    buildPersonPanel();
    buildAssignmentPanel();
    // lbeFiltr_ and cmbJedn_ exist only after makeTopBar, and the filter actions use them when
    // they run.
    topBar()->insertWidget(1, makeTopBar());
    auto* columns = new QHBoxLayout();
    columns->addLayout(makePersons(), 1);
    columns->addWidget(makeHistory());
    body()->addLayout(columns, 1);
    // In identity entry mode every move to another person puts the cursor into the entry field.
    connect(persons_.grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && identMode_)
                    nrIdent2_->setFocus();
            });
}

void TfmOsoby::declareActions() {
    actions().add(
        this,
        {{QStringLiteral("aFirst"), QStringLiteral("Pierwsza"), [this] { moveToEnd(false); }},
         {QStringLiteral("aLast"), QStringLiteral("Ostatnia"), [this] { moveToEnd(true); }},
         {QStringLiteral("aFiltr"), QStringLiteral("Filtruj"),
          [this] { filtruj(lbeFiltr_->text()); }},
         {QStringLiteral("aWyczysc"), QStringLiteral("Wyczyść"),
          [this] {
              // The field is emptied before the filter runs, so an empty filter is applied.
              lbeFiltr_->clear();
              filtruj(QString());
          }},
         {QStringLiteral("aWstaw"), QStringLiteral("wszystkim"), [this] { BitBtn8Click(); }}});
}

void TfmOsoby::buildGrids() {
    persons_.grid->setColumns({
        RightColumn(QStringLiteral("NRJEDN"), QStringLiteral("Nr jedn."), 8),
        RightColumn(QStringLiteral("NR_OPER"), QStringLiteral("Nr operacyjny"), 14),
        LeftColumn(QStringLiteral("NR_IDENT"), QStringLiteral("Identyfikator"), 13),
        LeftColumn(QStringLiteral("NAZWISKO"), QStringLiteral("Nazwisko i imię"), 42),
        LeftColumn(QStringLiteral("IDSTOPIEN"), QStringLiteral("Stopień"), 10,
                   [this](const fb::Value& v) {
                       return v.isNull() ? QString() : skroty_.value(v.toInt());
                   }),
        CentredColumn(QStringLiteral("IDSTAWKA"), QStringLiteral("Stawka żywn."), 13,
                      &Tdmu::getStawka),
        CentredColumn(QStringLiteral("IDSTAWKAW"), QStringLiteral("Stawka za wodę"), 16,
                      &StawkaWodyText),
        CentredColumn(QStringLiteral("CYWIL"), QStringLiteral("Prac. cywil."), 12, &CywilText),
    });
    assignments_.grid->setColumns({
        CentredColumn(QStringLiteral("OD_KIEDY"), QStringLiteral("Od kiedy"), 13, &Tdmu::getData),
        CentredColumn(QStringLiteral("IDSTAWKA"), QStringLiteral("Stawka"), 8, &Tdmu::getStawka),
        RightColumn(QStringLiteral("NUMER"), QStringLiteral("Nr"), 5),
        LeftColumn(QStringLiteral("NAZWA"), QStringLiteral("Jednostka"), 26),
    });
    // The history is as wide as its columns, its unit's name taking what is left; the persons
    // take the rest of the window.
    DbGrid* history = assignments_.grid;
    // Minimum width is the columns' length, plus the frame on both sides, plus a vertical scroll
    // bar. Columns of 400, a frame of 1 and a bar of 16 give 400 + 2 + 16 = 418.
    history->setMinimumWidth(history->horizontalHeader()->length() + 2 * history->frameWidth() +
                             history->verticalScrollBar()->sizeHint().width());
    history->horizontalHeader()->setStretchLastSection(true);
    // Tab moves between the persons grid and the history grid, both ways.
    persons_.tabTo = assignments_.grid;
    assignments_.tabTo = persons_.grid;
}

void TfmOsoby::buildPersonPanel() {
    QFrame* panel = addPanel(persons_, QStringLiteral("pnEdit"));
    OsobaFields& f = osoby_.fields();
    bind(persons_, QStringLiteral("Nr operacyjny"), MakeEdit(QStringLiteral("edNrOper"), panel),
         f.nrOper, {.maxLength = 9, .keys = KeyFilter::Digits});
    // The identifier field is kept so the personalizer can write into it while identity entry mode
    // is off.
    edNrIdent_ = bind(persons_, QStringLiteral("Identyfikator"),
                      MakeEdit(QStringLiteral("edNrIdent"), panel), f.nrIdent,
                      {.maxLength = 14, .keys = KeyFilter::Digits});
    bind(persons_, QStringLiteral("Nazwisko"), MakeEdit(QStringLiteral("edNazwisko"), panel),
         f.nazwisko, {.maxLength = 40, .upper = true});
    // Each choice grid is kept so openLists can refresh it after the lookup lists open.
    choiceGrids_.push_back(
        bindChoice(persons_, QStringLiteral("Stopień"), QStringLiteral("dbgStopnie"), stopnie_,
                   {LeftColumn(QStringLiteral("SKROT"), QStringLiteral("Skrót"), 10),
                    LeftColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 24)},
                   f.idStopien));
    bindOptions(persons_, QString(), StawkaBox(QStringLiteral("gbStawka"), panel), Stawki(),
                f.idStawka)
        ->button(0)
        ->setChecked(true);
}

void TfmOsoby::buildAssignmentPanel() {
    QFrame* panel = addPanel(assignments_, QStringLiteral("pnPrz"));
    PrzydzialFields& p = osoby_.przydzialy().fields();
    bind(assignments_, QStringLiteral("Przydział do jednostki od dnia"),
         MakeDate(QStringLiteral("deOdKiedy"), panel), p.odKiedy);
    // The long label in two lines keeps the panel as narrow as the history above it.
    if (auto* label =
            qobject_cast<QLabel*>(assignments_.fieldLayout->itemAtPosition(0, 0)->widget()))
        label->setWordWrap(true);
    // The unit choice shows number and name, and writes the chosen unit's key into the
    // assignment's idJedn.
    choiceGrids_.push_back(
        bindChoice(assignments_, QString(), QStringLiteral("dbgJedn"), jednostki_,
                   {RightColumn(QStringLiteral("NUMER"), QStringLiteral("Nr"), 5),
                    LeftColumn(QStringLiteral("NAZWA"), QStringLiteral("Jednostka"), 22)},
                   p.idJedn));
    // The assignment's rate options stand one under another, unlike the person's; Bez stawki
    // starts checked.
    bindOptions(assignments_, QString(), StawkaBox(QStringLiteral("gbStawkaPrz"), panel), Stawki(),
                p.idStawka, Qt::Vertical)
        ->button(0)
        ->setChecked(true);
}

QLayout* TfmOsoby::makePersons() {
    // The persons with their panel and buttons; identity entry and the personalizer beside the
    // buttons.
    auto* column = new QVBoxLayout();
    // The grid takes all spare height; the panel and button row keep their own.
    column->addWidget(persons_.grid, 1);
    column->addWidget(persons_.panel);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(makeButtonRow(&persons_));
    // The button is checkable, and btnIdentClick receives its new state on every toggle.
    btnIdent_ = MakeButton(QStringLiteral("Identyfikatory"), QStringLiteral("btnIdent"), this);
    btnIdent_->setCheckable(true);
    connect(btnIdent_, &QPushButton::toggled, this, &TfmOsoby::btnIdentClick);
    nrIdent2_ = MakeEdit(QStringLiteral("nr_ident2"), this);
    ApplyRule(nrIdent2_, {.keys = KeyFilter::Digits});
    nrIdent2_->setMaxLength(14);
    // Wide enough for 14 zeros plus 16 pixels, matching the 14-character limit.
    nrIdent2_->setFixedWidth(nrIdent2_->fontMetrics().horizontalAdvance(QString(14, u'0')) + 16);
    // Hidden until identity entry mode is turned on.
    nrIdent2_->hide();
    connect(nrIdent2_, &QLineEdit::returnPressed, this, &TfmOsoby::nr_ident2Enter);
    QPushButton* eksport =
        MakeButton(QStringLiteral("Eksport danych"), QStringLiteral("btnEksport"), this);
    connect(eksport, &QPushButton::clicked, this, [this] { TfmExpo::Pokaz(host(), this); });
    btnPrsn_ = MakeButton(prsnOff, QStringLiteral("btnPrsn"), this);
    // The personalizer button shows only when the CPAKT parameter is set.
    btnPrsn_->setHidden(!ctx().params.CPAKT);
    connect(btnPrsn_, &QPushButton::clicked, this, &TfmOsoby::btnPrsnClick);
    // Sets the inactive caption and red text from the start.
    showPrsn(false);
    for (QWidget* widget : std::initializer_list<QWidget*>{btnIdent_, nrIdent2_, eksport, btnPrsn_})
        buttons->addWidget(widget);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return column;
}

QWidget* TfmOsoby::makeTopBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(actions().button(QStringLiteral("aFirst"), QStringLiteral("btnFirst"), bar));
    row->addWidget(actions().button(QStringLiteral("aLast"), QStringLiteral("btnLast"), bar));
    row->addSpacing(16);

    // Choosing a unit calls cmbJednCloseUp, which filters the persons by that unit.
    cmbJedn_ = new UnitChooser(UnitChooser::Entries::Filter, true, QStringLiteral("cmbJedn"), bar);
    connect(cmbJedn_, &UnitChooser::chosen, this, &TfmOsoby::cmbJednCloseUp);
    auto* jednLabel = new QLabel(QStringLiteral("Jednostka"), bar);
    jednLabel->setBuddy(cmbJedn_);
    row->addWidget(jednLabel);
    row->addWidget(cmbJedn_);
    row->addSpacing(16);

    lbeFiltr_ = MakeEdit(QStringLiteral("lbeFiltr"), bar);
    lbeFiltr_->setMinimumWidth(lbeFiltr_->fontMetrics().horizontalAdvance(QString(20, u'N')));
    ForceCase(lbeFiltr_, true);
    // The window watches the field's keys to catch Escape; see eventFilter.
    lbeFiltr_->installEventFilter(this);
    connect(lbeFiltr_, &QLineEdit::returnPressed, this, [this] { filtruj(lbeFiltr_->text()); });
    auto* filtrLabel =
        new QLabel(QStringLiteral("Filtruj (nr oper., identyfikator lub nazwisko)"), bar);
    filtrLabel->setBuddy(lbeFiltr_);
    row->addWidget(filtrLabel);
    row->addWidget(lbeFiltr_);
    row->addWidget(actions().button(QStringLiteral("aFiltr"), QStringLiteral("btnFiltr"), bar));
    row->addWidget(actions().button(QStringLiteral("aWyczysc"), QStringLiteral("btnWyczysc"), bar));
    return bar;
}

QWidget* TfmOsoby::makeHistory() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* history = new QGroupBox(QStringLiteral(" Historia przydziałów "), column);
    history->setObjectName(QStringLiteral("gbHistoria"));
    auto* inside = new QVBoxLayout(history);
    inside->addWidget(assignments_.grid, 1);
    inside->addWidget(assignments_.panel);
    inside->addWidget(makeButtonRow(&assignments_, QStringLiteral("pnPrzButtons")));
    layout->addWidget(history, 1);

    auto* wstaw = new QGroupBox(QStringLiteral("Wstaw datę przydziału"), column);
    wstaw->setObjectName(QStringLiteral("gbWstaw"));
    auto* row = new QHBoxLayout(wstaw);
    deWstaw_ = MakeDate(QStringLiteral("deWstaw"), wstaw);
    row->addWidget(deWstaw_);
    row->addWidget(actions().button(QStringLiteral("aWstaw"), QStringLiteral("BitBtn8"), wstaw));
    row->addStretch(1);
    layout->addWidget(wstaw);
    // The history keeps one width, its panel open or not.
    assignments_.panel->setVisible(true);
    // withPanel is measured with the panel shown. The fixed width is the larger of it and the size
    // hint with the panel hidden, so 420 and 380 give 420.
    const int withPanel = column->minimumSizeHint().width();
    assignments_.panel->setVisible(false);
    column->setFixedWidth(std::max(withPanel, column->sizeHint().width()));
    return column;
}

// ---- show and close

void TfmOsoby::openLists() {
    // The lookup lists open before the persons, so ranks and units are there when the persons are
    // shown.
    stopnie_.open();
    jednostki_.open();
    for (DbGrid* grid : choiceGrids_)
        grid->refresh();
    // The map is rebuilt on each opening: rank ID to short name, with trailing spaces trimmed.
    skroty_.clear();
    fb::Query& ranks = stopnie_.query();
    // If the ranks did not open, the map stays empty and the rank column shows nothing.
    if (ranks.isOpen()) {
        ranks.fetchAll();
        const int id = ranks.fieldByName(QStringLiteral("ID")).index();
        const int skrot = ranks.fieldByName(QStringLiteral("SKROT")).index();
        for (int r = 0; r < ranks.fetchedRows(); ++r)
            skroty_.insert(ranks.value(r, id).toInt(), ranks.value(r, skrot).toString().trimmed());
    }
    // The unit chooser is filled before the persons open.
    cmbJedn_->fill(ctx().dm);
    osoby_.open();
}

void TfmOsoby::closeEvent(QCloseEvent* event) {
    // The base decides first whether the window may close; if it refuses, nothing is stopped.
    ListWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Card numbers have nowhere to go once the window is gone.
    showPrsn(false);
    personalizer_.StopComP();
    stopnie_.close();
    jednostki_.close();
}

// ---- the persons' panel

bool TfmOsoby::confirmSave(ListPane& pane) {
    // Only the persons pane asks; assignments save without a question.
    if (&pane != &persons_)
        return true;
    const QString question = osoby_.numberChangeQuestion();
    // An empty question means no change of number needs confirming.
    return question.isEmpty() || ctx().Ask(question, UwagaRed, true);
}

void TfmOsoby::saved(ListPane& pane, ListMode was) {
    if (&pane == &assignments_) {
        // The person's unit and rate of today may be the saved assignment's.
        osoby_.reopen();
        listsChanged();
        return;
    }
    // Only a newly added person gets a first assignment; saving an edit stops here.
    if (was != ListMode::Adding)
        return;
    // A new person gets a first assignment right away, at the person's rate from today. A
    // person the filter leaves out of the list gets none here.
    if (osoby_.currentKey() != osoby_.fields().nrOper.trimmed().toInt())
        return;
    // The history takes the rate saved with the person as the rate of the new row, before the
    // insert starts.
    osoby_.przydzialy().newStawka = osoby_.savedStawka();
    aInsertExecute(assignments_);
}

bool TfmOsoby::locked(const ListPane& pane) const {
    // Only the persons pane is locked while identity entry mode is on; the assignments stay open
    // to editing.
    return identMode_ && &pane == &persons_;
}

// ---- moving and filtering

void TfmOsoby::moveToEnd(bool last) {
    // An empty list has nowhere to move.
    if (!osoby_.hasRows())
        return;
    fb::Query& q = osoby_.query();
    // The last row is known only once every row is fetched. With 250 rows fetched, the cursor goes
    // to row 249.
    if (last)
        q.fetchAll();
    osoby_.moveTo(last ? q.fetchedRows() - 1 : 0);
    listsChanged();
    // In identity mode the focus stays where it was.
    if (!identMode_)
        persons_.grid->setFocus();
}

void TfmOsoby::cmbJednCloseUp(int unit) {
    // Edits in both panes are cancelled before the list changes under them, and the text filter is
    // dropped because the unit filter replaces it.
    aCancelExecute(persons_);
    aCancelExecute(assignments_);
    lbeFiltr_->clear();
    osoby_.FiltrJednostki(unit);
    listsChanged();
}

void TfmOsoby::filtruj(const QString& text) {
    aCancelExecute(persons_);
    aCancelExecute(assignments_);
    // A text filter looks through every unit.
    cmbJedn_->setCurrentIndex(0);
    osoby_.Filtruj(text);
    listsChanged();
}

bool TfmOsoby::eventFilter(QObject* watched, QEvent* event) {
    // Escape in the filter field clears it and filters by an empty text. Both press and release
    // return true, so ListWindow::eventFilter never sees them.
    if (watched == lbeFiltr_ &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Only the press acts; the release is just swallowed.
        if (event->type() == QEvent::KeyPress) {
            lbeFiltr_->clear();
            filtruj(QString());
        }
        return true;
    }
    return ListWindow::eventFilter(watched, event);
}

// ---- the assignment date for everybody

void TfmOsoby::BitBtn8Click() {
    // The question gives the date as dd.MM.yyyy and the count from AssignmentsForDate.
    const QDate day = deWstaw_->date();
    const QString question = QStringLiteral("Data przydziału %1 zostanie wpisana wszystkim.\r"
                                            "Przydziałów do zmiany: %2.\rCzy wstawić datę?")
                                 .arg(day.toString(QStringLiteral("dd.MM.yyyy")))
                                 .arg(osoby_.AssignmentsForDate());
    if (!ctx().Ask(question, UwagaRed, true))
        return;
    QString error;
    // On failure the error is shown, yet the history is still reopened and the lists refreshed.
    if (!osoby_.WstawDate(day, &error))
        ctx().s.ShowMessage(error);
    PrzydzialList& przydzialy = osoby_.przydzialy();
    // The history is reopened only if it was open, to show the new dates.
    if (przydzialy.query().isOpen())
        przydzialy.reopen();
    listsChanged();
}

// ---- identity entry

void TfmOsoby::btnIdentClick(bool on) {
    identMode_ = on;
    // Turning the mode on cancels any edit of a person; the entry field is emptied either way.
    if (on)
        aCancelExecute(persons_);
    nrIdent2_->clear();
    nrIdent2_->setVisible(on);
    listsChanged();
    if (on)
        nrIdent2_->setFocus();
    else
        persons_.grid->setFocus();
}

void TfmOsoby::nr_ident2Enter() {
    // The field is cleared whatever the result, ready for the next number, and it keeps the focus.
    const IdentResult result = osoby_.WpiszIdentyfikator(nrIdent2_->text());
    nrIdent2_->clear();
    listsChanged();
    // A message shows only when nothing was stored and there is text to show.
    if (!result.stored && !result.message.isEmpty())
        ctx().s.ShowMessage(result.message);
    nrIdent2_->setFocus();
}

// ---- the card personalizer

void TfmOsoby::btnPrsnClick() {
    // A click while reading stops the port and resets the button.
    if (personalizer_.reading()) {
        personalizer_.StopComP();
        showPrsn(false);
        return;
    }
    showPrsn(true);
    // The number goes to the entry field in identity mode, otherwise to the person's identifier
    // field. The choice is fixed when reading starts.
    QLineEdit* field = identMode_ ? nrIdent2_ : edNrIdent_;
    personalizer_.target = [field](const QString& number) { field->setText(number); };
    personalizer_.targetVisible = [field] { return field->isVisible(); };
    // An empty reply means reading started. Any other text is the reason it did not, shown after
    // the button is reset.
    const QString why = personalizer_.StartComP(ctx().params.COMP, ctx().params.CPAKT);
    if (why.isEmpty())
        return;
    showPrsn(false);
    ctx().s.ShowMessage(why);
}

void TfmOsoby::showPrsn(bool active) {
    btnPrsn_->setText(active ? prsnOn : prsnOff);
    QPalette palette = btnPrsn_->palette();
    palette.setColor(QPalette::ButtonText, active ? QColor(Qt::blue) : QColor(Qt::red));
    btnPrsn_->setPalette(palette);
    // Going inactive drops both callbacks into the field.
    if (!active) {
        personalizer_.target = nullptr;
        personalizer_.targetVisible = nullptr;
    }
}

} // namespace kzm
