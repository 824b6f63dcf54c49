#pragma once

#include <QDialog>

class QTextBrowser;

// "About Tallwyn Kv Setup": the program, its version and release, and how to reach the maker,
// with live web and mail links.
class CAbout_Box : public QDialog {
    Q_OBJECT

public:
    explicit CAbout_Box(QWidget* parent = nullptr);

    QTextBrowser* ContactBox() const { return contact_; }
    // Opens what a link leads to; false when it leads nowhere.
    static bool FollowLink(const QString& link);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTextBrowser* contact_ = nullptr;
};
