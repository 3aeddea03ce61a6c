#pragma once

#include "terminals/RegistrationRun.h"
#include "terminals/ServiceCommands.h"
#include "ui/FunctionWindow.h"
#include "ui/WindowHost.h"

#include <QColor>
#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

namespace kzm {

class StatusLamp;

// The terminal window: shows the registration run, its lamp, history and the day's meal counts,
// and starts and stops it. While the run is on, closing only hides the window. While it is off,
// the service panels talk to the terminal chosen in " Czytnik " by hand; with "Odczyt.dat" in
// the current directory they offer the service mode's commands too.
class TfmTQ200 : public FunctionWindow, private RegistrationObserver, private ServiceView {
    Q_OBJECT
public:
    explicit TfmTQ200(WindowHost& host);
    ~TfmTQ200() override;

    static constexpr int historyLimit = RegistrationRun::historyLimit;
    static inline const QColor lampOff{0, 128, 0};
    static inline const QColor lampOn{255, 0, 0};
    static inline const QColor lampWaiting{255, 160, 0}; // the run waits for the database
    static inline const QColor titleHighlight{242, 113, 116};

    RegistrationRun& run() { return run_; }
    ServiceCommands& service() { return svc_; }
    const std::vector<RegistrationRun::Terminal>& terminals() const { return run_.terminals(); }
    bool running() const { return run_.running(); }
    QTimer& timer() { return run_.timer(); }
    const RegistrationRun::RunTimes& times() const { return run_.times(); }
    QColor lamp() const;

    // The start/stop button's action and the timer's.
    void btnRunClick();
    void TimerTimer();

    // The service panels' buttons.
    void BtnReceiveStatClick();
    void btnReceiveDateClick();
    void btnReceiveClick();
    void chHexClick();
    void BtnSeTTimeClick();
    void BtnSendInfoClick();
    void btnSendCommandClick();
    void Button1Click(); // "Dekoduj"
    void btnZerClick();
    void btnModClick();
    void btnZakrClick();
    void lbeDlNrChange();
    void btnSendZakrClick();
    void btnCanZakrClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLayout* buildRunBar();
    QLayout* buildCounts();
    QWidget* buildMemoryRow();
    QLayout* buildLower();
    QWidget* buildService();
    QWidget* buildClock(QWidget* parent);
    QWidget* buildMessage(QWidget* parent);
    QWidget* buildCommand(QWidget* parent);
    QWidget* buildReceive(QWidget* parent);
    void showDay();
    // The service mode's commands shown while "Odczyt.dat" is there.
    void showServiceMode();
    // The clock panel's date and time set to now.
    void clockToNow();
    // The service panels and memory buttons as the run and a command in progress allow.
    void enableService();
    // Runs a service command with every control that would start another held off, and the
    // window kept open until it ended.
    template <class Command> void serviceCommand(Command&& command);

    void historyCleared() override;
    void historyAdded(const QString& line) override;
    void historyTrimmed(int keep) override;
    void lampChanged(RunLamp lamp) override;
    void runningChanged(bool running) override;
    void stateChanged(const QString& text) override;
    void countsChanged(const DayCounts& counts) override;
    void currentChanged(int index) override;
    void terminalsChanged() override;
    bool askStop(const QString& question) override;
    void idle() override;

    void clearText() override;
    void addLine(const QString& line) override;
    void setAnswer(const QString& text) override;
    void message(const QString& text) override;
    void refuse(const QString& text) override;
    bool ask(const QString& question, bool red) override;

    RegistrationRun run_;
    ServiceCommands svc_;
    bool serviceBusy_ = false;

    StatusLamp* lamp_ = nullptr;
    QLabel* lbData_ = nullptr;
    QLabel* lbStan_ = nullptr;
    QPushButton* btnRun_ = nullptr;
    QCheckBox* cbLog_ = nullptr;
    std::array<QLabel*, 3> mealTitles_{};
    std::array<QLineEdit*, 9> stats_{};
    QListWidget* lbHistory_ = nullptr;
    QComboBox* cbCzytnik_ = nullptr;
    QWidget* pnSerwis_ = nullptr;
    QDateEdit* edDate_ = nullptr;
    QTimeEdit* edTime_ = nullptr;
    QCheckBox* cbDayOfWeek_ = nullptr;
    QLineEdit* edKomunikat_ = nullptr;
    QCheckBox* cbSygnal_ = nullptr;
    QLineEdit* edSek_ = nullptr;
    QCheckBox* cbDec_ = nullptr;
    QLineEdit* edRozkaz_ = nullptr;
    QLineEdit* edOdpowiedz_ = nullptr;
    QPlainTextEdit* meOdczyt_ = nullptr;
    QPushButton* btnReceive_ = nullptr;
    QCheckBox* chHex_ = nullptr;
    QCheckBox* chAck_ = nullptr;
    // Service mode: the memory row, and the range row that takes its place while open.
    QWidget* pnSerwisPamiec_ = nullptr;
    QWidget* pnPamiec_ = nullptr;
    QWidget* pnZakres_ = nullptr;
    QLineEdit* edDlNr_ = nullptr;
    QLineEdit* edOd_ = nullptr;
    QLineEdit* edDo_ = nullptr;
};

} // namespace kzm
