/*
 * Column header texts for the grid and their one-line titles. Any column index outside the table
 * yields an empty header.
 */
#include "grid/grid_layout.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr const char* kColumnHeaders[] = {
    " \nChannel",     "Gage\nType", "RS-232\nParameters", "Meas\nFormat", "Channel\nID",
    "Channel\nLabel", "EOP\nChar",  "Output\nOrder",      "Read\nSwitch", "Sample\nOutput",
};

}  // namespace

const char* ColumnHeader(int column) {
    return column >= 0 && column < static_cast<int>(std::size(kColumnHeaders))
               ? kColumnHeaders[column]
               : "";
}

std::string ColumnTitle(int column) {
    // Column 0's header begins with a blank line, so its title is given directly rather than built
    // by replacing the line break.
    if (column == kColChannel) {
        return "Channel";
    }
    std::string title = ColumnHeader(column);
    std::replace(title.begin(), title.end(), '\n', ' ');
    return title;
}
