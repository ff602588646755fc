#include "editor/text/CharacterOrigins.h"

#include <algorithm>
#include <optional>

namespace hexquill {

CharacterOrigins::CharacterOrigins() {
    BlockedStarts<Entry>::Plan first = entries_.plan(0, 0, 1);
    entries_.apply(first, 0, [] { return Entry{0, 0}; });
}

void CharacterOrigins::reset(qsizetype size, qint64 origin) noexcept {
    entries_.assign({0, origin});
    size_ = size;
}

std::vector<CharacterOrigins::Run> CharacterOrigins::runs(qsizetype position, qsizetype length) const {
    std::vector<Run> runs;
    if (length == 0) return runs;
    const qsizetype end = position + length;
    qsizetype from = position;  // where the run being read starts
    qint64 origin = 0;
    bool started = false;
    entries_.visit(entries_.find(position), [&](const Entry& entry) {
        if (!started) {
            origin = entry.origin + (position - entry.start);
            started = true;
            return true;
        }
        if (entry.start >= end) return false;
        runs.push_back({entry.start - from, origin});
        from = entry.start;
        origin = entry.origin;
        return true;
    });
    runs.push_back({end - from, origin});
    return runs;
}

// The runs before and after the replaced characters are kept, the one
// holding the first cut short and the one holding the last made to start
// after them; each run that comes in joins the run before it where the
// two are neighbours in the store.
CharacterOrigins::Replacement CharacterOrigins::prepare(qsizetype position, qsizetype length,
                                                        const std::vector<Run>& with) {
    Replacement replacement;
    const qsizetype end = position + length;
    const qsizetype holding = entries_.find(position);
    const Entry first = entries_.at(holding);
    qsizetype from = holding;       // the first entry that goes
    std::optional<qint64> joining;  // where in the store the run before would go on
    if (first.start < position) {
        ++from;
        joining = first.origin + (position - first.start);
    } else if (holding > 0) {
        joining = entries_.at(holding - 1).origin + (position - entries_.start(holding - 1));
    }
    qsizetype start = position;
    const auto add = [&](qsizetype length, qint64 origin) {
        if (joining != origin) replacement.entries.push_back({start, origin});
        start += length;
        joining = origin + length;
    };
    for (const Run& run : with) {
        if (run.length > 0) add(run.length, run.origin);
    }
    qsizetype to = entries_.count();  // the first entry after those that go
    if (end < size_) {
        const qsizetype last = entries_.find(end);
        const Entry after = entries_.at(last);
        to = std::max(from, last + 1);
        add(0, after.origin + (end - after.start));
    }
    // An empty text keeps its one empty run.
    if (from == 0 && to == entries_.count() && replacement.entries.empty()) replacement.entries.push_back({0, 0});
    replacement.shift = start - end;
    replacement.plan = entries_.plan(from, to, static_cast<qsizetype>(replacement.entries.size()));
    return replacement;
}

void CharacterOrigins::apply(Replacement& replacement) noexcept {
    std::size_t next = 0;
    entries_.apply(replacement.plan, replacement.shift, [&] { return replacement.entries[next++]; });
    size_ += replacement.shift;
}

}  // namespace hexquill
