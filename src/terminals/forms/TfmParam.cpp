/*
 * Builds and runs the parameters window: the global parameters and the personalizer and message
 * options, plus one terminal definition at a time in the group beside the grid of definitions. On
 * the first show, FormShow fills the global fields and opens the ComDefList query. Each change of
 * the grid's row goes through ComAfterScroll, which copies the current definition into the group.
 * The group's Zachowaj and the Dopisz and Usuń buttons act through ComDefList, and showDefinitions
 * then re-reads the query. The bottom Zachowaj takes the fields into the shared GlobalParams and
 * writes them with ParamStore. closeEvent asks about unsaved group edits before the query is
 * closed.
 */
#include "terminals/forms/TfmParam.h"

#include "core/Literals.h"
#include "core/Session.h"
#include "db/Tdm.h"
#include "db/Tdmu.h"
#include "ui/AppContext.h"
#include "ui/DbGrid.h"
#include "ui/FormKit.h"
#include "ui/TfmUwaga.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kzm {

namespace {

// The object name the window is created with, and the field shown by the grid's first column.
const QString form = QStringLiteral("fmParam");
const QString portField = QStringLiteral("PORT");

// A choice between the sound signal (item 0) and no signal (item 1).
QGroupBox* SignalChoice(const QString& title, const QString& name, QButtonGroup*& group,
                        QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    // The radio ids 0 and 1 are the item indexes that paramFields reads back with checkedId and
    // that FormShow sets through SetRadio; with neither button checked, checkedId gives -1.
    group = MakeRadios(
        box, {{QStringLiteral("sygnał dźwiękowy"), 0}, {QStringLiteral("brak sygnalizacji"), 1}},
        Qt::Vertical);
    return box;
}

// A time of day, shown and typed as hh:mm.
QTimeEdit* MakeTime(const QString& name, QWidget* parent) {
    auto* t = new QTimeEdit(parent);
    t->setObjectName(name);
    t->setDisplayFormat(QStringLiteral("hh:mm"));
    return t;
}

} // namespace

// ---- the window

TfmParam::TfmParam(WindowHost& host)
    : FunctionWindow(host, form, QStringLiteral("Parametry")), dm_(host.ctx().dm),
      comDefs_(host.ctx().dm) {
    setHelpContext(200);
    // declareActions must run before the builders, which fetch their buttons from actions_ by
    // action name.
    declareActions();
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    column->addLayout(top, 1);
    auto* left = new QVBoxLayout();
    auto* right = new QVBoxLayout();
    top->addLayout(left, 1);
    top->addLayout(right, 1);
    left->addLayout(buildGeneral());
    left->addWidget(buildTerminal());
    left->addStretch(1);
    buildRight(right);
    column->addLayout(buildButtons());

    // The handlers are connected only after every widget exists.
    connect(cbRS485_, &QCheckBox::toggled, this, &TfmParam::cbRS485Click);
    connect(cbTq700_, &QCheckBox::toggled, this, &TfmParam::cbTq700Click);
    connect(cbPrsnUsb_, &QCheckBox::toggled, this, &TfmParam::cbPrsnUsbClick);
    connect(cbWdnBzKmnkt_, &QCheckBox::toggled, this, &TfmParam::cbWdnBzKmnktClick);
    // Each handler is also run once by hand, so the enabled states match the initial boxes, since
    // toggled fires only on a change.
    cbRS485Click();
    cbTq700Click();
    cbPrsnUsbClick();
    cbWdnBzKmnktClick();
}

void TfmParam::declareActions() {
    // A definition is saved or deleted only when there is one.
    const auto hasRow = [this] { return comDefs_.hasRow(); };
    // Both Zachowaj entries share a caption: aSaveCom is the group's and needs a row, while aSave
    // writes the global parameters. Dopisz has no condition.
    actions_.add(
        this,
        {{QStringLiteral("aSaveCom"),
          QStringLiteral("Zachowaj"),
          [this] { btnSaveComClick(); },
          {},
          hasRow},
         {QStringLiteral("aDopisz"), QStringLiteral("Dopisz"), [this] { btnDopiszClick(); }},
         {QStringLiteral("aUsun"), QStringLiteral("Usuń"), [this] { btnUsunClick(); }, {}, hasRow},
         {QStringLiteral("aSave"), QStringLiteral("Zachowaj"), [this] { btnSaveClick(); }}});
}

