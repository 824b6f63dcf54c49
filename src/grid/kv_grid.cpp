/*
 * Shows one PARAM_KV record as the channel grid and turns keys and clicks into changes of it.
 * InitGrid must be called first: it keeps the record pointer and a model callback, builds every
 * item, the headers and the sizes. RefreshRow, RefreshAllRows and ApplyModel apply the consistency
 * rules and rewrite cells from RowCells. Keys pass through HandleHomeEnd and HandleCellKey to the
 * grid_keys functions; only the Channel Label cell opens an editor, followed through
 * label_editing_, label_row_ and saved_label_. Dialogs and deferred refreshes leave as
 * NoticePosted signals emitted from the event loop, and difference marks are dropped once the
 * record no longer matches the copy kept when marking.
 */
#include "grid/kv_grid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleOptionHeader>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "grid/grid_cell_delegate.h"
#include "grid/grid_cells.h"
#include "grid/grid_header.h"
#include "grid/grid_layout.h"
#include "grid/instructions.h"
#include "setup/cp1252.h"
#include "setup/param_ops.h"
#include "widgets/installed_family.h"

namespace {

constexpr int kHeaderHeightPercent = 80;
// A column cannot be dragged narrower than four average character widths.
constexpr int kMinDragChars = 4;
constexpr int kDigitKeys = 4;  // the digit keys 1-4

// "Arial", or the stand-in made to its measure where it is missing: by that stand-in's own name
// the cells share their face with the forms' font rather than look the name up again.
QFont CellFont() {
    // The static is initialised once, so the installed families are looked up only on the first
    // call.
    static const QString family = [] {
        const QString installed = FirstInstalledFamily({"Arial", "Liberation Sans"});
        return installed.isEmpty() ? QStringLiteral("Arial") : installed;
    }();
    QFont font(family);
    font.setPointSize(8);
    font.setWeight(QFont::Normal);
    return font;
}

// The key as the grid's key tables name it: 'A'-'Z' whatever Shift or Caps Lock say, and the
// digits 1-4 of the main keyboard or the keypad; 0 for any other key.
char KeyChar(const QKeyEvent* event) {
    const int key = event->key();
    // Qt reports letter keys by their upper-case code whatever Shift or Caps Lock say, so one
    // range covers both.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return static_cast<char>('A' + (key - Qt::Key_A));
    }
    // Keypad digits report the same key codes with the keypad modifier, which CommandModifiers
    // does not count.
    if (key >= Qt::Key_1 && key < Qt::Key_1 + kDigitKeys) {
        return static_cast<char>('1' + (key - Qt::Key_1));
    }
    return 0;
}

// Shift and the keypad modifier are left out, so shifted letters and keypad digits still reach the
// key tables.
bool CommandModifiers(const QKeyEvent* event) {
    return (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
}

}  // namespace

CKv_Grid::CKv_Grid(QWidget* parent) : QTableWidget(parent) {
    setHorizontalHeader(new CGrid_Header(this));
    setItemDelegate(new CGrid_Cell_Delegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    // Any key may start an edit, yet the edit override lets only a writable Channel Label cell
    // open its editor.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
}

// Grid rows 1-9 are table rows 0-8; the record pointer must outlive the grid or be replaced by
// another InitGrid call.
void CKv_Grid::InitGrid(PARAM_KV* record, std::function<int()> current_model) {
    record_ = record;
    current_model_ = std::move(current_model);
    label_editing_ = false;
    last_instructions_.clear();
    setRowCount(kGridRows);
    setColumnCount(kGridColumns + 1);

    const QFont font = CellFont();
    for (int row = 0; row < kGridRows; ++row) {
        for (int column = 0; column <= kGridColumns; ++column) {
            auto* item = new QTableWidgetItem();
            item->setFont(font);
            item->setTextAlignment(Qt::AlignCenter);
            // The colours come from the palette as the delegate draws; the cell keeps its mark.
            item->setData(kReadOnlyRole, false);
            if (column == kColChannel) {
                // Without the enabled flag column 0 can never become current, so key and edit
                // handling only ever see columns 1-9.
                item->setFlags(Qt::NoItemFlags);  // never current, never edited
            } else {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
            }
            setItem(row, column, item);
        }
    }
    QStringList headers;
    for (int column = 0; column <= kGridColumns; ++column) {
        headers << QString::fromUtf8(ColumnHeader(column));
    }
    setHorizontalHeaderLabels(headers);
    // Each row is one line of the cell font plus one average character width.
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + CharWidth());
    horizontalHeader()->setMinimumSectionSize(kMinDragChars * CharWidth());
    // The two-line headers at four fifths of their fitted height, which drops the spare
    // margins, yet never below their lines as drawn (a font's leading may be negative, so that
    // two line spacings fall short). Windows' styles also cut a label off at the edges of the
    // area they leave it inside its margins: there the lines must fit that area.
    QHeaderView* header = horizontalHeader();
    const int fitted = header->sizeHint().height();
    // Windows styles: the margins are measured on a 100 by 100 rect, e.g. a label area 94 high
    // gives 6. The height is then the larger of 80% of the fitted height and the tallest two-line
    // header plus margins: fitted 40 gives 32, so a 34-pixel header wins.
    int margins = 2;
    if (header->style()->name().startsWith(QStringLiteral("windows"), Qt::CaseInsensitive)) {
        QStyleOptionHeader option;
        option.initFrom(header);
        option.rect = QRect(0, 0, 100, 100);
        margins = option.rect.height() -
                  header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header).height();
    }
    const QFontMetrics metrics(header->font());
    int two_lines = 0;
    for (const QString& text : headers) {
        two_lines = std::max(two_lines, metrics.size(0, text).height() + margins);
    }
    header->setFixedHeight(std::max(fitted * kHeaderHeightPercent / 100, two_lines));

    AutosizeColumns();
    // The grid always starts on row 1, Gage Type.
    SetCurrentCell(1, kColGageType);
}

