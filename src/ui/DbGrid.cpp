/*
 * Shows an fb::Query in a QTableView through a GridModel and keeps the two current rows together.
 * A row the user moves to moves the query. refresh moves the grid's current row to the query's,
 * and in a grid of one highlighted row it moves the highlight too. The counter updating_ breaks
 * the loop between them: while refresh or a batch of marks is running, followCurrent leaves the
 * query alone. Marks are the view's row selection, reported in ascending order. MakeGrid and
 * AddNavigator build a work window's result grid and its first/prior/next/last buttons, which call
 * moveRow.
 */
#include "ui/DbGrid.h"

#include "ui/FormKit.h"
#include "ui/GridBoxes.h"

#include <QAction>
#include <QBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>

namespace kzm {

DbGrid::DbGrid(fb::Query& query, QWidget* parent)
    : QTableView(parent), model_(new GridModel(query, this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    // One line a row: a text too long for its column ends in an ellipsis, never at a hyphen.
    setWordWrap(false);
    // Each row is the font's line height plus 4 pixels, so a 16-pixel font gives 20-pixel rows;
    // ChoiceGrid sizes itself from this default.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->hide();
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { followCurrent(current); });
    // A reset can give the header fresh sections, so the widths taken from the columns are set
    // again after each one.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { applyWidths(); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit rowActivated(index.row()); });
}

void DbGrid::setColumns(std::vector<GridColumn> columns) {
    model_->setColumns(std::move(columns));
    applyWidths();
}

// Widths are counted in characters: a column of width 10 with a 7-pixel average character gets
// 10*7+8 = 78 pixels; a width of 0 or less keeps the header's own width.
void DbGrid::applyWidths() {
    const int charWidth = fontMetrics().averageCharWidth();
    const auto& columns = model_->columns();
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
        if (columns[static_cast<size_t>(c)].width > 0)
            setColumnWidth(c, columns[static_cast<size_t>(c)].width * charWidth + 8);
}

void DbGrid::followCurrent(const QModelIndex& current) {
    // Setting the current index from refresh would otherwise push the row straight back into the
    // query, so nothing moves while updating_ is above 0, the index is invalid or the query is
    // closed.
    if (updating_ == 0 && current.isValid() && model_->isOpen())
        model_->query().moveTo(current.row());
}

void DbGrid::refresh() {
    // The model catches up first; a closed or empty query leaves the grid's current row where it
    // was.
    model_->refresh();
    if (!model_->isOpen() || model_->query().isEmpty())
        return;
    fb::Query& q = model_->query();
    const int row = q.currentRow();
    // Keeps the current column, or column 0 when there is none (column -1).
    const QModelIndex at = model_->index(row, std::max(0, currentIndex().column()));
    // In a grid of one highlighted row the highlight is the current row, whatever moved it;
    // in a grid of marks the marks stay as they are.
    const bool single = selectionMode() == QAbstractItemView::SingleSelection;
    const bool moved = currentIndex().row() != row;
    // Returns when the query's row has no index in the model, or when the row has not moved and
    // either the grid keeps marks or its one row is already highlighted.
    if (!at.isValid() || (!moved && (!single || selectionModel()->isRowSelected(row, {}))))
        return;
    // Without this, currentRowChanged would call followCurrent and move the query again while the
    // grid follows it.
    ++updating_;
    // SingleSelection replaces the highlight with the whole row; otherwise NoUpdate moves only the
    // current index and the marks stay.
    selectionModel()->setCurrentIndex(at, single ? QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows
                                                 : QItemSelectionModel::NoUpdate);
    if (moved)
        scrollTo(at);
    --updating_;
}

std::vector<int> DbGrid::selectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows.push_back(i.row());
    // selectedRows lists rows in the order they were selected; sorting makes marks made on rows 5
    // and then 2 come back as [2, 5].
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DbGrid::setRowSelected(int row, bool selected) {
    // Refreshing first gives an index to a row the query has but the model has not taken in yet; a
    // row still out of range is ignored.
    model_->refresh();
    const QModelIndex at = model_->index(row, 0);
    if (!at.isValid())
        return;
    selectionModel()->select(
        at, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                QItemSelectionModel::Rows);
}

void DbGrid::beginUpdate() {
    // Calls nest: painting, and the query following the grid, resume only when the last endUpdate
    // brings updating_ back to 0.
    ++updating_;
    setUpdatesEnabled(false);
}

void DbGrid::endUpdate() {
    if (--updating_ == 0)
        setUpdatesEnabled(true);
}

void DbGrid::clearMarks() {
    selectionModel()->clearSelection();
}

void DbGrid::keyPressEvent(QKeyEvent* event) {
    // A key of the grid's own actions that reached the grid itself (its window not the active
    // one, say) runs the action as its shortcut does.
    const QKeySequence pressed(QKeyCombination(event->modifiers() & ~Qt::KeypadModifier,
                                               static_cast<Qt::Key>(event->key())));
    // Only enabled and visible actions count; the first whose shortcuts hold the key runs, and the
    // key goes no further.
    for (QAction* a : actions())
        if (a->isEnabled() && a->isVisible() && a->shortcuts().contains(pressed)) {
            a->trigger();
            return;
        }
    // Return or Enter on a row reports it as a double click does, instead of the view's own
    // handling of the key.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        currentIndex().isValid()) {
        emit rowActivated(currentIndex().row());
        return;
    }
    // All other keys keep the view's usual navigation.
    QTableView::keyPressEvent(event);
}

