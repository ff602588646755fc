#include "editor/text/TextBuffer.h"

#include <algorithm>

namespace hexquill {

namespace {

bool IsLineBreak(QChar c) {
    return c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Pieces up to this long are joined with their neighbours, and copied
// out of a larger string they are part of: an edit copies at most a few
// of them, and a long text is never in more than a few thousand pieces.
constexpr qsizetype kJoinedPiece = 16384;

}  // namespace

TextBuffer::TextBuffer() = default;

QChar TextBuffer::at(qsizetype position) const {
    const qsizetype index = pieceAt(position);
    return pieces_[static_cast<std::size_t>(index)].view()[position - pieceStarts_[static_cast<std::size_t>(index)]];
}

QString TextBuffer::mid(qsizetype position, qsizetype length) const {
    length = std::min(length, size_ - position);
    if (length <= 0) return {};
    auto index = static_cast<std::size_t>(pieceAt(position));
    const Piece& first = pieces_[index];
    if (position == pieceStarts_[index] && length == first.length && first.length == first.storage.size()) {
        return first.storage;  // shared, not copied
    }
    QString text;
    text.reserve(length);
    for (qsizetype from = position - pieceStarts_[index]; text.size() < length; from = 0) {
        const QStringView piece = pieces_[index++].view();
        text.append(piece.sliced(from, std::min(piece.size() - from, length - text.size())));
    }
    return text;
}

std::vector<QStringView> TextBuffer::pieces() const {
    std::vector<QStringView> views;
    views.reserve(pieces_.size());
    for (const Piece& piece : pieces_) views.push_back(piece.view());
    return views;
}

qsizetype TextBuffer::lineEnd(qsizetype line) const {
    return line + 1 < lineCount() ? lineStart(line + 1) - 1 : size_;
}

qsizetype TextBuffer::pieceAt(qsizetype position) const {
    if (position >= size_) return static_cast<qsizetype>(pieces_.size());
    const auto after = std::upper_bound(pieceStarts_.begin(), pieceStarts_.end(), position);
    return static_cast<qsizetype>(after - pieceStarts_.begin()) - 1;
}

bool TextBuffer::replace(qsizetype position, qsizetype length, const QString& with) {
    Q_ASSERT_X(std::none_of(with.begin(), with.end(), IsLineBreak), "TextBuffer::replace", "a line break other than '\\n'");
    const qsizetype end = position + length;
    const auto count = static_cast<qsizetype>(pieces_.size());
    const qsizetype first = pieceAt(position);
    const qsizetype last = pieceAt(end);
    // Pieces [from, to) give way to what the edit keeps of the first and
    // the last, what it inserts, and a neighbour on each side to join with.
    qsizetype from = first;
    qsizetype to = last < count && end > pieceStarts_[static_cast<std::size_t>(last)] ? last + 1 : last;
    std::vector<Piece> around;
    around.reserve(5);
    if (from > 0) around.push_back(pieces_[static_cast<std::size_t>(--from)]);
    if (first < count && position > pieceStarts_[static_cast<std::size_t>(first)]) {
        const Piece& piece = pieces_[static_cast<std::size_t>(first)];
        around.push_back({piece.storage, piece.offset, position - pieceStarts_[static_cast<std::size_t>(first)]});
    }
    if (!with.isEmpty()) around.push_back({with, 0, with.size()});
    if (to > last) {
        const Piece& piece = pieces_[static_cast<std::size_t>(last)];
        const qsizetype cut = end - pieceStarts_[static_cast<std::size_t>(last)];
        around.push_back({piece.storage, piece.offset + cut, piece.length - cut});
    }
    if (to < count) around.push_back(pieces_[static_cast<std::size_t>(to++)]);

    // All that may fail for want of memory happens before anything changes,
    // so that a failed edit leaves the text as it was.
    std::vector<Piece> replacement = Joined(around);
    const std::size_t countAfter = static_cast<std::size_t>(count - (to - from)) + replacement.size();
    if (countAfter > pieces_.capacity()) {
        pieces_.reserve(std::max(countAfter, 2 * pieces_.capacity()));
        pieceStarts_.reserve(pieces_.capacity());
    }
    LineStarts::Edit lineEdit = lines_.prepare(position, length, with);

    lines_.apply(lineEdit);
    const auto eraseFrom = pieces_.begin() + from;
    pieces_.insert(pieces_.erase(eraseFrom, pieces_.begin() + to), std::make_move_iterator(replacement.begin()),
                   std::make_move_iterator(replacement.end()));
    pieceStarts_.resize(countAfter);
    qsizetype start = from > 0 ? pieceStarts_[static_cast<std::size_t>(from - 1)] +
                                     pieces_[static_cast<std::size_t>(from - 1)].length
                               : 0;
    for (auto index = static_cast<std::size_t>(from); index < countAfter; ++index) {
        pieceStarts_[index] = start;
        start += pieces_[index].length;
    }
    size_ += with.size() - length;
    return lineEdit.changesLines();
}

// Runs of small pieces become one; a small piece that is part of a larger
// string is copied out of it, so that the string can go.
std::vector<TextBuffer::Piece> TextBuffer::Joined(const std::vector<Piece>& run) {
    std::vector<Piece> joined;
    joined.reserve(run.size());
    for (std::size_t i = 0; i < run.size();) {
        std::size_t next = i + 1;
        qsizetype length = run[i].length;
        while (next < run.size() && length + run[next].length <= kJoinedPiece) length += run[next++].length;
        if (next == i + 1 && (length > kJoinedPiece || length == run[i].storage.size())) {
            joined.push_back(run[i]);
        } else {
            QString text;
            text.reserve(length);
            for (std::size_t k = i; k < next; ++k) text.append(run[k].view());
            joined.push_back({text, 0, length});
        }
        i = next;
    }
    return joined;
}

// One pass from the text into a new one: QString::replace moves the rest of
// the text once for every thousand CR LFs, which made a paste of many short
// lines slow.
QString NormalizeLineBreaks(const QString& text) {
    const QChar* const begin = text.constData();
    const QChar* const end = begin + text.size();
    const QChar* const first = std::find_if(begin, end, IsLineBreak);
    if (first == end) return text;
    QString normalized(text.size(), Qt::Uninitialized);
    QChar* out = std::copy(begin, first, normalized.data());
    for (const QChar* in = first; in != end; ++in) {
        const char16_t c = in->unicode();
        // Most characters are none of the four; those that are take the branch.
        if (c > u'\r' && c < u'\u2028') {
            *out++ = c;
        } else if (c != u'\r' || in + 1 == end || in[1] != u'\n') {  // a CR's LF stays instead
            *out++ = IsLineBreak(c) ? QChar(u'\n') : QChar(c);
        }
    }
    normalized.truncate(out - normalized.constData());
    return normalized;
}

}  // namespace hexquill
