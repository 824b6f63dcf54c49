#pragma once

#include <QHeaderView>

#include "grid/text_size_cache.h"

// The grid's column headings. Their texts never change, yet the table asks for their sizes each
// time it works out its geometry or fits its columns: each heading is measured once.
class CGrid_Header : public QHeaderView {
public:
    explicit CGrid_Header(QWidget* parent);

protected:
    QSize sectionSizeFromContents(int logical_index) const override;

private:
    mutable CText_Size_Cache sizes_;
};
