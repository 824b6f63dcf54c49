#include "grid/grid_header.h"

CGrid_Header::CGrid_Header(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // As a table's own header.
    setSectionsClickable(true);
}

QSize CGrid_Header::sectionSizeFromContents(int logical_index) const {
    const QAbstractItemModel* headings = model();
    // A heading with a picture or a size of its own is measured as the base class does.
    if (headings == nullptr ||
        headings->headerData(logical_index, orientation(), Qt::DecorationRole).isValid() ||
        headings->headerData(logical_index, orientation(), Qt::SizeHintRole).isValid()) {
        return QHeaderView::sectionSizeFromContents(logical_index);
    }
    const QVariant heading_font = headings->headerData(logical_index, orientation(), Qt::FontRole);
    const CText_Size_Cache::Key key(
        headings->headerData(logical_index, orientation(), Qt::DisplayRole).toString(),
        heading_font.isValid() ? heading_font.value<QFont>() : font(),
        isSortIndicatorShown() ? 1U : 0U, QSize(), this);
    return sizes_.SizeOf(key, [&] { return QHeaderView::sectionSizeFromContents(logical_index); });
}
