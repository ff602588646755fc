#pragma once

#include <QtGlobal>
#include <vector>

#include "editor/text/BlockedStarts.h"

namespace hexquill {

// Where each character of a text entered the undo history's store, as runs
// of characters that entered it together; neighbours in the text that are
// neighbours in the store too are one run. Kept in blocks, so that an edit
// costs what it changes, whatever the number of runs.
class CharacterOrigins {
public:
    struct Run {
        qsizetype length = 0;
        qint64 origin = 0;
    };

    CharacterOrigins();

    // A text of `size` characters that entered the store together at
    // `origin`; needs no memory.
    void reset(qsizetype size, qint64 origin) noexcept;
    // The runs of the `length` characters at `position`.
    std::vector<Run> runs(qsizetype position, qsizetype length) const;

    // Where the `length` characters at `position` give way to runs that
    // came from elsewhere, with the memory for it had beforehand; nothing
    // else may change before it is applied.
    class Replacement;
    // Throws std::bad_alloc, with nothing changed, when memory runs out.
    Replacement prepare(qsizetype position, qsizetype length, const std::vector<Run>& with);
    void apply(Replacement& replacement) noexcept;

private:
    // A run of characters from its start in the text to the next run's, or
    // to the end; an empty text has one, empty, so that there always is one.
    struct Entry {
        qsizetype start;
        qint64 origin;
    };

    BlockedStarts<Entry> entries_;
    qsizetype size_ = 0;
};

class CharacterOrigins::Replacement {
    friend class CharacterOrigins;
    std::vector<Entry> entries;  // the runs that come in, their starts counted from the text's
    BlockedStarts<Entry>::Plan plan;
    qsizetype shift = 0;
};

}  // namespace hexquill
