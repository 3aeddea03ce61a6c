/*
 * Builds the TQ-200 terminal window and ties it to two objects. run_ drives the registration run
 * and reports back through the history, lamp, state, counts and current-terminal calls. svc_
 * carries out the service commands on the chosen terminal and answers through clearText, addLine,
 * setAnswer, message, refuse and ask. Every service button goes through serviceCommand, which
 * refuses while the run is on, while another command is busy or when there are no terminals, and
 * disables the panels for the command's length. Closing while the run is on only hides the window
 * and keeps it registered with the host.
 */
#include "terminals/forms/TfmTQ200.h"

#include "core/Session.h"
#include "db/Params.h"
#include "db/Tdm.h"
#include "ui/AppContext.h"
#include "ui/FormKit.h"
#include "ui/StatusLamp.h"
#include "ui/TfmUwaga.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace kzm {

namespace {

const QString form = QStringLiteral("fmTQ200");

} // namespace

TfmTQ200::TfmTQ200(WindowHost& host)
    : FunctionWindow(host, form, QStringLiteral("Praca z czytnikami kart TQ-200")),
      run_(host.ctx().s, host.ctx().dm, host.ctx().params, *this),
      svc_(host.ctx().s, host.ctx().dm, host.ctx().params, run_, *this) {
    // The steps after the build need the widgets. showDay writes the date label and clock,
    // loadTerminals fills run_.terminals() for terminalsChanged, and the opening counts and
    // enableService come last so the panels match the run's state.
    setHelpContext(300);
    auto* column = new QVBoxLayout(this);
    column->addLayout(buildRunBar());
    column->addWidget(buildMemoryRow());
    column->addLayout(buildCounts());
    column->addLayout(buildLower(), 1);
    showDay();
    run_.loadTerminals();
    terminalsChanged();
    run_.openingCounts();
    enableService();
}

void TfmTQ200::terminalsChanged() {
    // The combo's items follow run_.terminals() in order, so a combo index is a terminal index;
    // for example port 3 named A shows as "3  A".
    cbCzytnik_->clear();
    for (const RegistrationRun::Terminal& t : run_.terminals())
        cbCzytnik_->addItem(QString::number(t.portNumber) + QStringLiteral("  ") + t.rec.name);
    // With no terminals the combo stays empty and nothing is selected.
    if (!run_.terminals().empty())
        currentChanged(run_.current());
}

QLayout* TfmTQ200::buildRunBar() {
    // The run: lamp, date, start/stop, log switch.
    auto* top = new QHBoxLayout();
    lamp_ = new StatusLamp(lampOff, this);
    top->addWidget(lamp_);
    lbData_ = new QLabel(this);
    lbData_->setObjectName(QStringLiteral("lbData"));
    QFont bold = lbData_->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    lbData_->setFont(bold);
    lbData_->setCursor(Qt::PointingHandCursor);
    // A label has no click signal; eventFilter turns a press on it into the statistics for the
    // clock panel's date.
    lbData_->installEventFilter(this);
    top->addWidget(lbData_);
    btnRun_ = MakeButton(QStringLiteral("Praca ciągła"), QStringLiteral("btnRun"), this);
    // Checkable so that runningChanged can show the run's actual state; a click only asks run_,
    // which reports back through runningChanged.
    btnRun_->setCheckable(true);
    connect(btnRun_, &QPushButton::clicked, this, [this] { run_.click(); });
    top->addWidget(btnRun_);
    cbLog_ = MakeCheck(QStringLiteral("Zapis historii pracy"), QStringLiteral("cbLog"), this);
    // The box is checked before the connect, so this initial state is not sent to the run here.
    cbLog_->setChecked(true);
    connect(cbLog_, &QCheckBox::toggled, this, [this](bool on) { run_.logReadings = on; });
    top->addWidget(cbLog_);
    lbStan_ = new QLabel(this);
    lbStan_->setObjectName(QStringLiteral("lbStan"));
    top->addWidget(lbStan_);
    top->addStretch(1);
    top->addWidget(MakeExitButton(this, QStringLiteral("btnWyjscie"), this));
    top->addWidget(MakeHelpButton(this, this));
    return top;
}

