#pragma once

#include "ui/FunctionWindow.h"

#include <QString>
#include <functional>

class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace kzm {

// "Kopiowanie bazy i odzyskiwanie bazy z kopii": copies of the database, the restore of one,
// deletion of old data and the rebuild by the database tools.
class TfmBackRest : public FunctionWindow {
    Q_OBJECT
public:
    TfmBackRest(WindowHost& host, const QString& caption);

    void Kopia();
    void Odzyskiwanie();
    void Usuwanie();    // shows the panel with the day
    void UsunWykonaj(); // the panel's confirmation
    void UsunAnuluj();
    void Przebudowa();

    void FillList();

    // Starts the rebuild's script once it is written; the program ends afterwards. Tests
    // replace it.
    std::function<void(const QString& script)> startScript;

private:
    // Refused while the registration run is on; says so.
    bool mayStart();
    // Shows what refused or failed the work.
    void report(const std::exception& e);

    QListWidget* lbKopie_ = nullptr;
    QWidget* pnUsun_ = nullptr;
    QDateEdit* deDo_ = nullptr;
    QLabel* lbSql_ = nullptr;
    QPushButton* btnKopia_ = nullptr;
};

} // namespace kzm