QLayout* TfmParam::buildGeneral() {
    auto* general = new QGridLayout();
    general->addWidget(new QLabel(QStringLiteral("Godz. wydawania obiadu"), this), 0, 0);
    auto* lunch = new QHBoxLayout();
    lunch->addWidget(new QLabel(QStringLiteral("od"), this));
    teObiadOd_ = MakeTime(QStringLiteral("teObiadOd"), this);
    lunch->addWidget(teObiadOd_);
    lunch->addWidget(new QLabel(QStringLiteral("do"), this));
    teObiadDo_ = MakeTime(QStringLiteral("teObiadDo"), this);
    lunch->addWidget(teObiadDo_);
    lunch->addStretch(1);
    general->addLayout(lunch, 0, 1);
    // Each call puts a label in column 0 and an edit in column 1 of the given grid row. The label
    // text is read as UTF-8 and the object name as Latin-1.
    const auto row = [this, general](int at, const char* label, const char* name) {
        general->addWidget(new QLabel(QString::fromUtf8(label), this), at, 0);
        QLineEdit* edit = MakeEdit(QString::fromLatin1(name), this);
        general->addWidget(edit, at, 1);
        return edit;
    };
    edMaxKodKarty_ = row(1, "Maksymalny numer karty magnetycznej", "edMaxKodKarty");
    edMaxKodOper_ =
        row(2, "Górna granica kodów operacyjnych dla wojska ( parametr stały )", "edMaxKodOper");
    // The field is display only: paramFields does not read it, so its fixed text never reaches the
    // parameters.
    edMaxKodOper_->setReadOnly(true);
    edMaxKodOper_->setText(QStringLiteral("  5000"));
    edProcentRzlWody_ = row(3, "Procent kwoty przypadającej na wodę", "edProcentRzlWody");
    return general;
}

