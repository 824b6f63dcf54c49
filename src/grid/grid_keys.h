#pragma once

#include <string_view>

#include "setup/param_kv.h"

// What the grid asks its view to do, posted after the key or click has been handled.
enum class GridNoticeKind {
    kNone,
    kCustomOrder,  // open the Custom Output Order dialog for the row
    kCustomRead,   // open the Custom Read Sequence dialog for the row
    kCmdToHost,    // open the Send Command to Host dialog for the row
    kRefreshRow,   // refresh the row with `value` as the refresh kind
    kRs232Setup,   // open the RS-232 setup dialog; `value` is the row's gage type
};

struct GridNotice {
    GridNoticeKind kind = GridNoticeKind::kNone;
    int row = 0;
    int value = 0;
};

struct GridKeyResult {
    bool handled = false;  // false: the key goes on to the grid's own handling
    GridNotice notice;     // to post once the row has been refreshed
};

// A key typed on a writable cell (row, column): upper-case letters 'A'-'Z' and digits '1'-'4'
// name the keys. When handled, the record has changed and the row needs a refresh of kind
// `column`.
GridKeyResult ApplyGridKey(PARAM_KV& record, int model, int row, int column, char key);

// Del on a cell: true when the cell was cleared (the row then needs a refresh of kind
// `column`); a read-only cell, or a value the output order still uses, is refused.
bool ApplyDeleteKey(PARAM_KV& record, int row, int column, bool read_only);

// The in-cell editor only ever opens on a writable Channel Label cell.
bool LabelEditAllowed(int column, bool read_only);
// The label editor's text (record bytes) becomes the row's label: at most 10 bytes, zero-filled.
void StoreLabel(PARAM_KV& record, int row, std::string_view label);

// A double-click on (row, column), whatever the cell's mark.
GridNotice DoubleClickNotice(const PARAM_KV& record, int row, int column);
