/*
 * The functions hub and two of the windows it opens. FunEntries lists the four buttons in FunSlot
 * order, and TfmFun binds each slot to a factory that builds that slot's window with the caption
 * it is given. TfmTestBazy runs the schema check, with optional reindexing, and then closes.
 * TfmOperacje runs the ticked numbered corrections between two days; it stays open, with the
 * failed ones still ticked, when any correction reports failures.
 */
#include "maintenance/forms/TfmFun.h"

#include "core/Session.h"
#include "db/Params.h"
#include "db/Schema.h"
#include "db/Tdm.h"
#include "maintenance/Corrections.h"
#include "maintenance/forms/TfmBackRest.h"
#include "maintenance/forms/TfmHist.h"
#include "ui/AppContext.h"
#include "ui/FormKit.h"
#include "ui/WorkRunner.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kzm {

namespace {

// The dark bar over a panel, white bold text on it.
QLabel* MakeTitleBar(const QString& text, QWidget* parent) {
    // The object name lbTitle lets style and lookup find the bar whatever text it carries.
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("lbTitle"));
    l->setStyleSheet(QStringLiteral("background:#1f2f4f;color:white;font-weight:bold;padding:4px"));
    l->setMinimumHeight(24);
    return l;
}

} // namespace

// The array is built on the first call and shared by every later call, one entry per FunSlot in
// enum order.
const std::array<HubEntry, funSlotCount>& FunEntries() {
    using enum FunSlot;
    static const std::array<HubEntry, funSlotCount> entries{{
        {HubSlot(Hist), "aHist", "btnHist", "Historia pracy", "Historia pracy programu", false,
         HubColumn::Shown},
        {HubSlot(TestBazy), "aTestBazy", "btnTestBazy", "Testowanie bazy", "Testowanie bazy", false,
         HubColumn::Shown},
        {HubSlot(BackRest), "aBackRest", "btnBackRest", "Zarządzanie bazą",
         "Kopiowanie bazy i odzyskiwanie bazy z kopii", false, HubColumn::Shown},
        {HubSlot(Operacje), "aOperacje", "btnOperacje", "Testowanie danych", "Operacje", false,
         HubColumn::Shown},
    }};
    return entries;
}

TfmFun::TfmFun(WindowHost& host)
    : HubWindowOf(host, QStringLiteral("fmFun"), QStringLiteral("Funkcje"), FunEntries()) {
    setHelpContext(400);
    // Each factory receives the host and caption from the hub and returns a new window of the
    // slot's class.
    setFactory(FunSlot::Hist,
               [](WindowHost& h, const QString& caption) { return new TfmHist(h, caption); });
    setFactory(FunSlot::TestBazy,
               [](WindowHost& h, const QString& caption) { return new TfmTestBazy(h, caption); });
    setFactory(FunSlot::BackRest,
               [](WindowHost& h, const QString& caption) { return new TfmBackRest(h, caption); });
    setFactory(FunSlot::Operacje,
               [](WindowHost& h, const QString& caption) { return new TfmOperacje(h, caption); });
    // The buttons are found by the object names listed in FunEntries; if one is not found, its
    // tooltip is skipped.
    if (auto* b = findChild<QPushButton*>(QStringLiteral("btnTestBazy")))
        b->setToolTip(QStringLiteral("Sprawdzenie struktur tabel, poprawności procedur ..."));
    if (auto* b = findChild<QPushButton*>(QStringLiteral("btnOperacje")))
        b->setToolTip(QStringLiteral("Usunięcie pozycji niewystępujących w kartotece osobowej"));
}

TfmTestBazy::TfmTestBazy(WindowHost& host, const QString& caption)
    : FunctionWindow(host, QStringLiteral("fmTestBazy"), caption) {
    setHelpContext(400);
    auto* v = new QVBoxLayout(this);
    lbTitle_ = MakeTitleBar(QString(), this);
    // The title bar is created empty and only gets its text when Wykonaj starts.
    lbTitle_->hide(); // shown while the check runs
    v->addWidget(lbTitle_);
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    g->addWidget(MakeCaption(QStringLiteral(" Testowanie bazy "), box), 0, 0, 1, 3);
    cbReindex_ =
        MakeCheck(QStringLiteral("+ Reindeksacja tabel"), QStringLiteral("cbReindex"), box);
    g->addWidget(cbReindex_, 1, 0, 1, 3);
    auto* run = MakeButton(QStringLiteral("Wykonaj"), QStringLiteral("btnWykonaj"), box);
    connect(run, &QPushButton::clicked, this, &TfmTestBazy::Wykonaj);
    g->addWidget(run, 2, 0);
    g->addWidget(MakeExitButton(this, QStringLiteral("btnZamknij"), box), 2, 1);
    g->addWidget(MakeHelpButton(this, box), 2, 2);
    g->setColumnStretch(3, 1);
    v->addWidget(box);
    v->addStretch(1);
}

