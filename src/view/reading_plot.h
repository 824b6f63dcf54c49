#pragma once

#include <QWidget>
#include "readings/reading_stats.h"

// A live plot of the recent values of every channel: one line per channel, in its own colour,
// scaled together to the range of what is shown.
class CReading_Plot : public QWidget {
    Q_OBJECT

public:
    explicit CReading_Plot(QWidget* parent = nullptr);

    // The stats to draw; they outlive the plot.
    void SetSource(const CReading_Stats* stats);
    QSize sizeHint() const override;
    // The colour of a row's line, shared with the table's legend.
    static QColor ColourOf(int row);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CReading_Stats* stats_ = nullptr;
};
