// kvctl's commands, their options and help, and how wrong usage is reported.

#include "command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/serial_trace.h"
#include "interrupt.h"
#include "kvctl.h"
#include "setup/param_kv.h"

namespace {

constexpr const char* kProgram = "kvctl";

constexpr const char* kFooter =
    "Exit status: 0 on success, 1 on failure (not found, a failed exchange, a bad file),\n"
    "2 on wrong usage, 130 when cancelled with Ctrl+C.\n"
    "Run 'kvctl help COMMAND' for the options of one command.";

constexpr const char* kCompareFooter =
    "Exit status: 0 when the setups are equal, 1 when they differ, 2 on trouble (a file that\n"
    "cannot be read or is no setup file, or wrong usage).";

constexpr const char* kVerifyFooter =
    "Exit status: 0 when the interface holds the setup, 1 when it holds another, 2 on trouble\n"
    "(not found, a failed read, a file that cannot be read or is no setup file, or wrong\n"
    "usage), 130 when cancelled with Ctrl+C.";

// The usage line on its own, for the lines under a usage error.
class CKvctl_Formatter : public CLI::Formatter {
public:
    CKvctl_Formatter() {
        label("Usage", "usage");
        label("SUBCOMMAND", "COMMAND");
        label("Positionals", "Arguments");
        column_width(24);
    }
    std::string Usage(const CLI::App& command) const {
        return make_usage(&command, PathOf(command));
    }
    // "kvctl" or "kvctl show": how the user calls the command.
    static std::string PathOf(const CLI::App& command) {
        const CLI::App* parent = command.get_parent();
        return parent ? PathOf(*parent) + " " + command.get_name() : std::string(kProgram);
    }
};

// The model options as the commands take them: the name the user typed, empty when not given.
CLI::Option* AddModelOption(CLI::App& command, std::string& model, const std::string& help) {
    return command.add_option("-m,--model", model, help)
        ->check(CLI::IsMember({"kv4", "kv8"}).description(""))
        ->type_name("kv4|kv8");
}

CLI::Option* AddFileArgument(CLI::App& command, std::string& file, const std::string& help,
                             const std::string& name = "FILE") {
    const CLI::Validator not_empty(
        [name](std::string& value) { return value.empty() ? name + " is empty" : std::string(); },
        "");
    return command.add_option(name, file, help)->required()->check(not_empty)->type_name("");
}

// The option's checks have let only "kv4" and "kv8" through.
std::optional<int> ModelOf(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    return name == "kv4" ? kModelKv4 : kModelKv8;
}

// The command line with every command; `Run` parses it and runs the chosen command.
class CKvctl_Command_Line {
public:
    CKvctl_Command_Line();
    int Run(int argc, char** argv);

private:
    void AddFileCommands();
    void AddConnectionCommands();
    void AddHelpCommand();
    CLI::App* Add(const char* name, const char* description, std::function<int()> run);
    int ShowHelp(const CLI::App& command) const;
    int ReportUsageError(const CLI::ParseError& error) const;
    const CLI::App& ChosenCommand() const;
    std::string UsageMessage(const CLI::ParseError& error, const CLI::App& command) const;

    CLI::App app_{
        "Kv Interface Setup from the command line: setup files, and the interface "
        "on a serial port.",
        kProgram};
    std::shared_ptr<CKvctl_Formatter> formatter_ = std::make_shared<CKvctl_Formatter>();
    std::vector<std::pair<CLI::App*, std::function<int()>>> commands_;

