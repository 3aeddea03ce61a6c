/*
 * Shows a list of reports beside a scrolling column of option panels, and shows only the panels
 * the chosen report uses. The constructor builds the bar, the list and every panel through
 * buildOptions, then sets the controls to defaults worked out from the working date and the latest
 * price change, and loads the units. chooseReport keeps the list row, the file caption and the
 * panels in step. options() reads every control into ReportOptions. aDrukExecute prepares the data
 * inside RunWork, then either writes a CSV file into the session's temporary folder or lays the
 * rows out into pages for the preview, and every message goes through say.
 */
#include "printouts/forms/TfmRap.h"

#include "core/Session.h"
#include "core/Work.h"
#include "db/Tdm.h"
#include "printouts/Layouts.h"
#include "printouts/ReportData.h"
#include "ui/AppContext.h"
#include "ui/DbGrid.h"
#include "ui/FormKit.h"
#include "ui/PeriodBar.h"
#include "ui/TfmPodglad.h"
#include "ui/WorkRunner.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <optional>

namespace kzm {

using namespace printouts;

namespace {

// A titled group box with its object name set; the caller places it in a layout.
QGroupBox* GroupPanel(const QString& title, const QString& name, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    return box;
}

// A caption and its field on one line of a panel.
void Row(QVBoxLayout* column, const QString& caption, QWidget* field) {
    // The trailing stretch keeps caption and field together at the left instead of spreading them
    // over the panel.
    auto* line = new QHBoxLayout;
    // The caption is parented to the field's parent, so the field must already have its parent
    // when it is passed here.
    line->addWidget(MakeCaption(caption, field->parentWidget()));
    line->addWidget(field);
    line->addStretch(1);
    column->addLayout(line);
}

} // namespace

// units_ reads the units through the host's data module; it must exist before buildOptions gives
// its query to the units grid.
TfmRap::TfmRap(WindowHost& host)
    : FunctionWindow(host, QStringLiteral("fmRap"), QStringLiteral("Wydruki")),
      units_(host.ctx().dm) {
    setHelpContext(40);
    auto* all = new QVBoxLayout(this);

    // The bar: leave, help, run, and the file box beside it.
    const auto [pnTop, bar] = MakeTopBar(this);
    QPushButton* run = MakeButton(QStringLiteral("Wykonaj"), QStringLiteral("aDruk"), pnTop);
    QFont bold = run->font();
    bold.setBold(true);
    run->setFont(bold);
    connect(run, &QPushButton::clicked, this, [this] { aDrukExecute(); });
    bar->addWidget(run);
    // The caption of report 1 is only a start; chooseReport puts in the caption of whichever
    // report is chosen.
    cbPlik_ = MakeCheck(FileCaption(1), QStringLiteral("cbPlik"), pnTop);
    cbPlik_->setAutoFillBackground(true);
    cbPlik_->setStyleSheet(QStringLiteral("QCheckBox { background: #ffff80; padding: 2px 6px; }"));
    bar->addWidget(cbPlik_);
    bar->addStretch(1);
    all->addWidget(pnTop);

    auto* body = new QHBoxLayout;
    lbRaporty_ = new QListWidget(this);
    lbRaporty_->setObjectName(QStringLiteral("lbRaporty"));
    lbRaporty_->addItems(ReportItems());
    // The list is sized to its widest item, with 30 to 60 extra for the frame and scroll bar.
    lbRaporty_->setMinimumWidth(lbRaporty_->sizeHintForColumn(0) + 30);
    lbRaporty_->setMaximumWidth(lbRaporty_->sizeHintForColumn(0) + 60);
    body->addWidget(lbRaporty_);
    auto* options = new QWidget(this);
    options->setMaximumWidth(620);
    // Every option control is created here, so this has to run before the defaults below are set
    // on them.
    buildOptions(options);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(options);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumWidth(640);
    scroll->setMaximumWidth(660);
    body->addWidget(scroll);
    body->addStretch(1);
    all->addLayout(body, 1);

    // Rows count from 0 and reports from 1, so row 0 is report 1.
    connect(lbRaporty_, &QListWidget::currentRowChanged, this,
            [this](int row) { chooseReport(row + 1); });
    // Activating an item, by double click or Enter, runs the report at once.
    connect(lbRaporty_, &QListWidget::itemActivated, this, [this] { aDrukExecute(); });

    // The opening state: the working date, its month, the month before for the corrections and
    // the latest price change for the rates.
    const QDate work = ctx().s.workDate.isValid() ? ctx().s.workDate : QDate::currentDate();
    QDate latest;
    // When the price table cannot be read, the error is dropped and `latest` stays an invalid date
    // for DefaultOptions.
    try {
        latest = ctx().dm.ReadDate(QStringLiteral("dt"),
                                   QStringLiteral("select max(od_kiedy) as dt from kzm_cennik"));
    } catch (const std::exception&) {
    }
    const ReportOptions o = DefaultOptions(work, latest);
    deDzien_->setDate(o.day);
    deStanNa_->setDate(o.stateOn);
    pbZakres_->setPeriod(o.range);
    pbKorekty_->setPeriod(o.corrections);
    deStawki_->setDate(o.ratesOf);
    seMiesiac_->setValue(o.month);
    seRok_->setValue(o.year);
    seRok06_->setValue(o.wholeYear);
    // Reads the units of the group ticked in buildOptions, the first one.
    loadUnits();
    // Selecting row 0 calls chooseReport through the signal only if the row changes; the explicit
    // call below makes sure the caption and panels are set even when no signal comes.
    lbRaporty_->setCurrentRow(0);
    chooseReport(1);
}

TfmRap::~TfmRap() = default;

void TfmRap::buildOptions(QWidget* holder) {
    auto* column = new QVBoxLayout(holder);

    // Units.
    pnlJedn_ = GroupPanel(QStringLiteral("Jednostki"), QStringLiteral("pnlJedn"), holder);
    auto* jedn = new QVBoxLayout(pnlJedn_);
    auto* groups = new QWidget(pnlJedn_);
    groups->setObjectName(QStringLiteral("rgGrupa"));
    // Id 0 is "Wojsko" and id 1 "Cywile"; both loadUnits and options() read id 1 as civilians.
    rgGrupa_ = MakeRadios(groups, {{QStringLiteral("Wojsko"), 0, QStringLiteral("rbWojsko")},
                                   {QStringLiteral("Cywile"), 1, QStringLiteral("rbCywile")}});
    SetRadio(rgGrupa_, 0);
    jedn->addWidget(groups);
    cbWszystkie_ =
        MakeCheck(QStringLiteral("Wszystkie jednostki"), QStringLiteral("cbWszystkie"), pnlJedn_);
    jedn->addWidget(cbWszystkie_);
    dbgJedn_ = MakeGrid(units_.query(), QStringLiteral("dbgJedn"),
                        {RightColumn(QStringLiteral("NUMER"), QStringLiteral("NR"), 4),
                         LeftColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 20)},
                        pnlJedn_);
    dbgJedn_->setMinimumHeight(160);
    jedn->addWidget(dbgJedn_);
    column->addWidget(pnlJedn_);
    // Switching the group reloads the units grid for the other group.
    connect(rgGrupa_, &QButtonGroup::idClicked, this, [this] { loadUnits(); });
    // With all units ticked the grid is disabled and the group choice hidden; options() then sends
    // unit -1 whatever row the grid is on.
    connect(cbWszystkie_, &QCheckBox::toggled, this, [this, groups](bool on) {
        dbgJedn_->setEnabled(!on);
        groups->setVisible(!on);
    });