QWidget* TfmParam::buildTerminal() {
    // The settings of the definition selected in the grid.
    gbCom_ = new QGroupBox(QStringLiteral(" Ustawienia rejestratora "), this);
    gbCom_->setObjectName(QStringLiteral("gbCom"));
    auto* com = new QGridLayout(gbCom_);
    // row advances once per add or check call, so the fields stack in the order of the calls; a
    // check box spans both columns.
    int row = 0;
    const auto add = [&](const QString& label, QWidget* field) {
        com->addWidget(new QLabel(label, gbCom_), row, 0);
        com->addWidget(field, row++, 1);
    };
    const auto check = [&](const QString& text, const QString& name) {
        QCheckBox* box = MakeCheck(text, name, gbCom_);
        com->addWidget(box, row++, 0, 1, 2);
        return box;
    };
    edNazwa_ = MakeEdit(QStringLiteral("edNazwa"), gbCom_);
    edNazwa_->setMaxLength(30);
    add(QStringLiteral("Nazwa"), edNazwa_);
    sePort_ = MakeSpin(QStringLiteral("sePort"), 0, 255, 1, gbCom_);
    add(QStringLiteral("COM"), sePort_);
    cbSpeed_ = new QComboBox(gbCom_);
    cbSpeed_->setObjectName(QStringLiteral("rgSpeed"));
    for (int s : ComSpeeds)
        cbSpeed_->addItem(QString::number(s), s);
    // No speed is shown until a row loads; while the index stays -1, comDefFields falls back to
    // rowSpeed_, which is 9600 before any row.
    cbSpeed_->setCurrentIndex(-1);
    add(QStringLiteral("Szybkość transmisji"), cbSpeed_);
    cbAktywny_ = check(QStringLiteral("Urządzenie aktywne"), QStringLiteral("cbAktywny"));
    // Time-outs run from 100 to 2000 in steps of 100, covering the ComDefFields defaults of 100
    // and 200.
    seTimeoutR_ = MakeSpin(QStringLiteral("seTimeoutR"), 100, 2000, 100, gbCom_);
    add(QStringLiteral("Timeout czytania"), seTimeoutR_);
    seTimeoutW_ = MakeSpin(QStringLiteral("seTimeoutW"), 100, 2000, 100, gbCom_);
    seTimeoutW_->setValue(200);
    add(QStringLiteral("Timeout zapisu"), seTimeoutW_);
    cbRS485_ = check(QStringLiteral("Standard RS485"), QStringLiteral("cbRS485"));
    seNumScan_ = MakeSpin(QStringLiteral("seNumScan"), 1, 31, 1, gbCom_);
    add(QStringLiteral("Numer czytnika"), seNumScan_);
    edNrInstalacji_ = MakeEdit(QStringLiteral("edNrInstalacji"), gbCom_);
    add(QStringLiteral("Nr instalacji czytników"), edNrInstalacji_);
    edClearTimeout_ = MakeEdit(QStringLiteral("edClearTimeout"), gbCom_);
    add(QStringLiteral("Po zerowaniu pamięci przed ładowaniem blokad"), edClearTimeout_);
    edLoadTimeout_ = MakeEdit(QStringLiteral("edLoadTimeout"), gbCom_);
    add(QStringLiteral("Timeout po ładowaniu każdej karty"), edLoadTimeout_);
    cbNumInst3Zn_ =
        check(QStringLiteral("Nr instalacji - ważne 3 znaki"), QStringLiteral("cbNumInst3Zn"));
    cbTq700_ = check(QStringLiteral("TQ 700"), QStringLiteral("cbTq700"));
    auto* signal = new QHBoxLayout();
    // 0..15 is the signal length range of ComDefFields::alarm; BaseAlarmOf turns the 0.1 SEK box
    // into BASE_ALARM 32 when checked and 64 when not.
    seAlarm_ = MakeSpin(QStringLiteral("seAlarm"), 0, 15, 1, gbCom_);
    seAlarm_->setValue(1);
    signal->addWidget(seAlarm_);
    cbBaseAlarm_ = MakeCheck(QStringLiteral("0.1 SEK"), QStringLiteral("cbBaseAlarm"), gbCom_);
    signal->addWidget(cbBaseAlarm_);
    signal->addStretch(1);
    com->addWidget(new QLabel(QStringLiteral("Czas trwania sygnału dźwiękowego "), gbCom_), row, 0);
    com->addLayout(signal, row++, 1);
    com->addWidget(
        actions_.button(QStringLiteral("aSaveCom"), QStringLiteral("btnSaveCom"), gbCom_), row++, 1,
        Qt::AlignRight);
    return gbCom_;
}

void TfmParam::buildRight(QVBoxLayout* right) {
    // The personalizer.
    auto* personalizer = new QGridLayout();
    personalizer->addWidget(new QLabel(QStringLiteral("Numer portu dla personalizatora COM"), this),
                            0, 0);
    seComp_ = MakeSpin(QStringLiteral("seComp"), 0, 255, 1, this);
    personalizer->addWidget(seComp_, 0, 1);
    cbCpAkt_ =
        MakeCheck(QStringLiteral("Praca z personalizatorem"), QStringLiteral("cbCpAkt"), this);
    personalizer->addWidget(cbCpAkt_, 1, 0);
    cbPrsnUsb_ = MakeCheck(QStringLiteral("USB"), QStringLiteral("cbPrsnUsb"), this);
    personalizer->addWidget(cbPrsnUsb_, 1, 1);
    right->addLayout(personalizer);

    // The terminal definitions, with "Dopisz" and "Usuń" under them.
    dbgCom_ = new DbGrid(comDefs_.query(), this);
    dbgCom_->setObjectName(QStringLiteral("dbgCom"));
    dbgCom_->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgCom_->setColumns(
        {RightColumn(portField, QStringLiteral("Port"), 6),
         LeftColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 30),
         LeftColumn(QStringLiteral("AKTYWNY"), QStringLiteral("Aktywny"), 8, &AktywnyText)});
    dbgCom_->horizontalHeader()->setSortIndicatorShown(true);
    dbgCom_->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    connect(dbgCom_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // An invalid current index does not reload the group; showDefinitions calls
                // ComAfterScroll directly after each refresh.
                if (current.isValid())
                    ComAfterScroll();
            });
    right->addWidget(dbgCom_, 1);
    auto* definitions = new QHBoxLayout();
    definitions->addWidget(
        actions_.button(QStringLiteral("aDopisz"), QStringLiteral("btnDopisz"), this));
    definitions->addWidget(
        actions_.button(QStringLiteral("aUsun"), QStringLiteral("btnUsun"), this));
    definitions->addStretch(1);
    right->addLayout(definitions);

    // Messages on the terminals.
    cbWdnBzKmnkt_ = MakeCheck(QStringLiteral("Wydanie posiłku bez komunikatu"),
                              QStringLiteral("cbWdnBzKmnkt"), this);
    right->addWidget(cbWdnBzKmnkt_);
    auto* choices = new QHBoxLayout();
    // The meal-issue choice is kept in gbSygnalWyd_ so that cbWdnBzKmnktClick can disable it; the
    // block choice's box is not kept.
    gbSygnalWyd_ = SignalChoice(QStringLiteral(" Wydanie posiłku "), QStringLiteral("rgSygnalWyd"),
                                rgSygnalWyd_, this);
    choices->addWidget(gbSygnalWyd_);
    choices->addWidget(SignalChoice(QStringLiteral(" Blokada wydania posiłku "),
                                    QStringLiteral("rgSygnalBlok"), rgSygnalBlok_, this));
    right->addLayout(choices);
    cbBlkWdnBzKmnkt_ = MakeCheck(QStringLiteral("Blokada wydania posiłku bez komunikatu"),
                                 QStringLiteral("cbBlkWdnBzKmnkt"), this);
    right->addWidget(cbBlkWdnBzKmnkt_);
}

