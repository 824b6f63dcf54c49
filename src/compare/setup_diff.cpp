/*
 * Compares two parameter records field by field, then byte by byte. CSetup_Comparison walks the
 * leading fields, the per-row fields of shown rows, the per-slot fields and the named trailing
 * fields. Where a field's shown values differ it records a readable entry, and it marks every byte
 * it has accounted for in covered_. A closing sweep over the whole record reports each remaining
 * run of differing bytes in hex, so no differing byte goes unreported. DifferenceLine formats one
 * entry, with "(none)" for empty values.
 */
#include "compare/setup_diff.h"

#include <bitset>
#include <cstring>
#include <optional>

#include "compare/setup_fields.h"
#include "grid/grid_cells.h"
#include "grid/grid_layout.h"
#include "setup/param_ops.h"

namespace {

constexpr const char* kEmptyValue = "(none)";

const uint8_t* BytesOf(const PARAM_KV& record) {
    return reinterpret_cast<const uint8_t*>(&record);
}

// Walks the fields in their order and keeps the list; each byte is looked at once.
class CSetup_Comparison {
public:
    CSetup_Comparison(const PARAM_KV& before, const PARAM_KV& after)
        : before_(before),
          after_(after),
          before_model_(ModelOfRecord(before)),
          after_model_(ModelOfRecord(after)) {}

    std::vector<SetupDifference> Run() {
        for (const SetupField& field : LeadingFields()) {
            Compare(field, 0, {}, 0);
        }
        for (int row = 1; row <= kGridRows; ++row) {
            // A row counts when either model shows it, so a change of model still compares the
            // rows that only one of them shows.
            if (Shown(row)) {
                for (const SetupField& field : RowFields()) {
                    Compare(field, row - 1, Label(row), row);
                }
            }
        }
        for (int row = 1; row <= kGridRows; ++row) {
            // Rows without a slot give a negative number and are skipped here.
            const int slot = SlotOfRow(row);
            if (slot >= 0 && Shown(row)) {
                for (const SetupField& field : SlotFields()) {
                    Compare(field, slot, Label(row), row);
                }
            }
        }
        for (const SetupField& field : TrailingFields()) {
            // Trailing fields without a name are left to the closing byte sweep.
            if (field.name) {
                Compare(field, 0, {}, 0);
            }
        }
        // The reserved blocks and what the rows and slots that neither model shows hold, by
        // offset.
        AddBytes(0, kParamKvSize, {}, 0, -1);
        return std::move(differences_);
    }

private:
    bool Shown(int row) const {
        return RowVisible(row, before_model_) || RowVisible(row, after_model_);
    }
    std::string Label(int row) const {
        const int model = RowVisible(row, before_model_) ? before_model_ : after_model_;
        // The label always reads the before record, under whichever model shows the row.
        return RowLabel(before_, row, model);
    }

    void Compare(const SetupField& field, int element, const std::string& row, int grid_row) {
        const std::size_t offset = ElementOffset(field, element);
        if (std::memcmp(BytesOf(before_) + offset, BytesOf(after_) + offset, field.size) == 0) {
            Cover(offset, field.size);
            return;
        }
        // The name may depend on the record's contents, so the after record is tried when the
        // before record gives none.
        const char* name = NameOf(field, before_, element);
        if (!name) {
            name = NameOf(field, after_, element);
        }
        const std::optional<std::string> before =
            name ? ValueOf(field, before_, element) : std::nullopt;
        const std::optional<std::string> after =
            name ? ValueOf(field, after_, element) : std::nullopt;
        // A readable entry is made only when both values can be shown and their texts differ;
        // equal texts over differing bytes fall through to hex.
        if (before && after && *before != *after) {
            differences_.push_back(
                {row, name, offset, *before, *after, grid_row, grid_row ? field.column : 0});
            Cover(offset, field.size);
            return;
        }
        // A field without a name passes column -1, which AddBytes turns into 0.
        AddBytes(offset, offset + field.size, row, grid_row, name ? field.column : -1);
    }

    // One entry for each run of differing bytes in [begin, end) not looked at yet.
    void AddBytes(std::size_t begin, std::size_t end, const std::string& row, int grid_row,
                  int column) {
        std::size_t at = begin;
        while (at < end) {
            // Bytes that are equal or already reported are skipped and marked, so later calls pass
            // over them.
            if (covered_[at] || BytesOf(before_)[at] == BytesOf(after_)[at]) {
                covered_[at] = true;
                ++at;
                continue;
            }
            std::size_t run_end = at;
            while (run_end < end && !covered_[run_end] &&
                   BytesOf(before_)[run_end] != BytesOf(after_)[run_end]) {
                ++run_end;
            }
            const std::size_t count = run_end - at;
            // For example, differing bytes 10 to 12 give "Bytes 10-12" with three hex bytes on
            // each side, and a lone byte 7 gives "Byte 7".
            const std::string name =
                count == 1 ? "Byte " + std::to_string(at)
                           : "Bytes " + std::to_string(at) + "-" + std::to_string(run_end - 1);
            differences_.push_back({row, name, at, HexBytes(BytesOf(before_) + at, count),
                                    HexBytes(BytesOf(after_) + at, count), grid_row,
                                    grid_row && column > 0 ? column : 0});
            Cover(at, count);
            at = run_end;
        }
    }

    void Cover(std::size_t offset, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            covered_[offset + i] = true;
        }
    }

    const PARAM_KV& before_;
    const PARAM_KV& after_;
    int before_model_;
    int after_model_;
    std::bitset<kParamKvSize> covered_;
    std::vector<SetupDifference> differences_;
};

const std::string& Shown(const std::string& value) {
    static const std::string empty = kEmptyValue;
    // A reference is returned, so the static keeps the "(none)" text alive past the call.
    return value.empty() ? empty : value;
}

}  // namespace

std::vector<SetupDifference> CompareSetups(const PARAM_KV& before, const PARAM_KV& after) {
    return CSetup_Comparison(before, after).Run();
}

std::string DifferenceLine(const SetupDifference& difference) {
    std::string line = difference.row.empty() ? "" : difference.row + "  ";
    return line + difference.field + ": " + Shown(difference.before) + " -> " +
           Shown(difference.after);
}