DbGrid* MakeGrid(fb::Query& query, const QString& name, std::vector<GridColumn> columns,
                 QWidget* parent) {
    auto* g = new DbGrid(query, parent);
    g->setObjectName(name);
    // One highlighted row, so refresh moves the highlight with the query.
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setColumns(std::move(columns));
    KeepColumnsFitted(g);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

void DbGrid::moveRow(int move) {
    QAbstractItemModel* m = model();
    // The last row is the query's last: every batch the model still holds back is fetched first,
    // not only the rows loaded so far.
    if (move == 2)
        while (m->canFetchMore({}))
            m->fetchMore({});
    const int rows = m->rowCount();
    if (rows == 0)
        return;
    // With no current row (-1), relative moves count from row 0.
    const int now = std::max(0, currentIndex().row());
    // With 50 rows: -2 goes to row 0, 2 to row 49, and a move of 1 from row 49 stays at 49 because
    // of the clamp.
    const int to = move == -2 ? 0 : move == 2 ? rows - 1 : std::clamp(now + move, 0, rows - 1);
    // The row lands in the current column, but never in column 0: with no current column or column
    // 0 it lands in column 1.
    setCurrentIndex(m->index(to, std::max(1, currentIndex().column())));
    // Clicking a navigator button can take the focus from the grid; it is given back so the grid's
    // keys work again.
    setFocus();
}

void AddNavigator(QBoxLayout* row, DbGrid* grid, QWidget* parent, const QString& nextName) {
    const struct {
        QString name;
        QStyle::StandardPixmap icon;
        const char* hint;
        int move;
    } steps[] = {{QStringLiteral("btnFirst"), QStyle::SP_MediaSkipBackward, "Pierwszy", -2},
                 {QStringLiteral("btnPrior"), QStyle::SP_MediaSeekBackward, "Poprzedni", -1},
                 {nextName, QStyle::SP_MediaSeekForward, "Następny", 1},
                 {QStringLiteral("btnLast"), QStyle::SP_MediaSkipForward, "Ostatni", 2}};
    for (const auto& step : steps) {
        QPushButton* b =
            MakeIconButton(QString(), step.name, step.icon, QString::fromUtf8(step.hint), parent);
        // Each button holds its own move; with the grid as the context object, the connection goes
        // when the grid does.
        QObject::connect(b, &QPushButton::clicked, grid,
                         [grid, move = step.move] { grid->moveRow(move); });
        row->addWidget(b);
    }
}

} // namespace kzm