QLayout* TfmParam::buildButtons() {
    auto* bottom = new QHBoxLayout();
    bottom->addStretch(1);
    bottom->addWidget(actions_.button(QStringLiteral("aSave"), QStringLiteral("btnSave"), this));
    bottom->addWidget(MakeExitButton(this, QStringLiteral("btnWyjscie"), this));
    bottom->addWidget(MakeHelpButton(this, this));
    return bottom;
}

TfmParam::~TfmParam() {
    // A window that was shown but never went through closeEvent still has the query open. After
    // closeEvent the query is already closed, and a window never shown never opened it.
    if (formShown_ && !closing_)
        comDefs_.close();
}

void TfmParam::showEvent(QShowEvent* event) {
    FunctionWindow::showEvent(event);
    // showEvent runs on every show; the flag makes FormShow, and with it the opening of the query,
    // happen once.
    if (formShown_)
        return;
    formShown_ = true;
    FormShow();
}

void TfmParam::FormShow() {
    const GlobalParams& g = ctx().params;
    seComp_->setValue(g.COMP);
    cbCpAkt_->setChecked(g.CPAKT);
    teObiadOd_->setTime(g.OBIAD_OD);
    teObiadDo_->setTime(g.OBIAD_DO);
    SetRadio(rgSygnalWyd_, g.SYGNAL_WYD);
    SetRadio(rgSygnalBlok_, g.SYGNAL_BLOK);
    cbWdnBzKmnkt_->setChecked(g.WdnBzKmnkt);
    cbBlkWdnBzKmnkt_->setChecked(g.BlkWdnBzKmnkt);
    // Two decimals are shown, e.g. 12.5 becomes 12.50.
    edProcentRzlWody_->setText(QString::number(g.ProcentRzlWody, 'f', 2));
    // The query opens only after the global fields are set; showDefinitions then loads the first
    // row into the group.
    comDefs_.open();
    showDefinitions();
}

void TfmParam::showDefinitions() {
    dbgCom_->refresh();
    ComAfterScroll();
}

