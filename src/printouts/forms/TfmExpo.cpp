/*
 * Window that exports personnel file data for the chosen units as of a given day, either to an
 * Excel workbook or as a printout shown in preview. The constructor builds the column and unit
 * lists and the day, order, form, title and file fields, then restores the choices remembered in
 * the ini file. Closing the window saves them back. The orders offered depend on the ticked
 * columns: rebuildSorts recreates the order radios after each column change and keeps the chosen
 * order by its caption. BitBtn1Click gathers choice(), runs the export inside RunWork and reports
 * the result or opens the printout.
 */
#include "printouts/forms/TfmExpo.h"

#include "core/Session.h"
#include "db/Tdm.h"
#include "fb/Query.h"
#include "ui/AppContext.h"
#include "ui/FormKit.h"
#include "ui/TfmPodglad.h"
#include "ui/WorkRunner.h"
#include "xls/Workbook.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kzm {

using namespace printouts;

namespace {

const QString windowCaption = QStringLiteral("Eksport danych z kartoteki osobowej");

// Adds an unticked, checkable item to list and stores key under Qt::UserRole, where choice() reads
// unit ids back.
QListWidgetItem* Tickable(QListWidget* list, const QString& text, int key) {
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(Qt::UserRole, key);
    return item;
}

bool Ticked(const QListWidgetItem* item) {
    return item->checkState() == Qt::Checked;
}

} // namespace

TfmExpo::TfmExpo(WindowHost& host) : FunctionWindow(host, QStringLiteral("fmExpo"), windowCaption) {
    setHelpContext(115);
    setWindowTitle(windowCaption);
    auto* all = new QVBoxLayout(this);
    const auto [bar, top] = MakeTopBar(this);
    top->addStretch(1);
    QPushButton* run = MakeButton(QStringLiteral("Wykonaj"), QStringLiteral("BitBtn1"), bar);
    connect(run, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    top->addWidget(run);
    all->addWidget(bar);

    auto* body = new QHBoxLayout;
    // The columns and the units.
    auto* lists = new QVBoxLayout;
    lists->addWidget(new QLabel(QStringLiteral("Pola do eksportu"), this));
    lbPola_ = new QListWidget(this);
    lbPola_->setObjectName(QStringLiteral("lbPola"));
    Tickable(lbPola_, QStringLiteral("Numer operacyjny"), ExpNrOper);
    Tickable(lbPola_, QStringLiteral("Nazwisko"), ExpNazwisko);
    Tickable(lbPola_, QStringLiteral("Jednostka"), ExpJednostka);
    // Tall enough for the three column items plus both frame edges and 4 spare pixels.
    lbPola_->setFixedHeight(lbPola_->sizeHintForRow(0) * 3 + 2 * lbPola_->frameWidth() + 4);
    lists->addWidget(lbPola_);
    lists->addWidget(new QLabel(QStringLiteral("Jednostki do eksportu"), this));
    lbJedn_ = new QListWidget(this);
    lbJedn_->setObjectName(QStringLiteral("lbJedn"));
    // At least as wide as 34 'N' characters in the list's font.
    lbJedn_->setMinimumWidth(lbJedn_->fontMetrics().horizontalAdvance(QString(34, u'N')));
    lbJedn_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new QMenu(lbJedn_);
    menu->setObjectName(QStringLiteral("pmJedn"));
    const std::pair<QString, int> entries[] = {{QStringLiteral("Zaznacz wszystkie"), 1},
                                               {QStringLiteral("Odznacz wszystkie"), 0},
                                               {QStringLiteral("Odwróć zaznaczenia"), -1}};
    // Each menu value goes to tickUnits: 1 ticks every unit, 0 unticks every unit, -1 inverts each
    // one.
    for (const auto& [text, how] : entries)
        connect(menu->addAction(text), &QAction::triggered, this, [this, how] { tickUnits(how); });
    connect(lbJedn_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(lbJedn_->viewport()->mapToGlobal(at)); });
    lists->addWidget(lbJedn_, 1);
    body->addLayout(lists, 1);

    // The day, the order, the form, the title and the file.
    auto* right = new QVBoxLayout;
    auto* dayRow = new QHBoxLayout;
    auto* dayLabel = new QLabel(QStringLiteral("Stan na dzień"), this);
    deDzien_ = MakeDate(QStringLiteral("deDzien"), this);
    dayLabel->setBuddy(deDzien_);
    dayRow->addWidget(dayLabel);
    dayRow->addWidget(deDzien_);
    dayRow->addStretch(1);
    right->addLayout(dayRow);
    rgSort_ = new QGroupBox(QStringLiteral(" Porządek "), this);
    rgSort_->setObjectName(QStringLiteral("rgSort"));
    new QVBoxLayout(rgSort_);
    sort_ = new QButtonGroup(rgSort_);
    // idClicked passes the button id, which rebuildSorts sets to the button's index in sorts_.
    connect(sort_, &QButtonGroup::idClicked, this, &TfmExpo::sortChosen);
    right->addWidget(rgSort_);
    rgForma_ = new QGroupBox(QStringLiteral(" Forma "), this);
    rgForma_->setObjectName(QStringLiteral("rgForma"));
    forma_ = MakeRadios(rgForma_, {{QStringLiteral("Excel"), 0}, {QStringLiteral("Wydruk"), 1}});
    // Switching form shows the file field only for Excel.
    connect(forma_, &QButtonGroup::idClicked, this, [this] { showForm(); });
    right->addWidget(rgForma_);
    auto* texts = new QGridLayout;
    auto* titleLabel = new QLabel(QStringLiteral("Tytuł"), this);
    edTytul_ = MakeEdit(QStringLiteral("edTytul"), this);
    titleLabel->setBuddy(edTytul_);
    texts->addWidget(titleLabel, 0, 0);
    texts->addWidget(edTytul_, 0, 1);
    right->addLayout(texts);
    pnlPlik_ = new QWidget(this);
    auto* fileRow = new QVBoxLayout(pnlPlik_);
    fileRow->setContentsMargins(0, 0, 0, 0);
    auto* fileLabel = new QLabel(QStringLiteral("Nazwa pliku ze ścieżką"), pnlPlik_);
    edPlik_ = MakeEdit(QStringLiteral("edPlik"), pnlPlik_);
    fileLabel->setBuddy(edPlik_);
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(edPlik_);
    right->addWidget(pnlPlik_);
    right->addStretch(1);
    body->addLayout(right, 1);
    all->addLayout(body, 1);

    // The opening state: every unit unticked, the remembered choices, the day today.
    try {
        // Each unit shows its number left-justified in three characters, followed by its name, and
        // keeps the id from the first column as its key. On a read error the message is shown and
        // any units already added stay.
        ReadRows(ctx().dm, QStringLiteral("select id,numer,nazwa from kzm_jednostki order by 2 "),
                 [this](fb::Query& q) {
                     Tickable(lbJedn_,
                              QStringLiteral("%1 ").arg(q.field(1).asInteger(), -3) +
                                  q.field(2).asString(),
                              q.field(0).asInteger());
                 });
    } catch (const std::exception& e) {
        ctx().s.ShowMessage(ErrorMessage(e));
    }
    const QDate today = QDate::currentDate();
    const ExportState st = LoadExportState(ctx().s.ini, today);
    // Three column flags are stored, matching the three items added to lbPola_ above.
    for (int c = 0; c < 3; ++c)
        lbPola_->item(c)->setCheckState(st.columns[size_t(c)] ? Qt::Checked : Qt::Unchecked);
    // Built before sortChosen so that sorts_ and its buttons exist; a stored index outside the new
    // list is ignored.
    rebuildSorts();
    if (st.sort >= 0 && size_t(st.sort) < sorts_.size())
        sortChosen(st.sort);
    // Set before dateChanged is connected, so the remembered title is not replaced when the window
    // opens.
    deDzien_->setDate(today);
    edTytul_->setText(st.title);
    edPlik_->setText(st.file);
    SetRadio(forma_, st.form);
    showForm();
    // Connected after the check states are restored, so loading does not rebuild the orders once
    // per item.
    connect(lbPola_, &QListWidget::itemChanged, this, [this] { rebuildSorts(); });
    connect(deDzien_, &QDateEdit::dateChanged, this,
            [this](const QDate& day) { edTytul_->setText(ExportTitle(day)); });
}

