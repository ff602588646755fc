#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStringView>
#include <vector>

namespace hexquill {

// Widths of text in one font as Qt's text layout counts them, in 1/64 of a
// pixel (Qt's fixed-point unit), so that sums are exact. Characters that
// shaping hides (line breaks, soft hyphens, format characters Unicode says
// to ignore) take no width; controls and private use take their glyph's.
class GlyphMetrics {
public:
    // Nothing fits a row narrower than this, so no measured row is wider.
    static constexpr qint64 kUnit = 64;

    explicit GlyphMetrics(const QFont& font);

    const QFont& font() const { return font_; }

    // The advance of one code point, or of a cluster that shaping draws as
    // one glyph (an emoji sequence, a syllable with spacing marks).
    qint64 advance(char32_t codePoint) const;
    qint64 clusterAdvance(QStringView cluster) const;
    // How far the glyph's ink runs past its advance, as a non-negative
    // amount; Qt keeps that much room at a row's end.
    qint64 rightOverhang(char32_t codePoint) const;
    qint64 minimumRightOverhang() const { return minimumRightOverhang_; }
    qint64 softHyphenAdvance() const { return softHyphenAdvance_; }
    // Qt's default tab stops, every 80 pixels.
    qint64 tabAdvance(qint64 x) const;

private:
    qint64 measure(char32_t codePoint) const;

    QFont font_;
    QFontMetricsF metrics_;
    qint64 minimumRightOverhang_ = 0;
    qint64 softHyphenAdvance_ = 0;
    // Caches, filled as text is measured.
    mutable std::vector<qint32> basicAdvances_;  // per BMP code point, negative until measured
    mutable QHash<char32_t, qint64> otherAdvances_;
    mutable QHash<QString, qint64> clusterAdvances_;
    mutable QHash<char32_t, qint64> overhangs_;
};

}  // namespace hexquill