void TfmParam::ComAfterScroll() {
    if (closing_)
        return;
    // Without a row, the group keeps what it showed and only the global fields below are
    // refreshed.
    const bool hasRow = comDefs_.hasRow();
    actions_.update();
    if (hasRow) {
        const ComDefFields f = comDefs_.current();
        edNazwa_->setText(f.nazwa);
        sePort_->setValue(f.port);
        seNumScan_->setValue(f.numScan);
        seTimeoutR_->setValue(f.timeoutR);
        seTimeoutW_->setValue(f.timeoutW);
        seAlarm_->setValue(f.alarm);
        // The boxes show what is stored; the rules for the other fields apply below.
        loadingRow_ = true;
        // Checking RS-485 before TQ700 matters: for a TQ700 row, the toggle of cbTq700_ then
        // forces RS-485 on anyway.
        cbRS485_->setChecked(f.rs485);
        cbTq700_->setChecked(f.tq700);
        loadingRow_ = false;
        cbNumInst3Zn_->setChecked(f.numInst3Zn);
        cbAktywny_->setChecked(f.aktywny);
        cbBaseAlarm_->setChecked(f.baseAlarm == 32);
        rowSpeed_ = f.speed;
        // findData gives -1 for a stored speed outside ComSpeeds, say 38400. The choice then keeps
        // its previous index, while rowSpeed_ still holds the row's value for comDefFields and
        // confirmClose.
        const int speed = cbSpeed_->findData(rowSpeed_);
        if (speed >= 0)
            cbSpeed_->setCurrentIndex(speed);
    }
    const GlobalParams& g = ctx().params;
    // These four fields are reloaded from the global parameters on every row change, so text typed
    // into them and not yet saved with the bottom Zachowaj is replaced.
    edNrInstalacji_->setText(QString::number(g.NR_INSTALACJI));
    edClearTimeout_->setText(QString::number(g.CLEARTIMEOUT));
    edLoadTimeout_->setText(QString::number(g.LOADTIMEOUT));
    edMaxKodKarty_->setText(QString::number(g.MAXKODKARTY));
    // cbTq700Click is run by hand because toggled fires only when the box changes. loadingRow_
    // keeps a TQ200 row's stored line: a row with TQ700 off and RS-485 on keeps RS-485 checked and
    // the terminal number enabled.
    loadingRow_ = true;
    cbTq700Click();
    loadingRow_ = false;
}

// ---- dependent fields

void TfmParam::cbRS485Click() {
    const bool on = cbRS485_->isChecked();
    // The terminal number and the clear time-out are enabled only while RS-485 is checked.
    seNumScan_->setEnabled(on);
    edClearTimeout_->setEnabled(on);
}

void TfmParam::cbTq700Click() {
    const bool tq700 = cbTq700_->isChecked();
    // A TQ700 always works on RS-485; a loaded TQ200 row keeps the line variant it has.
    if (tq700 || !loadingRow_)
        cbRS485_->setChecked(tq700);
    // The line, speed, installation number and 3-character switch are disabled while TQ700 is
    // checked. cbRS485Click then applies the line's state even when setChecked caused no toggle.
    cbRS485_->setEnabled(!tq700);
    cbSpeed_->setEnabled(!tq700);
    edNrInstalacji_->setEnabled(!tq700);
    cbNumInst3Zn_->setEnabled(!tq700);
    cbRS485Click();
}

void TfmParam::cbPrsnUsbClick() {
    const bool usb = cbPrsnUsb_->isChecked();
    // With USB, the COM port and the in-use switch are disabled, but paramFields still reads and
    // saves their values.
    seComp_->setEnabled(!usb);
    cbCpAkt_->setEnabled(!usb);
}

void TfmParam::cbWdnBzKmnktClick() {
    // The issue signal choice is disabled while meals are issued without a message; its value is
    // still saved.
    gbSygnalWyd_->setEnabled(!cbWdnBzKmnkt_->isChecked());
}

// ---- saving

ComDefFields TfmParam::comDefFields() const {
    ComDefFields f;
    f.nazwa = edNazwa_->text();
    f.port = sePort_->value();
    // currentData is the int speed that buildTerminal stored with each item.
    f.speed = cbSpeed_->currentIndex() >= 0 ? cbSpeed_->currentData().toInt() : rowSpeed_;
    f.aktywny = cbAktywny_->isChecked();
    f.timeoutR = seTimeoutR_->value();
    f.timeoutW = seTimeoutW_->value();
    // NUMINST comes from the global parameters, which take edNrInstalacji_ only at the bottom
    // Zachowaj, so a typed number reaches a definition only after that save.
    f.numInst = ctx().params.NR_INSTALACJI;
    f.alarm = seAlarm_->value();
    f.baseAlarm = BaseAlarmOf(cbBaseAlarm_->isChecked());
    f.numScan = seNumScan_->value();
    f.rs485 = cbRS485_->isChecked();
    f.tq700 = cbTq700_->isChecked();
    f.numInst3Zn = cbNumInst3Zn_->isChecked();
    return f;
}

