#include "editor/layout/GlyphMetrics.h"

#include <QString>
#include <cmath>

namespace hexquill {

namespace {

constexpr qint64 kTabStop = 80 * GlyphMetrics::kUnit;
// Clusters measured whole are remembered up to this many.
constexpr qsizetype kRememberedClusters = 4096;

qint64 ToUnits(qreal pixels) {
    return std::llround(pixels * GlyphMetrics::kUnit);
}

// Code points Qt's font metrics do not print; its layout draws some of
// them all the same.
bool IsInvisible(char32_t codePoint) {
    return !QChar::isPrint(codePoint) || codePoint == QChar::SoftHyphen;
}

}  // namespace

GlyphMetrics::GlyphMetrics(const QFont& font)
    : font_(font), metrics_(font), basicAdvances_(0x10000, -1) {
    minimumRightOverhang_ = std::max<qint64>(0, -ToUnits(metrics_.minRightBearing()));
    softHyphenAdvance_ = ToUnits(metrics_.horizontalAdvance(QLatin1Char('-')));
}

qint64 GlyphMetrics::measure(char32_t codePoint) const {
    // Qt's metrics give a character they would not print no width; shaping,
    // as the layout does, hides only line breaks and what Unicode says to
    // ignore, and draws the rest (private use, controls) as glyphs.
    if (IsInvisible(codePoint) || QChar::requiresSurrogates(codePoint)) {
        return ToUnits(metrics_.horizontalAdvance(QString::fromUcs4(&codePoint, 1)));
    }
    return ToUnits(metrics_.horizontalAdvance(QChar(static_cast<char16_t>(codePoint))));
}

qint64 GlyphMetrics::advance(char32_t codePoint) const {
    if (codePoint < basicAdvances_.size()) {
        qint32& known = basicAdvances_[codePoint];
        if (known < 0) known = static_cast<qint32>(measure(codePoint));
        return known;
    }
    const auto found = otherAdvances_.constFind(codePoint);
    if (found != otherAdvances_.cend()) return *found;
    return *otherAdvances_.insert(codePoint, measure(codePoint));
}

qint64 GlyphMetrics::clusterAdvance(QStringView cluster) const {
    const QString key = cluster.toString();
    const auto found = clusterAdvances_.constFind(key);
    if (found != clusterAdvances_.cend()) return *found;
    if (clusterAdvances_.size() >= kRememberedClusters) clusterAdvances_.clear();
    return *clusterAdvances_.insert(key, ToUnits(metrics_.horizontalAdvance(key)));
}

qint64 GlyphMetrics::rightOverhang(char32_t codePoint) const {
    if (QChar::requiresSurrogates(codePoint) || IsInvisible(codePoint)) return 0;
    const auto found = overhangs_.constFind(codePoint);
    if (found != overhangs_.cend()) return *found;
    const qint64 bearing = ToUnits(metrics_.rightBearing(QChar(static_cast<char16_t>(codePoint))));
    return *overhangs_.insert(codePoint, std::max<qint64>(0, -bearing));
}

// Qt rounds x / stop to 1/64 before it drops the fraction, so a tab within
// 1/128 of a stop before it goes on to the following stop.
qint64 GlyphMetrics::tabAdvance(qint64 x) const {
    const qint64 stops = (x * kUnit + kTabStop / 2) / kTabStop / kUnit;
    return (stops + 1) * kTabStop - x;
}

}  // namespace hexquill
