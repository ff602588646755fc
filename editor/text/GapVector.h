#pragma once

#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <memory>

namespace hexquill {

// A vector with a gap at the last place it was changed, so that changes
// made near each other move only what lies between them, not everything
// after them.
template <typename T>
class GapVector {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    qsizetype size() const { return capacity_ - gapLength_; }

    T operator[](qsizetype index) const { return storage_[physical(index)]; }
    T& operator[](qsizetype index) { return storage_[physical(index)]; }

    // Makes room for `count` more, so that the next insert of as many cannot
    // fail; throws std::bad_alloc, with nothing changed, when memory runs out.
    void reserveMore(qsizetype count) {
        if (count <= gapLength_) return;
        const qsizetype length = size();
        moveInto(length + count + length / 2);
    }

    // Gives most of the room back when little of it is used, as after a
    // large deletion. Without the memory to move into less room it keeps
    // what it has, which loses nothing.
    void shrinkWhenSparse() {
        const qsizetype length = size();
        if (gapLength_ < kRoomKept || gapLength_ < 3 * length) return;
        try {
            moveInto(length + length / 2 + kRoomKept / 2);
        } catch (const std::bad_alloc&) {
            // Keeps the room it has.
        }
    }

    // `count` elements before `index`, in room reserved beforehand, their
    // values left for the caller to set.
    void insertUnset(qsizetype index, qsizetype count) {
        Q_ASSERT(count <= gapLength_);
        moveGapTo(index);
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
        if (from < std::min(to, gapStart_)) f(storage_.get() + from, storage_.get() + std::min(to, gapStart_));
        from = std::max(from, gapStart_);
        if (from < to) f(storage_.get() + from + gapLength_, storage_.get() + to + gapLength_);
    }

private:
    static constexpr qsizetype kRoomKept = 4096;

    qsizetype physical(qsizetype index) const { return index < gapStart_ ? index : index + gapLength_; }

    // Into new storage of `capacity`, the gap where it was; throws
    // std::bad_alloc, with nothing changed, when memory runs out.
    void moveInto(qsizetype capacity) {
        auto moved = std::make_unique_for_overwrite<T[]>(static_cast<std::size_t>(capacity));
        const qsizetype after = capacity_ - gapStart_ - gapLength_;
        std::copy_n(storage_.get(), gapStart_, moved.get());
        std::copy_n(storage_.get() + gapStart_ + gapLength_, after, moved.get() + capacity - after);
        storage_ = std::move(moved);
        gapLength_ = capacity - gapStart_ - after;
        capacity_ = capacity;
    }

    void moveGapTo(qsizetype index) {
        T* const data = storage_.get();
        if (index < gapStart_) {
            std::memmove(data + index + gapLength_, data + index, sizeof(T) * static_cast<std::size_t>(gapStart_ - index));
        } else if (index > gapStart_) {
            std::memmove(data + gapStart_, data + gapStart_ + gapLength_,
                         sizeof(T) * static_cast<std::size_t>(index - gapStart_));
        }
        gapStart_ = index;
    }

    std::unique_ptr<T[]> storage_;
    qsizetype capacity_ = 0;
    qsizetype gapStart_ = 0;
    qsizetype gapLength_ = 0;
};

}  // namespace hexquill
