#pragma once

#include <QPolygon>
#include <QWidget>
#include <array>

#include "readings/reading_stats.h"

// A live plot of the recent values of every channel: one line per channel, in its own colour,
// scaled together to the range of what is shown. The lines are worked out when the values
// change or the plot is resized, not at every paint, with at most one lowest and one highest
// value for each column of pixels.
class CReading_Plot : public QWidget {
    Q_OBJECT

public:
    explicit CReading_Plot(QWidget* parent = nullptr);

    // The stats to draw; they outlive the plot.
    void SetSource(const CReading_Stats* stats);
    // The stats changed: the lines are worked out again and drawn.
    void Changed();
    QSize sizeHint() const override;
    // The colour of a row's line, shared with the table's legend.
    static QColor ColourOf(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect PlotArea() const;
    void BuildLines();

    const CReading_Stats* stats_ = nullptr;
    bool lines_valid_ = false;
    bool empty_ = true;
    double low_ = 0.0;
    double high_ = 0.0;
    std::array<QPolygon, CReading_Stats::kKeys> lines_;
};
