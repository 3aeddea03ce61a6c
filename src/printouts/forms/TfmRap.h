#pragma once

#include "printouts/ReportChoice.h"
#include "printouts/ReportUnits.h"
#include "ui/FunctionWindow.h"
#include "ui/WindowHost.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace kzm {

class DbGrid;
class PeriodBar;

// The report window ("Wydruki"): the eleven printouts, each with its options; "Wykonaj"
// prepares the chosen one and shows it in the preview, or writes its rows to Tmp/RpNN.csv.
class TfmRap : public FunctionWindow {
    Q_OBJECT
public:
    explicit TfmRap(WindowHost& host);
    ~TfmRap() override;

    // The state of the controls as the report's options.
    printouts::ReportOptions options() const;
    void chooseReport(int report);
    void aDrukExecute();
    // The message of the last run ("Brak danych", "Powstał plik …"), for the tests.
    const QString& lastMessage() const { return lastMessage_; }

private:
    void buildOptions(QWidget* holder);
    void showPanels();
    void loadUnits();
    void say(const QString& text, bool warning);

    printouts::ReportUnits units_;
    QListWidget* lbRaporty_ = nullptr;
    QCheckBox* cbPlik_ = nullptr;
    QGroupBox* pnlJedn_ = nullptr;
    QButtonGroup* rgGrupa_ = nullptr;
    QCheckBox* cbWszystkie_ = nullptr;
    DbGrid* dbgJedn_ = nullptr;
    QGroupBox* pnl01_ = nullptr;
    QDateEdit* deDzien_ = nullptr;
    QGroupBox* pnl02_ = nullptr;
    QSpinBox* seMiesiac_ = nullptr;
    QSpinBox* seRok_ = nullptr;
    QGroupBox* pnl06_ = nullptr;
    QSpinBox* seRok06_ = nullptr;
    QGroupBox* pnl07_ = nullptr;
    PeriodBar* pbZakres_ = nullptr;
    QGroupBox* pnl10_ = nullptr;
    QDateEdit* deStanNa_ = nullptr;
    QCheckBox* cbWiecej_ = nullptr;
    QGroupBox* pnl11_ = nullptr;
    PeriodBar* pbKorekty_ = nullptr;
    QDateEdit* deStawki_ = nullptr;
    QGroupBox* rgOrd_ = nullptr;
    QButtonGroup* ord_ = nullptr;
    QGroupBox* rgZero_ = nullptr;
    QButtonGroup* zero_ = nullptr;
    QGroupBox* rgPlan_ = nullptr;
    QButtonGroup* plan_ = nullptr;
    QGroupBox* rgPlanF_ = nullptr;
    QButtonGroup* planF_ = nullptr;
    QString lastMessage_;
};

} // namespace kzm
