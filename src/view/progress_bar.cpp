#include "view/progress_bar.h"

#include <QPainter>
#include <algorithm>
#include <cstdio>

namespace {

constexpr unsigned kDefaultRange = 100;

unsigned ValidRange(unsigned range) {
    return range == 0 ? kDefaultRange : range;
}

}  // namespace

CProgressBar::CProgressBar(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is drawn: no background erase
}

void CProgressBar::Attach(unsigned range, QColor bar, QColor background) {
    range_ = ValidRange(range);
    position_ = 0;
    bar_ = bar;
    background_ = background;
    repaint();
}

void CProgressBar::SetRange(unsigned range) {
    range_ = ValidRange(range);
}

void CProgressBar::SetPosition(unsigned position) {
    position_ = std::min(position, range_);
    repaint();
}

QString CProgressBar::Text() const {
    const unsigned range = ValidRange(range_);
    const unsigned position = std::min(position_, range);
    char text[8];
    std::snprintf(text, sizeof text, "%3u%%", position * 100 / range);
    return QString::fromLatin1(text);
}

void CProgressBar::paintEvent(QPaintEvent*) {
    ++paint_count_;
    QPainter painter(this);
    QRect inner = rect();
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(inner.adjusted(0, 0, -1, -1));
    inner.adjust(1, 1, -1, -1);

    const unsigned range = ValidRange(range_);
    const unsigned position = std::min(position_, range);
    const int filled = static_cast<int>(static_cast<long long>(inner.width()) * position / range);
    const QString text = Text();
    const QFontMetrics metrics = painter.fontMetrics();
    const QRect text_box(inner.left() + (inner.width() - metrics.horizontalAdvance(text)) / 2 + 1,
                         inner.top() + (inner.height() - metrics.height()) / 2 + 1,
                         metrics.horizontalAdvance(text), metrics.height());

    // Each part is filled with its own background, then the text is drawn clipped to it: where
    // the text crosses the edge of the fill its colours swap.
    const QRect undone(inner.left() + filled, inner.top(), inner.width() - filled, inner.height());
    const QRect done(inner.left(), inner.top(), filled, inner.height());
    for (const auto& [part, fill, ink] :
         {std::tuple{undone, background_, bar_}, std::tuple{done, bar_, background_}}) {
        if (part.isEmpty()) {
            continue;
        }
        painter.setClipRect(part);
        painter.fillRect(part, fill);
        painter.setPen(ink);
        painter.drawText(text_box, Qt::AlignLeft | Qt::AlignTop, text);
    }
}