QWidget* TfmTQ200::buildMemoryRow() {
    // Service mode: the commands that change the terminal's memory and settings, and the card
    // range row that takes their place while it is open.
    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("pnSerwisPamiec"));
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);

    pnPamiec_ = new QWidget(holder);
    pnPamiec_->setObjectName(QStringLiteral("pnPamiec"));
    auto* memory = new QHBoxLayout(pnPamiec_);
    memory->setContentsMargins(0, 0, 0, 0);
    // Each entry's member-function pointer is connected directly, so the three buttons differ only
    // by their row in this table.
    const struct {
        const char* text;
        const char* name;
        const char* hint;
        void (TfmTQ200::*click)();
    } buttons[] = {
        {"Zerowanie", "btnZer", "Zerowanie pamięci rejestratora", &TfmTQ200::btnZerClick},
        {"Mod. we/pr", "btnMod", "Utawienie modu pracy: rejestracja wchodzących; wejścia prywatne",
         &TfmTQ200::btnModClick},
        {"Zakres kart", "btnZakr", "Ustawienie zakresu kart otwierających 1-1000",
         &TfmTQ200::btnZakrClick},
    };
    for (const auto& b : buttons) {
        QPushButton* button =
            MakeButton(QString::fromUtf8(b.text), QString::fromLatin1(b.name), pnPamiec_);
        button->setToolTip(QString::fromUtf8(b.hint));
        connect(button, &QPushButton::clicked, this, b.click);
        memory->addWidget(button);
    }
    memory->addStretch(1);
    row->addWidget(pnPamiec_);

    pnZakres_ = new QWidget(holder);
    pnZakres_->setObjectName(QStringLiteral("pnZakres"));
    auto* range = new QHBoxLayout(pnZakres_);
    range->setContentsMargins(0, 0, 0, 0);
    // Each field takes digits only and is as wide as chars+2 nines, e.g. 18 for the 16-character
    // range ends.
    auto field = [&](const QString& label, const QString& name, const QString& text, int chars) {
        range->addWidget(new QLabel(label, pnZakres_));
        QLineEdit* edit = MakeEdit(name, pnZakres_);
        edit->setText(text);
        FilterKeys(edit, KeyFilter::Digits);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(chars + 2, '9')));
        range->addWidget(edit);
        return edit;
    };
    edDlNr_ = field(QStringLiteral("max.il. cyfr w numerze"), QStringLiteral("edDlNr"),
                    QStringLiteral("10"), 2);
    // The digit count, two characters at most, sets the maximum length of both range ends through
    // lbeDlNrChange.
    edDlNr_->setMaxLength(2);
    connect(edDlNr_, &QLineEdit::textChanged, this, &TfmTQ200::lbeDlNrChange);
    edOd_ = field(QStringLiteral("Od"), QStringLiteral("edOd"), QStringLiteral("1"), 16);
    // The default upper end has ten digits, as many as the default digit count.
    edDo_ = field(QStringLiteral("Do"), QStringLiteral("edDo"), QStringLiteral("9999999999"), 16);
    QPushButton* send =
        MakeButton(QStringLiteral("Wyślij zakres"), QStringLiteral("btnSendZakr"), pnZakres_);
    connect(send, &QPushButton::clicked, this, &TfmTQ200::btnSendZakrClick);
    range->addWidget(send);
    QPushButton* cancel =
        MakeButton(QStringLiteral("Anuluj"), QStringLiteral("btnCanZakr"), pnZakres_);
    connect(cancel, &QPushButton::clicked, this, &TfmTQ200::btnCanZakrClick);
    range->addWidget(cancel);
    range->addStretch(1);
    row->addWidget(pnZakres_);
    // The range row starts hidden; btnZakrClick and btnCanZakrClick swap it with the command
    // buttons.
    pnZakres_->hide();

    pnSerwisPamiec_ = holder;
    return holder;
}

