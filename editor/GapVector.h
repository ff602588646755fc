#pragma once

#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace hexquill {

// A vector with a gap at the last place it was changed, so that changes
// made near each other move only what lies between them, not everything
// after them.
template <typename T>
class GapVector {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    qsizetype size() const { return static_cast<qsizetype>(storage_.size()) - gapLength_; }

    T operator[](qsizetype index) const { return storage_[physical(index)]; }
    T& operator[](qsizetype index) { return storage_[physical(index)]; }

    // Makes room for `count` more, so that the next insert of as many cannot
    // fail; throws std::bad_alloc, with nothing changed, when memory runs out.
    void reserveMore(qsizetype count) {
        if (count <= gapLength_) return;
        const qsizetype length = size();
        std::vector<T> grown(static_cast<std::size_t>(length + count + length / 2));
        const qsizetype newGap = static_cast<qsizetype>(grown.size()) - length;
        std::copy_n(storage_.begin(), gapStart_, grown.begin());
        std::copy(storage_.begin() + gapStart_ + gapLength_, storage_.end(), grown.begin() + gapStart_ + newGap);
        storage_.swap(grown);
        gapLength_ = newGap;
    }

    // Gives most of the room back when little of it is used, as after a
    // large deletion. Without the memory to move into less room it keeps
    // what it has, which loses nothing.
    void shrinkWhenSparse() {
        const qsizetype length = size();
        if (gapLength_ < kRoomKept || gapLength_ < 3 * length) return;
        std::vector<T> smaller;
        try {
            smaller.resize(static_cast<std::size_t>(length + length / 2 + kRoomKept / 2));
        } catch (const std::bad_alloc&) {
            return;
        }
        const qsizetype newGap = static_cast<qsizetype>(smaller.size()) - length;
        std::copy_n(storage_.begin(), gapStart_, smaller.begin());
        std::copy(storage_.begin() + gapStart_ + gapLength_, storage_.end(), smaller.begin() + gapStart_ + newGap);
        storage_.swap(smaller);
        gapLength_ = newGap;
    }

    // `count` copies of `value` before `index`, in room reserved beforehand.
    void insert(qsizetype index, qsizetype count, T value) {
        Q_ASSERT(count <= gapLength_);
        moveGapTo(index);
        std::fill_n(storage_.begin() + gapStart_, count, value);
        gapStart_ += count;
        gapLength_ -= count;
    }

    void erase(qsizetype index, qsizetype count) {
        moveGapTo(index);
        gapLength_ += count;
    }

    // Calls `f` on each element in [from, to) as a run of plain memory at a
    // time, for loops that the gap would otherwise slow down.
    template <typename F>
    void forEachRun(qsizetype from, qsizetype to, F f) {
        if (from < std::min(to, gapStart_)) f(storage_.data() + from, storage_.data() + std::min(to, gapStart_));
        from = std::max(from, gapStart_);
        if (from < to) f(storage_.data() + from + gapLength_, storage_.data() + to + gapLength_);
    }

private:
    static constexpr qsizetype kRoomKept = 4096;

    qsizetype physical(qsizetype index) const { return index < gapStart_ ? index : index + gapLength_; }

    void moveGapTo(qsizetype index) {
        T* const data = storage_.data();
        if (index < gapStart_) {
            std::memmove(data + index + gapLength_, data + index, sizeof(T) * static_cast<std::size_t>(gapStart_ - index));
        } else if (index > gapStart_) {
            std::memmove(data + gapStart_, data + gapStart_ + gapLength_,
                         sizeof(T) * static_cast<std::size_t>(index - gapStart_));
        }
        gapStart_ = index;
    }

    std::vector<T> storage_;
    qsizetype gapStart_ = 0;
    qsizetype gapLength_ = 0;
};

}  // namespace hexquill
