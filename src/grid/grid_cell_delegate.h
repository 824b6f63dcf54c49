#pragma once

#include <QStyledItemDelegate>

// Draws the grid's cells on their stored background (no selection highlight), the current cell
// in dark blue, the row labels like headers; gives the Channel Label its 10-character editor.
class CGrid_Cell_Delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
