#pragma once

#include "db/RowSelection.h"
#include "ui/GridModel.h"

#include <QTableView>

class QBoxLayout;

namespace kzm {

// The grid of every list window: shows a query through a GridModel, keeps the query's current
// row where the grid's current row is (and the other way round after a re-open), and holds
// the marks as its row selection.
class DbGrid : public QTableView, public RowSelection {
    Q_OBJECT
public:
    explicit DbGrid(fb::Query& query, QWidget* parent = nullptr);

    GridModel& gridModel() const { return *model_; }
    void setColumns(std::vector<GridColumn> columns);

    // After the query was opened, re-opened or moved: the model catches up and the grid's
    // current row follows the query's; in a grid of one highlighted row, so does the highlight.
    void refresh();

    // Marks.
    std::vector<int> selectedRows() const override;
    void setRowSelected(int row, bool selected) override;
    void beginUpdate() override;
    void endUpdate() override;
    void clearMarks();
    // The navigator's moves: the first row (-2), the previous (-1), the next (1), the last (2).
    void moveRow(int move);

signals:
    void rowActivated(int row); // Enter or a double click on a row

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyWidths();
    void followCurrent(const QModelIndex& current);

    GridModel* model_;
    int updating_ = 0;
};

// The result grid of a work window: a grid over the query with its name and columns, one row
// highlighted, the columns fitted to their titles and values, the last taking the room left.
DbGrid* MakeGrid(fb::Query& query, const QString& name, std::vector<GridColumn> columns,
                 QWidget* parent);

// The navigator of a grid on a row of buttons: the first, previous, next and last row ("btnFirst",
// "btnPrior", the next's name as given, "btnLast").
void AddNavigator(QBoxLayout* row, DbGrid* grid, QWidget* parent,
                  const QString& nextName = QStringLiteral("btnNext"));

} // namespace kzm
