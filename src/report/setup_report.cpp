/*
 * Gathers what the setup report shows from a record. That is heading lines about the program,
 * file, model, host link, starting channel and the record's digest, plus a title row and one row
 * of cell texts for each visible grid row. It also holds sections for the dialogs behind some
 * cells. The grid and the sections come from a copy of the record brought in line with the
 * consistency rules row by row, so they show what the grid shows rather than the stored bytes.
 * Sections come in three passes: serial gauge settings, then custom output orders, then custom
 * read sequences and the host command.
 */
#include "report/setup_report.h"

#include "compare/setup_fields.h"
#include "grid/grid_cells.h"
#include "grid/grid_layout.h"
#include "setup/code_tables.h"
#include "setup/control_notation.h"
#include "setup/param_ops.h"
#include "setup/record_digest.h"
#include "setup/text_field.h"

namespace {

// Both slash kinds count: "C:\setups\a.kv" gives "a.kv", and a path with no slash is returned
// whole.
std::string FileName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SerialGage(int gage) {
    return gage == kGageRs232 || gage == kGageRs232Opto || gage == kGageChain;
}

// A field's value as its dialog shows it; one the program does not know by its bytes.
std::string ShownValue(const SetupField& field, const PARAM_KV& record, int element) {
    // A known value that is empty reads "(none)"; an unknown one shows the field's bytes in the
    // record as hex after the unknown text.
    if (const auto value = ValueOf(field, record, element)) {
        return value->empty() ? "(none)" : *value;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return std::string(kUnknownText) + " (" +
           HexBytes(bytes + ElementOffset(field, element), field.size) + ")";
}

// The named fields of one row or slot that a dialog shows, in the dialog's order.
std::vector<ReportLine> DialogLines(std::span<const SetupField> fields, const PARAM_KV& record,
                                    int element, int column) {
    std::vector<ReportLine> lines;
    for (const SetupField& field : fields) {
        const char* name = NameOf(field, record, element);
        // Fields that have no name for this record, or that sit in another column, are left out.
        if (name && field.column == column) {
            lines.push_back({name, ShownValue(field, record, element)});
        }
    }
    return lines;
}

std::vector<ReportLine> Heading(const PARAM_KV& record, int model, const ReportContext& context) {
    return {
        {"Program", context.program},
        {"File", (context.path.empty() ? "(not saved)" : FileName(context.path)) +
                     (context.unsaved && !context.path.empty() ? " (with unsaved changes)" : "")},
        {"Path", context.path.empty() ? "(not saved)" : context.path},
        {"Printed", context.printed},
        {"Model", model == kModelKv8 ? "Kv8 (8+1 ports)" : "Kv4 (4+1 ports)"},
        {"Host link",
         std::string(BaudText(record.host_baud_code)) + " @ " + CommText(record.host_comm_code)},
        {"Starting channel", StartChannelText(record.start_channel)},
        {"SHA-256 of the record", RecordSha256(record)},
    };
}

void AddSections(const PARAM_KV& shown, int model, SetupReport& report) {
    for (int row = 1; row <= kGridRows; ++row) {
        const int slot = SlotOfRow(row);
        // Rows without a slot (slot below 0) get no serial settings section.
        if (RowVisible(row, model) && slot >= 0 && SerialGage(shown.gage_type[row - 1])) {
            report.sections.push_back({RowLabel(shown, row, model) + ": " +
                                           GageTypeText(shown.gage_type[row - 1]) + " settings",
                                       DialogLines(SlotFields(), shown, slot, kColRs232)});
        }
    }
    for (int row = 1; row <= kGridRows; ++row) {
        if (RowVisible(row, model) && shown.output_order[row - 1] == kOrderCustom) {
            report.sections.push_back({RowLabel(shown, row, model) + ": Custom output order",
                                       DialogLines(RowFields(), shown, row - 1, kColOutputOrder)});
        }
    }
    for (int row = 1; row <= kGridRows; ++row) {
        const int i = row - 1;
        // The expansion row never gets a read section.
        if (!RowVisible(row, model) || row == kExpansionRow) {
            continue;
        }
        const std::string text = EncodeControlText(FieldText(shown.read_switch_text[i]));
        if (shown.read_switch[i] == kReadCustom) {
            std::vector<ReportLine> lines = {
                {"Custom read sequence", text.empty() ? "(none)" : text}};
            // The LED option is listed on row 1 only.
            if (row == 1) {
                lines.push_back({"Use channel LED to show next channel to read",
                                 shown.read_led_flag == 1 ? "on" : "off"});
            }
            report.sections.push_back(
                {RowLabel(shown, row, model) + ": Custom read sequence", lines});
        } else if (shown.read_switch[i] == kReadCmdToHost && row == 1) {
            report.sections.push_back(
                {RowLabel(shown, row, model) + ": Command to host",
                 {{"Host computer command", text.empty() ? "(none)" : text}}});
        }
    }
}

}  // namespace

SetupReport BuildSetupReport(const PARAM_KV& record, int model, const ReportContext& context) {
    SetupReport report;
    report.title = kReportTitle;
    report.heading = Heading(record, model, context);
    // Column 0 is included, so there are kGridColumns + 1 titles.
    for (int column = 0; column <= kGridColumns; ++column) {
        report.grid_titles.push_back(ColumnTitle(column));
    }
    // As the grid shows the rows: each brought in line with the rules, in order.
    PARAM_KV shown = record;
    // Rules run on every row in order, hidden rows too, so a later row sees what earlier rules
    // changed. Only visible rows get a grid line.
    for (int row = 1; row <= kGridRows; ++row) {
        ApplyConsistencyRules(shown, row, model);
        const GridRowCells cells = RowCells(shown, row, model);
        if (RowVisible(row, model)) {
            report.grid.emplace_back(cells.text.begin(), cells.text.end());
        }
    }
    // Sections read the adjusted copy, so they agree with the grid.
    AddSections(shown, model, report);
    return report;
}