ParamFields TfmParam::paramFields() const {
    ParamFields f;
    f.nrInstalacji = edNrInstalacji_->text();
    f.clearTimeout = edClearTimeout_->text();
    f.loadTimeout = edLoadTimeout_->text();
    // checkedId is the id given in SignalChoice, 0 or 1, or -1 with neither button checked.
    f.sygnalWyd = rgSygnalWyd_->checkedId();
    f.sygnalBlok = rgSygnalBlok_->checkedId();
    f.obiadOd = teObiadOd_->time();
    f.obiadDo = teObiadDo_->time();
    f.maxKodKarty = edMaxKodKarty_->text();
    f.comp = seComp_->value();
    f.cpakt = cbCpAkt_->isChecked();
    f.wdnBzKmnkt = cbWdnBzKmnkt_->isChecked();
    f.blkWdnBzKmnkt = cbBlkWdnBzKmnkt_->isChecked();
    f.procentRzlWody = edProcentRzlWody_->text();
    return f;
}

void TfmParam::btnSaveComClick() {
    // save re-opens the query on the saved port and terminal number, so showDefinitions reloads
    // the grid and the group from the stored row.
    comDefs_.save(comDefFields());
    showDefinitions();
}

void TfmParam::btnSaveClick() {
    const ParamFields f = paramFields();
    // The personalizer's port is taken only while the personalizer is in use.
    if (f.cpakt) {
        // The check uses the port shown in seComp_: with 3 there and a definition on COM3, the
        // message is shown and nothing is taken or written.
        const QString clash = comDefs_.personalizerClash(f.comp);
        if (!clash.isEmpty()) {
            ctx().s.ShowMessage(clash);
            return;
        }
    }
    GlobalParams& g = ctx().params;
    // The in-memory parameters are changed first, then written to the store from them.
    TakeParams(f, g);
    ParamStore store(dm_);
    WriteParams(store, g);
}

void TfmParam::btnDopiszClick() {
    // Neither the saved nor the shown personalizer port, so that saving the parameters is not
    // refused once the personalizer is switched on.
    comDefs_.add(ctx().params.NR_INSTALACJI, {ctx().params.COMP, seComp_->value()});
    showDefinitions();
}

void TfmParam::btnUsunClick() {
    // Without a row nothing happens, and no question is asked.
    if (!comDefs_.hasRow())
        return;
    // A refusal leaves the row in place.
    if (!ctx().Ask(QStringLiteral("Czy naprawdę skasować?"), UwagaRed, true))
        return;
    comDefs_.remove();
    showDefinitions();
}

bool TfmParam::confirmClose() {
    // Once closeEvent has begun, or when there is no row, there is nothing to compare.
    if (closing_ || !comDefs_.hasRow())
        return true;
    // The installation number is the parameters' own, not the group's.
    const ComDefFields stored = comDefs_.current();
    // The comparison uses the defaulted operator== over every field, so editing only the name is
    // enough for the question to be asked.
    ComDefFields shown = comDefFields();
    shown.numInst = stored.numInst;
    // A speed the choice does not offer is kept as stored.
    if (cbSpeed_->findData(stored.speed) < 0)
        shown.speed = stored.speed;
    if (shown == stored)
        return true;
    // Save writes the group, then the window closes. Discard reloads the group from the row, so it
    // matches the store, then the window closes. Cancel keeps the window open.
    switch (AskSave(this, caption())) {
    case SaveAnswer::Save:
        btnSaveComClick();
        return true;
    case SaveAnswer::Discard:
        ComAfterScroll();
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

void TfmParam::closeEvent(QCloseEvent* event) {
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    // closing_ is set before the query closes, so from here on ComAfterScroll and confirmClose
    // leave comDefs_ alone, and the destructor does not close the query a second time.
    closing_ = true;
    comDefs_.close();
    FunctionWindow::closeEvent(event);
}

} // namespace kzm