    // One day.
    pnl01_ = GroupPanel(QStringLiteral("Data zestawienia"), QStringLiteral("pnl01"), holder);
    auto* p01 = new QVBoxLayout(pnl01_);
    deDzien_ = MakeDate(QStringLiteral("deDzien"), pnl01_);
    Row(p01, QStringLiteral("Data zestawienia"), deDzien_);
    column->addWidget(pnl01_);

    // A month of a year, and a year.
    pnl02_ = GroupPanel(QStringLiteral("Miesiąc"), QStringLiteral("pnl02"), holder);
    auto* p02 = new QVBoxLayout(pnl02_);
    // Wrapping lets the month step from 12 straight to 1 and back.
    seMiesiac_ = MakeSpin(QStringLiteral("seMiesiac"), 1, 12, 1, pnl02_);
    seMiesiac_->setWrapping(true);
    seRok_ = MakeSpin(QStringLiteral("seRok"), 2000, 3000, 1, pnl02_);
    Row(p02, QStringLiteral("Miesiąc"), seMiesiac_);
    Row(p02, QStringLiteral("Rok"), seRok_);
    column->addWidget(pnl02_);
    pnl06_ = GroupPanel(QStringLiteral("Rok"), QStringLiteral("pnl06"), holder);
    auto* p06 = new QVBoxLayout(pnl06_);
    seRok06_ = MakeSpin(QStringLiteral("seRok06"), 2000, 3000, 1, pnl06_);
    Row(p06, QStringLiteral("Rok"), seRok06_);
    column->addWidget(pnl06_);

