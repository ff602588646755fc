#include "editor/layout/LineWrapper.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <limits>

#include "editor/layout/RowBreaker.h"

namespace hexquill {

namespace {

constexpr qsizetype kSection = 65536;
constexpr qsizetype kSmallChunk = 4096;
constexpr qsizetype kSmallChunksPerSection = kSection / kSmallChunk;
constexpr qsizetype kCutSearch = 1024;
// How far from an edit what was found may have changed: a cut reads 32
// characters past its nominal place, a character's cluster reaches back.
constexpr qsizetype kEditReach = 64;
// Chunks whose rows are remembered; beyond this all are found again.
constexpr std::size_t kRememberedChunks = 4096;

bool IsBreakingBlank(QChar c) {
    return c.isSpace() && c.decompositionTag() != QChar::NoBreak;
}

// How far back the script of the text before a row is looked for.
constexpr qsizetype kScriptReach = 256;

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

// The rows of one chunk found so far, as offsets into its shown text: the
// rows measured, and while there are more, where the next one starts.
struct LineWrapper::ChunkRows {
    qsizetype start = 0;  // into the line
    qsizetype nominal = 0;  // where the cut that starts it was looked for, into the line
    std::vector<qsizetype> starts{0};
    std::vector<qsizetype> contentEnds;
    bool complete = false;
    qsizetype shownLength = 0;  // once complete
};

// Offsets into the line, so that edits before it change nothing here.
struct LineWrapper::LineRows {
    std::unordered_map<qsizetype, ChunkRows> chunks;
    std::unordered_map<qsizetype, bool> splitSections;
    std::unordered_map<qsizetype, qsizetype> cuts;  // by nominal offset
};

// A chunk's shown text and its breaks, kept to find its next rows.
struct LineWrapper::OpenChunk {
    qsizetype line = 0;
    qsizetype index = 0;
    QString shown;
    std::optional<RowBreaker> breaker;
};

bool LineWrapper::measured(const ChunkRows& rows, qsizetype row) {
    return static_cast<qsizetype>(rows.contentEnds.size()) > row;
}

bool LineWrapper::holding(const ChunkRows& rows, qsizetype shownOffset) {
    return rows.starts.back() > shownOffset;
}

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
    for (const std::optional<qsizetype> position : {oldPosition, composition_ ? std::optional(composition_->position) : std::nullopt}) {
        if (!position) continue;
        const qsizetype line = buffer_.lineOf(*position);
        forgetFrom(line, *position - buffer_.lineStart(line));
    }
}

void LineWrapper::textReplaced(qsizetype position, bool linesChanged) {
    if (linesChanged) {
        forgetAll();
        return;
    }
    const qsizetype line = buffer_.lineOf(position);
    forgetFrom(line, position - buffer_.lineStart(line));
}

// What lies well before the edit stays: the cuts and sections before it, the
// chunks that end before it, and of a chunk whose start stays the rows
// that end before it (a row's end depends on the start of the row after
// it). A section that becomes split, or stops being, is wrapped anew.
void LineWrapper::forgetFrom(qsizetype line, qsizetype offset) {
    open_.reset();
    const auto found = rows_.find(line);
    if (found == rows_.end()) return;
    LineRows& rows = found->second;
    const qsizetype safe = offset - kEditReach;
    std::erase_if(rows.cuts, [&](const auto& cut) { return cut.first >= safe; });
    const qsizetype editedSection = std::max<qsizetype>(0, safe) / kSection;
    const auto known = rows.splitSections.find(editedSection);
    const std::optional<bool> wasSplit = known != rows.splitSections.end() ? std::optional(known->second) : std::nullopt;
    std::erase_if(rows.splitSections, [&](const auto& entry) { return entry.first >= editedSection; });
    const bool splitKept = wasSplit && section(line, editedSection).split == *wasSplit;
    for (auto entry = rows.chunks.begin(); entry != rows.chunks.end();) {
        ChunkRows& chunk = entry->second;
        const qsizetype sectionIndex = entry->first / kSmallChunksPerSection;
        const bool startKept = chunk.nominal == 0 || chunk.nominal + kEditReach <= offset;
        if (!startKept || sectionIndex > editedSection || (sectionIndex == editedSection && !splitKept)) {
            --rememberedChunks_;
            entry = rows.chunks.erase(entry);
            continue;
        }
        const bool endKept = chunk.complete && chunk.start + chunk.shownLength + kCutSearch + 2 * kEditReach < offset;
        if (!endKept) {
            std::size_t kept = 0;
            while (kept + 2 < chunk.starts.size() && chunk.start + chunk.starts[kept + 2] <= safe) ++kept;
            chunk.starts.resize(kept + 1);
            chunk.contentEnds.resize(kept);
            chunk.complete = false;
        }
        ++entry;
    }
}

void LineWrapper::forgetAll() const {
    open_.reset();
    rows_.clear();
    rememberedChunks_ = 0;
}

qsizetype LineWrapper::cut(qsizetype line, qsizetype nominal) const {
    const qsizetype lineStart = buffer_.lineStart(line);
    auto& cuts = rows_[line].cuts;
    const auto known = cuts.find(nominal - lineStart);
    if (known != cuts.end()) return lineStart + known->second;
    const qsizetype found = findCut(line, nominal);
    cuts[nominal - lineStart] = found - lineStart;
    return found;
}

// Near `nominal`: just after a blank and the marks on it if there is one
// shortly before it, or else at `nominal` itself moved back to a character
// boundary.
qsizetype LineWrapper::findCut(qsizetype line, qsizetype nominal) const {
    const qsizetype lineStart = buffer_.lineStart(line);
    const qsizetype searchFrom = std::max(lineStart, nominal - kCutSearch);
    const QString searched = buffer_.mid(searchFrom, nominal + 1 - searchFrom);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, searched);
    for (qsizetype p = nominal - searchFrom; p > 0; --p) {
        if (!IsBreakingBlank(searched[p - 1]) || IsBreakingBlank(searched[p])) continue;
        characters.setPosition(p);
        if (characters.isAtBoundary()) return searchFrom + p;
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

qsizetype LineWrapper::lastSectionIndex(qsizetype line) const {
    return std::max<qsizetype>(0, buffer_.lineEnd(line) - buffer_.lineStart(line) - 1) / kSection;
}

LineWrapper::Section LineWrapper::section(qsizetype line, qsizetype index) const {
    const qsizetype lineStart = buffer_.lineStart(line);
    const qsizetype lineEnd = buffer_.lineEnd(line);
    const qsizetype lastIndex = lastSectionIndex(line);
    Section found{index == 0 ? lineStart : cut(line, lineStart + index * kSection),
                index < lastIndex ? cut(line, lineStart + (index + 1) * kSection) : lineEnd};
    auto& split = rows_[line].splitSections;
    const auto known = split.find(index);
    if (known != split.end()) {
        found.split = known->second;
    } else {
        const QString text = buffer_.mid(found.start, found.end - found.start);
        found.split = split[index] = std::any_of(text.begin(), text.end(), NeedsSmallChunks);
    }
    return found;
}

LineWrapper::Chunk LineWrapper::chunkOf(qsizetype line, const Section& section, qsizetype sectionIndex, qsizetype index) const {
    const qsizetype sectionNominal = buffer_.lineStart(line) + sectionIndex * kSection;
    if (!section.split) return {section.start, section.end, sectionIndex * kSmallChunksPerSection, sectionNominal};
    // A section may be a little longer than kSection, its start having
    // moved back further than its end: its last chunk takes the rest, so
    // that every section has kSmallChunksPerSection indices at most.
    const qsizetype lastIndex =
        std::min(std::max<qsizetype>(0, section.end - section.start - 1) / kSmallChunk, kSmallChunksPerSection - 1);
    index = std::clamp<qsizetype>(index, 0, lastIndex);
    return {index == 0 ? section.start : cut(line, section.start + index * kSmallChunk),
            index < lastIndex ? cut(line, section.start + (index + 1) * kSmallChunk) : section.end,
            sectionIndex * kSmallChunksPerSection + index, index == 0 ? sectionNominal : section.start + index * kSmallChunk};
}

LineWrapper::Chunk LineWrapper::chunk(qsizetype line, qsizetype index) const {
    const qsizetype sectionIndex = index / kSmallChunksPerSection;
    return chunkOf(line, section(line, sectionIndex), sectionIndex, index % kSmallChunksPerSection);
}

LineWrapper::Chunk LineWrapper::chunkAt(qsizetype line, qsizetype position) const {
    const qsizetype lineStart = buffer_.lineStart(line);
    const qsizetype lastIndex = lastSectionIndex(line);
    // Cuts move back, never forward: the nominal section or the one after.
    qsizetype sectionIndex = std::min((position - lineStart) / kSection, lastIndex);
    Section found = section(line, sectionIndex);
    if (position >= found.end && sectionIndex < lastIndex) found = section(line, ++sectionIndex);
    if (!found.split) return chunkOf(line, found, sectionIndex, 0);
    qsizetype index = (position - found.start) / kSmallChunk;
    Chunk within = chunkOf(line, found, sectionIndex, index);
    if (position >= within.end && within.end < found.end) within = chunkOf(line, found, sectionIndex, index + 1);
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

std::optional<qsizetype> LineWrapper::compositionIn(qsizetype line, const Chunk& chunk) const {
    if (!composition_ || composition_->position < chunk.start) return std::nullopt;
    const qsizetype at = composition_->position;
    if (at < chunk.end || (at == chunk.end && chunk.end == buffer_.lineEnd(line))) return at - chunk.start;
    return std::nullopt;
}

const LineWrapper::OpenChunk& LineWrapper::open(qsizetype line, const Chunk& chunk) const {
    if (open_ && open_->line == line && open_->index == chunk.index) return *open_;
    auto opened = std::make_unique<OpenChunk>();
    opened->line = line;
    opened->index = chunk.index;
    opened->shown = buffer_.mid(chunk.start, chunk.end - chunk.start);
    if (const auto at = compositionIn(line, chunk)) opened->shown.insert(*at, composition_->text);
    opened->breaker.emplace(opened->shown, *metrics_);
    open_ = std::move(opened);
    return *open_;
}

const LineWrapper::ChunkRows& LineWrapper::rowsOf(qsizetype line, const Chunk& chunk, Enough enough,
                                                  qsizetype target) const {
    if (!rows_[line].chunks.contains(chunk.index) && rememberedChunks_ >= kRememberedChunks) forgetAll();
    const qsizetype lineStart = buffer_.lineStart(line);
    auto [found, added] = rows_[line].chunks.try_emplace(chunk.index);
    ChunkRows& rows = found->second;
    if (added) {
        ++rememberedChunks_;
        rows.start = chunk.start - lineStart;
        rows.nominal = chunk.nominal - lineStart;
    }
    if (rows.complete || enough(rows, target)) return rows;
    const OpenChunk& opened = open(line, chunk);
    const qsizetype size = opened.shown.size();
    while (!rows.complete && !enough(rows, target)) {
        const RowBreaker::RowEnd ends = opened.breaker->rowEnds(rows.starts.back(), width_);
        rows.contentEnds.push_back(ends.content);
        if (ends.end >= size) {
            rows.complete = true;
            rows.shownLength = size;
        } else {
            rows.starts.push_back(ends.end);
        }
    }
    return rows;
}

const LineWrapper::ChunkRows& LineWrapper::allRowsOf(qsizetype line, const Chunk& chunk) const {
    return rowsOf(line, chunk, [](const ChunkRows&, qsizetype) { return false; }, 0);
}

LineWrapper::Row LineWrapper::row(RowRef ref) const {
    const Chunk found = chunk(ref.line, ref.chunk);
    const ChunkRows& rows = rowsOf(ref.line, found, measured, ref.row);
    const auto index = static_cast<std::size_t>(std::clamp<qsizetype>(ref.row, 0, rows.contentEnds.size() - 1));
    const qsizetype shownStart = rows.starts[index];
    const qsizetype shownEnd = index + 1 < rows.starts.size() ? rows.starts[index + 1] : rows.shownLength;
    const qsizetype shownContent = rows.contentEnds[index] - shownStart;
    const std::optional<qsizetype> composed = compositionIn(ref.line, found);
    if (!composed) return {found.start + shownStart, found.start + shownEnd, -1, 0, 0, shownContent};

    // Back from the shown text to the text: the composition takes no room.
    const qsizetype at = *composed;
    const qsizetype length = composition_->text.size();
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

LineWrapper::RowRef LineWrapper::rowAt(qsizetype position, bool compositionCursor) const {
    const qsizetype line = buffer_.lineOf(position);
    const Chunk found = chunkAt(line, position);
    qsizetype shown = position - found.start;
    if (const auto at = compositionIn(line, found); at && shown >= *at) {
        if (shown > *at) {
            shown += composition_->text.size();
        } else if (compositionCursor) {
            shown += composition_->cursor;
        }
    }
    const ChunkRows& rows = rowsOf(line, found, holding, shown);
    const auto after = std::upper_bound(rows.starts.begin(), rows.starts.end(), shown);
    return {line, found.index, static_cast<qsizetype>(after - rows.starts.begin()) - 1};
}

LineWrapper::RowRef LineWrapper::lastRow() const {
    const qsizetype line = buffer_.lineCount() - 1;
    const Chunk last = chunkAt(line, buffer_.lineEnd(line));
    return {line, last.index, static_cast<qsizetype>(allRowsOf(line, last).starts.size()) - 1};
}

std::optional<LineWrapper::RowRef> LineWrapper::next(RowRef ref) const {
    const Chunk current = chunk(ref.line, ref.chunk);
    if (ref.row + 1 < static_cast<qsizetype>(rowsOf(ref.line, current, measured, ref.row).starts.size())) {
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
    return RowRef{line, before->index, static_cast<qsizetype>(allRowsOf(line, *before).starts.size()) - 1};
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

qsizetype LineWrapper::scriptRunStart(const Row& row, QStringView shown) const {
    qsizetype first = 0;  // the first character of a script of its own
    int script = QChar::Script_Common;
    bool marked = false;
    for (qsizetype k = 0; k < shown.size() && script == QChar::Script_Common; ++k) {
        first = k;
        char32_t c = shown[k].unicode();
        if (QChar::isHighSurrogate(c) && k + 1 < shown.size() && shown[k + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(shown[k], shown[k + 1]);
            ++k;
        }
        script = RunScriptOf(c);
        marked |= IsCombiningMark(c) || (c >= 0x300 && QChar::category(c) == QChar::Other_Format);
    }
    // A row that starts with such a character, or holds none, is one run
    // either way; and without a mark before it, splitting the run places
    // nothing otherwise, but costs Qt a format to resolve for every item.
    if (script == QChar::Script_Common || first == 0 || !marked) return -1;
    const qsizetype lineStart = buffer_.lineStart(buffer_.lineOf(row.start));
    const qsizetype from = std::max(lineStart, row.start - kScriptReach);
    int before = QChar::Script_Common;
    for (qsizetype i = row.start; i > from && before == QChar::Script_Common;) {
        char32_t c = buffer_.at(--i).unicode();
        if (QChar::isLowSurrogate(c) && i > from && buffer_.at(i - 1).isHighSurrogate()) {
            c = QChar::surrogateToUcs4(buffer_.at(i - 1), buffer_.at(i));
            --i;
        }
        before = RunScriptOf(c);
    }
    return before != QChar::Script_Common && before != script ? first : -1;
}

}  // namespace hexquill
