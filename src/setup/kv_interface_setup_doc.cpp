#include "setup/kv_interface_setup_doc.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "setup/data_folder.h"
#include "setup/param_ops.h"
#include "setup/setup_file.h"

namespace {

constexpr const char* kFileFilterName = "Tallwyn Kv Setup Files (*.vlmw_kv)";
constexpr const char* kFilePattern = "*.vlmw_kv";
constexpr const char* kFileSuffix = "vlmw_kv";
constexpr const char* kSaveAsTitle = "Save Tallwyn Kv Setup File As";
constexpr const char* kOpenTitle = "Open Tallwyn Kv Setup File";
constexpr const char* kCompareTitle = "Compare With Tallwyn Kv Setup File";

bool RecordsEqual(const PARAM_KV& a, const PARAM_KV& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

CKv_Interface_SetupDoc::CKv_Interface_SetupDoc(CPrompts& prompts, CSettings_Store& settings)
    : prompts_(prompts), settings_(settings), recent_files_(settings) {
    ResetToDefaults();
}

bool CKv_Interface_SetupDoc::OnNewDocument() {
    ResetToDefaults();
    BecomeUntitled();
    ShowRecordInView();
    return true;
}

void CKv_Interface_SetupDoc::ResetToDefaults() {
    ::ResetToDefaults(params, model);
    saved_params = params;
    modified_ = false;
}

bool CKv_Interface_SetupDoc::OnOpenDocument(const std::string& path) {
    PARAM_KV read{};
    switch (ReadSetupFile(path, read)) {
        case SetupReadResult::kCannotOpen:
            ShowFailure(prompts_, OpenFailedMessage(path));
            return false;
        case SetupReadResult::kInvalid:
            ShowFailure(prompts_, InvalidFileMessage(path));
            ResetToDefaults();
            // The defaults must not be saved over the file that was open before.
            BecomeUntitled();
            ShowRecordInView();
            return false;
        case SetupReadResult::kAccepted:
            break;
    }
    params = read;
    StoreDataFileFolder(settings_, path);
    ShowRecordInView();
    saved_params = params;
    modified_ = false;
    return true;
}

bool CKv_Interface_SetupDoc::OnSaveDocument(const std::string& path) {
    NormalizeParams(params, model);
    if (!WriteSetupFile(path, params)) {
        ShowFailure(prompts_, SaveFailedMessage(path));
        return false;
    }
    StoreDataFileFolder(settings_, path);
    saved_params = params;
    modified_ = false;
    return true;
}

bool CKv_Interface_SetupDoc::CheckForChanges() {
    if (view_ == nullptr) {
        return false;
    }
    view_->CommitPendingEdit();
    NormalizeParams(params, model);
    if (RecordsEqual(params, saved_params)) {
        return false;
    }
    modified_ = true;
    return true;
}

bool CKv_Interface_SetupDoc::SaveModified() {
    if (!modified_) {
        return true;
    }
    const PromptAnswer answer =
        prompts_.ShowMessage({kSaveChangesQuestion, PromptButtons::kYesNoCancel,
                              PromptIcon::kQuestion, PromptAnswer::kCancel});
    switch (answer) {
        case PromptAnswer::kYes:
            NormalizeParams(params, model);
            // A cancelled or failed save keeps the changes: the pending step is abandoned.
            return FileSaveAs();
        case PromptAnswer::kNo:
            return true;
        default:
            return false;
    }
}

bool CKv_Interface_SetupDoc::FileNew() {
    if (view_ != nullptr && !modified_) {
        modified_ = CheckForChanges();
    }
    return SaveModified() && OnNewDocument();
}

bool CKv_Interface_SetupDoc::FileOpen() {
    if (view_ != nullptr) {
        modified_ = CheckForChanges();
    }
    std::string path;
    if (!prompts_.AskFileName(SetupFileRequest(FileDialogKind::kOpen, kOpenTitle), path)) {
        return false;
    }
    return OpenPath(path);
}

FileDialogRequest CKv_Interface_SetupDoc::SetupFileRequest(FileDialogKind kind,
                                                           const char* title) const {
    FileDialogRequest request;
    request.kind = kind;
    request.title = title;
    request.filter_name = kFileFilterName;
    request.pattern = kFilePattern;
    if (kind == FileDialogKind::kSave) {
        request.default_suffix = kFileSuffix;
    }
    request.initial_folder = StoredDataFileFolder(settings_);
    return request;
}

bool CKv_Interface_SetupDoc::ChooseSetupToCompare(PARAM_KV& other, std::string& path) {
    if (!prompts_.AskFileName(SetupFileRequest(FileDialogKind::kOpen, kCompareTitle), path)) {
        return false;
    }
    switch (ReadSetupFile(path, other)) {
        case SetupReadResult::kAccepted:
            return true;
        case SetupReadResult::kCannotOpen:
            ShowFailure(prompts_, OpenFailedMessage(path));
            return false;
        case SetupReadResult::kInvalid:
            ShowFailure(prompts_, InvalidFileMessage(path));
            return false;
    }
    return false;
}

bool CKv_Interface_SetupDoc::OpenFile(const std::string& path) {
    // Every way of replacing the record looks for edits first, not only New and Open.
    if (view_ != nullptr && !modified_) {
        modified_ = CheckForChanges();
    }
    return OpenPath(path);
}

bool CKv_Interface_SetupDoc::OpenPath(const std::string& given_path) {
    // Stored paths must name the same file whatever folder the program starts in next time.
    const std::string path = AbsolutePath(given_path);
    // The file that is open already stays as it is: no prompt, no second read.
    if (SameFilePath(path, path_)) {
        return true;
    }
    if (!SaveModified()) {
        return false;
    }
    // The folder and the recent-file list reach the store in one write.
    CSettings_Batch batch(settings_);
    if (!OnOpenDocument(path)) {
        recent_files_.Remove(path);
        return false;
    }
    TakePath(path);
    return true;
}

bool CKv_Interface_SetupDoc::FileSave() {
    if (view_ != nullptr) {
        view_->CommitPendingEdit();
    }
    if (FileExists(path_)) {
        return OnSaveDocument(path_);
    }
    return FileSaveAs();
}

bool CKv_Interface_SetupDoc::FileSaveAs() {
    if (view_ != nullptr) {
        view_->CommitPendingEdit();
    }
    NormalizeParams(params, model);
    std::string path;
    if (!prompts_.AskFileName(SetupFileRequest(FileDialogKind::kSave, kSaveAsTitle), path)) {
        return false;
    }
    path = AbsolutePath(path);
    // A file that was never written must not become the document's file: the caption and the
    // recent-file list keep naming the one that holds the setup.
    CSettings_Batch batch(settings_);
    if (!OnSaveDocument(path)) {
        return false;
    }
    TakePath(path);
    return true;
}

bool CKv_Interface_SetupDoc::CanCloseFrame() {
    if (view_ != nullptr && !modified_) {
        modified_ = CheckForChanges();
    }
    return SaveModified();
}

void CKv_Interface_SetupDoc::TakePath(const std::string& path) {
    path_ = path;
    title_ = std::filesystem::path(path).filename().string();
    recent_files_.Add(path);
}

void CKv_Interface_SetupDoc::BecomeUntitled() {
    path_.clear();
    title_ = kUntitledTitle;
}

void CKv_Interface_SetupDoc::ShowRecordInView() {
    if (view_ != nullptr) {
        view_->ShowRecord();
    }
}