void TfmTestBazy::Wykonaj() {
    AppContext& c = ctx();
    lbTitle_->setText(QStringLiteral("Testowanie bazy"));
    lbTitle_->show();
    Schema schema(c.dm);
    // The schema check can call reloadParams to refill c.params from the database; capturing c by
    // reference is fine because schema lives only in this method.
    schema.reloadParams = [&c] { InitParam(c.dm, c.params); };
    // The tick is read before RunWork, so the work gets the state at the moment of the click.
    const bool reindex = cbReindex_->isChecked();
    RunWork(*this, [&](WorkProgress& p) { schema.TestBazy(p, reindex); });
    lbTitle_->clear();
    lbTitle_->hide();
    // The window closes once RunWork returns, so the check runs once per opening.
    close();
}

TfmOperacje::TfmOperacje(WindowHost& host, const QString& caption, const QDate& today)
    : FunctionWindow(host, QStringLiteral("fmOperacje"), caption) {
    setHelpContext(400);
    auto* v = new QVBoxLayout(this);
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    g->addWidget(MakeCaption(QStringLiteral(" Operacje "), box), 0, 0, 1, 4);
    // Check box i stands for correction number i + 1, so the boxes cbOperacja1 to cbOperacja5
    // match corrections 1 to 5.
    for (int i = 0; i < 5; ++i) {
        options_[i] = MakeCheck(maint::CorrectionCaption(i + 1),
                                QStringLiteral("cbOperacja%1").arg(i + 1), box);
        g->addWidget(options_[i], 1 + i, 0, 1, 4);
    }
    g->addWidget(new QLabel(QStringLiteral("Od dnia"), box), 6, 0);
    deOd_ = MakeDate(QStringLiteral("deOd"), box);
    // The range starts on the 1st of today's month and ends today.
    deOd_->setDate(QDate(today.year(), today.month(), 1));
    g->addWidget(deOd_, 6, 1);
    g->addWidget(new QLabel(QStringLiteral("do"), box), 6, 2);
    deDo_ = MakeDate(QStringLiteral("deDo"), box);
    deDo_->setDate(today);
    g->addWidget(deDo_, 6, 3);
    auto* run = MakeButton(QStringLiteral("Wykonaj"), QStringLiteral("btnWykonaj"), box);
    connect(run, &QPushButton::clicked, this, &TfmOperacje::Wykonaj);
    g->addWidget(run, 7, 0);
    g->addWidget(MakeExitButton(this, QStringLiteral("btnZamknij"), box), 7, 1);
    g->addWidget(MakeHelpButton(this, box), 7, 2);
    g->setColumnStretch(4, 1);
    v->addWidget(box);
    v->addStretch(1);
}

void TfmOperacje::Wykonaj() {
    AppContext& c = ctx();
    // Both days are read once, before the work, and every ticked correction uses the same range.
    const QDate from = deOd_->date();
    const QDate to = deDo_->date();
    QStringList failed;
    RunWork(*this, [&](WorkProgress& p) {
        for (int i = 0; i < 5; ++i) {
            if (!options_[i]->isChecked())
                continue;
            // RunCorrection returns its failure messages; an empty list means the correction
            // succeeded, and its box is unticked.
            const QStringList failures = maint::RunCorrection(c.dm, i + 1, from, to, p);
            // A correction that failed keeps its tick, so that it can be run again.
            if (failures.isEmpty())
                options_[i]->setChecked(false);
            else
                failed << options_[i]->text().trimmed() + QStringLiteral(":\r\n") +
                              failures.join(QStringLiteral("\r\n"));
        }
    });
    // The window closes only when no ticked correction failed, including when nothing was ticked.
    // Otherwise every failure, headed by its correction's caption, is shown and the window stays
    // open for another run.
    if (!failed.isEmpty()) {
        WarnBox(this, QStringLiteral("Operacje"),
                QStringLiteral("Nieudane operacje:\r\n") + failed.join(QStringLiteral("\r\n")));
        return;
    }
    close();
}

} // namespace kzm
