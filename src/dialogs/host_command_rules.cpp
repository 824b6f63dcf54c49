/*
 * Converts channel A's host command between the record's read_switch_text[0] field and the box
 * text in brace notation. Decoded text is cut to 40 bytes before it is stored.
 */
#include "dialogs/host_command_rules.h"

#include <algorithm>

#include "setup/control_notation.h"
#include "setup/text_field.h"

std::string HostCommandText(const PARAM_KV& record) {
    return EncodeControlText(FieldText(record.read_switch_text[0]));
}

std::string HostCommandBytes(std::string_view text) {
    std::string bytes = DecodeControlText(text, NulPolicy::NulDropped);
    bytes.resize(std::min(bytes.size(), kHostCommandLimit));
    return bytes;
}

void StoreHostCommand(PARAM_KV& record, std::string_view bytes) {
    SetFieldText(record.read_switch_text[0], bytes);
}
