#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "setup/kv_interface_setup_doc.h"
#include "setup/param_ops.h"
#include "setup/setup_file.h"
#include "support/counting_settings_store.h"
#include "support/ordinary_user.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"

namespace {

// A view whose grid holds an edit that is only taken into the record on commit.
class CFake_View : public CDocument_View {
public:
    explicit CFake_View(PARAM_KV& record) : record_(record) {}
    void CommitPendingEdit() override {
        if (pending_label_) {
            record_.chan_label[0][0] = static_cast<uint8_t>(pending_label_);
            pending_label_ = 0;
        }
        ++commits;
    }
    void ShowRecord() override { ++shows; }
    void TypeLabel(char c) { pending_label_ = c; }

    int commits = 0;
    int shows = 0;

private:
    PARAM_KV& record_;
    char pending_label_ = 0;
};

struct DocFixture : ::testing::Test {
    DocFixture() : doc(prompts, settings), view(doc.params) {
        doc.OnNewDocument();
        doc.SetView(&view);
    }
    // A valid setup file of the Kv4 with a label, as another session saved it.
    std::string Kv4File(const std::string& name) {
        PARAM_KV record;
        ResetToDefaults(record, kModelKv4);
        record.chan_label[1][0] = 'K';
        const std::string path = dir.File(name);
        EXPECT_TRUE(WriteSetupFile(path, record));
        return path;
    }
    std::string InvalidFile(const std::string& name) {
        const std::string path = dir.File(name);
        std::ofstream(path) << std::string(1000, 'x');
        return path;
    }
    void Edit() { doc.params.chan_label[0][0] = 'E'; }

