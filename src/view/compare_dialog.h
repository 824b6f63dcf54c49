#pragma once

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

class QListWidget;

// The differences of a comparison, one line each, in the words of the grid and the dialogs.
class CCompare_Dialog : public QDialog {
public:
    CCompare_Dialog(QWidget* parent, const QString& title, const QString& heading,
                    const std::vector<std::string>& lines);

    QListWidget* List() const { return list_; }

private:
    QListWidget* list_;
};
