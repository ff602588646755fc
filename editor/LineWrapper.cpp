#include "editor/LineWrapper.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <limits>

#include "editor/RowBreaker.h"

namespace hexquill {

namespace {

constexpr qsizetype kChunk = 65536;
constexpr qsizetype kSmallChunk = 4096;
constexpr qsizetype kSmallChunksPerChunk = kChunk / kSmallChunk;
constexpr qsizetype kCutSearch = 1024;
// Chunks whose rows are remembered; beyond this all are found again.
constexpr std::size_t kRememberedChunks = 4096;

bool IsBreakingBlank(QChar c) {
    return c.isSpace() && c.decompositionTag() != QChar::NoBreak;
}

// Thai's breaks Qt finds with a dictionary, slowly; marks and format
// characters (zero-width spaces among them) have no width, so a row can
// hold them by the thousand.
bool NeedsSmallChunks(QChar c) {
    if (c.unicode() < 0x0300) return false;
    if (c.unicode() >= 0x0E00 && c.unicode() <= 0x0E7F) return true;
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing || category == QChar::Other_Format;
}

}  // namespace

// The rows of one chunk, as offsets into its shown text.
struct LineWrapper::ChunkRows {
    std::vector<qsizetype> starts;
    std::vector<qsizetype> contentEnds;
    qsizetype shownLength = 0;
    qsizetype compositionAt = -1;  // into the chunk's text
    qsizetype compositionLength = 0;
};

struct LineWrapper::LineRows {
    std::unordered_map<qsizetype, ChunkRows> chunks;
    std::unordered_map<qsizetype, bool> splitPieces;
    std::unordered_map<qsizetype, qsizetype> cuts;  // by nominal position
};

LineWrapper::LineWrapper(const TextBuffer& buffer, const std::optional<Composition>& composition, const QFont& font)
    : buffer_(buffer), metrics_(std::make_unique<GlyphMetrics>(font)), composition_(composition) {}

LineWrapper::~LineWrapper() = default;

void LineWrapper::setFont(const QFont& font) {
    // Resizes set the font again; what was measured in it still holds.
    if (font == metrics_->font()) return;
    metrics_ = std::make_unique<GlyphMetrics>(font);
    forgetAll();
}

void LineWrapper::setWidth(int pixels) {
    const qint64 width = pixels > 0 ? pixels * GlyphMetrics::kUnit : std::numeric_limits<qint64>::max() / 4;
    if (width == width_) return;
    width_ = width;
    forgetAll();
}

void LineWrapper::compositionChanged(std::optional<qsizetype> oldPosition) {
    if (oldPosition) forgetLine(buffer_.lineOf(*oldPosition));
    if (composition_) forgetLine(buffer_.lineOf(composition_->position));
}

void LineWrapper::textReplaced(qsizetype position, bool linesChanged) {
    if (linesChanged) {
        forgetAll();
    } else {
        forgetLine(buffer_.lineOf(position));
    }
}

void LineWrapper::forgetLine(qsizetype line) {
    const auto found = rows_.find(line);
    if (found == rows_.end()) return;
    rememberedChunks_ -= found->second.chunks.size();
    rows_.erase(found);
}

void LineWrapper::forgetAll() {
    rows_.clear();
    rememberedChunks_ = 0;
}

qsizetype LineWrapper::cut(qsizetype line, qsizetype nominal) const {
    auto& cuts = rows_[line].cuts;
    const auto known = cuts.find(nominal);
    if (known != cuts.end()) return known->second;
    return cuts[nominal] = findCut(line, nominal);
}

// Near `nominal`: just after a blank if there is one shortly before it, or
// else at `nominal` itself moved back to a character boundary.
qsizetype LineWrapper::findCut(qsizetype line, qsizetype nominal) const {
    const qsizetype lineStart = buffer_.lineStart(line);
    const qsizetype searchFrom = std::max(lineStart, nominal - kCutSearch);
    const QString searched = buffer_.mid(searchFrom, nominal + 1 - searchFrom);
    for (qsizetype p = nominal - searchFrom; p > 0; --p) {
        if (IsBreakingBlank(searched[p - 1]) && !IsBreakingBlank(searched[p])) return searchFrom + p;
    }
    const qsizetype from = std::max(lineStart, nominal - 32);
    const qsizetype to = std::min(buffer_.lineEnd(line), nominal + 32);
    const QString text = buffer_.mid(from, to - from);
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    clusters.setPosition(nominal - from);
    qsizetype at = clusters.isAtBoundary() ? nominal - from : clusters.toPreviousBoundary();
    while (at > 0 && text[at].isLowSurrogate()) --at;
    return at > 0 ? from + at : nominal;
}

LineWrapper::Piece LineWrapper::piece(qsizetype line, qsizetype index) const {
    const qsizetype lineStart = buffer_.lineStart(line);
    const qsizetype lineEnd = buffer_.lineEnd(line);
    const qsizetype lastIndex = std::max<qsizetype>(0, lineEnd - lineStart - 1) / kChunk;
    Piece found{index == 0 ? lineStart : cut(line, lineStart + index * kChunk),
                index < lastIndex ? cut(line, lineStart + (index + 1) * kChunk) : lineEnd};
    auto& split = rows_[line].splitPieces;
    const auto known = split.find(index);
    if (known != split.end()) {
        found.split = known->second;
    } else {
        const QString text = buffer_.mid(found.start, found.end - found.start);
        found.split = split[index] = std::any_of(text.begin(), text.end(), NeedsSmallChunks);
    }
    return found;
}

LineWrapper::Chunk LineWrapper::part(qsizetype line, const Piece& piece, qsizetype pieceIndex, qsizetype index) const {
    if (!piece.split) return {piece.start, piece.end, pieceIndex * kSmallChunksPerChunk};
    // A piece may be a little longer than kChunk, its start having moved
    // back further than its end: its last part takes the rest, so that
    // every piece has kSmallChunksPerChunk indices at most.
    const qsizetype lastIndex =
        std::min(std::max<qsizetype>(0, piece.end - piece.start - 1) / kSmallChunk, kSmallChunksPerChunk - 1);
    index = std::clamp<qsizetype>(index, 0, lastIndex);
    return {index == 0 ? piece.start : cut(line, piece.start + index * kSmallChunk),
            index < lastIndex ? cut(line, piece.start + (index + 1) * kSmallChunk) : piece.end,
            pieceIndex * kSmallChunksPerChunk + index};
}

LineWrapper::Chunk LineWrapper::chunk(qsizetype line, qsizetype index) const {
    const qsizetype pieceIndex = index / kSmallChunksPerChunk;
    return part(line, piece(line, pieceIndex), pieceIndex, index % kSmallChunksPerChunk);
}

LineWrapper::Chunk LineWrapper::chunkAt(qsizetype line, qsizetype position) const {
    const qsizetype lineStart = buffer_.lineStart(line);
    const qsizetype lineEnd = buffer_.lineEnd(line);
    const qsizetype lastIndex = std::max<qsizetype>(0, lineEnd - lineStart - 1) / kChunk;
    // Cuts move back, never forward: the nominal piece or the one after.
    qsizetype pieceIndex = std::min((position - lineStart) / kChunk, lastIndex);
    Piece found = piece(line, pieceIndex);
    if (position >= found.end && pieceIndex < lastIndex) found = piece(line, ++pieceIndex);
    if (!found.split) return part(line, found, pieceIndex, 0);
    qsizetype index = (position - found.start) / kSmallChunk;
    Chunk within = part(line, found, pieceIndex, index);
    if (position >= within.end && within.end < found.end) within = part(line, found, pieceIndex, index + 1);
    return within;
}

std::optional<LineWrapper::Chunk> LineWrapper::nextChunk(qsizetype line, const Chunk& current) const {
    if (current.end >= buffer_.lineEnd(line)) return std::nullopt;
    return chunkAt(line, current.end);
}

std::optional<LineWrapper::Chunk> LineWrapper::previousChunk(qsizetype line, const Chunk& current) const {
    if (current.start <= buffer_.lineStart(line)) return std::nullopt;
    return chunkAt(line, current.start - 1);
}

const LineWrapper::ChunkRows& LineWrapper::rowsOf(qsizetype line, const Chunk& chunk) const {
    auto& lineRows = rows_[line].chunks;
    const auto found = lineRows.find(chunk.index);
    if (found != lineRows.end()) return found->second;
    if (rememberedChunks_ >= kRememberedChunks) {
        rows_.clear();
        rememberedChunks_ = 0;
    }

    ChunkRows rows;
    QString shown = buffer_.mid(chunk.start, chunk.end - chunk.start);
    if (composition_ && composition_->position >= chunk.start &&
        (composition_->position < chunk.end || (composition_->position == chunk.end && chunk.end == buffer_.lineEnd(line)))) {
        rows.compositionAt = composition_->position - chunk.start;
        rows.compositionLength = composition_->text.size();
        shown.insert(rows.compositionAt, composition_->text);
    }
    rows.shownLength = shown.size();
    const RowBreaker breaker(shown, *metrics_);
    rows.starts.push_back(0);
    for (;;) {
        const RowBreaker::RowEnd ends = breaker.rowEnds(rows.starts.back(), width_);
        rows.contentEnds.push_back(ends.content);
        if (ends.end >= shown.size()) break;
        rows.starts.push_back(ends.end);
    }
    ++rememberedChunks_;
    return rows_[line].chunks.emplace(chunk.index, std::move(rows)).first->second;
}

LineWrapper::Row LineWrapper::row(RowRef ref) const {
    const Chunk found = chunk(ref.line, ref.chunk);
    const ChunkRows& rows = rowsOf(ref.line, found);
    const auto index = static_cast<std::size_t>(std::clamp<qsizetype>(ref.row, 0, rows.starts.size() - 1));
    const qsizetype shownStart = rows.starts[index];
    const qsizetype shownEnd = index + 1 < rows.starts.size() ? rows.starts[index + 1] : rows.shownLength;
    const qsizetype shownContent = rows.contentEnds[index] - shownStart;
    if (rows.compositionAt < 0) return {found.start + shownStart, found.start + shownEnd, -1, 0, 0, shownContent};

    // Back from the shown text to the text: the composition takes no room.
    const qsizetype at = rows.compositionAt;
    const qsizetype length = rows.compositionLength;
    const auto toText = [&](qsizetype shown) { return shown <= at ? shown : std::max(at, shown - length); };
    Row result{found.start + toText(shownStart), found.start + toText(shownEnd)};
    result.shownContent = shownContent;
    const qsizetype from = std::max(shownStart, at);
    const qsizetype to = std::min(shownEnd, at + length);
    if (from < to || (length == 0 && shownStart <= at && at <= shownEnd)) {
        result.compositionAt = from - shownStart;
        result.compositionFrom = from - at;
        result.compositionLength = std::max<qsizetype>(0, to - from);
    }
    return result;
}

LineWrapper::RowRef LineWrapper::rowAt(qsizetype position, bool compositionCaret) const {
    const qsizetype line = buffer_.lineOf(position);
    const Chunk found = chunkAt(line, position);
    const ChunkRows& rows = rowsOf(line, found);
    qsizetype shown = position - found.start;
    if (rows.compositionAt >= 0 && shown >= rows.compositionAt) {
        if (shown > rows.compositionAt) {
            shown += rows.compositionLength;
        } else if (compositionCaret) {
            shown += composition_->cursor;
        }
    }
    const auto after = std::upper_bound(rows.starts.begin(), rows.starts.end(), shown);
    return {line, found.index, static_cast<qsizetype>(after - rows.starts.begin()) - 1};
}

LineWrapper::RowRef LineWrapper::lastRow() const {
    const qsizetype line = buffer_.lineCount() - 1;
    const Chunk last = chunkAt(line, buffer_.lineEnd(line));
    return {line, last.index, static_cast<qsizetype>(rowsOf(line, last).starts.size()) - 1};
}

std::optional<LineWrapper::RowRef> LineWrapper::next(RowRef ref) const {
    const Chunk current = chunk(ref.line, ref.chunk);
    if (ref.row + 1 < static_cast<qsizetype>(rowsOf(ref.line, current).starts.size())) {
        return RowRef{ref.line, ref.chunk, ref.row + 1};
    }
    if (const auto following = nextChunk(ref.line, current)) return RowRef{ref.line, following->index, 0};
    if (ref.line + 1 < buffer_.lineCount()) return RowRef{ref.line + 1, 0, 0};
    return std::nullopt;
}

std::optional<LineWrapper::RowRef> LineWrapper::previous(RowRef ref) const {
    if (ref.row > 0) return RowRef{ref.line, ref.chunk, ref.row - 1};
    qsizetype line = ref.line;
    std::optional<Chunk> before = previousChunk(line, chunk(line, ref.chunk));
    if (!before) {
        if (line == 0) return std::nullopt;
        --line;
        before = chunkAt(line, buffer_.lineEnd(line));
    }
    return RowRef{line, before->index, static_cast<qsizetype>(rowsOf(line, *before).starts.size()) - 1};
}

bool LineWrapper::isLastRowOfLine(RowRef ref) const {
    const auto following = next(ref);
    return !following || following->line != ref.line;
}

QString LineWrapper::shownText(const Row& row) const {
    if (!row.hasComposition()) return buffer_.mid(row.start, row.end - row.start);
    const qsizetype at = composition_->position;
    return buffer_.mid(row.start, at - row.start) + composition_->text.mid(row.compositionFrom, row.compositionLength) +
           buffer_.mid(at, row.end - at);
}

}  // namespace hexquill
