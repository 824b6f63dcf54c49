#pragma once

#include <string>

#include "setup/document_view.h"
#include "setup/param_kv.h"
#include "setup/prompts.h"
#include "setup/recent_file_list.h"
#include "setup/settings_store.h"

inline constexpr const char* kUntitledTitle = "Untitled";
inline constexpr const char* kSaveChangesQuestion =
    "Do you want to save the changes to the current Kv setup parameters?     ";

// The application's single document: the live setup record and its copy as last reset, opened
// or saved, the current model, the file it belongs to and the recent-file list. Unsaved changes
// are found by comparing the two records, so nothing has to flag an edit.
class CKv_Interface_SetupDoc {
public:
    CKv_Interface_SetupDoc(CPrompts& prompts, CSettings_Store& settings);
    CKv_Interface_SetupDoc(const CKv_Interface_SetupDoc&) = delete;
    CKv_Interface_SetupDoc& operator=(const CKv_Interface_SetupDoc&) = delete;

    PARAM_KV params{};
    PARAM_KV saved_params{};
    int model = kModelKv8;

    // The view registers itself when it first initialises; until then nothing is refreshed
    // and the change check finds no changes.
    void SetView(CDocument_View* view) { view_ = view; }
    CDocument_View* View() const { return view_; }
    CPrompts& Prompts() const { return prompts_; }
    CSettings_Store& Settings() const { return settings_; }

    const std::string& Title() const { return title_; }
    const std::string& PathName() const { return path_; }
    bool IsModified() const { return modified_; }
    const CRecent_File_List& RecentFiles() const { return recent_files_; }

    // Framework steps.
    bool OnNewDocument();
    // Reads a setup file into the live record; shows the file's message when it fails.
    bool OnOpenDocument(const std::string& path);
    // Writes the live record (normalised) to the file; shows the save message when it fails.
    bool OnSaveDocument(const std::string& path);
    // Compares the live record, normalised and with the grid's edit taken in, with the saved
    // copy; sets the modified flag when they differ.
    bool CheckForChanges();
    // The unsaved-changes prompt; false when the pending new, open or close is to be abandoned.
    bool SaveModified();
    // The record back to the defaults of the current model, saved copy included.
    void ResetToDefaults();

    // Commands. Each returns whether it went through.
    bool FileNew();
    bool FileOpen();
    bool FileSave();
    bool FileSaveAs();
    // File > Compare With: asks for a setup file and reads it into `other`, the document left
    // as it is. False when the user cancels or the file is rejected (its message shown).
    bool ChooseSetupToCompare(PARAM_KV& other, std::string& path);
    // Opens a file named by the recent-file list or dropped on the window.
    bool OpenFile(const std::string& path);
    // Before the main window closes: true when it may close.
    bool CanCloseFrame();
    // The file dialog for setup files: its title, the setup file filter, and the folder the
    // last setup file was in. A save dialog adds the setup file suffix to a bare name.
    FileDialogRequest SetupFileRequest(FileDialogKind kind, const char* title) const;

private:
    bool OpenPath(const std::string& path);
    void TakePath(const std::string& path);
    void BecomeUntitled();
    void ShowRecordInView();

    CPrompts& prompts_;
    CSettings_Store& settings_;
    CDocument_View* view_ = nullptr;
    CRecent_File_List recent_files_;
    std::string title_ = kUntitledTitle;
    std::string path_;
    bool modified_ = false;
};
