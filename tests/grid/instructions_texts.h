/*
 * Holds the instruction texts as separate pieces, from which the instructions box text is put
 * together for the current cell, model and gage type. Head pieces end in two spaces, so a piece
 * appended after them reads as the next sentence. Pieces that begin with a blank line open a new
 * paragraph. Literal ampersands are doubled, and the grid test expects the box to show a single
 * one, as in "E  (05) & F  (06)".
 */
#pragma once

// The instructions texts, piece by piece as the manual gives them.

// clang-format off
inline constexpr const char* kGageHead =
    "Type of gage connected to the channel.  ";
// Lists the codes M and D only; it differs from kGageKv8 just by "or disabled" in its first
// sentence.
inline constexpr const char* kGageKv4 =
    "This channel can only be configured for a Mitutoyo compatible gage or disabled.  "
    "\n\n"
    "M = Gage with Mitutoyo compatible output.\n"
    "D = Channel is disabled.";
// Offers the same two codes as kGageKv4, with no serial choice, although D is listed while the
// first sentence names only one kind of gage.
inline constexpr const char* kGageKv8 =
    "This channel can only be configured for a Mitutoyo compatible gage.  "
    "\n\n"
    "M = Gage with Mitutoyo compatible output.\n"
    "D = Channel is disabled.";
// Offers four codes, adding O and R for serial input: with O the RS-232 parameters come preset,
// with R the user must set them.
inline constexpr const char* kGageKv8Serial =
    "This channel can be configured for a Mitutoyo or RS-232 input.  "
    "If your gage uses the RS-232 Opto connection, you will not have to configure the \"RS-232 Parameters\"."
    "\n\n"
    "M = Gage with Mitutoyo compatible output.\n"
    "O = RS-232 Opto Simplex interface found on Fowler/Sylvac, Brown && Sharp and Starrett gages.  "
    "The \"RS-232 Parameters\" are predefined for this gage.\n"
    "R = Gage with RS-232 output.  You will need to set \"RS-232 Parameters\" for this gage.\n"
    "D = Channel is disabled.";
// M is not offered here, and C is added for a chained interface. The grid test double-clicks the
// RS-232 cell of a default record's row 9, labelled as the expansion port, and gets an RS-232
// setup notice carrying kGageRs232.
inline constexpr const char* kGageExp =
    "This channel can only be configured for an RS-232 input.  "
    "\n\n"
    "C = An Kv4 or Kv8 Interface will be chained to the expansion serial port.  "
    "You will need to set \"RS-232 Parameters\" for this gage.\n"
    "O = RS-232 Opto Simplex interface found on Fowler/Sylvac, Brown && Sharp and Starrett gages.  "
    "The \"RS-232 Parameters\" are predefined for this gage.\n"
    "R = Gage with RS-232 output.  You will need to set \"RS-232 Parameters\" for this gage.\n"
    "D = Channel is disabled.";
// Head of the RS-232 column's text; the sentence appended after it says whether and how the
// parameters apply.
inline constexpr const char* kRs232Head =
    "Parameters for gages with an RS-232 output.  ";
// Its own wording ties it to channels whose gage type is M or D, where the column holds nothing to
// set.
inline constexpr const char* kRs232Unused =
    "This item is not used for Mitutoyo or Disabled channels.";
// Ends in a blank line, so a piece appended after it opens a new paragraph.
inline constexpr const char* kRs232Serial =
    "There are several parameters that must be defined in order to communicate with an RS-232 device.  "
    "These parameters include such items as baud rate, communication parameters, data parsing, end-of-packer identifier, etc.  "
    "\n\n"
    "If your gage type is \"RS-232 Opto\", the end of the cable that connects into the gage contains a couple of LEDs and will typically have the words Opto and RS232 printer on the connector.  "
    "All of the parameters for the \"RS-232 Opto\" are preset for you if you select the \"RS-232 Opto\" in the Gage Type column.  "
    "The Opto interface is used on some gages from Sylvac, Fowler, Starrett, etc.  "
    "\n\n";
// Describes the expansion port alone; unlike the kRs232ToConnect sentence, it names no channels
// and no converter cable.
inline constexpr const char* kRs232Exp =
    "The 9-pin Expansion Port on the Kv4 && Kv8 is wired like a standard PC serial port.";
// Ends in a space and leaves the sentence open: channel names go after it, joined by kRs232And and
// closed by kRs232Converter. For row 5 of a Kv8 record the grid test expects "To connect a serial
// device to channels E  (05) & F  (06), ".
inline constexpr const char* kRs232ToConnect =
    "To connect a serial device to channels ";
// Joins two channel names; the ampersand is doubled, and the box is expected to show a single one.
inline constexpr const char* kRs232And =
    " && ";
// Starts with a comma and a space, so it closes the channel list begun by kRs232ToConnect.
inline constexpr const char* kRs232Converter =
    ", you will need to use a TW-LC Level Converter cable available from Velmorrow.  "
    "The 9-pin serial port on the Level Converter cable is wired like a standard PC serial port.";
// Begins with a blank line, so the note on double-clicking forms its own closing paragraph.
inline constexpr const char* kRs232Tail =
    "\n\n"
    "If the current cell has a white background, the RS-232 Parameters can be modified by double-clicking the cell.";