QLayout* TfmTQ200::buildCounts() {
    // The day's counts.
    auto* counts = new QGridLayout();
    const char* titles[] = {"Śniadania", "Obiady", "Kolacje"};
    const char* rows[] = {"Zaplanowane", "Wydane", "Różnica"};
    for (int c = 0; c < 3; ++c) {
        auto* t = new QLabel(QString::fromUtf8(titles[c]), this);
        t->setObjectName(QStringLiteral("lbPosilek%1").arg(c + 1));
        t->setAlignment(Qt::AlignCenter);
        t->setAutoFillBackground(true);
        // mealTitles_ keeps the titles so that showDay can recolour the meals counted today.
        mealTitles_[static_cast<size_t>(c)] = t;
        counts->addWidget(t, 0, c + 1);
    }
    for (int r = 0; r < 3; ++r) {
        counts->addWidget(new QLabel(QString::fromUtf8(rows[r]), this), r + 1, 0);
        for (int c = 0; c < 3; ++c) {
            QLineEdit* box = MakeReadOnly(QStringLiteral("edStat%1%2").arg(r).arg(c), this);
            box->setAlignment(Qt::AlignRight);
            // stats_ is row-major at r*3+c: planned meals take 0..2, issued 3..5 and the
            // difference 6..8, so issued lunches (r=1, c=1) are stats_[4].
            stats_[static_cast<size_t>(r * 3 + c)] = box;
            counts->addWidget(box, r + 1, c + 1);
        }
    }
    return counts;
}

QLayout* TfmTQ200::buildLower() {
    // On the left the terminal selector over the history, on the right the service panels.
    auto* lower = new QHBoxLayout();
    auto* left = new QVBoxLayout();
    auto* gbCzytnik = new QGroupBox(QStringLiteral(" Czytnik "), this);
    auto* selectorRow = new QHBoxLayout(gbCzytnik);
    cbCzytnik_ = new QComboBox(gbCzytnik);
    cbCzytnik_->setObjectName(QStringLiteral("cbCzytnik"));
    cbCzytnik_->setMinimumWidth(220);
    // activated fires only on the user's choice, not on setCurrentIndex in currentChanged, so the
    // run's own report does not come back as a new choice.
    connect(cbCzytnik_, &QComboBox::activated, this,
            [this](int index) { run_.makeCurrent(index); });
    selectorRow->addWidget(cbCzytnik_);
    selectorRow->addStretch(1);
    left->addWidget(gbCzytnik);
    lbHistory_ = new QListWidget(this);
    lbHistory_->setObjectName(QStringLiteral("lbHistoria"));
    left->addWidget(lbHistory_, 1);
    lower->addLayout(left, 1);
    lower->addWidget(buildService());
    return lower;
}

QWidget* TfmTQ200::buildService() {
    // pnSerwis_ holds every service panel and is enabled or disabled as one in enableService.
    pnSerwis_ = new QWidget(this);
    pnSerwis_->setObjectName(QStringLiteral("pnSerwis"));
    auto* panels = new QVBoxLayout(pnSerwis_);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->addWidget(buildClock(pnSerwis_));
    panels->addWidget(buildMessage(pnSerwis_));
    panels->addWidget(buildCommand(pnSerwis_));
    panels->addWidget(buildReceive(pnSerwis_), 1);
    return pnSerwis_;
}

QWidget* TfmTQ200::buildClock(QWidget* parent) {
    auto* box = new QGroupBox(QStringLiteral(" Zegar "), parent);
    box->setObjectName(QStringLiteral("pnZegar"));
    auto* row = new QHBoxLayout(box);
    edDate_ = MakeDate(QStringLiteral("edData"), box);
    edDate_->setCalendarPopup(true);
    edTime_ = new QTimeEdit(box);
    edTime_->setObjectName(QStringLiteral("edCzas"));
    edTime_->setDisplayFormat(QStringLiteral("HH:mm"));
    cbDayOfWeek_ = MakeCheck(QStringLiteral("Z dniem tygodnia"), QStringLiteral("cbDzienTyg"), box);
    QPushButton* set =
        MakeButton(QStringLiteral("Ustaw datę i czas"), QStringLiteral("BtnSeTTime"), box);
    connect(set, &QPushButton::clicked, this, &TfmTQ200::BtnSeTTimeClick);
    row->addWidget(edDate_);
    row->addWidget(edTime_);
    row->addWidget(cbDayOfWeek_);
    row->addStretch(1);
    row->addWidget(set);
    return box;
}

