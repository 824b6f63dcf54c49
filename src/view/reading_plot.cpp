#include "view/reading_plot.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kMargin = 6;
constexpr int kAxisWidth = 70;
// Colours far enough apart to tell ten lines apart; row 0 (channel unknown) is grey.
constexpr QRgb kColours[10] = {0x808080, 0x1f77b4, 0xff7f0e, 0x2ca02c, 0xd62728,
                               0x9467bd, 0x8c564b, 0xe377c2, 0x17becf, 0xbcbd22};

// The points of one line, at most one lowest and one highest value in each column of pixels,
// in the order they came.
class CColumn_Reducer {
public:
    explicit CColumn_Reducer(QPolygon& line) : line_(line) { line_.clear(); }
    ~CColumn_Reducer() { Flush(); }

    void Add(int x, int y) {
        if (x != x_ || count_ == 0) {
            Flush();
            x_ = x;
            low_ = high_ = y;
            low_first_ = true;
            count_ = 1;
            return;
        }
        ++count_;
        // Screen y grows downwards: the lowest value has the largest y.
        if (y > low_) {
            low_ = y;
            low_first_ = false;
        }
        if (y < high_) {
            high_ = y;
            low_first_ = true;
        }
    }

private:
    void Flush() {
        if (count_ == 0) {
            return;
        }
        if (low_ == high_) {
            line_ << QPoint(x_, low_);
        } else if (low_first_) {
            line_ << QPoint(x_, low_) << QPoint(x_, high_);
        } else {
            line_ << QPoint(x_, high_) << QPoint(x_, low_);
        }
        count_ = 0;
    }

    QPolygon& line_;
    int x_ = 0;
    int low_ = 0;
    int high_ = 0;
    bool low_first_ = true;
    int count_ = 0;
};

}  // namespace

CReading_Plot::CReading_Plot(QWidget* parent) : QWidget(parent) {
    setMinimumSize(240, 120);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void CReading_Plot::SetSource(const CReading_Stats* stats) {
    stats_ = stats;
    Changed();
}

void CReading_Plot::Changed() {
    lines_valid_ = false;
    update();
}

QSize CReading_Plot::sizeHint() const {
    return QSize(520, 200);
}

QColor CReading_Plot::ColourOf(int row) {
    return QColor(kColours[std::clamp(row, 0, 9)]);
}

void CReading_Plot::resizeEvent(QResizeEvent* event) {
    lines_valid_ = false;
    QWidget::resizeEvent(event);
}

QRect CReading_Plot::PlotArea() const {
    return rect().adjusted(kMargin + kAxisWidth, kMargin, -kMargin, -kMargin);
}

void CReading_Plot::BuildLines() {
    lines_valid_ = true;
    empty_ = true;
    for (QPolygon& line : lines_) {
        line.clear();
    }
    if (stats_ == nullptr) {
        return;
    }
    double low = INFINITY;
    double high = -INFINITY;
    // The width holds as many values as the longest line has, up to all that are kept.
    std::size_t longest = 2;
    for (int row = 0; row < CReading_Stats::kKeys; ++row) {
        const std::deque<double>& recent = stats_->Of(row).recent;
        for (const double value : recent) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
        longest = std::max(longest, recent.size());
    }
    if (!std::isfinite(low)) {
        return;  // nothing to draw yet
    }
    empty_ = false;
    if (high - low < 1e-9) {
        low -= 0.5;  // one flat value sits in the middle
        high += 0.5;
    }
    low_ = low;
    high_ = high;
    const QRect area = PlotArea();
    const double x_step = area.width() / static_cast<double>(longest - 1);
    const double y_scale = area.height() / (high - low);
    for (int row = 0; row < CReading_Stats::kKeys; ++row) {
        const std::deque<double>& recent = stats_->Of(row).recent;
        // The newest value at the right edge.
        const std::size_t first = longest - recent.size();
        CColumn_Reducer line(lines_[static_cast<std::size_t>(row)]);
        for (std::size_t k = 0; k < recent.size(); ++k) {
            line.Add(area.left() +
                         static_cast<int>(std::lround(static_cast<double>(first + k) * x_step)),
                     area.bottom() - static_cast<int>(std::lround((recent[k] - low) * y_scale)));
        }
    }
}

void CReading_Plot::paintEvent(QPaintEvent*) {
    if (!lines_valid_) {
        BuildLines();
    }
    QPainter painter(this);
    const QRect area = PlotArea();
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(area);
    if (empty_) {
        return;
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(0, area.top(), kAxisWidth, 20), Qt::AlignRight | Qt::AlignTop,
                     QString::number(high_, 'g', 7) + QLatin1Char(' '));
    painter.drawText(QRect(0, area.bottom() - 20, kAxisWidth, 20), Qt::AlignRight | Qt::AlignBottom,
                     QString::number(low_, 'g', 7) + QLatin1Char(' '));
    // Lines of one or two pixels' width, drawn straight: at this density smoothing their edges
    // costs far more than it shows.
    for (int row = 0; row < CReading_Stats::kKeys; ++row) {
        const QPolygon& line = lines_[static_cast<std::size_t>(row)];
        if (line.isEmpty()) {
            continue;
        }
        painter.setPen(QPen(ColourOf(row), 1));
        painter.drawPolyline(line);
    }
}
