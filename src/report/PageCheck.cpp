/*
 * Measures how wide texts are on paper and lists the layout faults of laid-out pages. TextWidth
 * converts a font's advance into tenths of a millimetre and keeps one set of metrics per font.
 * LayoutFaults works one page at a time. It gathers the non-blank text items, turns each into the
 * rectangle Extent says it occupies, checks that rectangle against its box and the paper, and then
 * compares each pair of texts once for overlap.
 */
#include "report/PageCheck.h"

#include <QFontMetricsF>
#include <QHash>
#include <cmath>

namespace kzm::report {

Tenths TextWidth(const QString& text, const QFont& font) {
    // Measured at a fixed resolution: 1200 dots to the inch, 254 tenths. The metrics of each
    // font are made once; a layout measures the same few fonts thousands of times.
    constexpr double dpi = 1200.0;
    // thread_local gives each thread its own cache, so the lookup and insert need no locking
    // between threads.
    thread_local QHash<QString, QFontMetricsF> metrics;
    const QString key = font.key();
    auto it = metrics.constFind(key);
    if (it == metrics.constEnd()) {
        QFont f(font);
        // At 1200 dots to the inch a 10 pt font is 10 × 1200 / 72 ≈ 166.7, rounded to 167 pixels.
        f.setPixelSize(qRound(font.pointSizeF() * dpi / 72.0));
        it = metrics.insert(key, QFontMetricsF(f));
    }
    // Pixels × 254 / 1200 gives tenths: 600 pixels become 127 tenths. The ceiling rounds the width
    // up, never down.
    return Tenths(std::ceil(it->horizontalAdvance(text) * 254.0 / dpi));
}

namespace {

// Where a text is drawn: its box narrowed to the text's own width as its alignment places it.
QRect Extent(const PageItem& item) {
    const Tenths w = TextWidth(item.text, item.font);
    const QRect& b = item.box;
    int x = b.x();
    // A text wider than its box gets a left edge outside it. For example, a box 100 wide holding a
    // centred text 120 wide starts at b.x() − 10.
    if (item.alignment & Qt::AlignRight)
        x = b.x() + b.width() - w;
    else if (item.alignment & Qt::AlignHCenter)
        x = b.x() + (b.width() - w) / 2;
    // The line height is the point size in tenths: 10 pt is ceil(35.28) = 36.
    const Tenths h = Tenths(std::ceil(item.font.pointSizeF() * 254.0 / 72.0));
    // The text is centred vertically but never placed above the top of its box.
    const int y = b.y() + std::max(0, (b.height() - h) / 2);
    // The height is clipped to the box's height, with at least 1 so a zero-height box still gives
    // a non-empty rectangle.
    return QRect(x, y, w, std::min(h, std::max(b.height(), 1)));
}

QString Describe(int page, const PageItem& item) {
    return QStringLiteral("strona %1, %2 \"%3\"").arg(page).arg(item.name, item.text);
}

} // namespace

QStringList LayoutFaults(const PageModel& model) {
    QStringList faults;
    for (int p = 0; p < model.pageCount(); ++p) {
        std::vector<std::pair<QRect, const PageItem*>> texts;
        for (const PlacedBand& band : model.pages[size_t(p)].bands)
            for (const PageItem& item : band.items)
                if (item.kind == PageItem::Kind::Text && !item.text.trimmed().isEmpty())
                    texts.emplace_back(Extent(item), &item);
        for (size_t i = 0; i < texts.size(); ++i) {
            const auto& [extent, item] = texts[i];
            // Up to 2 tenths of overflow is let through before a text counts as too wide.
            if (extent.width() > item->box.width() + 2)
                faults << Describe(p + 1, *item) + QStringLiteral(": szerszy niż jego miejsce");
            if (extent.left() < 0 || extent.right() > model.paperWidth ||
                extent.bottom() > model.paperHeight)
                faults << Describe(p + 1, *item) + QStringLiteral(": poza kartką");
            for (size_t j = i + 1; j < texts.size(); ++j) {
                // Both rectangles are shrunk by 1 on every side, so texts whose edges only touch
                // are not reported. Starting j at i + 1 reports each pair once.
                if (extent.adjusted(1, 1, -1, -1).intersects(texts[j].first.adjusted(1, 1, -1, -1)))
                    faults << Describe(p + 1, *item) + QStringLiteral(" nachodzi na ") +
                                  Describe(p + 1, *texts[j].second);
            }
        }
    }
    return faults;
}

} // namespace kzm::report
