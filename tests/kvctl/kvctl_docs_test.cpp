// The man page and the bash completion follow the commands and options that kvctl's help
// shows, so a new option cannot be left out of them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_command.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first word of each line of a section of the help ("Commands:", "Options:").
std::vector<std::string> SectionWords(const std::string& help, const std::string& title) {
    std::vector<std::string> words;
    std::istringstream lines(help);
    std::string line;
    while (std::getline(lines, line) && line != title) {
    }
    while (std::getline(lines, line) && !line.empty()) {
        if (line.starts_with("  ") && line[2] != ' ') {
            words.push_back(line.substr(2, line.find(' ', 2) - 2));
        }
    }
    return words;
}

std::vector<std::string> Commands() {
    return SectionWords(RunCommand(KVCTL_PATH, {"--help"}).out, "Commands:");
}

// "-m,--model" gives "-m" and "--model".
std::vector<std::string> OptionsOf(const std::string& command) {
    std::vector<std::string> names;
    for (const std::string& word :
         SectionWords(RunCommand(KVCTL_PATH, {"help", command}).out, "Options:")) {
        std::istringstream parts(word);
        for (std::string name; std::getline(parts, name, ',');) {
            names.push_back(name);
        }
    }
    return names;
}

// What the completion offers for the words typed so far, the last one being completed.
std::vector<std::string> Completions(const std::string& words) {
    const std::string script = "source '" KVCTL_COMPLETION "'; COMP_WORDS=(kvctl " + words +
                               "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
                               "[[ '" +
                               words + "' == *' ' || -z '" + words +
                               "' ]] && COMP_WORDS+=('') && COMP_CWORD=${#COMP_WORDS[@]}-1; "
                               "_kvctl; printf '%s\\n' \"${COMPREPLY[@]}\"";
    const CommandResult result = RunCommand("/bin/bash", {"-c", script});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    std::vector<std::string> offered;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        offered.push_back(line);
    }
    return offered;
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(KvctlDocs, TheHelpListsTheCommands) {
    const std::vector<std::string> commands = Commands();
    for (const char* command :
         {"new", "check", "show", "ports", "settings", "find", "read", "send", "help"}) {
        EXPECT_TRUE(Contains(commands, command)) << command;
    }
}

TEST(KvctlDocs, TheManPageDescribesEveryCommandAndOption) {
    std::string page = Slurp(KVCTL_MAN_PAGE);
    ASSERT_FALSE(page.empty());
    for (std::size_t at; (at = page.find("\\-")) != std::string::npos;) {
        page.replace(at, 2, "-");
    }
    for (const std::string& command : Commands()) {
        const bool headed = page.find("\n.TP\n.BR " + command + " ") != std::string::npos ||
                            page.find("\n.TP\n.BI " + command + " ") != std::string::npos;
        EXPECT_TRUE(headed) << command;
        for (const std::string& option : OptionsOf(command)) {
            EXPECT_NE(page.find(option), std::string::npos) << command << " " << option;
        }
    }
}

TEST(KvctlDocs, TheCompletionOffersEveryCommandAndOption) {
    if (!std::filesystem::exists("/bin/bash")) {
        GTEST_SKIP() << "no bash";
    }
    const std::vector<std::string> commands = Commands();
    const std::vector<std::string> first = Completions("");
    for (const std::string& command : commands) {
        EXPECT_TRUE(Contains(first, command)) << command;
        EXPECT_TRUE(command == "help" || Contains(Completions("help "), command)) << command;
        const std::vector<std::string> offered = Completions(command + " -");
        for (const std::string& option : OptionsOf(command)) {
            EXPECT_TRUE(Contains(offered, option)) << command << " " << option;
        }
    }
    EXPECT_EQ(Completions("find --model "), (std::vector<std::string>{"kv4", "kv8"}));
    EXPECT_EQ(Completions("new -m kv"), (std::vector<std::string>{"kv4", "kv8"}));
    EXPECT_EQ(Completions("show --tsv " KVCTL_COMPLETION),
              std::vector<std::string>{KVCTL_COMPLETION});
    EXPECT_EQ(Completions("ports "),
              (std::vector<std::string>{"-h", "--help", "--tsv", "--assign", "--unassign"}));
}

}  // namespace
