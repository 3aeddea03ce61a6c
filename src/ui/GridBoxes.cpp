/*
 * Draws chosen grid columns as boxes and handles clicks on them. The constructor installs the
 * object as the grid's item delegate and as an event filter on its viewport, and connects to the
 * grid's clicked signal. paint draws a box in the mark column and in flag columns, and leaves
 * every other cell to the default delegate. eventFilter takes over left-button events in the mark
 * column; flag columns turn over through the clicked signal instead. KeepColumnsFitted widens
 * columns from their captions and up to the first 500 rows, and runs again on every model reset
 * and row insertion.
 */
#include "ui/GridBoxes.h"

#include "ui/DbGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kzm {

namespace {

// The rows whose values the columns are fitted to, and the room beside a caption and a value.
constexpr int fittedRows = 500;
constexpr int captionMargin = 16;
constexpr int cellMargin = 12;

// A box in the middle of the cell, with a cross or a tick when `set`.
void DrawBox(QPainter* p, const QRect& cell, const QColor& colour, bool set, BoxMark mark) {
    // The side is the cell height less 6, kept within 7 to 13. A 20-pixel cell gives 13, a
    // 16-pixel cell gives 10, and an 11-pixel cell gives 7.
    const int side = std::max(7, std::min(cell.height() - 6, 13));
    // The half-pixel offset puts the 1-pixel pen on pixel centres, so antialiased edges of the box
    // stay sharp.
    const QRectF box(cell.center().x() - side / 2 + 0.5, cell.center().y() - side / 2 + 0.5, side,
                     side);
    // save and restore leave the caller's pen, brush and render hints as they were.
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setPen(QPen(colour, 1));
    p->setBrush(Qt::NoBrush);
    p->drawRect(box);
    if (set) {
        p->setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The mark is inset 3 pixels on each side, so a 13-pixel box gets a 7-pixel cross or tick.
        const QRectF in = box.adjusted(3, 3, -3, -3);
        if (mark == BoxMark::Cross) {
            p->drawLine(in.topLeft(), in.bottomRight());
            p->drawLine(in.topRight(), in.bottomLeft());
        } else {
            QPainterPath tick;
            tick.moveTo(in.left(), in.center().y());
            // The tick's lowest point sits 40% across: a short stroke down, then a long one up to
            // the top right.
            tick.lineTo(in.left() + in.width() * 0.4, in.bottom());
            tick.lineTo(in.right(), in.top());
            p->drawPath(tick);
        }
    }
    p->restore();
}

} // namespace

GridBoxes::GridBoxes(DbGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {
    grid_->setItemDelegate(this);
    grid_->viewport()->installEventFilter(this);
    // A flag turns over only when the clicked row is the current row at the moment clicked
    // arrives. A flag column set without a flip callback ignores clicks.
    connect(grid_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        const auto it = flags_.find(index.column());
        if (it != flags_.end() && it->second.flip && index.row() == grid_->currentIndex().row())
            it->second.flip();
    });
}

// Only the column changes here; callbacks set earlier stay. With no marked callback the mark
// column ticks the rows the grid has selected, and a click toggles that row's selection.
void GridBoxes::setMarkColumn(int column) {
    markColumn_ = column;
}

void GridBoxes::setMarkColumn(int column, std::function<bool(int row)> marked,
                              std::function<void(int row)> toggle) {
    markColumn_ = column;
    marked_ = std::move(marked);
    toggle_ = std::move(toggle);
}

void GridBoxes::setFlagColumn(int column, BoxMark mark, std::function<void()> flip) {
    // Setting the same column again replaces its mark and its flip callback.
    flags_[column] = {mark, std::move(flip)};
}

void GridBoxes::paint(QPainter* painter, const QStyleOptionViewItem& option,
                      const QModelIndex& index) const {
    const bool marks = index.column() == markColumn_;
    const auto flag = flags_.find(index.column());
    // Columns without a box are painted by the base delegate unchanged.
    if (!marks && flag == flags_.end()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background as any other cell's, the box instead of the value.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // The text is cleared after initStyleOption, so the style draws only the background, selection
    // and focus of the cell.
    cell.text.clear();
    const QWidget* view = option.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    // The box colour follows selection, so it stays visible on the highlight.
    const QColor colour =
        option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // A flag is set when the cell text parses to a non-zero integer. "1" sets it; "0", empty or
    // non-numeric text leave it clear, since toInt gives 0 for those.
    if (marks)
        DrawBox(painter, option.rect, colour, marked_ ? marked_(index.row()) : selected,
                BoxMark::Tick);
    else
        DrawBox(painter, option.rect, colour, index.data().toString().toInt() != 0,
                flag->second.mark);
}

bool GridBoxes::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Only presses, releases and double clicks on the viewport matter, and only once a mark column
    // has been set.
    if (watched != grid_->viewport() || markColumn_ < 0 ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
         type != QEvent::MouseButtonDblClick))
        return QStyledItemDelegate::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex at = grid_->indexAt(mouse->position().toPoint());
    // Other columns, other buttons and clicks outside any cell reach the view as usual.
    if (!at.isValid() || at.column() != markColumn_ || mouse->button() != Qt::LeftButton)
        return QStyledItemDelegate::eventFilter(watched, event);
    // The mark box marks or unmarks its row only; the row becomes the current one.
    if (type == QEvent::MouseButtonPress) {
        // With a toggle callback, the row becomes current and the callback flips its mark. The
        // repaint then shows the new state read through marked_.
        if (toggle_) {
            grid_->setCurrentIndex(at);
            toggle_(at.row());
            grid_->viewport()->update();
        } else {
            // Without a callback, the current index moves without changing the selection, and only
            // the clicked row's selection is toggled; other selected rows stay selected.
            grid_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
            grid_->selectionModel()->select(at, QItemSelectionModel::Toggle |
                                                    QItemSelectionModel::Rows);
        }
    }
    // Every left-button event on a mark cell is consumed, including release and double click, so
    // the view's own selection handling never runs for it.
    return true;
}

void KeepColumnsFitted(DbGrid* grid) {
    const auto fit = [grid] {
        const QAbstractItemModel* m = grid->model();
        const QHeaderView* header = grid->horizontalHeader();
        const QFontMetrics cells = grid->fontMetrics();
        const QFontMetrics captions = header->fontMetrics();
        // Only the first 500 rows are measured, which bounds the cost on long results.
        const int rows = std::min(m->rowCount(), fittedRows);
        for (int c = 0; c < m->columnCount(); ++c) {
            int width = captions.horizontalAdvance(m->headerData(c, Qt::Horizontal).toString()) +
                        captionMargin;
            // The sorted column gets extra room, equal to the caption font's height, for the sort
            // indicator.
            if (header->isSortIndicatorShown() && header->sortIndicatorSection() == c)
                width += captions.height();
            for (int r = 0; r < rows; ++r)
                width = std::max(width, cells.horizontalAdvance(m->index(r, c).data().toString()) +
                                            cellMargin);
            // Widths only grow: a column already wider, from the user or an earlier fit, keeps its
            // width.
            grid->setColumnWidth(c, std::max(grid->columnWidth(c), width));
        }
    };
    // The grid is the context object, so these refits stop when the grid is destroyed.
    QObject::connect(grid->model(), &QAbstractItemModel::modelReset, grid, fit);
    QObject::connect(grid->model(), &QAbstractItemModel::rowsInserted, grid, fit);
    fit();
}

} // namespace kzm