    // A range of days with the month buttons.
    pnl07_ = GroupPanel(QStringLiteral("Zakres dat"), QStringLiteral("pnl07"), holder);
    auto* p07 = new QVBoxLayout(pnl07_);
    pbZakres_ = new PeriodBar(PeriodBar::Steps::Months, pnl07_);
    pbZakres_->setObjectName(QStringLiteral("pbZakres"));
    p07->addWidget(pbZakres_);
    column->addWidget(pnl07_);

    // Assignments on a day.
    pnl10_ = GroupPanel(QStringLiteral("Stan na dzień"), QStringLiteral("pnl10"), holder);
    auto* p10 = new QVBoxLayout(pnl10_);
    deStanNa_ = MakeDate(QStringLiteral("deStanNa"), pnl10_);
    Row(p10, QStringLiteral("Stan na dzień"), deStanNa_);
    cbWiecej_ =
        MakeCheck(QStringLiteral("Więcej niż jeden przydział"), QStringLiteral("cbWiecej"), pnl10_);
    p10->addWidget(cbWiecej_);
    column->addWidget(pnl10_);

    // Corrections.
    pnl11_ = GroupPanel(QStringLiteral("Korekty za okres"), QStringLiteral("pnl11"), holder);
    auto* p11 = new QVBoxLayout(pnl11_);
    pbKorekty_ = new PeriodBar(PeriodBar::Steps::Months, pnl11_);
    pbKorekty_->setObjectName(QStringLiteral("pbKorekty"));
    p11->addWidget(pbKorekty_);
    deStawki_ = MakeDate(QStringLiteral("deStawki"), pnl11_);
    Row(p11, QStringLiteral("Wg stawek z dnia"), deStawki_);
    column->addWidget(pnl11_);

    // Order, rows, content and form.
    const auto radios = [&](QGroupBox*& box, QButtonGroup*& group, const QString& title,
                            const QString& name, const QString& first, const QString& second) {
        box = GroupPanel(title, name, holder);
        group = MakeRadios(box, {{first, 0}, {second, 1}});
        SetRadio(group, 0);
        column->addWidget(box);
    };
    // options() reads id 1 as alphabetical, all rows and with names, but id 0 of the form as
    // underlined.
    radios(rgOrd_, ord_, QStringLiteral(" Porządek "), QStringLiteral("rgOrd"),
           QStringLiteral("wg numerów operacyjnych"), QStringLiteral("alfabetycznie"));
    radios(rgZero_, zero_, QStringLiteral("Pozycje "), QStringLiteral("rgZero"),
           QStringLiteral("tylko niezerowe"), QStringLiteral("wszystkie"));
    radios(rgPlan_, plan_, QStringLiteral(" Zawartość "), QStringLiteral("rgPlan"),
           QStringLiteral("tylko numery operacyjne"), QStringLiteral("numery i nazwiska"));
    radios(rgPlanF_, planF_, QStringLiteral(" Forma "), QStringLiteral("rgPlanF"),
           QStringLiteral("z podkreśleniami"), QStringLiteral("bez podkreśleń"));
    // The daily plan of numbers alone is always in the order of the numbers.
    const auto numbersOnly = [this] {
        // Only the daily plan with numbers alone forces the order of the numbers; a click on
        // "alfabetycznie" there is undone at once, and ticking numbers alone resets an
        // alphabetical order.
        if (lbRaporty_->currentRow() + 1 == Rp09Plan && plan_->checkedId() == 0)
            SetRadio(ord_, 0);
    };
    connect(ord_, &QButtonGroup::idClicked, this, numbersOnly);
    connect(plan_, &QButtonGroup::idClicked, this, numbersOnly);
    column->addStretch(1);
}

void TfmRap::loadUnits() {
    try {
        // An id of 1 loads the civilian units; a failure is shown as a message, and the grid is
        // refreshed either way.
        units_.load(rgGrupa_->checkedId() == 1, false);
    } catch (const std::exception& e) {
        ctx().s.ShowMessage(ErrorMessage(e));
    }
    dbgJedn_->refresh();
}

// Takes a 1-based report number. The row is set only when it differs, so when the change comes
// back through currentRowChanged the second call finds the row in place and does not set it again.
void TfmRap::chooseReport(int report) {
    if (lbRaporty_->currentRow() != report - 1)
        lbRaporty_->setCurrentRow(report - 1);
    cbPlik_->setText(FileCaption(report));
    showPanels();
}

