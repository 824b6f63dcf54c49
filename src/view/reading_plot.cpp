#include "view/reading_plot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kMargin = 6;
constexpr int kAxisWidth = 70;
// Colours far enough apart to tell ten lines apart; row 0 (channel unknown) is grey.
constexpr QRgb kColours[10] = {0x808080, 0x1f77b4, 0xff7f0e, 0x2ca02c, 0xd62728,
                               0x9467bd, 0x8c564b, 0xe377c2, 0x17becf, 0xbcbd22};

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
    update();
}

QSize CReading_Plot::sizeHint() const {
    return QSize(520, 200);
}

QColor CReading_Plot::ColourOf(int row) {
    return QColor(kColours[std::clamp(row, 0, 9)]);
}

void CReading_Plot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect().adjusted(kMargin + kAxisWidth, kMargin, -kMargin, -kMargin);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(area);
    if (stats_ == nullptr) {
        return;
    }
    double low = INFINITY;
    double high = -INFINITY;
    for (int row = 0; row < CReading_Stats::kKeys; ++row) {
        for (const double value : stats_->Of(row).recent) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    if (!std::isfinite(low)) {
        return;  // nothing to draw yet
    }
    if (high - low < 1e-9) {
        low -= 0.5;  // one flat value sits in the middle
        high += 0.5;
    }
    // The width holds as many values as the longest line has, up to all that are kept.
    std::size_t longest = 2;
    for (int row = 0; row < CReading_Stats::kKeys; ++row) {
        longest = std::max(longest, stats_->Of(row).recent.size());
    }
    const auto x_of = [&](std::size_t index) {
        return area.left() +
               area.width() * static_cast<double>(index) / static_cast<double>(longest - 1);
    };
    const auto y_of = [&](double value) {
        return area.bottom() - area.height() * (value - low) / (high - low);
    };
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(0, area.top(), kAxisWidth, 20), Qt::AlignRight | Qt::AlignTop,
                     QString::number(high, 'g', 7) + QLatin1Char(' '));
    painter.drawText(QRect(0, area.bottom() - 20, kAxisWidth, 20), Qt::AlignRight | Qt::AlignBottom,
                     QString::number(low, 'g', 7) + QLatin1Char(' '));
    painter.setRenderHint(QPainter::Antialiasing);
    for (int row = 0; row < CReading_Stats::kKeys; ++row) {
        const std::deque<double>& recent = stats_->Of(row).recent;
        if (recent.empty()) {
            continue;
        }
        // The newest value at the right edge.
        const std::size_t first = longest - recent.size();
        QPainterPath path;
        path.moveTo(x_of(first), y_of(recent.front()));
        for (std::size_t k = 1; k < recent.size(); ++k) {
            path.lineTo(x_of(first + k), y_of(recent[k]));
        }
        painter.setPen(QPen(ColourOf(row), 1.5));
        painter.drawPath(path);
    }
}