    CTemp_Dir dir;
    CScripted_Prompts prompts;
    CCounting_Settings_Store settings;
    CKv_Interface_SetupDoc doc;
    CFake_View view;
};

bool SameRecord(const PARAM_KV& a, const PARAM_KV& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(DocFixture, SavedSetupSurvivesARoundTrip) {
    Edit();
    const std::string path = dir.File("round.vlmw_kv");
    prompts.ChooseFile(path);
    ASSERT_TRUE(doc.FileSaveAs());
    EXPECT_EQ(doc.Title(), "round.vlmw_kv");
    EXPECT_FALSE(doc.IsModified());
    // The folder and the recent files, one write for the step.
    EXPECT_EQ(settings.writes, 1);
    const PARAM_KV saved = doc.params;
    ASSERT_TRUE(doc.FileNew());
    EXPECT_EQ(doc.Title(), "Untitled");
    ASSERT_TRUE(doc.OpenFile(path));
    EXPECT_EQ(settings.writes, 2);
    EXPECT_GE(settings.held, 10);
    EXPECT_TRUE(SameRecord(doc.params, saved));
    EXPECT_TRUE(SameRecord(doc.saved_params, saved));
    EXPECT_EQ(doc.RecentFiles().Entries().front(), path);
    EXPECT_EQ(settings.GetProfileString("Settings", "DataFileFolder", ""), dir.Path().string());
    EXPECT_TRUE(prompts.Messages().empty());

    const FileDialogRequest& dialog = prompts.FileDialogs().front();
    EXPECT_EQ(dialog.kind, FileDialogKind::kSave);
    EXPECT_EQ(dialog.title, "Save Tallwyn Kv Setup File As");
    EXPECT_EQ(dialog.filter_name, "Tallwyn Kv Setup Files (*.vlmw_kv)");
    EXPECT_EQ(dialog.default_suffix, "vlmw_kv");
}

TEST_F(DocFixture, PromptAppearsOnlyWhenTheRecordDiffers) {
    // An edit still in the grid counts; an edit undone by hand does not.
    view.TypeLabel('Z');
    prompts.Answer(PromptAnswer::kNo);
    EXPECT_TRUE(doc.CanCloseFrame());
    ASSERT_EQ(prompts.Messages().size(), 1u);
    const MessagePrompt& prompt = prompts.Messages()[0];
    EXPECT_EQ(prompt.text,
              "Do you want to save the changes to the current Kv setup parameters?     ");
    EXPECT_EQ(prompt.buttons, PromptButtons::kYesNoCancel);
    EXPECT_EQ(prompt.icon, PromptIcon::kQuestion);
    EXPECT_EQ(prompt.default_answer, PromptAnswer::kCancel);

    CScripted_Prompts quiet;
    CKv_Interface_SetupDoc doc2(quiet, settings);
    CFake_View view2(doc2.params);
    doc2.SetView(&view2);
    const uint8_t old = doc2.params.chan_label[0][0];
    doc2.params.chan_label[0][0] = 'Q';
    doc2.params.chan_label[0][0] = old;
    EXPECT_TRUE(doc2.CanCloseFrame());
    EXPECT_TRUE(quiet.Messages().empty());
}

TEST_F(DocFixture, AnswersToThePromptDecideNewOpenAndClose) {
    const std::string other = Kv4File("other.vlmw_kv");
    // Cancel abandons: the edit stays.
    Edit();
    prompts.Answer(PromptAnswer::kCancel);
    EXPECT_FALSE(doc.FileNew());
    EXPECT_EQ(doc.params.chan_label[0][0], 'E');
    prompts.Answer(PromptAnswer::kCancel);
    EXPECT_FALSE(doc.CanCloseFrame());
    // No discards the edit and goes on.
    prompts.ChooseFile(other);
    prompts.Answer(PromptAnswer::kNo);
    EXPECT_TRUE(doc.FileOpen());
    EXPECT_EQ(doc.params.chan_label[1][0], 'K');
    EXPECT_EQ(doc.Title(), "other.vlmw_kv");
    // Yes saves through the Save As dialog, even with a path, then goes on.
    Edit();
    const std::string copy = dir.File("copy.vlmw_kv");
    prompts.Answer(PromptAnswer::kYes);
    prompts.ChooseFile(copy);
    EXPECT_TRUE(doc.FileNew());
    PARAM_KV written;
    ASSERT_EQ(ReadSetupFile(copy, written), SetupReadResult::kAccepted);
    EXPECT_EQ(written.chan_label[0][0], 'E');
    EXPECT_EQ(doc.Title(), "Untitled");
    EXPECT_TRUE(prompts.ScriptUsed());
}

TEST_F(DocFixture, YesThenNoSaveKeepsTheChanges) {
    // Cancelling the Save As dialog, or a save that fails, abandons the pending step.
    const std::string other = Kv4File("other.vlmw_kv");
    Edit();
    prompts.Answer(PromptAnswer::kYes);
    prompts.CancelFileDialog();
    EXPECT_FALSE(doc.FileNew());
    EXPECT_EQ(doc.params.chan_label[0][0], 'E');

    prompts.Answer(PromptAnswer::kYes);
    prompts.ChooseFile(dir.File("no-such-folder/x.vlmw_kv"));
    prompts.Answer(PromptAnswer::kOk);  // the save message
    EXPECT_FALSE(doc.OpenFile(other));
    EXPECT_EQ(doc.params.chan_label[0][0], 'E');
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(prompts.Messages().size(), 3u);
    EXPECT_EQ(prompts.Messages()[2].text, SaveFailedMessage(dir.File("no-such-folder/x.vlmw_kv")));

    prompts.Answer(PromptAnswer::kYes);
    prompts.CancelFileDialog();
    EXPECT_FALSE(doc.CanCloseFrame());
    EXPECT_TRUE(prompts.ScriptUsed());
}

TEST_F(DocFixture, FailedSaveAsKeepsTheDocumentsFile) {
    const std::string path = Kv4File("kept.vlmw_kv");
    ASSERT_TRUE(doc.OpenFile(path));
    Edit();
    ASSERT_TRUE(doc.CheckForChanges());
    const std::string unwritable = dir.File("no-such-folder/x.vlmw_kv");
    prompts.ChooseFile(unwritable);
    prompts.Answer(PromptAnswer::kOk);  // the save message
    EXPECT_FALSE(doc.FileSaveAs());
    EXPECT_EQ(prompts.MessageTexts(), std::vector<std::string>{SaveFailedMessage(unwritable)});
    EXPECT_EQ(doc.PathName(), path);
    EXPECT_EQ(doc.Title(), "kept.vlmw_kv");
    EXPECT_EQ(doc.RecentFiles().Entries(), std::vector<std::string>{path});
    EXPECT_EQ(settings.GetProfileString("Recent File List", "File1", ""), path);
    EXPECT_TRUE(doc.IsModified());
    // Save still writes to the file the document came from.
    EXPECT_TRUE(doc.FileSave());
    PARAM_KV written;
    ASSERT_EQ(ReadSetupFile(path, written), SetupReadResult::kAccepted);
    EXPECT_EQ(written.chan_label[0][0], 'E');
}

// Runs in another current folder and goes back to the old one at the end.
class CCurrent_Folder {
public:
    explicit CCurrent_Folder(const std::filesystem::path& folder)
        : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CCurrent_Folder() { std::filesystem::current_path(old_); }
    CCurrent_Folder(const CCurrent_Folder&) = delete;
    CCurrent_Folder& operator=(const CCurrent_Folder&) = delete;

private:
    std::filesystem::path old_;
};

TEST_F(DocFixture, RelativePathsAreKeptAbsolute) {
    // However a file is named (command line, drop, recent list or dialog), what the document
    // keeps names the same file from any folder.
    Kv4File("station.vlmw_kv");
    std::filesystem::create_directory(dir.Path() / "sub");
    // The current folder as the system reports it, links resolved.
    const std::filesystem::path base = std::filesystem::canonical(dir.Path());
    const std::string opened = (base / "station.vlmw_kv").string();
    const std::string saved = (base / "sub" / "copy.vlmw_kv").string();
    struct Case {
        const char* name;
        std::function<bool()> run;
        std::string expected;
    };
    const Case cases[] = {
        {"opened by name", [&] { return doc.OpenFile("station.vlmw_kv"); }, opened},
        {"saved through a dialog",
         [&] {
             prompts.ChooseFile("sub/../sub/copy.vlmw_kv");
             return doc.FileSaveAs();
         },
         saved},
        {"opened through a dialog",
         [&] {
             prompts.ChooseFile("./station.vlmw_kv");
             return doc.FileOpen();
         },
         opened},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            CCurrent_Folder in_folder(dir.Path());
            ASSERT_TRUE(c.run());
        }
        EXPECT_EQ(doc.PathName(), c.expected);
        EXPECT_EQ(doc.RecentFiles().Entries().front(), c.expected);
        EXPECT_EQ(settings.GetProfileString("Recent File List", "File1", ""), c.expected);
        EXPECT_EQ(settings.GetProfileString("Settings", "DataFileFolder", ""),
                  std::filesystem::path(c.expected).parent_path().string());
    }
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(DocFixture, RecentAndDroppedFilesAskBeforeReplacingEdits) {
    const std::string other = Kv4File("other.vlmw_kv");
    view.TypeLabel('Z');
    prompts.Answer(PromptAnswer::kCancel);
    EXPECT_FALSE(doc.OpenFile(other));
    EXPECT_EQ(doc.params.chan_label[0][0], 'Z');
    EXPECT_EQ(prompts.Messages().size(), 1u);
}

TEST_F(DocFixture, RejectedOpenLeavesUntitledDefaults) {
    const std::string good = Kv4File("good.vlmw_kv");
    ASSERT_TRUE(doc.OpenFile(good));
    const std::string bad = InvalidFile("bad.vlmw_kv");
    prompts.Answer(PromptAnswer::kOk);
    EXPECT_FALSE(doc.OpenFile(bad));
    ASSERT_EQ(prompts.MessageTexts(), std::vector<std::string>{InvalidFileMessage(bad)});
    EXPECT_EQ(prompts.Messages()[0].icon, PromptIcon::kExclamation);
    PARAM_KV defaults;
    ResetToDefaults(defaults, doc.model);
    EXPECT_TRUE(SameRecord(doc.params, defaults));
    EXPECT_TRUE(SameRecord(doc.saved_params, defaults));
    EXPECT_EQ(doc.Title(), "Untitled");
    EXPECT_EQ(doc.PathName(), "");
    // A later Save asks for a name instead of writing the defaults over the good file.
    prompts.CancelFileDialog();
    EXPECT_FALSE(doc.FileSave());
    PARAM_KV still;
    ASSERT_EQ(ReadSetupFile(good, still), SetupReadResult::kAccepted);
    EXPECT_EQ(still.chan_label[1][0], 'K');
}

TEST_F(DocFixture, UnreadableFileChangesNothing) {
    Edit();
    const std::string missing = dir.File("missing.vlmw_kv");
    prompts.Answer(PromptAnswer::kNo);  // discard the edit
    prompts.Answer(PromptAnswer::kOk);  // the open message
    EXPECT_FALSE(doc.OpenFile(missing));
    EXPECT_EQ(prompts.Messages().back().text, OpenFailedMessage(missing));
    EXPECT_EQ(doc.params.chan_label[0][0], 'E');
    EXPECT_EQ(settings.GetProfileString("Settings", "DataFileFolder", "unset"), "unset");
}

TEST_F(DocFixture, SaveWritesToTheOpenFileOrAsksForOne) {
    const std::string path = Kv4File("kept.vlmw_kv");
    ASSERT_TRUE(doc.OpenFile(path));
    Edit();
    EXPECT_TRUE(doc.FileSave());
    EXPECT_TRUE(prompts.FileDialogs().empty());
    PARAM_KV written;
    ASSERT_EQ(ReadSetupFile(path, written), SetupReadResult::kAccepted);
    EXPECT_EQ(written.chan_label[0][0], 'E');
    // The file deleted meanwhile: Save asks for a name.
    std::filesystem::remove(path);
    prompts.CancelFileDialog();
    EXPECT_FALSE(doc.FileSave());
    EXPECT_EQ(prompts.FileDialogs().size(), 1u);
}

// Replacing a file needs only the folder's permission; Save must still refuse a file that the
// user may not write, with the save message, and keep the changes for another try.
TEST_F(DocFixture, SaveRefusesAFileTheUserMayNotWrite) {
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
    const std::string path = Kv4File("read-only.vlmw_kv");
    ASSERT_TRUE(doc.OpenFile(path));
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    Edit();
    prompts.Answer(PromptAnswer::kOk);  // the save message
    const std::optional<bool> refused = RunAsOrdinaryUser([&] {
        return !doc.FileSave() && prompts.Messages().size() == 1 &&
               prompts.Messages().back().text == SaveFailedMessage(path) && doc.CheckForChanges();
    });
    if (!refused) {
        GTEST_SKIP() << "cannot run a save as an ordinary user";
    }
    EXPECT_TRUE(*refused);
    PARAM_KV kept;
    ASSERT_EQ(ReadSetupFile(path, kept), SetupReadResult::kAccepted);
    EXPECT_EQ(kept.chan_label[0][0], 0) << "the file is unchanged";
}

TEST_F(DocFixture, OpeningTheOpenFileAgainDoesNothing) {
    const std::string path = Kv4File("same.vlmw_kv");
    ASSERT_TRUE(doc.OpenFile(path));
    Edit();
    EXPECT_TRUE(doc.OpenFile(dir.Path().string() + "/./same.vlmw_kv"));
    EXPECT_EQ(doc.params.chan_label[0][0], 'E');
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST(RecentFileList, KeepsFourNewestWithoutRepeats) {
    CMemory_Settings_Store settings;
    {
        CRecent_File_List list(settings);
        for (const char* path : {"/a", "/b", "/c", "/d", "/e", "/c"}) {
            list.Add(path);
        }
        EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/c", "/e", "/d", "/b"}));
        list.Remove("/e");
    }
    CRecent_File_List again(settings);
    EXPECT_EQ(again.Entries(), (std::vector<std::string>{"/c", "/d", "/b"}));
    EXPECT_EQ(settings.GetProfileString("Recent File List", "File1", ""), "/c");
    EXPECT_EQ(settings.GetProfileString("Recent File List", "File4", "x"), "");
}

}  // namespace