void TfmRap::showPanels() {
    // Shows decides, for the report and a panel, whether that panel is needed; both plan choices
    // hang on the same panel.
    const int r = lbRaporty_->currentRow() + 1;
    pnlJedn_->setVisible(Shows(r, Panel::Jedn));
    pnl01_->setVisible(Shows(r, Panel::Dzien));
    pnl02_->setVisible(Shows(r, Panel::Miesiac));
    pnl06_->setVisible(Shows(r, Panel::Rok));
    pnl07_->setVisible(Shows(r, Panel::Zakres));
    pnl10_->setVisible(Shows(r, Panel::StanNa));
    pnl11_->setVisible(Shows(r, Panel::Korekty));
    rgOrd_->setVisible(Shows(r, Panel::Porzadek));
    rgZero_->setVisible(Shows(r, Panel::Pozycje));
    rgPlan_->setVisible(Shows(r, Panel::Plan));
    rgPlanF_->setVisible(Shows(r, Panel::Plan));
}

// The report is row + 1, so row 2 gives report 3; unit is -1 for all units, else the current unit
// of units_.
ReportOptions TfmRap::options() const {
    ReportOptions o;
    o.report = lbRaporty_->currentRow() + 1;
    o.civilians = rgGrupa_->checkedId() == 1;
    o.unit = cbWszystkie_->isChecked() ? -1 : units_.current();
    o.alphabetical = ord_->checkedId() == 1;
    o.allRows = zero_->checkedId() == 1;
    o.day = deDzien_->date();
    o.range = pbZakres_->period();
    o.month = seMiesiac_->value();
    o.year = seRok_->value();
    o.wholeYear = seRok06_->value();
    o.stateOn = deStanNa_->date();
    o.moreThanOne = cbWiecej_->isChecked();
    o.corrections = pbKorekty_->period();
    o.ratesOf = deStawki_->date();
    o.withNames = plan_->checkedId() == 1;
    o.underlined = planF_->checkedId() == 0;
    return o;
}

void TfmRap::say(const QString& text, bool warning) {
    // The text is kept before the box opens, so lastMessage holds it whichever box shows it.
    lastMessage_ = text;
    if (warning)
        WarnBox(this, caption(), text);
    else
        InfoBox(this, caption(), text);
}

void TfmRap::aDrukExecute() {
    const ReportOptions o = options();
    std::optional<PreparedReport> data;
    QString refused;
    QString failed;
    // Every exception is caught inside the work and passed out through the captured strings, so
    // RunWork never sees one; a refusal is caught first so its message is shown as it is, without
    // a history entry.
    RunWork(*this, [&](WorkProgress& progress) {
        try {
            data = PrepareReport(ctx().dm, o, progress);
        } catch (const ReportRefused& e) {
            refused = e.message();
        } catch (const std::exception& e) {
            failed = ErrorMessage(e);
        }
    });
    // A refusal is reported before a failure, and only a failure is written to the history with
    // the report's caption.
    if (!refused.isEmpty())
        return say(refused, true);
    if (!failed.isEmpty()) {
        ctx().s.WriteHist(QStringLiteral("Błąd przygotowania raportu ") + FileCaption(o.report) +
                          QStringLiteral(": ") + failed);
        return say(failed, true);
    }
    // A missing result or an empty one both count as no data, which is information, not a warning.
    if (!data || data->empty())
        return say(QStringLiteral("Brak danych"), false);
    if (cbPlik_->isChecked()) {
        // tmpDir is joined to the file name as it is, so it must end with a separator; the folder
        // is created if missing.
        QDir().mkpath(ctx().s.tmpDir);
        const QString file = QFileInfo(ctx().s.tmpDir + FileName(o.report)).absoluteFilePath();
        // The old file is removed first, so a failed write does not leave the previous run's file
        // in its place.
        QFile::remove(file);
        // Only a count above zero from WriteReportCsv counts as a written file.
        if (WriteReportCsv(*data, file) > 0)
            return say(QStringLiteral("Powstał plik ") + QDir::toNativeSeparators(file), false);
        return say(QStringLiteral("Nie można zapisać pliku ") + QDir::toNativeSeparators(file),
                   true);
    }
    // The preview path has no message of its own, so the message of an earlier run is cleared.
    lastMessage_.clear();
    std::optional<report::PageModel> pages;
    RunWork(*this, [&](WorkProgress& progress) {
        progress.step(QStringLiteral("Przygotowanie wydruku"));
        pages = LayOut(*data);
    });
    // The laid-out pages are moved into the preview, which opens over this window.
    PokazRaport(ctx(), std::move(*pages), this);
}

} // namespace kzm
