// Setup files from outside: the reader must reject anything but the exact format without
// touching the record, and an accepted record, whatever its values, must be shown, normalised
// and saved again without reading past a table or a field.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "grid/grid_cells.h"
#include "grid/sample_output.h"
#include "setup/code_tables.h"
#include "setup/control_notation.h"
#include "setup/cp1252.h"
#include "setup/param_ops.h"
#include "setup/setup_file.h"
#include "setup/text_field.h"

namespace {

constexpr uint8_t kUntouched = 0x3C;
constexpr std::size_t kRecordOffset = 16;
constexpr std::size_t kPaddingOffset = kRecordOffset + sizeof(PARAM_KV);
constexpr std::size_t kEndMarkOffset = 1680;

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

std::string g_path;  // the file each input is written to, for the reader that opens files

void WriteInput(const uint8_t* data, std::size_t size) {
    FILE* file = std::fopen(g_path.c_str(), "wb");
    Require(file != nullptr, "the scratch file can be written");
    Require(size == 0 || std::fwrite(data, 1, size, file) == size, "the scratch file is written");
    std::fclose(file);
}

bool AllBytesAre(const PARAM_KV& record, uint8_t value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    for (std::size_t i = 0; i < sizeof record; ++i) {
        if (bytes[i] != value) {
            return false;
        }
    }
    return true;
}

// The bytes the program never interprets and must carry unchanged.
bool SameReservedBytes(const PARAM_KV& a, const PARAM_KV& b) {
    bool same = std::memcmp(a.rs232_reserved, b.rs232_reserved, sizeof a.rs232_reserved) == 0 &&
                std::memcmp(a.reserved_block1, b.reserved_block1, sizeof a.reserved_block1) == 0 &&
                std::memcmp(a.chan_reserved, b.chan_reserved, sizeof a.chan_reserved) == 0 &&
                std::memcmp(a.reserved_block2, b.reserved_block2, sizeof a.reserved_block2) == 0 &&
                a.param_header == b.param_header;
    for (int row = 0; row < kRowCount; ++row) {
        same = same && std::memcmp(a.custom_fields[row] + 3, b.custom_fields[row] + 3,
                                   kCustomFieldsSize - 3) == 0;
    }
    return same;
}

// Everything that shows or prepares an opened record, for the record's own model and both real
// ones: the values are unchecked, so each lookup must answer for any byte.
void ShowRecord(const PARAM_KV& opened) {
    const int models[] = {opened.model_code, kModelKv4, kModelKv8};
    for (const int model : models) {
        PARAM_KV record = opened;
        for (int row = 1; row <= kRowCount; ++row) {
            ApplyConsistencyRules(record, row, model);
            const GridRowCells cells = RowCells(record, row, model);
            Require(!RowLabel(record, row, model).empty(), "every row has a label");
            FormatSampleOutput(record, row, model, cells.text[kColChanId],
                               cells.text[kColChanLabel]);
            ChannelLetter(record, row, model);
        }
        NormalizeParams(record, model);
        Require(SameReservedBytes(record, opened), "reserved bytes are carried unchanged");
    }
    CodesToPortSettings(opened.host_baud_code, opened.host_comm_code);
    BaudText(opened.host_baud_code);
    CommText(opened.host_comm_code);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        Require(FieldText(opened.rs232_read_cmd[slot]).size() < kShortTextSize, "read_cmd bound");
        EncodeControlText(FieldText(opened.rs232_read_cmd[slot]));
        EncodeControlText(FieldText(opened.rs232_match_text[slot]));
    }
    for (int row = 0; row < kRowCount; ++row) {
        Cp1252ToUtf8(FieldText(opened.chan_label[row]));
        EncodeControlText(FieldText(opened.read_switch_text[row]));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    g_path = std::string(folder) + "/kv_fuzz_setup_file." + std::to_string(getpid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    PARAM_KV decoded;
    std::memset(&decoded, kUntouched, sizeof decoded);
    const bool accepted = DecodeSetupFile(data, size, decoded);

    PARAM_KV read;
    std::memset(&read, kUntouched, sizeof read);
    WriteInput(data, size);
    const SetupReadResult result = ReadSetupFile(g_path, read);
    unlink(g_path.c_str());
    Require(result != SetupReadResult::kCannotOpen, "an existing file opens");
    Require(accepted == (result == SetupReadResult::kAccepted), "file and memory readers agree");

    if (!accepted) {
        Require(AllBytesAre(decoded, kUntouched) && AllBytesAre(read, kUntouched),
                "a rejected file changes nothing");
        return 0;
    }
    Require(std::memcmp(&decoded, &read, sizeof read) == 0, "both readers give the same record");
    Require(size == kSetupFileSize, "only 1696-byte files are accepted");

    // Saving again gives the same head, record and end mark; padding is written as zeros.
    const SetupFileImage image = EncodeSetupFile(decoded);
    Require(std::memcmp(image.data(), data, 2) == 0, "head kept");
    Require(std::memcmp(image.data() + kRecordOffset, data + kRecordOffset, sizeof decoded) == 0,
            "record kept byte for byte");
    Require(std::memcmp(image.data() + kEndMarkOffset, data + kEndMarkOffset,
                        kSetupFileSize - kEndMarkOffset) == 0,
            "end mark kept");
    for (std::size_t i = 2; i < kRecordOffset; ++i) Require(image[i] == 0, "zero head padding");
    for (std::size_t i = kPaddingOffset; i < kEndMarkOffset; ++i) {
        Require(image[i] == 0, "zero padding");
    }

    ShowRecord(decoded);
    return 0;
}
