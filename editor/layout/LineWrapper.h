#pragma once

#include <QFont>
#include <QString>
#include <QStringView>
#include <compare>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "editor/text/Composition.h"
#include "editor/layout/GlyphMetrics.h"
#include "editor/text/TextBuffer.h"

namespace hexquill {

// Where each line of the text breaks into rows on the screen, as Qt's text
// layout wraps a paragraph (see RowBreaker). Rows are found only for the
// parts of lines that are looked at, so a long paste costs nothing until it
// is shown.
//
// Rows are found in order within a chunk, as far as they are looked at, and
// an edit forgets only those it may have changed: a key costs the rows on
// the screen, not those of the whole chunk.
//
// A line is wrapped in chunks: a line is cut into sections of 65,536
// characters, each one chunk, but for a section holding Thai (whose breaks
// Qt finds with a dictionary, slowly) or characters without width (marks,
// zero-width spaces: a row holds them by the thousand), which is cut into
// chunks of 4,096. A cut moves back to just after a blank (and the marks
// on it) where one lies in the last 1,024 characters before it, and never
// splits a character.
// Each chunk starts a row, so lines that long have a shorter row at each
// cut; in exchange, finding any row costs at most one chunk's work.
//
// While an input method composes, its text is wrapped with the row that
// holds it, as if it were text. The composition is the document's.
class LineWrapper {
public:
    // Row `row` of the chunk that starts `chunk` chunks into line `line`.
    struct RowRef {
        qsizetype line = 0;
        qsizetype chunk = 0;
        qsizetype row = 0;
        auto operator<=>(const RowRef&) const = default;
    };

    // A row's place in the text. A row that shows part of the composition
    // says which part and where it stands among the row's characters.
    struct Row {
        qsizetype start = 0;  // text positions; the composition adds none
        qsizetype end = 0;
        qsizetype compositionAt = -1;  // within the row's shown text, -1 for none
        qsizetype compositionFrom = 0;  // the first of the composition's characters it shows
        qsizetype compositionLength = 0;
        // Where, in the shown text, the blanks that hang past the edge start.
        qsizetype shownContent = 0;

        bool hasComposition() const { return compositionAt >= 0; }
    };

    LineWrapper(const TextBuffer& buffer, const std::optional<Composition>& composition, const QFont& font);
    ~LineWrapper();

    void setFont(const QFont& font);
    void setWidth(int pixels);
    // After the composition changed; it stood at `oldPosition`, if anywhere.
    void compositionChanged(std::optional<qsizetype> oldPosition);
    const std::optional<Composition>& composition() const { return composition_; }

    Row row(RowRef ref) const;
    // The row that shows `position`; where a row wraps, the position belongs
    // to the row it starts. At the composition, the row that shows its cursor,
    // or with `compositionCursor` false the one it starts in.
    RowRef rowAt(qsizetype position, bool compositionCursor = true) const;
    RowRef lastRow() const;
    std::optional<RowRef> next(RowRef ref) const;
    std::optional<RowRef> previous(RowRef ref) const;
    bool isLastRowOfLine(RowRef ref) const;

    // The row's text as shown, the composition spliced in.
    QString shownText(const Row& row) const;
    // Where, in the row's shown text, Qt's layout of the whole line starts
    // a run of another script, when the row laid out alone would not: the
    // blanks, digits, punctuation and marks at the row's start belong to
    // the run of the text before the row, not to the script after them.
    // Qt shapes each run apart and places a click beside a mark at the end
    // of its run. -1 for nowhere, and where no mark stands before it.
    qsizetype scriptRunStart(const Row& row, QStringView shown) const;

    // After the text changed at `position`; `linesChanged` when lines were
    // added or removed.
    void textReplaced(qsizetype position, bool linesChanged);

private:
    struct Chunk {
        qsizetype start = 0;
        qsizetype end = 0;
        qsizetype index = 0;
        qsizetype nominal = 0;  // where the cut at its start was looked for
    };
    // A section of a line, cut at most every 65,536 characters: one chunk,
    // or, `split` when it holds Thai or characters without width, cut into
    // chunks of 4,096.
    struct Section {
        qsizetype start = 0;
        qsizetype end = 0;
        bool split = false;
    };
    struct ChunkRows;
    struct LineRows;

    qsizetype lastSectionIndex(qsizetype line) const;
    Section section(qsizetype line, qsizetype index) const;
    Chunk chunkOf(qsizetype line, const Section& section, qsizetype sectionIndex, qsizetype index) const;
    Chunk chunkAt(qsizetype line, qsizetype position) const;
    Chunk chunk(qsizetype line, qsizetype index) const;
    qsizetype cut(qsizetype line, qsizetype nominal) const;
    qsizetype findCut(qsizetype line, qsizetype nominal) const;
    struct OpenChunk;
    // What rowsOf must have found: rows as far as it says.
    using Enough = bool (*)(const ChunkRows& rows, qsizetype target);
    // The chunk's rows, found at least as far as `enough` says of `target`,
    // or all of them.
    const ChunkRows& rowsOf(qsizetype line, const Chunk& chunk, Enough enough, qsizetype target) const;
    const ChunkRows& allRowsOf(qsizetype line, const Chunk& chunk) const;
    static bool measured(const ChunkRows& rows, qsizetype row);
    static bool holding(const ChunkRows& rows, qsizetype shownOffset);
    const OpenChunk& open(qsizetype line, const Chunk& chunk) const;
    // Where the composition stands in the chunk's text, if it is in it.
    std::optional<qsizetype> compositionIn(qsizetype line, const Chunk& chunk) const;
    // Forgets what an edit at `offset` into the line may have changed.
    void forgetFrom(qsizetype line, qsizetype offset);
    std::optional<Chunk> nextChunk(qsizetype line, const Chunk& chunk) const;
    std::optional<Chunk> previousChunk(qsizetype line, const Chunk& chunk) const;
    void forgetAll() const;

    const TextBuffer& buffer_;
    std::unique_ptr<GlyphMetrics> metrics_;
    qint64 width_ = 0;
    const std::optional<Composition>& composition_;
    // Rows found so far, by line and chunk: an edit or a composition
    // forgets those it may have changed, a new font or width all of them,
    // and so do more rows found once there are many.
    mutable std::unordered_map<qsizetype, LineRows> rows_;
    mutable std::size_t rememberedChunks_ = 0;
    // The chunk rows were last found in, ready to find more.
    mutable std::unique_ptr<OpenChunk> open_;
};

}  // namespace hexquill