    NewOptions new_;
    std::string new_model_;
    std::string check_file_;
    ShowOptions show_;
    DiffOptions diff_;
    PortsOptions ports_;
    SettingsOptions settings_;
    FindOptions find_;
    std::string find_model_;
    TransferOptions read_;
    std::string read_model_;
    TransferOptions send_;
    std::string send_model_;
    std::string verify_file_;
    MonitorOptions monitor_;
    std::string monitor_model_;
    std::string help_topic_;
    bool verbose_ = false;
};

CKvctl_Command_Line::CKvctl_Command_Line() {
    app_.formatter(formatter_);
    app_.set_version_flag("--version", std::string(kProgram) + " " + KV_VERSION,
                          "Print the version and exit");
    app_.set_help_flag("-h,--help", "Print this help and exit");
    app_.add_flag("-v,--verbose", verbose_, "Trace every serial exchange on standard error");
    app_.require_subcommand(1);
    // On Windows CLI11 would take "/name" for an option; here it is always a file.
    app_.allow_windows_style_options(false);
    // Options of kvctl itself may also follow the command: "kvctl find --version".
    app_.fallthrough();
    AddFileCommands();
    AddConnectionCommands();
    AddHelpCommand();
    app_.footer(kFooter);  // after the commands, which would inherit it
}

CLI::App* CKvctl_Command_Line::Add(const char* name, const char* description,
                                   std::function<int()> run) {
    CLI::App* command = app_.add_subcommand(name, description);
    command->allow_windows_style_options(false);
    command->set_help_flag("-h,--help", "Print the help of this command and exit");
    command->group("Commands");
    commands_.emplace_back(command, std::move(run));
    return command;
}

void CKvctl_Command_Line::AddFileCommands() {
    CLI::App* create = Add("new", "Write a default setup file", [this] {
        new_.model = ModelOf(new_model_).value_or(kModelKv8);
        return RunNew(new_);
    });
    AddModelOption(*create, new_model_, "The model of the setup (default kv8)");
    create->add_flag("-f,--force", new_.force, "Replace FILE if it exists");
    AddFileArgument(*create, new_.file, "The setup file to write");

    CLI::App* check = Add("check", "Check that a file is a valid setup file",
                          [this] { return RunCheck(check_file_); });
    AddFileArgument(*check, check_file_, "The setup file to check");

    CLI::App* show = Add("show", "Show a setup file as the channel grid shows it",
                         [this] { return RunShow(show_); });
    CLI::Option* tsv = show->add_flag("--tsv", show_.tsv, "The grid as tab-separated text");
    show->add_flag("--json", show_.json, "The whole setup as JSON, raw fields and cells")
        ->excludes(tsv);
    AddFileArgument(*show, show_.file, "The setup file to show");

    CLI::App* diff = Add("diff", "Compare two setup files, one line for each difference",
                         [this] { return RunDiff(diff_); });
    diff->add_flag("--json", diff_.json, "The differences as a JSON array of objects");
    AddFileArgument(*diff, diff_.before, "The first setup file", "FILE1");
    AddFileArgument(*diff, diff_.after, "The second setup file", "FILE2");
    diff->footer(kCompareFooter);
}

void CKvctl_Command_Line::AddConnectionCommands() {
    CLI::App* ports = Add("ports", "List the serial ports COM1-COM24 as the search sees them",
                          [this] { return RunPorts(ports_); });
    ports->add_flag("--tsv", ports_.tsv, "Tab-separated, with a header line");
    CLI::Option* assign =
        ports->add_option("--assign", ports_.assign, "Assign the device at PATH to COMn by hand")
            ->expected(2)
            ->type_name("COMn PATH");
    ports->add_option("--unassign", ports_.unassign, "Remove the device assigned to COMn by hand")
        ->type_name("COMn")
        ->excludes(assign);

    CLI::App* settings =
        Add("settings", "List the settings shared with the program, their defaults and values",
            [this] { return RunSettings(settings_); });
    settings->add_flag("--tsv", settings_.tsv, "Tab-separated, with a header line");

    CLI::App* find = Add("find", "Find the interface and print its four status lines", [this] {
        find_.model = ModelOf(find_model_);
        return RunFind(find_);
    });
    AddModelOption(*find, find_model_, "The model to look for (default kv8)");
    find->add_flag("--tsv", find_.tsv, "The status as tab-separated text, with a header line");

    CLI::App* read = Add("read", "Find the interface and save the setup it holds", [this] {
        read_.model = ModelOf(read_model_);
        return RunRead(read_);
    });
    AddModelOption(*read, read_model_, "The model to look for (default kv8)");
    AddFileArgument(*read, read_.file, "The setup file to write");

    CLI::App* send = Add("send", "Find the interface and send it a setup file", [this] {
        send_.model = ModelOf(send_model_);
        return RunSend(send_);
    });
    AddModelOption(*send, send_model_,
                   "The model to look for; it must be the file's model (default: the file's)");
    AddFileArgument(*send, send_.file, "The setup file to send");

    CLI::App* verify = Add("verify", "Find the interface and compare its setup with a setup file",
                           [this] { return RunVerify(verify_file_); });
    AddFileArgument(*verify, verify_file_, "The setup file the interface should hold");
    verify->footer(kVerifyFooter);

    CLI::App* monitor =
        Add("monitor", "Print the readings the interface sends, one line each", [this] {
            monitor_.model = ModelOf(monitor_model_);
            return RunMonitor(monitor_);
        });
    AddModelOption(*monitor, monitor_model_,
                   "The model to look for (default: the setup's, or kv8)");
    monitor
        ->add_option("--setup", monitor_.setup,
                     "Decode by this setup file (default: read the interface's setup first)")
        ->type_name("FILE");
    monitor->add_option("--duration", monitor_.duration, "Stop after this many seconds")
        ->check(CLI::PositiveNumber.description(""))
        ->type_name("S");
    monitor->add_option("--count", monitor_.count, "Stop after this many readings")
        ->check(CLI::PositiveNumber.description(""))
        ->type_name("N");
    monitor->add_option("--csv", monitor_.csv, "Also write the readings to FILE, with an ISO time")
        ->type_name("FILE");
}

void CKvctl_Command_Line::AddHelpCommand() {
    std::vector<std::string> names;
    for (const auto& [command, run] : commands_) {
        names.push_back(command->get_name());
    }
    CLI::App* help = Add("help", "Print the help of kvctl or of one command", [this] {
        return ShowHelp(help_topic_.empty() ? app_ : *app_.get_subcommand(help_topic_));
    });
    names.push_back("help");
    const CLI::Validator known(
        [names](std::string& name) {
            return std::find(names.begin(), names.end(), name) == names.end()
                       ? "unknown command '" + name + "'"
                       : std::string();
        },
        "");
    help->add_option("COMMAND", help_topic_, "The command to describe")
        ->check(known)
        ->type_name("");
}

int CKvctl_Command_Line::ShowHelp(const CLI::App& command) const {
    std::cout << formatter_->make_help(&command, CKvctl_Formatter::PathOf(command),
                                       CLI::AppFormatMode::Normal);
    return kExitOk;
}

const CLI::App& CKvctl_Command_Line::ChosenCommand() const {
    for (const auto& [command, run] : commands_) {
        if (command->parsed()) {
            return *command;
        }
    }
    return app_;
}

// CLI11's own wording, except where naming the word the user typed says it better. A word
// that fits nowhere can also make CLI11 report a missing argument or command instead: an
// unknown option takes no argument, and a word that is no command leaves none chosen.
std::string CKvctl_Command_Line::UsageMessage(const CLI::ParseError& error,
                                              const CLI::App& command) const {
    const bool top = &command == &app_;
    const bool extra_words = dynamic_cast<const CLI::ExtrasError*>(&error) ||
                             dynamic_cast<const CLI::RequiredError*>(&error);
    // CLI11 leaves a stray word with the command or passes it back to kvctl itself.
    std::vector<std::string> extras = app_.remaining(true);
    // After "--" every word is an argument, even one that begins with "-".
    const auto separator = std::find(extras.begin(), extras.end(), "--");
    const bool separated = separator != extras.end();
    if (separated) {
        extras.erase(separator);
    }
    if (extra_words && !extras.empty()) {
        const std::string& word = extras.front();
        if (!separated && word.starts_with("-")) {
            return "unknown option '" + word + "'";
        }
        return (top ? "unknown command '" : "unexpected argument '") + word + "'";
    }
    if (top && dynamic_cast<const CLI::RequiredError*>(&error)) {
        return "no command given";
    }
    return error.what();
}

int CKvctl_Command_Line::ReportUsageError(const CLI::ParseError& error) const {
    const CLI::App& command = ChosenCommand();
    std::cerr << kProgram << ": " << UsageMessage(error, command) << "\n"
              << formatter_->Usage(command) << "Run 'kvctl help"
              << (&command == &app_ ? "" : " " + command.get_name()) << "' for more information.\n";
    return kExitUsage;
}

int CKvctl_Command_Line::Run(int argc, char** argv) {
    try {
        app_.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return ShowHelp(ChosenCommand());
    } catch (const CLI::CallForVersion& version) {
        std::cout << version.what() << "\n";
        return kExitOk;
    } catch (const CLI::ParseError& error) {
        return ReportUsageError(error);
    }
    if (verbose_) {
        // The program's trace category, without Qt: kvctl also runs where there is none.
        static CStream_Trace_Sink trace(stderr, "kv.serial: ");
        SetSerialTraceSink(&trace);
    }
    for (const auto& [command, run] : commands_) {
        if (command->parsed()) {
            return run();
        }
    }
    return kExitUsage;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
    InstallInterruptHandler();
    CKvctl_Command_Line command_line;
    return command_line.Run(argc, argv);
}