QWidget* TfmTQ200::buildMessage(QWidget* parent) {
    auto* box = new QGroupBox(QStringLiteral(" Komunikat "), parent);
    box->setObjectName(QStringLiteral("pnKomunikat"));
    auto* row = new QHBoxLayout(box);
    edKomunikat_ = MakeEdit(QStringLiteral("edKomunikat"), box);
    // Sixteen characters at most, with the field at least as wide as seventeen W's.
    edKomunikat_->setMaxLength(16);
    edKomunikat_->setMinimumWidth(edKomunikat_->fontMetrics().horizontalAdvance(QString(17, 'W')));
    cbSygnal_ = MakeCheck(QStringLiteral(" ~ "), QStringLiteral("cbSygnal"), box);
    cbSygnal_->setToolTip(QStringLiteral("Komunikat z sygnałem dźwiękowym"));
    edSek_ = MakeEdit(QStringLiteral("edSek"), box);
    // The signal length is a single character; cbDec counts it in tenths of a second, as its tool
    // tip says.
    edSek_->setMaxLength(1);
    ForceCase(edSek_, true);
    edSek_->setFixedWidth(edSek_->fontMetrics().horizontalAdvance(QStringLiteral("WWW")));
    cbDec_ = MakeCheck(QStringLiteral(" Dec"), QStringLiteral("cbDec"), box);
    cbDec_->setToolTip(QStringLiteral("Długość sygnału w dziesiątych częściach sekundy"));
    QPushButton* send = MakeButton(QStringLiteral("Komunikat"), QStringLiteral("BtnSendInfo"), box);
    connect(send, &QPushButton::clicked, this, &TfmTQ200::BtnSendInfoClick);
    row->addWidget(edKomunikat_, 1);
    row->addWidget(cbSygnal_);
    row->addWidget(new QLabel(QStringLiteral("Sek."), box));
    row->addWidget(edSek_);
    row->addWidget(cbDec_);
    row->addWidget(send);
    return box;
}

QWidget* TfmTQ200::buildCommand(QWidget* parent) {
    auto* box = new QGroupBox(QStringLiteral(" Rozkaz "), parent);
    box->setObjectName(QStringLiteral("pnRozkaz"));
    auto* row = new QHBoxLayout(box);
    edRozkaz_ = MakeEdit(QStringLiteral("edRozkaz"), box);
    edRozkaz_->setToolTip(QStringLiteral("Rozkaz bez znaków początku, kontroli i końca ramki"));
    QPushButton* send =
        MakeButton(QStringLiteral("Wyślij rozkaz"), QStringLiteral("btnSendCommand"), box);
    connect(send, &QPushButton::clicked, this, &TfmTQ200::btnSendCommandClick);
    edOdpowiedz_ = MakeEdit(QStringLiteral("edOdpowiedz"), box);
    // Read-only: filled by setAnswer and by Dekoduj.
    edOdpowiedz_->setReadOnly(true);
    QPushButton* decode = MakeButton(QStringLiteral("Dekoduj"), QStringLiteral("Button1"), box);
    decode->setToolTip(QStringLiteral("Numer karty z rozkazu od litery A"));
    connect(decode, &QPushButton::clicked, this, &TfmTQ200::Button1Click);
    row->addWidget(edRozkaz_, 1);
    row->addWidget(send);
    row->addWidget(edOdpowiedz_, 1);
    row->addWidget(decode);
    return box;
}