void CKv_Grid::SetInstructionsBox(QLabel* box) {
    instructions_box_ = box;
    last_instructions_.clear();
    ShowCurrentInstructions();
}

// A new record or model can change what the current cell's text says although it did not move.
void CKv_Grid::ShowCurrentInstructions() {
    if (currentIndex().isValid()) {
        ShowInstructions(CurrentGridRow(), currentColumn());
    }
}

int CKv_Grid::Model() const {
    // Without a callback the grid behaves as a Kv8.
    return current_model_ ? current_model_() : kModelKv8;
}

int CKv_Grid::CharWidth() const {
    return QFontMetrics(font()).averageCharWidth();
}

void CKv_Grid::SetCurrentCell(int row, int column) {
    setCurrentCell(row - 1, column);
    scrollTo(currentIndex());
}

// Writing only a changed text keeps an unchanged refresh from raising item changes and repaints.
void CKv_Grid::SetCellText(int row, int column, const QString& text) {
    QTableWidgetItem* cell = item(row - 1, column);
    if (cell && cell->text() != text) {
        cell->setText(text);
    }
}

QString CKv_Grid::CellText(int row, int column) const {
    const QTableWidgetItem* cell = item(row - 1, column);
    return cell ? cell->text() : QString();
}

void CKv_Grid::SetCellReadOnly(int row, int column, bool read_only) {
    QTableWidgetItem* cell = item(row - 1, column);
    if (cell && IsCellReadOnly(row, column) != read_only) {
        cell->setData(kReadOnlyRole, read_only);
    }
}

// Keeps a copy of the whole record at marking time, for ClearMarksOfAnEditedRecord to compare
// against.
void CKv_Grid::MarkDifference(int row, int column, const QString& tooltip) {
    QTableWidgetItem* cell = item(row - 1, column);
    if (!cell || !record_) {
        return;
    }
    cell->setData(kDifferenceRole, true);
    cell->setToolTip(tooltip);
    marked_record_ = *record_;
}

void CKv_Grid::ClearDifferenceMarks() {
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            if (QTableWidgetItem* cell = item(row, column);
                cell && cell->data(kDifferenceRole).toBool()) {
                cell->setData(kDifferenceRole, false);
                cell->setToolTip(QString());
            }
        }
    }
    marked_record_.reset();
}

bool CKv_Grid::IsMarkedDifferent(int row, int column) const {
    const QTableWidgetItem* cell = item(row - 1, column);
    return cell && cell->data(kDifferenceRole).toBool();
}

void CKv_Grid::ClearMarksOfAnEditedRecord() {
    // A byte-for-byte comparison of the whole record: any change since marking clears every mark.
    if (marked_record_ && record_ &&
        std::memcmp(&*marked_record_, record_, sizeof(PARAM_KV)) != 0) {
        ClearDifferenceMarks();
    }
}

bool CKv_Grid::IsCellReadOnly(int row, int column) const {
    const QTableWidgetItem* cell = item(row - 1, column);
    return cell && cell->data(kReadOnlyRole).toBool();
}

