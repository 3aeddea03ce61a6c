/*
 * History window with two tabs. The first shows one day's history rows from the database, queried
 * into the shared dm.QTmp that the grid shows, and can export that day to a file in the program
 * directory. The second lists the log files in histDir, which can be shown read-only, emptied or
 * deleted. Pokaz closes and reopens QTmp, and closeEvent closes it when the window really closes.
 * File actions take their path from selectedFile, return at once when it is empty, and show a
 * Failed exception as a warning.
 */
#include "maintenance/forms/TfmHist.h"

#include "core/Session.h"
#include "db/Tdm.h"
#include "maintenance/History.h"
#include "maintenance/Tools.h"
#include "ui/AppContext.h"
#include "ui/DbGrid.h"
#include "ui/FormKit.h"
#include "ui/TfmUwaga.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kzm {

namespace {

// DataZapisu is shown as a day and time to the second.
QString Stamp(const fb::Value& v) {
    return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

} // namespace

TfmHist::TfmHist(WindowHost& host, const QString& caption, const QDate& today)
    : FunctionWindow(host, QStringLiteral("fmHist"), caption) {
    setHelpContext(420);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(MakeExitButton(this, QStringLiteral("btnWyjscie"), this));
    top->addWidget(MakeHelpButton(this, this));
    top->addStretch(1);
    v->addLayout(top);
    pc_ = new QTabWidget(this);
    pc_->setObjectName(QStringLiteral("pcHist"));
    v->addWidget(pc_, 1);

    auto* sql = new QWidget(pc_);
    auto* s = new QVBoxLayout(sql);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Dzień"), sql));
    deData_ = MakeDate(QStringLiteral("deData"), sql);
    deData_->setDate(today);
    bar->addWidget(deData_);
    auto* show = MakeButton(QStringLiteral("Pokaż"), QStringLiteral("btnPokaz"), sql);
    connect(show, &QPushButton::clicked, this, &TfmHist::Pokaz);
    bar->addWidget(show);
    bar->addStretch(1);
    s->addLayout(bar);
    // The grid is bound to dm.QTmp from the start but shows nothing until Pokaz opens the query.
    dbg_ =
        MakeGrid(ctx().dm.QTmp, QStringLiteral("dbgHist"),
                 {LeftColumn(QStringLiteral("DATAZAPISU"), QStringLiteral("DataZapisu"), 19, Stamp),
                  LeftColumn(QStringLiteral("VRS"), QStringLiteral("vrs"), 14),
                  LeftColumn(QStringLiteral("TEKST"), QStringLiteral("tekst"), 60),
                  LeftColumn(QStringLiteral("TD"), QStringLiteral("td"), 20)},
                 sql);
    s->addWidget(dbg_, 1);
    // The button's text names the export file with the system's separators, so the user sees where
    // it will be written.
    btnEksport_ =
        MakeButton(QStringLiteral("Eksport danych do pliku ") +
                       QDir::toNativeSeparators(maint::HistoryExportFile(ctx().s.programDir)),
                   QStringLiteral("btnEksport"), sql);
    connect(btnEksport_, &QPushButton::clicked, this, &TfmHist::Eksport);
    s->addWidget(btnEksport_, 0, Qt::AlignLeft);
    pc_->addTab(sql, QStringLiteral("Hist SQL"));

    auto* files = new QWidget(pc_);
    auto* f = new QHBoxLayout(files);
    auto* left = new QVBoxLayout;
    lbPliki_ = new QListWidget(files);
    lbPliki_->setObjectName(QStringLiteral("lbPliki"));
    lbPliki_->setMaximumWidth(180);
    // With ActionsContextMenu, the three actions added below make up the list's right-click menu.
    lbPliki_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* open = MakeAction(QStringLiteral("Otwórz"), QStringLiteral("aOtworz"), lbPliki_);
    connect(open, &QAction::triggered, this, &TfmHist::Otworz);
    auto* clear = MakeAction(QStringLiteral("Wyczyść"), QStringLiteral("aWyczysc"), lbPliki_);
    connect(clear, &QAction::triggered, this, &TfmHist::Wyczysc);
    auto* del = MakeAction(QStringLiteral("Usuń"), QStringLiteral("aUsun"), lbPliki_);
    del->setShortcut(QKeySequence::Delete);
    // WidgetShortcut makes Delete act only while the file list has focus, so the key is not taken
    // from other widgets.
    del->setShortcutContext(Qt::WidgetShortcut);
    connect(del, &QAction::triggered, this, &TfmHist::Usun);
    lbPliki_->addActions({open, clear, del});
    connect(lbPliki_, &QListWidget::itemDoubleClicked, this, &TfmHist::Otworz);
    left->addWidget(lbPliki_, 1);
    auto* help = new QLabel(QStringLiteral("Podwójne kliknięcie lub \"Otwórz\" pokazuje plik;\n"
                                           "Delete usuwa go z dysku."),
                            files);
    help->setWordWrap(true);
    help->setMaximumWidth(180);
    left->addWidget(help);
    f->addLayout(left);
    meTekst_ = new QPlainTextEdit(files);
    meTekst_->setObjectName(QStringLiteral("meTekst"));
    meTekst_->setReadOnly(true);
    f->addWidget(meTekst_, 1);
    pc_->addTab(files, QStringLiteral("Hist_....txt"));
    fillFiles();
}

// Defined here, where every member type is complete.
TfmHist::~TfmHist() = default;

void TfmHist::closeEvent(QCloseEvent* event) {
    FunctionWindow::closeEvent(event);
    // QTmp is closed only when the base handler leaves the event accepted, so a close that was
    // refused keeps the grid's rows.
    if (event->isAccepted())
        ctx().dm.CloseQTmp();
}

void TfmHist::fillFiles() {
    lbPliki_->clear();
    lbPliki_->addItems(maint::LogFiles(ctx().s.histDir));
    if (lbPliki_->count() > 0)
        lbPliki_->setCurrentRow(0);
}

// The item's text is a bare file name, which is joined with histDir; no current item gives an
// empty path.
QString TfmHist::selectedFile() const {
    const QListWidgetItem* item = lbPliki_->currentItem();
    return item ? QDir(ctx().s.histDir).filePath(item->text()) : QString();
}

void TfmHist::Pokaz() {
    Tdm& dm = ctx().dm;
    // The old query is closed before the new one opens, so QTmp can be reopened for another day.
    dm.CloseQTmp();
    dm.OpenQTmp(maint::HistorySql(deData_->date()));
}

void TfmHist::Eksport() {
    // The busy cursor lasts while the export runs; only Failed is caught here, and any other
    // exception leaves this method.
    BusyCursor busy(ctx().s);
    try {
        maint::ExportHistory(ctx().dm, deData_->date(),
                             maint::HistoryExportFile(ctx().s.programDir));
    } catch (const maint::Failed& e) {
        WarnBox(this, caption(), e.text());
    }
}

void TfmHist::Otworz() {
    const QString file = selectedFile();
    if (file.isEmpty())
        return;
    try {
        meTekst_->setPlainText(maint::ReadLogFile(file));
        meTekst_->setFocus();
    } catch (const maint::Failed& e) {
        WarnBox(this, caption(), e.text());
    }
}

void TfmHist::Wyczysc() {
    const QString file = selectedFile();
    if (file.isEmpty() || !ctx().Ask(QStringLiteral("Wyczyścić plik ") +
                                         QFileInfo(file).fileName() + QStringLiteral(" ?"),
                                     UwagaRed, true))
        return;
    try {
        maint::ClearLogFile(file);
        // The file stays listed after it is emptied; only the shown text is cleared.
        meTekst_->clear();
    } catch (const maint::Failed& e) {
        WarnBox(this, caption(), e.text());
    }
}

void TfmHist::Usun() {
    const QString file = selectedFile();
    if (file.isEmpty() || !ctx().Ask(QStringLiteral("Usunąć plik ") + QFileInfo(file).fileName() +
                                         QStringLiteral(" z dysku ?"),
                                     UwagaRed, true))
        return;
    // The row is saved before the file is deleted, because the list item is removed by that row
    // afterwards.
    const int row = lbPliki_->currentRow();
    try {
        maint::DeleteLogFile(file);
    } catch (const maint::Failed& e) {
        WarnBox(this, caption(), e.text());
        return;
    }
    // takeItem only detaches the item, so delete frees it.
    delete lbPliki_->takeItem(row);
    // The selection moves to the row before the deleted one, or stays at row 0. Deleting row 2 of
    // 3 selects row 1, and deleting row 0 selects the new row 0.
    if (lbPliki_->count() > 0)
        lbPliki_->setCurrentRow(std::max(0, row - 1));
    meTekst_->clear();
}

} // namespace kzm
