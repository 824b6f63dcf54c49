#pragma once

// What the document needs of the view that shows it.
class CDocument_View {
public:
    virtual ~CDocument_View() = default;
    // Takes an edit in progress in the channel grid into the live record.
    virtual void CommitPendingEdit() = 0;
    // Shows the live record again: model, host link, starting channel and every grid row.
    virtual void ShowRecord() = 0;
};
