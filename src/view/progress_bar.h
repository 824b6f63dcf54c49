#pragma once

#include <QColor>
#include <QWidget>

// The bar of the progress dialog, drawn by us: a black frame, the done part in the bar colour
// from the left, and the percentage centred on it, in inverted colours where the fill is.
class CProgressBar : public QWidget {
public:
    explicit CProgressBar(QWidget* parent = nullptr);

    // Range (0 means 100) and the two colours; the position goes back to 0.
    void Attach(unsigned range, QColor bar = QColor(0, 0, 255), QColor background = Qt::white);
    void SetRange(unsigned range);
    // Holds the position to the range and repaints at once.
    void SetPosition(unsigned position);

    unsigned Range() const { return range_; }
    unsigned Position() const { return position_; }
    int PaintCount() const { return paint_count_; }
    // The text drawn on the bar, "%3d%%" of the percentage.
    QString Text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    unsigned range_ = 100;
    unsigned position_ = 0;
    QColor bar_{0, 0, 255};
    QColor background_{Qt::white};
    int paint_count_ = 0;
};