TfmExpo::~TfmExpo() = default;

TfmExpo* TfmExpo::Pokaz(WindowHost& host, QWidget* over) {
    auto* w = new TfmExpo(host);
    // Parented to the top-level window of over as a dialog, or left without a parent when over is
    // null; window modality blocks only that window.
    w->setParent(over ? over->window() : nullptr, Qt::Dialog);
    w->setWindowModality(Qt::WindowModal);
    w->resize(760, 520);
    w->show();
    return w;
}

void TfmExpo::rebuildSorts() {
    ExportColumns columns{};
    for (int c = 0; c < 3; ++c)
        columns[size_t(c)] = Ticked(lbPola_->item(c));
    sorts_ = ExportSorts(columns);
    // Old buttons leave the group before they are deleted, so the new buttons can reuse ids 0
    // onward.
    for (QAbstractButton* b : sort_->buttons()) {
        sort_->removeButton(b);
        delete b;
    }
    // The choice in force stays when the columns still allow it; otherwise no order.
    int kept = -1;
    for (size_t i = 0; i < sorts_.size(); ++i) {
        auto* b = new QRadioButton(sorts_[i].caption, rgSort_);
        b->setObjectName(QStringLiteral("rgSort%1").arg(i));
        sort_->addButton(b, int(i));
        rgSort_->layout()->addWidget(b);
        if (sorts_[i].caption == sortCaption_)
            kept = int(i);
    }
    // With no matching caption the caption is cleared, and choice() then sets no order.
    if (kept >= 0)
        sort_->button(kept)->setChecked(true);
    else
        sortCaption_.clear();
}

