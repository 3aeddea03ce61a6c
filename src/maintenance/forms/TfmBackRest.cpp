/*
 * Window for database copies, restoring a copy, deleting old data and the rebuild. Each action
 * first asks mayStart, which refuses while the registration run is on. The action then runs its
 * work through RunWork, and report turns exceptions into messages: Refused becomes a teal question
 * box, while Failed and anything else become a warning. After a copy or a restore the list of
 * copies is refilled. The rebuild instead writes a script, closes the database connection, hands
 * the script to startScript and ends the program, so the script works on the database while the
 * program is not running.
 */
#include "maintenance/forms/TfmBackRest.h"

#include "core/Session.h"
#include "db/Tdm.h"
#include "maintenance/Copies.h"
#include "maintenance/OldData.h"
#include "maintenance/Rebuild.h"
#include "maintenance/Tools.h"
#include "ui/AppContext.h"
#include "ui/FormKit.h"
#include "ui/TfmUwaga.h"
#include "ui/WorkRunner.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace kzm {

namespace {

// The program started again as it runs now, for the rebuild's script.
QString RestartCommand() {
    // Every argument is shell-quoted, and the first is replaced by the absolute application path,
    // since argv[0] holds the program as it was typed, possibly relative to a directory the script
    // does not run in.
    QStringList parts;
    for (const QString& a : QCoreApplication::arguments())
        parts << maint::ShellQuote(a);
    if (!parts.isEmpty())
        parts[0] = maint::ShellQuote(QCoreApplication::applicationFilePath());
    return parts.join(' ');
}

// The script in a console window of its own, or without one where the system has none.
void StartInConsole(const QString& script) {
    // Both branches use startDetached, so the script keeps running after this program ends. The
    // terminal is given "-e /bin/sh script", so the script runs in a window where its closing key
    // prompt can be answered.
    const QString terminal = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
    if (!terminal.isEmpty())
        QProcess::startDetached(terminal,
                                {QStringLiteral("-e"), QStringLiteral("/bin/sh"), script});
    else
        QProcess::startDetached(QStringLiteral("/bin/sh"), {script});
}

} // namespace

