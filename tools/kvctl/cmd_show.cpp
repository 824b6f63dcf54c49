// kvctl show: the setup as the channel grid shows it, as a table, as tab-separated text or as
// JSON.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "grid/grid_cells.h"
#include "grid/grid_layout.h"
#include "kvctl.h"
#include "setup/code_tables.h"
#include "setup/control_notation.h"
#include "setup/param_kv.h"
#include "setup/param_ops.h"
#include "show_texts.h"

namespace {

using TextRow = std::vector<std::string>;

constexpr const char* kColumnGap = "  ";

// A tab or a line break inside a cell would break the lines apart: show control characters in
// the brace notation instead.
std::string OneLine(const std::string& text) {
    std::string line;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        line += byte < 32 || byte == 127 ? EncodeControlText(std::string(1, c)) : std::string(1, c);
    }
    return line;
}

std::vector<TextRow> GridTable(PARAM_KV& record, int model) {
    std::vector<TextRow> table;
    TextRow titles;
    for (int column = 0; column <= kGridColumns; ++column) {
        titles.push_back(ColumnTitle(column));
    }
    table.push_back(titles);
    for (int row = 1; row <= kGridRows; ++row) {
        ApplyConsistencyRules(record, row, model);
        const GridRowCells cells = RowCells(record, row, model);
        if (!RowVisible(row, model)) {
            continue;
        }
        TextRow line;
        for (const std::string& text : cells.text) {
            line.push_back(OneLine(text));
        }
        table.push_back(line);
    }
    return table;
}

// Characters as the terminal counts them: UTF-8 continuation bytes take no column.
std::size_t DisplayWidth(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

void PrintTsv(const std::vector<TextRow>& table) {
    for (const TextRow& row : table) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            line += (column ? "\t" : "") + row[column];
        }
        std::printf("%s\n", line.c_str());
    }
}

void PrintAligned(const std::vector<TextRow>& table) {
    std::vector<std::size_t> widths(table.front().size(), 0);
    for (const TextRow& row : table) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], DisplayWidth(row[column]));
        }
    }
    for (const TextRow& row : table) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            line += row[column];
            if (column + 1 < row.size()) {
                line += std::string(widths[column] - DisplayWidth(row[column]), ' ') + kColumnGap;
            }
        }
        std::printf("%s\n", line.c_str());
    }
}

void PrintSummary(const PARAM_KV& record, int model) {
    std::printf("Model:            %s\n",
                model == kModelKv8 ? "Kv8 (8+1 ports)" : "Kv4 (4+1 ports)");
    std::printf("Host link:        %s @ %s\n", BaudText(record.host_baud_code),
                CommText(record.host_comm_code));
    std::printf("Starting channel: %s\n\n", StartChannelText(record.start_channel).c_str());
}

}  // namespace

int RunShow(const ShowOptions& options) {
    PARAM_KV record;
    if (!LoadSetupFile(options.file, record)) {
        return kExitFailure;
    }
    const int model = ModelOfRecord(record);
    if (options.json) {
        std::printf("%s\n", SetupJson(record).c_str());
        return kExitOk;
    }
    const std::vector<TextRow> table = GridTable(record, model);
    if (options.tsv) {
        PrintTsv(table);
    } else {
        PrintSummary(record, model);
        PrintAligned(table);
    }
    return kExitOk;
}
