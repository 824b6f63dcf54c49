/*
 * Builds the explanation of the current cell's column for the instructions box. InstructionsText
 * picks one builder per column; some texts are fixed, others depend on the row, the model, the
 * row's gage type or measurement format, or the cell's read-only mark passed in by the caller.
 * Shared key lines are combined per row, and StaticTextDisplay gives the text as the box shows it
 * after its "&&" escapes.
 */
#include "grid/instructions.h"

#include "grid/grid_cells.h"
#include "grid/grid_layout.h"
#include "setup/code_tables.h"

namespace {

// Key lines combined by GageTypeInstructions; each ends with a line break except the Disabled
// line, which always comes last.
constexpr const char* kMitutoyoKey = "M = Gage with Mitutoyo compatible output.\n";
constexpr const char* kDisabledKey = "D = Channel is disabled.";
constexpr const char* kOptoKey =
    "O = RS-232 Opto Simplex interface found on Fowler/Sylvac, Brown && Sharp and Starrett "
    "gages.  The \"RS-232 Parameters\" are predefined for this gage.\n";
constexpr const char* kRs232Key =
    "R = Gage with RS-232 output.  You will need to set \"RS-232 Parameters\" for this gage.\n";
// Shared by the Channel ID and Channel Label texts when the format is neither Left nor Right.
constexpr const char* kOnlyLeftOrRight =
    "This item can only be used if the Measurement Format is \"Left\" or \"Right\".";

// The expansion row lists C, O, R and D; Kv8 rows 5-6 list M, O, R and D; every other row lists M
// and D, with the Kv4 wording also naming the disabled choice.
std::string GageTypeInstructions(int model, int row) {
    std::string text = "Type of gage connected to the channel.  ";
    if (row == kExpansionRow) {
        return text +
               "This channel can only be configured for an RS-232 input.  \n\n"
               "C = An Kv4 or Kv8 Interface will be chained to the expansion serial port.  "
               "You will need to set \"RS-232 Parameters\" for this gage.\n" +
               kOptoKey + kRs232Key + kDisabledKey;
    }
    if (model == kModelKv8 && (row == 5 || row == 6)) {
        return text +
               "This channel can be configured for a Mitutoyo or RS-232 input.  "
               "If your gage uses the RS-232 Opto connection, you will not have to configure the "
               "\"RS-232 Parameters\".\n\n" +
               kMitutoyoKey + kOptoKey + kRs232Key + kDisabledKey;
    }
    if (model == kModelKv4) {
        text += "This channel can only be configured for a Mitutoyo compatible gage or disabled.  ";
    } else {
        text += "This channel can only be configured for a Mitutoyo compatible gage.  ";
    }
    return text + "\n\n" + kMitutoyoKey + kDisabledKey;
}

// Mitutoyo and Disabled rows get a short note, an unlisted gage code gets only the opening
// sentence, and RS-232, Opto and Chain rows get the full text.
std::string Rs232Instructions(const PARAM_KV& record, int model, int row) {
    std::string text = "Parameters for gages with an RS-232 output.  ";
    const int gage = record.gage_type[row - 1];
    if (gage == kGageMitutoyo || gage == kGageDisabled) {
        return text + "This item is not used for Mitutoyo or Disabled channels.";
    }
    if (gage != kGageRs232 && gage != kGageRs232Opto && gage != kGageChain) {
        return text;
    }
    text +=
        "There are several parameters that must be defined in order to communicate with an "
        "RS-232 device.  These parameters include such items as baud rate, communication "
        "parameters, data parsing, end-of-packer identifier, etc.  \n\n"
        "If your gage type is \"RS-232 Opto\", the end of the cable that connects into the gage "
        "contains a couple of LEDs and will typically have the words Opto and RS232 printer on "
        "the connector.  All of the parameters for the \"RS-232 Opto\" are preset for you if you "
        "select the \"RS-232 Opto\" in the Gage Type column.  The Opto interface is used on some "
        "gages from Sylvac, Fowler, Starrett, etc.  \n\n";
    // The closing paragraph depends on the row: the expansion port for row 9, the converter cable
    // for rows 5-6.
    if (row == kExpansionRow) {
        text +=
            "The 9-pin Expansion Port on the Kv4 && Kv8 is wired like a standard PC serial port.";
    } else {
        // Rows 5 and 6 are named through RowLabel, so the text shows letters or numbers just as
        // the grid's row labels do.
        text += "To connect a serial device to channels " + RowLabel(record, 5, model) + " && " +
                RowLabel(record, 6, model) +
                ", you will need to use a TW-LC Level Converter cable available from Velmorrow.  "
                "The 9-pin serial port on the Level Converter cable is wired like a standard PC "
                "serial port.";
    }
    return text +
           "\n\nIf the current cell has a white background, the RS-232 Parameters can be modified "
           "by double-clicking the cell.";
}

std::string MeasFormatInstructions() {
    return "Measurement format to be used when sending the data to the host computer.  \n\n"
           "L = Left justify the measurement by removing all leading blanks.  "
           "The length of the output string can be variable with this format.\n"
           "R = Right justify in a 10 character field.  "
           "If the measurement is longer than 10 characters, the excess characters will be "
           "truncated.\n"
           "G = Scalemark printer mode format (2374,    3.5795,inch ,01).\n"
           "M = Mitutoyo MIG format (1:+03.5795).  "
           "This format is only available for channels A to H (01 to 08).\n"
           "X = Mitutoyo MUX10 format (01A+003.5795).";
}

// The ID and label texts list their keys only for the Left and Right formats.
bool LeftOrRight(const PARAM_KV& record, int row) {
    const int format = record.meas_format[row - 1];
    return format == kFormatLeft || format == kFormatRight;
}

std::string ChanIdInstructions(const PARAM_KV& record, int row) {
    const std::string text = "Channel ID to be included with the measurement.  ";
    if (!LeftOrRight(record, row)) {
        return text + kOnlyLeftOrRight;
    }
    return text +
           "The placement of the Channel ID (prefix or suffix) is controlled by the Output "
           "Order.\n\n"
           "L = Uppercase letter (A, B, C, etc.).  Letter channels are only valid if the starting "
           "channel is A to R.\n"
           "N = 2 digit channel number (01, 02, 14, etc.)\n"
           "Del key = Clear Channel ID.";
}

std::string ChanLabelInstructions(const PARAM_KV& record, int row) {
    const std::string text = "Channel Label to be included with the measurement.   ";
    if (!LeftOrRight(record, row)) {
        return text + kOnlyLeftOrRight;
    }
    return text +
           "The placement of the Channel Label (prefix or suffix) is controlled by the Output "
           "Order.  The maximum length of this label is 10 characters.";
}

std::string EopInstructions() {
    return "The end-of-packet character that will be sent to the host computer.  "
           "Normally this item should be set to a carriage return (CR).\n\n"
           "C = Carriage return.\n"
           "L = Carriage return + line feed.  You may need this if you are sending to a printer "
           "rather than a computer.\n"
           "T = Tab character.\n"
           "Del key = Do not add an end-of-packet character.";
}

// read_only is the cell's mark from the grid, not worked out from the record here.
std::string OutputOrderInstructions(bool read_only) {
    const std::string text = "Output Order for the measurement, Channel ID and Channel Label.  ";
    if (read_only) {
        return text +
               "This item can only be used if the measurement format is \"Left\" or \"Right\".";
    }
    return text +
           "\n\nM = Measurement only.\n"
           "1 = Channel ID, Measurement.\n"
           "2 = Measurement, Channel ID.\n"
           "3 = Channel Label, Measurement.\n"
           "4 = Measurement, Channel Label.\n"
           "C = Custom.  When \"Custom\" is selected, the \"Custom Output Order\" dialog box will "
           "be displayed.\n\n"
           "If the Output Order is \"Custom\", you can also double-click the cell to display "
           "\"Custom Output Order\" dialog.";
}

// The read-only text differs only in the interface it names: any model other than Kv8 gets the Kv4
// sentence.
std::string ReadSwitchInstructions(int model, int row, bool read_only) {
    std::string text = "Read switch operation for the channels accessed from the front panel.  ";
    if (read_only) {
        return text + (model == kModelKv8 ? "The last channel on the Kv8 Interface does not have "
                                            "a read switch associated with the channel."
                                          : "The last channel on the Kv4 Interface does not have "
                                            "a read switch associated with the channel.");
    }
    text +=
        "\n\n1 = Single read on the channel.\n"
        "2 = Continuous read on the channel.\n"
        "3 = Single read on all channels.\n"
        "4 = Continuous read on all channels.\n"
        "C = Custom read sequence.  "
        "When \"Custom\" is selected, the \"Custom Read Switch\" dialog box will be displayed.";
    // The H line appears only on row 1, the only row where ReadSwitchOfKey offers 'H'.
    if (row == 1) {
        text +=
            "\nH = Send command to host computer.  When \"Cmd to Host\" is selected, the \"Send "
            "Command to Host Computer\" dialog box will be displayed.";
    }
    return text +
           "\n\nIf the Read Switch is \"Custom\", you can also double-click the cell to display "
           "\"Custom Read Switch\" dialog.";
}

std::string SampleInstructions() {
    return "A typical output to be sent to the host computer.  "
           "The output is based on the selected measurement format and parameters.  "
           "The measurement value used for the sample is 3.5795.\n\n"
           "The quote marks (\") are not part of the output and are displayed to help show the "
           "leading and trailing blanks that may be part of the output.\n\n"
           "This field is automatically updated by the setup program.";
}

}  // namespace

// Column 0 or any column past 9 gives an empty text; the row is not checked here.
std::string InstructionsText(const PARAM_KV& record, int model, int row, int column,
                             bool cell_read_only) {
    switch (column) {
        case kColGageType:
            return GageTypeInstructions(model, row);
        case kColRs232:
            return Rs232Instructions(record, model, row);
        case kColMeasFormat:
            return MeasFormatInstructions();
        case kColChanId:
            return ChanIdInstructions(record, row);
        case kColChanLabel:
            return ChanLabelInstructions(record, row);
        case kColEopChar:
            return EopInstructions();
        case kColOutputOrder:
            return OutputOrderInstructions(cell_read_only);
        case kColReadSwitch:
            return ReadSwitchInstructions(model, row, cell_read_only);
        case kColSample:
            return SampleInstructions();
        default:
            return {};
    }
}

// Example: "A && B" reaches the first '&' with a character after it, skips to the second '&' and
// appends it, giving "A & B"; "A&B" appends 'B' and gives "AB"; a '&' at the very end is dropped.
std::string StaticTextDisplay(const std::string& text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;  // the character after the prefix is shown as it is, "&" included
        } else if (text[i] == '&') {
            continue;
        }
        shown += text[i];
    }
    return shown;
}