// startScript starts as StartInConsole; tests assign their own function after construction.
TfmBackRest::TfmBackRest(WindowHost& host, const QString& caption)
    : FunctionWindow(host, QStringLiteral("fmBackRest"), caption), startScript(StartInConsole) {
    setHelpContext(410);
    auto* h = new QHBoxLayout(this);
    auto* buttons = new QVBoxLayout;
    // Builds a named button, connects it to the given member slot and adds it to the button
    // column; the pointer is returned for the one caller that keeps it.
    auto add = [&](const QString& text, const QString& name, void (TfmBackRest::*slot)()) {
        auto* b = MakeButton(text, name, this);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    btnKopia_ =
        add(QStringLiteral("Tworzenie kopii "), QStringLiteral("btnKopia"), &TfmBackRest::Kopia);
    add(QStringLiteral("Odzyskiwanie z kopii"), QStringLiteral("btnOdzyskiwanie"),
        &TfmBackRest::Odzyskiwanie);
    add(QStringLiteral("Usuwanie zbędnych danych"), QStringLiteral("btnUsuwanie"),
        &TfmBackRest::Usuwanie);
    add(QStringLiteral("Przebudowa bazy"), QStringLiteral("btnPrzebudowa"),
        &TfmBackRest::Przebudowa);
    buttons->addWidget(MakeExitButton(this, QStringLiteral("btnWyjscie"), this));
    buttons->addWidget(MakeHelpButton(this, this));

    // The panel with the day for deleting old data stays hidden until Usuwanie shows it, and is
    // hidden again by either of its own buttons.
    pnUsun_ = new QWidget(this);
    pnUsun_->setObjectName(QStringLiteral("pnUsun"));
    auto* u = new QHBoxLayout(pnUsun_);
    u->setContentsMargins(0, 0, 0, 0);
    u->addWidget(new QLabel(QStringLiteral("Do dnia"), pnUsun_));
    deDo_ = MakeDate(QStringLiteral("deDo"), pnUsun_);
    u->addWidget(deDo_);
    auto* ok = MakeButton(QStringLiteral("Wykonaj"), QStringLiteral("btnUsunWykonaj"), pnUsun_);
    connect(ok, &QPushButton::clicked, this, &TfmBackRest::UsunWykonaj);
    u->addWidget(ok);
    auto* cancel = MakeButton(QStringLiteral("Anuluj"), QStringLiteral("btnUsunAnuluj"), pnUsun_);
    connect(cancel, &QPushButton::clicked, this, &TfmBackRest::UsunAnuluj);
    u->addWidget(cancel);
    u->addStretch(1);
    pnUsun_->hide();
    buttons->addWidget(pnUsun_);
    // While old data is deleted, lbSql_ shows the name of the current step; it is cleared when the
    // work ends.
    lbSql_ = new QLabel(this);
    lbSql_->setObjectName(QStringLiteral("lbSql"));
    lbSql_->setWordWrap(true);
    buttons->addWidget(lbSql_);
    buttons->addStretch(1);
    h->addLayout(buttons);

    auto* list = new QVBoxLayout;
    list->addWidget(MakeCaption(QStringLiteral("Kopie bazy"), this));
    lbKopie_ = new QListWidget(this);
    lbKopie_->setObjectName(QStringLiteral("lbKopie"));
    list->addWidget(lbKopie_, 1);
    h->addLayout(list, 1);
    FillList();
}

// The first copy is selected, so Odzyskiwanie has a choice without a click; an empty folder leaves
// no current item.
void TfmBackRest::FillList() {
    lbKopie_->clear();
    lbKopie_->addItems(maint::CopyList(ctx().s.backupDir));
    if (lbKopie_->count() > 0)
        lbKopie_->setCurrentRow(0);
}

bool TfmBackRest::mayStart() {
    if (!ctx().registrationRunning)
        return true;
    WarnBox(this, caption(),
            QStringLiteral("Trwa rejestracja posiłków; najpierw trzeba ją zatrzymać"));
    return false;
}

void TfmBackRest::report(const std::exception& e) {
    // Refused is tested before Failed; both derive from Problem, so anything else, including a
    // plain Problem, falls through to ErrorMessage.
    if (const auto* r = dynamic_cast<const maint::Refused*>(&e))
        ctx().Ask(r->text(), UwagaTeal);
    else if (const auto* f = dynamic_cast<const maint::Failed*>(&e))
        WarnBox(this, caption(), f->text());
    else
        WarnBox(this, caption(), ErrorMessage(e));
}

void TfmBackRest::Kopia() {
    if (!mayStart())
        return;
    maint::Copies copies(ctx().s, ctx().dm);
    try {
        RunWork(*this, [&](WorkProgress& p) { copies.makeCopy(p); });
    } catch (const std::exception& e) {
        report(e);
    }
    FillList();
}

void TfmBackRest::Odzyskiwanie() {
    if (!mayStart())
        return;
    // No current item gives an empty name, which only shows "Brak kopii do odzyskania".
    const QString name = lbKopie_->currentItem() ? lbKopie_->currentItem()->text() : QString();
    if (name.isEmpty()) {
        ctx().Ask(QStringLiteral("Brak kopii do odzyskania"), UwagaTeal);
        return;
    }
    if (!ctx().Ask(QStringLiteral("Odzyskiwanie bazy z kopii\r\n") + name +
                       QStringLiteral("\r\nWykonać ?"),
                   UwagaRed, true))
        return;
    maint::Copies copies(ctx().s, ctx().dm);
    // The list stays hidden while the restore runs. The catch does not return, so the list is
    // shown and refilled after a failure too.
    lbKopie_->hide();
    try {
        RunWork(*this, [&](WorkProgress& p) { copies.restore(name, p); });
    } catch (const std::exception& e) {
        report(e);
    }
    lbKopie_->show();
    FillList();
}

void TfmBackRest::Usuwanie() {
    if (!mayStart())
        return;
    // Each time the panel opens, the day is reset to DefaultOldDataDay, discarding an earlier
    // choice.
    deDo_->setDate(maint::DefaultOldDataDay());
    pnUsun_->show();
    deDo_->setFocus();
}

void TfmBackRest::UsunAnuluj() {
    pnUsun_->hide();
}

void TfmBackRest::UsunWykonaj() {
    if (!mayStart())
        return;
    const QDate day = deDo_->date();
    if (!ctx().Ask(maint::OldDataQuestion(day), UwagaRed, true))
        return;
    pnUsun_->hide();
    try {
        RunWork(*this, [&](WorkProgress& p) {
            // Shown passes every report on to the runner's progress and also writes each step's
            // name into lbSql_.
            struct Shown : WorkProgress {
                Shown(WorkProgress& p, QLabel* l) : inner(p), label(l) {}
                void step(const QString& name) override {
                    label->setText(name);
                    inner.step(name);
                }
                void progress(int done, int total) override { inner.progress(done, total); }
                WorkProgress& inner;
                QLabel* label;
            } shown(p, lbSql_);
            maint::DeleteOldData(ctx().dm, day, shown);
        });
    } catch (const std::exception& e) {
        report(e);
    }
    lbSql_->clear();
}

void TfmBackRest::Przebudowa() {
    if (!mayStart())
        return;
    // Only the user's answer is checked here; no copy is made.
    if (!ctx().Ask(
            QStringLiteral("Przed przebudową bazy trzeba zrobić kopię\r\nZostała wykonana ?"),
            UwagaRed, true))
        return;
    try {
        // Missing tools and other workstations attached are refused before the script is written
        // or anything else changes.
        maint::RequireTools();
        if (const QStringList others = maint::OtherAttachments(ctx().dm); !others.isEmpty())
            throw maint::Refused(QStringLiteral("Z bazą pracują inne stanowiska:\r\n") +
                                 others.join(QStringLiteral("\r\n")));
        const QString script = maint::RebuildScriptPath();
        maint::WriteRebuildScript(ctx().s, script, RestartCommand());
        ctx().s.WriteHist(QStringLiteral("Przebudowa bazy"));
        // The window is disabled and the program's own connection closed before the script starts,
        // so no further click can start work and the script's tools meet no attachment from this
        // program.
        setEnabled(false);
        ctx().dm.IBBaza.disconnect();
        startScript(script);
        // terminateProgram can be empty; then the program keeps running with this window disabled.
        if (ctx().terminateProgram)
            ctx().terminateProgram();
    } catch (const std::exception& e) {
        report(e);
    }
}

} // namespace kzm
