#pragma once

#include <QtGlobal>
#include <algorithm>
#include <new>
#include <type_traits>
#include <vector>

namespace hexquill {

// Entries at rising positions of a text, as lines or runs of characters,
// each knowing where it starts, kept in blocks that each know where they
// start: an edit rewrites the entries of its block and moves the starts of
// the blocks after it, so that what it costs grows neither with the
// distance to the edit before nor with the number of entries.
//
// `Entry` is a plain struct whose member `start` the blocks keep counted
// from the block's own start, and hand out counted from the text's.
template <typename Entry, qsizetype BlockMax = 8192>
class BlockedStarts {
    static_assert(std::is_trivially_copyable_v<Entry>);

public:
    // Blocks hold at most kBlockMax entries and, once there are two or
    // more, at least a quarter of that; blocks made anew hold about half.
    static constexpr qsizetype kBlockMax = BlockMax;

    qsizetype count() const { return count_; }
    qsizetype start(qsizetype index) const { return at(index).start; }
    Entry at(qsizetype index) const {
        const std::size_t block = blockOf(index);
        Entry entry = blocks_[block][static_cast<std::size_t>(index - firsts_[block])];
        entry.start += bases_[block];
        return entry;
    }
    // The last entry starting at or before `position`; there must be one.
    qsizetype find(qsizetype position) const {
        const auto block = static_cast<std::size_t>(std::upper_bound(bases_.begin(), bases_.end(), position) - bases_.begin()) - 1;
        const std::vector<Entry>& entries = blocks_[block];
        const auto after = std::upper_bound(entries.begin(), entries.end(), position - bases_[block],
                                            [](qsizetype at, const Entry& entry) { return at < entry.start; });
        return firsts_[block] + (after - entries.begin()) - 1;
    }

    // Calls `f` with each entry from `index` on, in order, its start counted
    // from the text's, until `f` says false.
    template <typename F>
    void visit(qsizetype index, F f) const {
        if (index >= count_) return;
        for (std::size_t block = blockOf(index); block < blocks_.size(); ++block) {
            const std::vector<Entry>& entries = blocks_[block];
            for (auto i = static_cast<std::size_t>(std::max<qsizetype>(0, index - firsts_[block])); i < entries.size(); ++i) {
                Entry entry = entries[i];
                entry.start += bases_[block];
                if (!f(entry)) return;
            }
        }
    }

    // Leaves `only`, in the room of the first block, so that it needs no
    // memory; there must be an entry.
    void assign(const Entry& only) noexcept {
        blocks_.resize(1);
        bases_.resize(1);
        firsts_.resize(1);
        blocks_.front().assign(1, only);
        blocks_.front().front().start = 0;
        bases_.front() = only.start;
        firsts_.front() = 0;
        count_ = 1;
    }

    // How entries [first, last) give way to `count` new ones, with the
    // memory for it had beforehand; nothing else may change before it is
    // applied.
    class Plan {
        friend class BlockedStarts;
        qsizetype first = 0;
        qsizetype last = 0;
        qsizetype count = 0;
        std::size_t fromBlock = 0;  // the blocks rewritten, [fromBlock, toBlock)
        std::size_t toBlock = 0;
        bool inPlace = false;  // in the one block, which has room for them
        qsizetype entries = 0;  // else in the blocks made, each with its room
        std::vector<std::vector<Entry>> made;
        std::vector<qsizetype> bases;  // where they start, with room for each
    };
    // Throws std::bad_alloc, with nothing changed, when memory runs out.
    Plan plan(qsizetype first, qsizetype last, qsizetype count);
    // Puts in the new entries, `next()` giving each in turn with its start
    // counted from the text's start, and moves the entries after them by
    // `shift`. Needs no memory.
    template <typename Next>
    void apply(Plan& plan, qsizetype shift, Next next) noexcept {
        if (plan.inPlace) {
            applyInPlace(plan, shift, next);
        } else {
            applyMade(plan, shift, next);
        }
        count_ += plan.count - (plan.last - plan.first);
    }

private:
    static constexpr qsizetype kBlockMin = kBlockMax / 4;

