#pragma once

#include <QStyledItemDelegate>

#include "grid/text_size_cache.h"

// The mark of a cell that cannot be modified, kept as the cell's data (a bool).
inline constexpr int kReadOnlyRole = Qt::UserRole + 1;
// The mark of a cell that differs from the setup it was last compared with (a bool).
inline constexpr int kDifferenceRole = Qt::UserRole + 2;

// Draws the grid's cells on backgrounds from the palette after their read-only mark (no
// selection highlight), a frame round the cells that differ from a compared setup, the current cell
// in the current-cell colour, the row labels like headers; gives the Channel Label its 10-character
// editor.
class CGrid_Cell_Delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    mutable CText_Size_Cache sizes_;
};