void CKv_Grid::RefreshRow(PARAM_KV& record, int row, int kind) {
    // A kind from 0 to 9 names the column just changed; kRefreshPlain or any other value only
    // rewrites the row. The old texts are read before the rules run so the growth checks below
    // compare before and after.
    const bool changed_column = kind != kRefreshPlain && kind >= 0 && kind <= kGridColumns;
    const QString old_changed = changed_column ? CellText(row, kind) : QString();
    const QString old_sample = CellText(row, kColSample);

    // The rules may change the record itself, which is why the marks are checked after them.
    ApplyConsistencyRules(record, row, Model());
    ClearMarksOfAnEditedRecord();
    const GridRowCells cells = RowCells(record, row, Model());
    SetCellText(row, kColChannel, QString::fromStdString(cells.text[kColChannel]));
    for (int column = kColGageType; column <= kGridColumns; ++column) {
        SetCellText(row, column, QString::fromStdString(cells.text[column]));
        SetCellReadOnly(row, column, cells.read_only[column]);
    }
    if (!changed_column) {
        return;
    }
    // The label editor has put its text into the cell already, so a label always grows.
    if (kind == kColChanLabel || CellText(row, kind) != old_changed) {
        // Columns only ever grow here. Example: a new measurement format grows column 3 if its
        // text changed and column 9 if the sample changed.
        GrowColumnToFit(kind);
    }
    if (CellText(row, kColSample) != old_sample) {
        GrowColumnToFit(kColSample);
    }
}

void CKv_Grid::RefreshAllRows() {
    if (!record_) {
        return;
    }
    for (int row = 1; row <= kGridRows; ++row) {
        RefreshRow(*record_, row, kRefreshPlain);
    }
    viewport()->update();
    ShowCurrentInstructions();
}

void CKv_Grid::ApplyModel(int model) {
    // On the Kv4 rows 5-8 are hidden, so a current cell on row 5 or below moves to row 9, keeping
    // at least the Gage Type column.
    if (model == kModelKv4 && currentRow() + 1 >= 5) {
        SetCurrentCell(kExpansionRow, std::max(currentColumn(), int{kColGageType}));
    }
    for (int row = 1; row <= kGridRows; ++row) {
        setRowHidden(row - 1, !RowVisible(row, model));
    }
    if (record_) {
        RefreshRow(*record_, kExpansionRow, kRefreshPlain);
    }
    AutosizeColumns();
    viewport()->update();
    ShowCurrentInstructions();
}

// Unlike GrowColumnToFit this can also shrink columns. Example: cw 6 and fitted 60 keep a user's
// row-label width from 63 to 81; anything else becomes 72.
void CKv_Grid::AutosizeColumns() {
    const int cw = CharWidth();
    const int old_label_width = columnWidth(kColChannel);
    setUpdatesEnabled(false);
    resizeColumnsToContents();
    const int fitted = columnWidth(kColChannel);
    // Keep a row-label width the user chose if it is near what the labels need.
    if (old_label_width < fitted + cw * 50 / 100 || old_label_width > fitted + cw * 350 / 100) {
        setColumnWidth(kColChannel, fitted + 2 * cw);
    } else {
        setColumnWidth(kColChannel, old_label_width);
    }
    for (int column = kColGageType; column <= kGridColumns; ++column) {
        setColumnWidth(column, columnWidth(column) + 2 * cw);
    }
    setUpdatesEnabled(true);
}

void CKv_Grid::GrowColumnToFit(int column) {
    int widest = horizontalHeader()->sectionSizeHint(column);
    for (int row = 0; row < rowCount(); ++row) {
        // Hidden rows (rows 5-8 on the Kv4) do not widen the column.
        if (!isRowHidden(row)) {
            QStyleOptionViewItem option;
            initViewItemOption(&option);
            widest = std::max(
                widest, itemDelegate()->sizeHint(option, model()->index(row, column)).width());
        }
    }
    const int need = widest + 2 * CharWidth();
    if (need > columnWidth(column)) {
        setColumnWidth(column, need);
    }
}

// An unchanged text is not set again; InitGrid and SetInstructionsBox clear the cached text so
// that their next call always sets the box.
void CKv_Grid::ShowInstructions(int row, int column) {
    if (!record_ || row < 1 || column < 1) {
        return;
    }
    const std::string text =
        InstructionsText(*record_, Model(), row, column, IsCellReadOnly(row, column));
    if (text == last_instructions_) {
        return;
    }
    last_instructions_ = text;
    if (instructions_box_) {
        instructions_box_->setText(QString::fromStdString(StaticTextDisplay(text)));
    }
}

