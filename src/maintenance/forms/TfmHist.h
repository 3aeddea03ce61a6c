#pragma once

#include "ui/FunctionWindow.h"

#include <QDate>

class QDateEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace kzm {

class DbGrid;

// "Historia pracy programu": the history table's rows of a day and their export, and the daily
// log files.
class TfmHist : public FunctionWindow {
    Q_OBJECT
public:
    TfmHist(WindowHost& host, const QString& caption, const QDate& today = QDate::currentDate());
    ~TfmHist() override;

    void Pokaz();
    void Eksport();
    void Otworz();
    void Wyczysc();
    void Usun(); // the Delete key on the list of log files

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString selectedFile() const;
    void fillFiles();

    QTabWidget* pc_ = nullptr;
    QDateEdit* deData_ = nullptr;
    DbGrid* dbg_ = nullptr;
    QPushButton* btnEksport_ = nullptr;
    QListWidget* lbPliki_ = nullptr;
    QPlainTextEdit* meTekst_ = nullptr;
};

} // namespace kzm
