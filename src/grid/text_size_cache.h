#pragma once

#include <QFont>
#include <QHash>
#include <QSize>
#include <QString>
#include <QWidget>
#include <utility>

// The grid's texts are measured again whenever the columns are fitted or the header's height is
// worked out, although few of them change: each size is measured once and then remembered.
class CText_Size_Cache {
public:
    // What a text's size depends on: the text, its font, the space offered, and the style and
    // screen of the widget it is measured for. Colours and marks do not change it.
    struct Key {
        QString text;
        QFont font;
        unsigned features = 0;
        QSize space;
        const QStyle* style = nullptr;
        int dots_per_inch = 0;
        qreal pixel_ratio = 1;

        Key(QString measured, QFont in_font, unsigned with_features, QSize within,
            const QWidget* widget)
            : text(std::move(measured)),
              font(std::move(in_font)),
              features(with_features),
              space(within),
              style(widget != nullptr ? widget->style() : nullptr),
              dots_per_inch(widget != nullptr ? widget->logicalDpiX() : 0),
              pixel_ratio(widget != nullptr ? widget->devicePixelRatio() : 1.0) {}
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& key, size_t seed = 0) {
            return qHashMulti(seed, key.text, key.font, key.features, key.space.width(),
                              key.space.height(), key.style, key.dots_per_inch);
        }
    };

    template <typename Measure>
    QSize SizeOf(const Key& key, Measure measure) {
        if (const auto known = sizes_.constFind(key); known != sizes_.cend()) {
            return *known;
        }
        // Labels typed a character at a time each leave a size behind: past this many the
        // remembered sizes start again.
        constexpr qsizetype kMostSizes = 4096;
        if (sizes_.size() >= kMostSizes) {
            sizes_.clear();
        }
        const QSize size = measure();
        sizes_.insert(key, size);
        return size;
    }

private:
    QHash<Key, QSize> sizes_;
};