QWidget* TfmTQ200::buildReceive(QWidget* parent) {
    auto* box = new QGroupBox(QStringLiteral(" Odczyt "), parent);
    box->setObjectName(QStringLiteral("pnOdczyt"));
    auto* row = new QHBoxLayout(box);
    auto* buttons = new QVBoxLayout();
    auto button = [&](const char* text, const char* name, void (TfmTQ200::*click)()) {
        QPushButton* b = MakeButton(QString::fromUtf8(text), QString::fromLatin1(name), box);
        connect(b, &QPushButton::clicked, this, click);
        buttons->addWidget(b);
        return b;
    };
    button("Pokaż status", "BtnReceiveStat", &TfmTQ200::BtnReceiveStatClick);
    button("Odczyt daty", "btnReceiveDate", &TfmTQ200::btnReceiveDateClick);
    // btnReceive_, chHex_ and chAck_ are kept so that showServiceMode can hide them outside
    // service mode.
    btnReceive_ = button("Odczyt rejestracji", "btnReceive", &TfmTQ200::btnReceiveClick);
    chHex_ = MakeCheck(QStringLiteral("Hex"), QStringLiteral("chHex"), box);
    // clicked, not toggled, so only a user's click redisplays the record.
    connect(chHex_, &QCheckBox::clicked, this, &TfmTQ200::chHexClick);
    chAck_ = MakeCheck(QStringLiteral("ACK potw"), QStringLiteral("chAck"), box);
    chAck_->setToolTip(QStringLiteral("Odczyt zapisany w bazie danych i potwierdzony czytnikowi"));
    buttons->addWidget(chHex_);
    buttons->addWidget(chAck_);
    buttons->addStretch(1);
    row->addLayout(buttons);
    meOdczyt_ = new QPlainTextEdit(box);
    meOdczyt_->setObjectName(QStringLiteral("meOdczyt"));
    meOdczyt_->setReadOnly(true);
    meOdczyt_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    row->addWidget(meOdczyt_, 1);
    return box;
}

void TfmTQ200::clockToNow() {
    const QDateTime now = QDateTime::currentDateTime();
    // The date comes from the run's environment and the time from the system clock with the
    // seconds dropped: 14:37:52 becomes 14:37.
    edDate_->setDate(run_.env().today());
    edTime_->setTime(QTime(now.time().hour(), now.time().minute()));
}

void TfmTQ200::showDay() {
    // The clock panel's date and the day's title; the meals whose counting ran today
    // highlighted.
    const QDate today = run_.env().today();
    clockToNow();
    lbData_->setText(' ' + today.toString(QStringLiteral("dd.MM.yyyy")) + ' ');
    ParamStore store(ctx().dm);
    // Each counter is read as a date, with an invalid QDate when it is missing, so a counter never
    // set never equals today. Only matching meals are recoloured, and no title is reset here.
    const char* counters[] = {"FCntWork01", "FCntWork02", "FCntWork03"};
    for (int c = 0; c < 3; ++c) {
        if (store.ReadParD(QString::fromLatin1(counters[c]), QDate()) != today)
            continue;
        QPalette p = mealTitles_[static_cast<size_t>(c)]->palette();
        p.setColor(QPalette::WindowText, titleHighlight);
        mealTitles_[static_cast<size_t>(c)]->setPalette(p);
    }
}

TfmTQ200::~TfmTQ200() = default;

void TfmTQ200::showServiceMode() {
    const bool on = svc_.serviceMode();
    // The memory commands, the record read and its two switches appear only in service mode. The
    // status, date, clock, message and command panels are not in this list.
    for (QWidget* w : std::initializer_list<QWidget*>{pnSerwisPamiec_, btnReceive_, chHex_, chAck_})
        w->setVisible(on);
}

void TfmTQ200::showEvent(QShowEvent* event) {
    FunctionWindow::showEvent(event);
    showServiceMode();
    // Without a terminal the window says so and closes; a registration workstation waits for
    // its terminals instead.
    if (run_.terminals().empty())
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Queued so that it runs after the show completes. It checks again, because by
                // then terminals may have been loaded or the workstation may be unattended.
                if (!run_.terminals().empty() || run_.unattended)
                    return;
                ctx().s.ShowMessage(QStringLiteral("Brak aktywnych urządzeń"));
                close();
            },
            Qt::QueuedConnection);
}

void TfmTQ200::closeEvent(QCloseEvent* event) {
    // A service command in progress keeps its terminal's port.
    if (serviceBusy_) {
        event->ignore();
        return;
    }
    // The window is registered as kept before the run check, so a hidden running window stays
    // known to the host; it is unregistered only after run_.close.
    host().setKeptWindow(objectName());
    // While the run is on, the close is refused and the window is only hidden, so the run goes on.
    if (running()) {
        event->ignore();
        hideKeepingAlive();
        return;
    }
    run_.close();
    host().setKeptWindow(QString());
    FunctionWindow::closeEvent(event);
}

