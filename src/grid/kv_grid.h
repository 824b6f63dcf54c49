#pragma once

#include <QMetaType>
#include <QString>
#include <QTableWidget>
#include <functional>
#include <optional>
#include <string>

#include "grid/grid_keys.h"
#include "setup/param_kv.h"

class QLabel;

// The channel grid of the main form: one row per channel row of the live record, one column
// per setting, the sample output last. It binds the cells to the grid rules and writes every
// change straight into the record; dialogs and row refreshes are asked of the view through
// posted notices, so they run after the key or click that asked for them.
class CKv_Grid : public QTableWidget {
    Q_OBJECT

public:
    explicit CKv_Grid(QWidget* parent = nullptr);

    // One-time set-up with the live record and the document's current model.
    void InitGrid(PARAM_KV* record, std::function<int()> current_model);
    // The box that explains the current cell; the grid writes it only when the text changes.
    void SetInstructionsBox(QLabel* box);

    // Brings a row in line with `record`; kind is the column just changed, or 99.
    void RefreshRow(PARAM_KV& record, int row, int kind);
    void RefreshAllRows();
    void ApplyModel(int model);
    void AutosizeColumns();
    void GrowColumnToFit(int column);
    void ShowInstructions(int row, int column);
    void ShowCurrentInstructions();
    // Takes an open label edit into the record, as before every command.
    void CommitPendingEdit();

    void SetCellText(int row, int column, const QString& text);
    QString CellText(int row, int column) const;
    void SetCellReadOnly(int row, int column, bool read_only);
    bool IsCellReadOnly(int row, int column) const;
    // Marks a cell that differs from another setup, with a tooltip that gives the other value.
    // The marks last until the record changes or they are cleared for new ones.
    void MarkDifference(int row, int column, const QString& tooltip);
    void ClearDifferenceMarks();
    bool IsMarkedDifferent(int row, int column) const;
    // Clears the marks once the record is no longer the one they were made for.
    void ClearMarksOfAnEditedRecord();
    // The current cell in grid numbers: rows 1-9, columns 1-9.
    int CurrentGridRow() const { return currentRow() + 1; }
    void SetCurrentCell(int row, int column);
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }

Q_SIGNALS:
    // Emitted from the event loop after the key or click that caused it has been handled.
    void NoticePosted(const GridNotice& notice);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyboardSearch(const QString&) override {}

private:
    int Model() const;
    int CharWidth() const;
    bool HandleHomeEnd(QKeyEvent* event);
    bool HandleCellKey(QKeyEvent* event);
    void PostNotice(const GridNotice& notice);
    void EndLabelEdit(bool cancelled);

    PARAM_KV* record_ = nullptr;
    std::function<int()> current_model_;
    QLabel* instructions_box_ = nullptr;
    std::string last_instructions_;
    bool label_editing_ = false;
    int label_row_ = 0;
    QString saved_label_;
    std::optional<PARAM_KV> marked_record_;
};

Q_DECLARE_METATYPE(GridNotice)