    // The block holding `index`; the last one for the index after the end.
    std::size_t blockOf(qsizetype index) const {
        return static_cast<std::size_t>(std::upper_bound(firsts_.begin(), firsts_.end(), index) - firsts_.begin()) - 1;
    }
    static qsizetype BlocksFor(qsizetype entries) {
        if (entries <= kBlockMax) return entries > 0 ? 1 : 0;
        return (entries + kBlockMax / 2 - 1) / (kBlockMax / 2);
    }
    // How many of `entries` shared by `blocks` new blocks the `block`th holds.
    static qsizetype ShareOf(qsizetype entries, qsizetype blocks, qsizetype block) {
        return entries / blocks + (block < entries % blocks ? 1 : 0);
    }
    template <typename Next>
    void applyInPlace(const Plan& plan, qsizetype shift, Next& next);
    template <typename Next>
    void applyMade(Plan& plan, qsizetype shift, Next& next);
    // Blocks from `block` on start `shift` later, their first entries
    // `added` places later.
    void moveBlocksFrom(std::size_t block, qsizetype shift, qsizetype added) {
        for (; block < blocks_.size(); ++block) {
            bases_[block] += shift;
            firsts_[block] += added;
        }
    }

    std::vector<std::vector<Entry>> blocks_;  // none empty
    std::vector<qsizetype> bases_;            // where each block's first entry starts
    std::vector<qsizetype> firsts_;           // the index of each block's first entry
    qsizetype count_ = 0;
};

template <typename Entry, qsizetype BlockMax>
typename BlockedStarts<Entry, BlockMax>::Plan BlockedStarts<Entry, BlockMax>::plan(qsizetype first, qsizetype last, qsizetype count) {
    Plan plan;
    plan.first = first;
    plan.last = last;
    plan.count = count;
    qsizetype entries = count - (last - first);  // in the blocks rewritten, once the plan is applied
    if (!blocks_.empty()) {
        plan.fromBlock = blockOf(first);
        plan.toBlock = (last > first ? blockOf(last - 1) : plan.fromBlock) + 1;
        for (std::size_t block = plan.fromBlock; block < plan.toBlock; ++block) {
            entries += static_cast<qsizetype>(blocks_[block].size());
        }
        if (plan.toBlock == plan.fromBlock + 1 && entries > 0 && entries <= kBlockMax &&
            (entries >= kBlockMin || blocks_.size() == 1)) {
            std::vector<Entry>& block = blocks_[plan.fromBlock];
            const auto capacity = static_cast<qsizetype>(block.capacity());
            if (capacity < entries) block.reserve(static_cast<std::size_t>(std::min(kBlockMax, std::max(entries, 2 * capacity))));
            plan.inPlace = true;
            return plan;
        }
        // Too few left for a block: joined with a neighbour, which has enough.
        if (entries < kBlockMin && plan.toBlock - plan.fromBlock < blocks_.size()) {
            const std::size_t neighbour = plan.toBlock < blocks_.size() ? plan.toBlock++ : --plan.fromBlock;
            entries += static_cast<qsizetype>(blocks_[neighbour].size());
        }
    }
    plan.entries = entries;
    const qsizetype made = BlocksFor(entries);
    // Asked for in one piece first, which a refusal leaves as it was: the
    // blocks, asked for one at a time, would grow the heap up to the
    // refusal, and what the refusal itself takes would keep it grown.
    if (made > 1) ::operator delete(::operator new(static_cast<std::size_t>(entries) * sizeof(Entry)));
    plan.made.resize(static_cast<std::size_t>(made));
    plan.bases.reserve(static_cast<std::size_t>(made));
    for (qsizetype block = 0; block < made; ++block) {
        plan.made[static_cast<std::size_t>(block)].reserve(static_cast<std::size_t>(ShareOf(entries, made, block)));
    }
    const std::size_t blocksAfter = blocks_.size() - (plan.toBlock - plan.fromBlock) + static_cast<std::size_t>(made);
    blocks_.reserve(blocksAfter);
    bases_.reserve(blocksAfter);
    firsts_.reserve(blocksAfter);
    return plan;
}

template <typename Entry, qsizetype BlockMax>
template <typename Next>
void BlockedStarts<Entry, BlockMax>::applyInPlace(const Plan& plan, qsizetype shift, Next& next) {
    const std::size_t block = plan.fromBlock;
    std::vector<Entry>& entries = blocks_[block];
    const qsizetype base = bases_[block];
    const auto from = static_cast<std::size_t>(plan.first - firsts_[block]);
    const auto removed = static_cast<std::size_t>(plan.last - plan.first);
    const auto added = static_cast<std::size_t>(plan.count);
    // Within the room reserved, so that neither allocates.
    if (added > removed) entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(from + removed), added - removed, Entry{});
    if (added < removed) {
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(from + added),
                      entries.begin() + static_cast<std::ptrdiff_t>(from + removed));
    }
    for (std::size_t i = from; i < from + added; ++i) {
        entries[i] = next();
        entries[i].start -= base;
    }
    for (std::size_t i = from + added; i < entries.size(); ++i) entries[i].start += shift;
    // The block starts where its first entry does.
    if (const qsizetype moved = entries.front().start; moved != 0) {
        for (Entry& entry : entries) entry.start -= moved;
        bases_[block] += moved;
    }
    moveBlocksFrom(block + 1, shift, plan.count - plan.last + plan.first);
}

