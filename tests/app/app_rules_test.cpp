/*
 * Checks rules of the program that need no window. These cover the host-link and start-channel
 * choices, main-window and dialog placement, and the toolbar for each model. They also cover the
 * serial test program's command line, path and failure text, the about box's link targets and
 * version note, and where the user's guide is looked for. Each test calls the functions directly
 * and compares the results with fixed values.
 */
#include <gtest/gtest.h>

#include "app/about_texts.h"
#include "app/command_table.h"
#include "app/serial_test_program.h"
#include "app/users_guide.h"
#include "setup/param_kv.h"
#include "support/temp_dir.h"
#include "view/form_choices.h"
#include "widgets/window_placement.h"

#include <filesystem>
#include <fstream>

namespace {

// Only POSIX systems fall back to a test program without ".exe".
#ifdef _WIN32
constexpr const char* kNameWhenOnlyPosixBuildIsThere = "LinkProber.exe";
#else
// On POSIX the plain name is found when it is the only file; on Windows the lookup stays with the
// ".exe" name.
constexpr const char* kNameWhenOnlyPosixBuildIsThere = "LinkProber";
#endif

TEST(FormChoices, ListsTheHostLinkAndEveryStartingChannel) {
    std::vector<std::string> baud;
    std::vector<int> baud_codes;
    for (const FormChoice& choice : HostBaudChoices()) {
        baud.push_back(choice.text);
        baud_codes.push_back(choice.code);
    }
    EXPECT_EQ(baud, (std::vector<std::string>{"1200", "2400", "4800", "9600", "19.2K"}));
    // Code 6 has no entry, so codes are not list indices: the last choice, "19.2K", has code 7 at
    // index 4, and asking for 6 gives -1.
    EXPECT_EQ(baud_codes, (std::vector<int>{2, 3, 4, 5, 7}));
    ASSERT_EQ(HostCommChoices().size(), 2u);
    EXPECT_EQ(HostCommChoices()[1].text, "E-7-1");
    EXPECT_EQ(ChoiceIndexOfCode(HostBaudChoices(), 7), 4);
    EXPECT_EQ(ChoiceIndexOfCode(HostBaudChoices(), 6), -1);  // 14400 is not offered

    const std::vector<std::string> start = StartChannelTexts();
    // The first 18 entries pair a letter with a two-digit number; from index 18 on an entry is
    // just the channel number, so index 90 is "91".
    ASSERT_EQ(start.size(), 91u);
    EXPECT_EQ(start[0], "A   (01)");
    EXPECT_EQ(start[9], "J   (10)");
    EXPECT_EQ(start[17], "R   (18)");
    EXPECT_EQ(start[18], "19");
    EXPECT_EQ(start[90], "91");
}

TEST(WindowPlacement, CentresOrCutsToTheWorkArea) {
    // clang-format off
    struct Case { const char* name; PixelRect work; int screen_h, w, h; PixelRect expected; };
    // Traced for "too tall": x = (1024-980)/2 = 22, and y = (728-760)/4 clamps to 0. Since 0+760
    // exceeds 728, y becomes 768/100 = 7, height 728-14 = 714, width 980+16 = 996 and x 22-8 = 14.
    const Case cases[] = {
        {"fits",          {0, 0, 1280, 984}, 1024, 980, 640, {150, 86, 980, 640}},
        {"offset area",   {0, 40, 1280, 984}, 1024, 980, 640, {150, 126, 980, 640}},
        {"too tall",      {0, 0, 1024, 728},  768, 980, 760, {14, 7, 996, 714}},
        {"too wide",      {0, 0, 800, 1000}, 1024, 980, 640, {0, 86, 800, 656}},
        {"wide and tall", {0, 0, 800, 570},   600, 980, 640, {0, 6, 800, 558}},
        {"scaled 1.5",    {0, 0, 853, 682},   682, 961, 640, {0, 6, 853, 656}},
        {"just too wide", {0, 0, 970, 1000}, 1024, 980, 990, {0, 0, 970, 1000}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // For "too wide": x clamps to 0 and y = (1000-640)/4 = 90 fits. Width 980 > 800 then gives
        // width 800. Because the height was not cut, height becomes min(640+16, 1000) = 656 and y
        // = (1000-656)/4 = 86.
        EXPECT_EQ(PlaceMainWindow(c.work, c.screen_h, c.w, c.h, 16), c.expected) << c.name;
    }
    // (1280-400)/2 = 440 and (1024-300)/4 = 181.
    EXPECT_EQ(PlaceDialog({0, 0, 1280, 1024}, 400, 300), (PixelRect{440, 181, 400, 300}));
}

TEST(CommandTable, ToolbarFollowsTheModel) {
    const ToolbarLayout kv4 = ToolbarLayoutOf(kModelKv4);
    const ToolbarLayout kv8 = ToolbarLayoutOf(kModelKv8);
    EXPECT_EQ(kv4[8], Command::kFindKv4);
    EXPECT_EQ(kv4[9], Command::kDisconnectKv4);
    EXPECT_EQ(kv8[8], Command::kFindKv8);
    EXPECT_EQ(kv8[9], Command::kDisconnectKv8);
    // In the Kv4 layout these positions hold separators, not commands.
    for (int position : {3, 5, 10, 12, 14}) {
        EXPECT_EQ(kv4[position], Command::kSeparator) << position;
    }
    EXPECT_EQ(kv8[15], Command::kSendSetup);
    EXPECT_EQ(kv8[16], Command::kReadSetup);
    EXPECT_EQ(ToolbarTooltip(Command::kSendSetup, kModelKv4), "Send setup to the Kv4 Interface");
    EXPECT_EQ(ToolbarPrompt(Command::kReadSetup, kModelKv8),
              "Read setup parameters from the Kv8 Interface");
    EXPECT_EQ(ToolbarPrompt(Command::kNew, kModelKv8), "Create a new Kv Interface setup");
    EXPECT_EQ(TransferMenuText(Command::kReadSetup, kModelKv4),
              "Read Parameters from Kv4 Interface");
}

TEST(SerialTestProgram, CommandLineCarriesTheConnection) {
    // Port 0 means no known connection, so only the two fixed switches follow the quoted path.
    ConnectionSettings none;
    none.port.port = 0;
    EXPECT_EQ(SerialTestProgramCommandLine("/opt/kv/LinkProber.exe", none),
              "\"/opt/kv/LinkProber.exe\" -H -ATWSERIES");
    ConnectionSettings com3;
    com3.port = {3, 9600, 'N', 8, 1};
    EXPECT_EQ(SerialTestProgramCommandLine("/opt/kv/LinkProber.exe", com3),
              "\"/opt/kv/LinkProber.exe\" -H -ATWSERIES -C3 -B9600 -PN -D8 -S1");

    CTemp_Dir dir;
    const std::string folder = dir.Path().string() + "/";
    // With neither file present the ".exe" name comes back; once both exist it is preferred over
    // the plain name.
    EXPECT_EQ(SerialTestProgramPath(folder), folder + "LinkProber.exe");
    std::ofstream(dir.File("LinkProber")) << "";
    EXPECT_EQ(SerialTestProgramPath(folder), folder + kNameWhenOnlyPosixBuildIsThere);
    std::ofstream(dir.File("LinkProber.exe")) << "";
    EXPECT_EQ(SerialTestProgramPath(folder), folder + "LinkProber.exe");
}

TEST(AboutLinks, MailGetsTheSubjectAndTheWebHostAScheme) {
    // A mail link gets a subject appended and the known web host gets an http scheme; any other
    // text is no link target.
    EXPECT_EQ(AboutLinkTarget("mailto:support@velmorrowsystems.com"),
              "mailto:support@velmorrowsystems.com?Subject=Tallwyn Wireless System");
    EXPECT_EQ(AboutLinkTarget("www.velmorrowsystems.com"), "http://www.velmorrowsystems.com");
    EXPECT_EQ(AboutLinkTarget("www.example.org"), std::nullopt);
}

TEST(AboutVersion, TheBuildsVersionStandsBesideAnotherOne) {
    // The note is absent when the build's version equals the version shown on the about box, and
    // names the build's version otherwise.
    EXPECT_EQ(BuildVersionNote("1.1.0.11"), std::nullopt);
    EXPECT_EQ(BuildVersionNote("1.2.0"), "(this build: 1.2.0)");
}

TEST(UsersGuide, LookedForBesideTheProgramThenInTheInstalledDocumentation) {
    CTemp_Dir dir;
    const std::string bin = dir.File("bin") + "/";
    std::filesystem::create_directories(dir.Path() / "bin");
    std::filesystem::create_directories(dir.Path() / "share/doc/kv-interface-setup");
    const std::vector<std::string> paths = UsersGuidePaths(bin, "../share/doc/kv-interface-setup/");
    const std::string beside = bin + "Tallwyn_Kv_Interface_Users_Guide.pdf";
    const std::string installed =
        dir.File("share/doc/kv-interface-setup/Tallwyn_Kv_Interface_Users_Guide.pdf");
    EXPECT_EQ(paths, (std::vector<std::string>{beside, installed}));
    // An empty or "./" documentation folder adds no second place, so the same file is never listed
    // twice.
    EXPECT_EQ(UsersGuidePaths(bin, ""), std::vector<std::string>{beside});
    EXPECT_EQ(UsersGuidePaths(bin, "./"), std::vector<std::string>{beside});

    // FindUsersGuide returns the first path that exists, in list order, or an empty string.
    // Creating the installed copy and then the one beside the program shows that the nearer one
    // wins.
    EXPECT_EQ(FindUsersGuide(paths), "");
    EXPECT_EQ(UsersGuideMissingMessage(paths),
              "The user's guide Tallwyn_Kv_Interface_Users_Guide.pdf is not installed. It was "
              "looked for as:\n" +
                  beside + "\n" + installed);
    std::ofstream(installed) << "%PDF";
    EXPECT_EQ(FindUsersGuide(paths), installed);
    std::ofstream(beside) << "%PDF";
    EXPECT_EQ(FindUsersGuide(paths), beside);
}

// The serial test program's file name as it is looked for on this system.
#ifdef _WIN32
constexpr const char* kTestProgramHere = "LinkProber.exe";
#else
constexpr const char* kTestProgramHere = "LinkProber";
#endif

TEST(SerialTestProgram, TheMessageNamesTheProgramsAsTheyAreHere) {
    // The message names the program as it is looked for on this system, so it differs between
    // Windows and POSIX. It ends with the program name passed in.
    EXPECT_EQ(SerialTestProgramFailure("kv-interface-setup"),
              std::string("Unable to load the communications test program LinkProber.  \n\n"
                          "A copy of ") +
                  kTestProgramHere +
                  " must be located in the same folder as kv-interface-setup.     ");
}

}  // namespace