bool TfmTQ200::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbData_ && event->type() == QEvent::MouseButtonPress) {
        // The press is consumed. The statistics use the clock panel's date, which may have been
        // edited away from today.
        run_.Statystyka(edDate_->date());
        return true;
    }
    return FunctionWindow::eventFilter(watched, event);
}

void TfmTQ200::btnRunClick() {
    run_.startStop();
}

void TfmTQ200::TimerTimer() {
    run_.cycle();
}

QColor TfmTQ200::lamp() const {
    return lamp_->colour();
}

// ---- what the run reports

void TfmTQ200::historyCleared() {
    lbHistory_->clear();
}

void TfmTQ200::historyAdded(const QString& line) {
    // Newest line first.
    lbHistory_->insertItem(0, line);
}

void TfmTQ200::historyTrimmed(int keep) {
    // Removes the oldest lines from the bottom; takeItem hands each item over, so it is deleted
    // here. For example, keep 100 with 103 lines removes three.
    while (lbHistory_->count() > keep)
        delete lbHistory_->takeItem(lbHistory_->count() - 1);
}

void TfmTQ200::lampChanged(RunLamp lamp) {
    // The main window's lamp says whether the run is on; waiting for the database shows here.
    switch (lamp) {
    case RunLamp::Off:
        lamp_->setColour(lampOff);
        host().setLamp(lampOff);
        break;
    case RunLamp::On:
        lamp_->setColour(lampOn);
        host().setLamp(lampOn);
        break;
    // Waiting changes only this window's lamp; the host's lamp keeps showing On or Off.
    case RunLamp::Waiting:
        lamp_->setColour(lampWaiting);
        break;
    }
}

void TfmTQ200::runningChanged(bool running) {
    ctx().registrationRunning = running;
    btnRun_->setChecked(running);
    // Read before enableService changes it, to tell whether the panel had been disabled.
    const bool wasEnabled = pnSerwis_->isEnabled();
    enableService();
    // The clock is set from the fields: they start at now whenever they can be used again.
    if (!running && !wasEnabled)
        clockToNow();
}

void TfmTQ200::enableService() {
    // Service use needs the run stopped and no command busy. The run button is blocked only by a
    // busy command.
    const bool free = !run_.running() && !serviceBusy_;
    pnSerwis_->setEnabled(free);
    pnPamiec_->setEnabled(free);
    pnZakres_->setEnabled(free);
    // The terminal chosen is the one the service commands talk to; while the run polls, or a
    // command is in progress, the current terminal is not changed under them.
    cbCzytnik_->setEnabled(free);
    btnRun_->setEnabled(!serviceBusy_);
}

void TfmTQ200::stateChanged(const QString& text) {
    lbStan_->setText(text);
}

void TfmTQ200::countsChanged(const DayCounts& counts) {
    for (int c = 0; c < 3; ++c) {
        const size_t i = static_cast<size_t>(c);
        // The difference comes from DayCounts::difference for the same meal, not from the two
        // fields above.
        stats_[i]->setText(QString::number(counts.planned[i]));
        stats_[3 + i]->setText(QString::number(counts.issued[i]));
        stats_[6 + i]->setText(QString::number(counts.difference(c)));
    }
}

void TfmTQ200::currentChanged(int index) {
    // The index is set only when it differs; setCurrentIndex does not emit activated, so
    // run_.makeCurrent is not called back.
    if (cbCzytnik_->currentIndex() != index)
        cbCzytnik_->setCurrentIndex(index);
}

bool TfmTQ200::askStop(const QString& question) {
    return ctx().Ask(question, UwagaRed, true);
}

void TfmTQ200::idle() {
    // Lets the window handle events during long run or service work. A service button pressed
    // meanwhile meets serviceCommand's busy check and is ignored.
    QCoreApplication::processEvents();
}

// ---- the service panels