template <typename Entry, qsizetype BlockMax>
template <typename Next>
void BlockedStarts<Entry, BlockMax>::applyMade(Plan& plan, qsizetype shift, Next& next) {
    std::vector<std::vector<Entry>>& made = plan.made;
    const auto blocksMade = static_cast<qsizetype>(made.size());
    // The entries go into the new blocks in order, each block starting where
    // its first entry does.
    std::size_t into = 0;
    qsizetype room = blocksMade > 0 ? ShareOf(plan.entries, blocksMade, 0) : 0;
    const auto put = [&](Entry entry) {
        if (room == 0) room = ShareOf(plan.entries, blocksMade, static_cast<qsizetype>(++into));
        if (made[into].empty()) plan.bases.push_back(entry.start);
        entry.start -= plan.bases.back();
        made[into].push_back(entry);
        --room;
    };
    // Entries [from, to) of the blocks rewritten, moved by `by`.
    const auto putKept = [&](qsizetype from, qsizetype to, qsizetype by) {
        for (std::size_t block = from < to ? blockOf(from) : blocks_.size(); block < blocks_.size(); ++block) {
            const std::vector<Entry>& entries = blocks_[block];
            const qsizetype first = firsts_[block];
            const auto end = static_cast<std::size_t>(std::min(to - first, static_cast<qsizetype>(entries.size())));
            for (auto i = static_cast<std::size_t>(std::max<qsizetype>(0, from - first)); i < end; ++i) {
                Entry entry = entries[i];
                entry.start += bases_[block] + by;
                put(entry);
            }
            if (first + static_cast<qsizetype>(entries.size()) >= to) break;
        }
    };
    const qsizetype firstIndex = blocks_.empty() ? 0 : firsts_[plan.fromBlock];
    const qsizetype endIndex = blocks_.empty() ? 0 : firsts_[plan.toBlock - 1] + static_cast<qsizetype>(blocks_[plan.toBlock - 1].size());
    putKept(firstIndex, plan.first, 0);
    for (qsizetype i = 0; i < plan.count; ++i) put(next());
    putKept(plan.last, endIndex, shift);

    const auto from = static_cast<std::ptrdiff_t>(plan.fromBlock);
    const auto to = static_cast<std::ptrdiff_t>(plan.toBlock);
    blocks_.erase(blocks_.begin() + from, blocks_.begin() + to);
    bases_.erase(bases_.begin() + from, bases_.begin() + to);
    firsts_.erase(firsts_.begin() + from, firsts_.begin() + to);
    blocks_.insert(blocks_.begin() + from, std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    bases_.insert(bases_.begin() + from, plan.bases.begin(), plan.bases.end());
    firsts_.insert(firsts_.begin() + from, made.size(), 0);
    qsizetype first = firstIndex;
    for (std::size_t block = plan.fromBlock; block < plan.fromBlock + made.size(); ++block) {
        firsts_[block] = first;
        first += static_cast<qsizetype>(blocks_[block].size());
    }
    moveBlocksFrom(plan.fromBlock + made.size(), shift, plan.count - plan.last + plan.first);
}

}  // namespace hexquill