// Every example uses the sample value 3.5795 that kSampleCases builds on: the G, M and X examples
// equal the bodies of its sm_print_channel_1, mig_channel_1 and mux10_channel_1 cases. R pads to
// 10 characters, so 3.5795 becomes four blanks plus six characters, as in right_meas.
inline constexpr const char* kMeasFormat =
    "Measurement format to be used when sending the data to the host computer.  "
    "\n\n"
    "L = Left justify the measurement by removing all leading blanks.  "
    "The length of the output string can be variable with this format.\n"
    "R = Right justify in a 10 character field.  "
    "If the measurement is longer than 10 characters, the excess characters will be truncated.\n"
    "G = Scalemark printer mode format (2374,    3.5795,inch ,01).\n"
    "M = Mitutoyo MIG format (1:+03.5795).  "
    "This format is only available for channels A to H (01 to 08).\n"
    "X = Mitutoyo MUX10 format (01A+003.5795).";
// Like kLabelHead and kOrderHead, it ends in spaces, so the sentence appended after it reads as
// the next one.
inline constexpr const char* kIdHead =
    "Channel ID to be included with the measurement.  ";
// Offers the ID as a letter or a two-digit number; kSampleCases shows both forms, "B" on row 2 and
// "01" on row 1.
inline constexpr const char* kIdUsed =
    "The placement of the Channel ID (prefix or suffix) is controlled by the Output Order."
    "\n\n"
    "L = Uppercase letter (A, B, C, etc.).  Letter channels are only valid if the starting channel is A to R.\n"
    "N = 2 digit channel number (01, 02, 14, etc.)\n"
    "Del key = Clear Channel ID.";
// Same wording as kLabelUnused and kOrderMarked apart from capitals. In the grid test, a row set
// to the MUX10 format shows its label cell refusing keys.
inline constexpr const char* kIdUnused =
    "This item can only be used if the Measurement Format is \"Left\" or \"Right\".";
inline constexpr const char* kLabelHead =
    "Channel Label to be included with the measurement.   ";
// The 10-character cap stated here is what the label editor enforces: typing A and then
// BCDEFGHIJKLM leaves ABCDEFGHIJ in the grid test.
inline constexpr const char* kLabelUsed =
    "The placement of the Channel Label (prefix or suffix) is controlled by the Output Order.  "
    "The maximum length of this label is 10 characters.";
inline constexpr const char* kLabelUnused =
    "This item can only be used if the Measurement Format is \"Left\" or \"Right\".";
// The Del line matches the grid test, where Delete on an end-of-packet cell empties it and stores
// code 0; a default row shows CR, stored as code 1.
inline constexpr const char* kEop =
    "The end-of-packet character that will be sent to the host computer.  "
    "Normally this item should be set to a carriage return (CR)."
    "\n\n"
    "C = Carriage return.\n"
    "L = Carriage return + line feed.  You may need this if you are sending to a printer rather than a computer.\n"
    "T = Tab character.\n"
    "Del key = Do not add an end-of-packet character.";
inline constexpr const char* kOrderHead =
    "Output Order for the measurement, Channel ID and Channel Label.  ";
// In kSampleCases, fixed_format_ignores_order shows such a row giving its fixed body even though
// order 1 is set.
inline constexpr const char* kOrderMarked =
    "This item can only be used if the measurement format is \"Left\" or \"Right\".";
// Opens with a blank line and lists the orders; in the grid test keypad 3 picks "Channel Label,
// Measurement", giving the sample "Label,3.5795".
inline constexpr const char* kOrderOpen =
    "\n\n"
    "M = Measurement only.\n"
    "1 = Channel ID, Measurement.\n"
    "2 = Measurement, Channel ID.\n"
    "3 = Channel Label, Measurement.\n"
    "4 = Measurement, Channel Label.\n"
    "C = Custom.  When \"Custom\" is selected, the \"Custom Output Order\" dialog box will be displayed."
    "\n\n"
    "If the Output Order is \"Custom\", you can also double-click the cell to display \"Custom Output Order\" dialog.";
inline constexpr const char* kReadHead =
    "Read switch operation for the channels accessed from the front panel.  ";
// The Kv8 and Kv4 variants differ only in the model name. The grid test expects the box to end
// with the kReadKv4 sentence on row 9 after switching to kModelKv4, and row 9's read switch cell
// is read-only.
inline constexpr const char* kReadKv8 =
    "The last channel on the Kv8 Interface does not have a read switch associated with the channel.";
inline constexpr const char* kReadKv4 =
    "The last channel on the Kv4 Interface does not have a read switch associated with the channel.";
// Ends right after the C line, with no newline, so kReadRow1, which begins with a single newline,
// can add the H line to the same list.
inline constexpr const char* kReadOpen =
    "\n\n"
    "1 = Single read on the channel.\n"
    "2 = Continuous read on the channel.\n"
    "3 = Single read on all channels.\n"
    "4 = Continuous read on all channels.\n"
    "C = Custom read sequence.  "
    "When \"Custom\" is selected, the \"Custom Read Switch\" dialog box will be displayed.";
// The grid test's H key on row 1's read switch posts a command-to-host notice, matching this line.
inline constexpr const char* kReadRow1 =
    "\n"
    "H = Send command to host computer.  "
    "When \"Cmd to Host\" is selected, the \"Send Command to Host Computer\" dialog box will be displayed.";
// A blank line comes first, so the double-click note stands apart from the list above it.
inline constexpr const char* kReadTail =
    "\n\n"
    "If the Read Switch is \"Custom\", you can also double-click the cell to display \"Custom Read Switch\" dialog.";
// The grid test's sample cells carry the quote marks described here: a Left row's sample reads
// 3.5795 inside quote marks.
inline constexpr const char* kSample =
    "A typical output to be sent to the host computer.  "
    "The output is based on the selected measurement format and parameters.  "
    "The measurement value used for the sample is 3.5795."
    "\n\n"
    "The quote marks (\") are not part of the output and "
    "are displayed to help show the leading and trailing blanks that may be part of the output."
    "\n\n"
    "This field is automatically updated by the setup program.";
// clang-format on
