#pragma once

#include "settlement/AnalizaList.h"
#include "ui/Actions.h"
#include "ui/FunctionWindow.h"

#include <QString>
#include <memory>

class QLabel;
class QLineEdit;
class QSpinBox;
class QWidget;

namespace kzm {

class DbGrid;

// The cost analysis of a month: its positions priced by rates and markups typed into the list,
// split into parts, completed by positions added by hand and deleted in part. The decisions are
// AnalizaList's; the window holds the widgets.
class Tfma : public FunctionWindow {
    Q_OBJECT
public:
    Tfma(WindowHost& host, const QString& caption = AnalizaList::title);

    AnalizaList& analiza() { return *analiza_; }

    void btnMiesiacClick(); // opens the month of "Miesiąc" and "Rok"
    void aPodzielExecute(); // "Podziel pozycję" (Insert)
    void aDopiszExecute();  // "Dopisz pozycję" (Ctrl+Insert)
    void aDelExecute();     // "Skasuj zaznaczone pozycje"
    void aRefrExecute();    // "Odśwież wykaz"
    void newPart();         // Insert in the parts list
    void editPart();        // Enter in the parts list
    void savePart();        // Enter in the part's "Narzut"
    void saveAdded();       // Enter in the added position's "Narzut"
    void closeSplit();      // Escape in the parts list

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTop();
    QWidget* buildLegend();
    void buildList();
    QWidget* buildSplit();
    QWidget* buildAdd();
    void declareActions();
    void lineChanged();
    void showList(int focusRow = -1);
    bool typed(int row, const QString& field, const QString& text);
    void present(const ListResult& r);

    std::unique_ptr<AnalizaList> analiza_;
    ActionTable actions_;
    bool shown_ = false;
    int partId_ = -1; // the part being changed; -1 for a new part
    QSpinBox* seMiesiac_ = nullptr;
    QSpinBox* seRok_ = nullptr;
    QLabel* lbMiesiac_ = nullptr;
    DbGrid* dbg_ = nullptr;
    QWidget* pnPodzial_ = nullptr;
    QLabel* lbPodzial_ = nullptr;
    DbGrid* dbgCzesci_ = nullptr;
    QLineEdit* ePozostalo_ = nullptr;
    QWidget* pnCzesc_ = nullptr;
    QLineEdit* eIlosc_ = nullptr;
    QLineEdit* eStawka_ = nullptr;
    QLineEdit* eNarzut_ = nullptr;
    QWidget* pnDopisz_ = nullptr;
    QLineEdit* eNazwa_ = nullptr;
    QLineEdit* eIloscD_ = nullptr;
    QLineEdit* eStawkaD_ = nullptr;
    QLineEdit* eNarzutD_ = nullptr;
};

} // namespace kzm
