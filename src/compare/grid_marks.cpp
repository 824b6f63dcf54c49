/*
 * Finds the grid cells that differ between two setups. Each record is rendered row by row on a
 * copy with the consistency rules applied. The texts are then compared cell by cell over the rows
 * the model shows, and each listed difference that points at a cell is appended to that cell's
 * tooltip. A cell is marked when its text differs or when a difference points at it.
 */
#include "compare/grid_marks.h"

#include <array>

#include "grid/grid_cells.h"
#include "grid/grid_layout.h"
#include "setup/param_ops.h"

namespace {

using GridTexts = std::array<GridRowCells, kGridRows + 1>;

// Every row as the grid shows it, the rules applied in order on a copy.
GridTexts TextsOf(const PARAM_KV& record, int model) {
    PARAM_KV shown = record;
    GridTexts texts;
    for (int row = 1; row <= kGridRows; ++row) {
        // The rules run row after row on the same copy, so a row's text reflects what the rules
        // changed for the rows before it.
        ApplyConsistencyRules(shown, row, model);
        texts[row] = RowCells(shown, row, model);
    }
    return texts;
}

}  // namespace

std::vector<CellMark> DifferingCells(const PARAM_KV& shown, int model, const PARAM_KV& other,
                                     const std::vector<SetupDifference>& differences,
                                     const std::string& other_name) {
    const GridTexts mine = TextsOf(shown, model);
    const GridTexts theirs = TextsOf(other, model);
    std::vector<CellMark> marks;
    for (int row = 1; row <= kGridRows; ++row) {
        if (!RowVisible(row, model)) {
            continue;
        }
        for (int column = 1; column <= kGridColumns; ++column) {
            std::string lines;
            for (const SetupDifference& difference : differences) {
                if (difference.grid_row == row && difference.grid_column == column) {
                    SetupDifference in_cell = difference;
                    // With the row cleared, DifferenceLine starts each tooltip line at the field
                    // name.
                    in_cell.row.clear();
                    lines += "\n" + DifferenceLine(in_cell);
                }
            }
            const std::string& text = theirs[row].text[column];
            if (lines.empty() && text == mine[row].text[column]) {
                continue;
            }
            // For example, an empty text with one difference gives "The interface: (none)"
            // followed by a newline and that difference's line.
            marks.push_back(
                {row, column, other_name + ": " + (text.empty() ? "(none)" : text) + lines});
        }
    }
    return marks;
}