// Commits before closing, so the closeEditor override stores the typed label rather than dropping
// it.
void CKv_Grid::CommitPendingEdit() {
    QWidget* editor = indexWidget(currentIndex());
    if (editor && state() == QAbstractItemView::EditingState) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void CKv_Grid::PostNotice(const GridNotice& notice) {
    if (notice.kind == GridNoticeKind::kNone) {
        return;
    }
    // The zero-delay timer emits after the current key or click handler has returned and the row
    // has been refreshed; the notice is captured by value, and the timer is bound to the grid's
    // lifetime.
    QTimer::singleShot(0, this, [this, notice] { Q_EMIT NoticePosted(notice); });
}

bool CKv_Grid::HandleHomeEnd(QKeyEvent* event) {
    const bool home = event->key() == Qt::Key_Home;
    // Ctrl+Home/End, other keys and keys during label editing are left to the normal handling.
    if ((!home && event->key() != Qt::Key_End) || label_editing_ ||
        (event->modifiers() & Qt::ControlModifier)) {
        return false;
    }
    const int target = home ? kColGageType : kGridColumns;
    if (currentColumn() != target && currentRow() >= 0) {
        SetCurrentCell(CurrentGridRow(), target);
    }
    // Taken even when already on the target column, so the base class cannot move the cell
    // instead.
    return true;
}

bool CKv_Grid::HandleCellKey(QKeyEvent* event) {
    const int row = CurrentGridRow();
    const int column = currentColumn();
    if (!record_ || row < 1 || column < 1 || CommandModifiers(event)) {
        return false;
    }
    if (event->key() == Qt::Key_Delete) {
        if (ApplyDeleteKey(*record_, row, column, IsCellReadOnly(row, column))) {
            RefreshRow(*record_, row, column);
        }
        // Del is always consumed, so a refused cell is never handed on to the base class.
        return true;  // a refused cell keeps its content
    }
    const char key = KeyChar(event);
    if (key == 0 || IsCellReadOnly(row, column)) {
        // Returning false hands the key to the base class, whose any-key trigger reaches the edit
        // override; that is how a letter typed on a Channel Label cell, which ApplyGridKey does
        // not take, opens the label editor.
        return false;
    }
    const GridKeyResult result = ApplyGridKey(*record_, Model(), row, column, key);
    if (!result.handled) {
        return false;
    }
    RefreshRow(*record_, row, column);
    PostNotice(result.notice);
    return true;
}

void CKv_Grid::keyPressEvent(QKeyEvent* event) {
    // Cells are never copied to or pasted from the clipboard.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste) ||
        event->matches(QKeySequence::Cut)) {
        event->accept();
        return;
    }
    if (HandleHomeEnd(event) || HandleCellKey(event)) {
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void CKv_Grid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (record_ && index.isValid() && index.column() >= kColGageType) {
        PostNotice(DoubleClickNotice(*record_, index.row() + 1, index.column()));
    }
    // The base class then runs the double-click edit trigger, which opens the editor only on a
    // writable label cell.
    QTableWidget::mouseDoubleClickEvent(event);
}

bool CKv_Grid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // While an editor is open, the call goes to the base class without the label checks.
    if (!index.isValid() || state() == QAbstractItemView::EditingState) {
        return QTableWidget::edit(index, trigger, event);
    }
    const int row = index.row() + 1;
    if (!LabelEditAllowed(index.column(), IsCellReadOnly(row, index.column()))) {
        return false;
    }
    // The text before editing is kept so that a cancelled edit can put it back.
    const QString before = CellText(row, kColChanLabel);
    if (!QTableWidget::edit(index, trigger, event)) {
        return false;
    }
    label_editing_ = true;
    label_row_ = row;
    saved_label_ = before;
    return true;
}

void CKv_Grid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableWidget::closeEditor(editor, hint);
    if (label_editing_) {
        // Escape in the item editor closes it with RevertModelCache, which counts as a cancel.
        EndLabelEdit(hint == QAbstractItemDelegate::RevertModelCache);
    }
}

void CKv_Grid::EndLabelEdit(bool cancelled) {
    label_editing_ = false;
    if (cancelled) {
        SetCellText(label_row_, kColChanLabel, saved_label_);
        return;
    }
    if (!record_) {
        return;
    }
    // The text is cut to 10 characters before it becomes record bytes; the refresh is posted
    // rather than run here, so it comes after the editor has fully closed.
    const QString text = CellText(label_row_, kColChanLabel).left(kLabelMaxChars);
    StoreLabel(*record_, label_row_, Utf8ToCp1252(text.toStdString()));
    PostNotice({GridNoticeKind::kRefreshRow, label_row_, kColChanLabel});
}

void CKv_Grid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableWidget::currentChanged(current, previous);
    // The whole viewport is repainted because the old and new current cells are both drawn in the
    // current-cell colour change.
    viewport()->update();
    if (current.isValid()) {
        ShowInstructions(current.row() + 1, current.column());
    }
}
