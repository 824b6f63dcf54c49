/*
 * Paints the setup grid's cells. initStyleOption chooses each cell's background and text colour
 * before the base class paints, and paint then draws the difference frame and the current-cell
 * frame over the result. Selection and focus states are removed, so the view's own highlight never
 * shows and the current cell is marked only by colour and frame. createEditor sets up the label
 * editor, and sizeHint keeps base-class sizes in the mutable cache sizes_.
 */
#include "grid/grid_cell_delegate.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPainter>

#include "grid/grid_colours.h"
#include "grid/grid_layout.h"

namespace {

// Pen width in pixels of the frame round a cell that differs.
constexpr int kDifferenceFrameWidth = 2;

}  // namespace

QWidget* CGrid_Cell_Delegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // Every editor that is a line edit gets this limit, whatever its column.
        line->setMaxLength(kLabelMaxChars);
        // The editor uses the cell's own font, so typing looks like the cell.
        line->setFont(index.data(Qt::FontRole).value<QFont>());
        line->setAlignment(Qt::AlignCenter);
    }
    return editor;
}

QSize CGrid_Cell_Delegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const QVariant cell_font = index.data(Qt::FontRole);
    // The key holds the text, font, features, rect size and widget, so a change in any of them
    // misses the cache.
    const CText_Size_Cache::Key key(index.data(Qt::DisplayRole).toString(),
                                    cell_font.isValid() ? cell_font.value<QFont>() : option.font,
                                    option.features.toInt(), option.rect.size(), option.widget);
    // The base size hint is computed only when the key is not yet cached.
    return sizes_.SizeOf(key, [&] { return QStyledItemDelegate::sizeHint(option, index); });
}

void CGrid_Cell_Delegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (index.data(kDifferenceRole).toBool()) {
        painter->save();
        painter->setPen(QPen(DifferenceMarkColour(), kDifferenceFrameWidth));
        // The insets keep the 2-pixel pen inside the cell's rect.
        painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
        painter->restore();
    }
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (view && view->currentIndex() == index) {
        // A thin frame in the text colour marks the current cell without hiding its background.
        painter->save();
        painter->setPen(CurrentCellColour(option.palette));
        // A 1-pixel pen draws one pixel past a rectangle's width and height, hence -1 on the right
        // and bottom.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
}

void CGrid_Cell_Delegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // No cell ever shows the selected or focused look.
    option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    if (index.column() == kColChannel) {
        // Row labels cannot become current, yet they are drawn as plain text, not greyed.
        option->state |= QStyle::State_Enabled;
        // The Active group keeps row labels looking the same while the window is inactive.
        option->palette.setCurrentColorGroup(QPalette::Active);
        option->backgroundBrush = option->palette.button();
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::ButtonText));
        return;
    }
    // Editable cells use the base colour; read-only cells use the tint.
    option->backgroundBrush = index.data(kReadOnlyRole).toBool()
                                  ? QBrush(ReadOnlyCellTint(option->palette))
                                  : option->palette.base();
    const auto* view = qobject_cast<const QAbstractItemView*>(option->widget);
    if (view && view->currentIndex() == index) {
        // The text takes the same colour that paint uses for the current cell's frame.
        option->palette.setColor(QPalette::Text, CurrentCellColour(option->palette));
    }
}