// Rejects any index outside sorts_. A valid index both remembers the caption and checks its
// button, so the restored order uses the same path as a click.
void TfmExpo::sortChosen(int index) {
    if (index < 0 || size_t(index) >= sorts_.size())
        return;
    sortCaption_ = sorts_[size_t(index)].caption;
    sort_->button(index)->setChecked(true);
}

void TfmExpo::showForm() {
    pnlPlik_->setVisible(forma_->checkedId() == 0);
}

void TfmExpo::tickUnits(int how) {
    for (int i = 0; i < lbJedn_->count(); ++i) {
        QListWidgetItem* item = lbJedn_->item(i);
        // how -1 flips each item; how 1 gives on for all items and how 0 gives off for all.
        const bool on = how < 0 ? !Ticked(item) : how > 0;
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

ExportChoice TfmExpo::choice() const {
    ExportChoice c;
    for (int i = 0; i < 3; ++i)
        c.columns[size_t(i)] = Ticked(lbPola_->item(i));
    // Unit ids come from each ticked item's UserRole data, in list order.
    for (int i = 0; i < lbJedn_->count(); ++i)
        if (Ticked(lbJedn_->item(i)))
            c.units << lbJedn_->item(i)->data(Qt::UserRole).toInt();
    c.day = deDzien_->date();
    // Takes the order whose caption matches the chosen one; with none chosen, c.order keeps its
    // default.
    for (const ExportSort& s : sorts_)
        if (s.caption == sortCaption_)
            c.order = s.order;
    return c;
}

ExportState TfmExpo::state() const {
    ExportState st;
    st.columns = choice().columns;
    // This is -1 when no order button is checked, which the constructor ignores on the next
    // opening.
    st.sort = sort_->checkedId();
    st.title = edTytul_->text();
    st.file = edPlik_->text();
    st.form = forma_->checkedId() == 1 ? 1 : 0;
    return st;
}

QString TfmExpo::fileOf(const QString& name) const {
    const QString trimmed = name.trimmed();
    // Empty and absolute names are returned trimmed. A relative name is appended to programDir by
    // plain concatenation and then cleaned, e.g. "dane/x.xls" after "C:/kzm/" gives
    // "C:/kzm/dane/x.xls".
    if (trimmed.isEmpty() || QFileInfo(trimmed).isAbsolute())
        return trimmed;
    return QDir::cleanPath(ctx().s.programDir + trimmed);
}

void TfmExpo::say(const QString& text, bool warning) {
    // Stored before the box is shown, so lastMessage_ holds the last text reported.
    lastMessage_ = text;
    if (warning)
        WarnBox(this, windowCaption, text);
    else
        InfoBox(this, windowCaption, text);
}

void TfmExpo::BitBtn1Click() {
    const ExportChoice c = choice();
    // When ExportColumnList finds no column for the ticked flags, the click does nothing and shows
    // no message.
    if (ExportColumnList(c.columns).isEmpty())
        return;
    const QString title = edTytul_->text();
    const bool excel = forma_->checkedId() == 0;
    const QString file = fileOf(edPlik_->text());
    if (excel && file.isEmpty()) {
        say(QStringLiteral("Podaj nazwę pliku"), true);
        return;
    }
    int rows = 0;
    bool removedOld = false;
    report::PageModel model;
    QString failed;
    // Exceptions are caught inside the work and kept in failed, so they are logged and shown after
    // RunWork returns.
    RunWork(*this, [&](WorkProgress& progress) {
        progress.step(QStringLiteral("Eksport danych"));
        try {
            if (excel) {
                rows = ExportStateWorkbook(ctx().dm, c, file, title, ctx().s.gauge(), &removedOld);
            } else {
                // The printout model is built from the query handed to the callback, and rows
                // receives the count RunStateExport returns.
                rows = RunStateExport(ctx().dm, c, [&](fb::Query& q) {
                    report::QuerySource source(q);
                    model = StateListPrintout(source, c.columns, title);
                });
            }
        } catch (const std::exception& e) {
            failed = ErrorMessage(e);
        }
    });
    if (!failed.isEmpty()) {
        ctx().s.WriteHist(QStringLiteral("Błąd eksportu danych: ") + failed);
        say(failed, true);
        return;
    }
    // An Excel export or an empty printout ends with a message; only a printout with rows opens
    // the preview, with the model moved into it.
    if (excel || rows == 0) {
        say(excel ? StateWorkbookMessage(rows, file, removedOld) : QStringLiteral("Brak danych"),
            false);
        return;
    }
    lastMessage_.clear();
    PokazRaport(ctx(), std::move(model), this);
}

void TfmExpo::closeEvent(QCloseEvent* event) {
    // The base handler may refuse the close; the state is saved only when the event stays
    // accepted.
    FunctionWindow::closeEvent(event);
    if (event->isAccepted())
        SaveExportState(ctx().s.ini, state());
}

} // namespace kzm