template <class Command> void TfmTQ200::serviceCommand(Command&& command) {
    // Refused while another command is busy, while the run is on, or when there are no terminals.
    if (serviceBusy_ || run_.running() || run_.terminals().empty())
        return;
    // QPointer, because the focused widget may be destroyed before the command ends. Focus is put
    // back only if the widget still exists and is enabled, since disabling the panels moved it.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    serviceBusy_ = true;
    enableService();
    // The guard runs on every exit, including when command throws, so serviceBusy_ never stays set
    // and the panels come back.
    const auto done = qScopeGuard([&] {
        serviceBusy_ = false;
        enableService();
        if (focus && focus->isEnabled())
            focus->setFocus();
    });
    command();
}

void TfmTQ200::BtnReceiveStatClick() {
    serviceCommand([this] { svc_.showStatus(); });
}

void TfmTQ200::btnReceiveDateClick() {
    serviceCommand([this] { svc_.readClock(); });
}

void TfmTQ200::btnReceiveClick() {
    // The Hex and ACK switches are read at the moment of the click.
    serviceCommand([this] { svc_.readRecord(chHex_->isChecked(), chAck_->isChecked()); });
}

void TfmTQ200::chHexClick() {
    // Called outside serviceCommand, so it runs even while the run is on or a command is busy.
    svc_.showRecord(chHex_->isChecked());
}

void TfmTQ200::BtnSeTTimeClick() {
    serviceCommand(
        [this] { svc_.setClock(edDate_->date(), edTime_->time(), cbDayOfWeek_->isChecked()); });
}

void TfmTQ200::BtnSendInfoClick() {
    serviceCommand([this] {
        svc_.showMessage(
            {edKomunikat_->text(), cbSygnal_->isChecked(), edSek_->text(), cbDec_->isChecked()});
    });
}

void TfmTQ200::btnSendCommandClick() {
    serviceCommand([this] { svc_.sendCommand(edRozkaz_->text()); });
}

void TfmTQ200::Button1Click() {
    // Called outside serviceCommand, so it works in any run state; the tool tip says it takes the
    // card number from the letter A onward.
    edOdpowiedz_->setText(DecodeCommandText(edRozkaz_->text()));
}

void TfmTQ200::btnZerClick() {
    serviceCommand([this] { svc_.clearMemory(); });
}

void TfmTQ200::btnModClick() {
    serviceCommand([this] { svc_.setWorkingMode(); });
}

void TfmTQ200::btnZakrClick() {
    pnPamiec_->hide();
    pnZakres_->show();
    // Resetting the digit count to 10 resets both maximum lengths through lbeDlNrChange whenever
    // the text changes.
    edDlNr_->setText(QStringLiteral("10"));
    edOd_->setFocus();
}

void TfmTQ200::lbeDlNrChange() {
    bool ok = false;
    const int digits = edDlNr_->text().toInt(&ok);
    // An empty, non-numeric or zero count leaves the limits as they were. setMaxLength cuts longer
    // text, so a count of 5 turns 9999999999 into 99999.
    if (!ok || digits < 1)
        return;
    edOd_->setMaxLength(digits);
    edDo_->setMaxLength(digits);
}

void TfmTQ200::btnSendZakrClick() {
    bool sent = false;
    // sent stays false when serviceCommand refuses, so the range row stays open for another try;
    // only a range that loadRange accepts brings the commands back.
    serviceCommand([&] { sent = svc_.loadRange({edDlNr_->text(), edOd_->text(), edDo_->text()}); });
    if (sent)
        btnCanZakrClick();
}

void TfmTQ200::btnCanZakrClick() {
    pnZakres_->hide();
    pnPamiec_->show();
}

// ---- what the service commands show and ask

void TfmTQ200::clearText() {
    meOdczyt_->clear();
}

void TfmTQ200::addLine(const QString& line) {
    meOdczyt_->appendPlainText(line);
}

void TfmTQ200::setAnswer(const QString& text) {
    edOdpowiedz_->setText(text);
}

void TfmTQ200::message(const QString& text) {
    ctx().s.ShowMessage(text);
}

void TfmTQ200::refuse(const QString& text) {
    WarnBox(this, QStringLiteral("Błędne dane"), text);
}

bool TfmTQ200::ask(const QString& question, bool red) {
    // Without red, the question gets a default QColor.
    return ctx().Ask(question, red ? UwagaRed : QColor(), true);
}

} // namespace kzm
