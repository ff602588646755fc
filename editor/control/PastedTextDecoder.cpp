#include "editor/control/PastedTextDecoder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace hexquill {

namespace {

constexpr uchar kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

// The high bit of each of the eight bytes of `word` (the first in memory
// lowest) that is beyond ASCII or a CR, the bytes that take more than a
// copy; exact up to the first such byte.
std::uint64_t SpecialBytes(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    const std::uint64_t carriageReturns = word ^ (kOnes * '\r');  // a CR byte is 0 there
    return (word | ((carriageReturns - kOnes) & ~carriageReturns)) & kHighBits;
}

// The bytes of the UTF-8 sequence that `lead` starts, as Qt reads it: 1 for
// a byte that starts none, which Qt takes as an error at once.
qsizetype SequenceLength(uchar lead) {
    if (lead < 0xC2) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return lead < 0xF5 ? 4 : 1;
}

bool IsContinuation(uchar byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

PastedTextDecoder::PastedTextDecoder(Encoding encoding, qsizetype expectedBytes, bool dropLastNul)
    : encoding_(encoding), dropLastNul_(dropLastNul), text_(expectedBytes, Qt::Uninitialized) {
    data_ = reinterpret_cast<char16_t*>(text_.data());
}

void PastedTextDecoder::append(QByteArrayView bytes) {
    if (bytes.isEmpty()) return;
    ensureRoom(pendingSize_ + bytes.size());
    const auto* from = reinterpret_cast<const uchar*>(bytes.data());
    const uchar* const end = from + bytes.size();
    endsWithNul_ = end[-1] == '\0';
    // A CR that ended the last part, and the LF of its pair starts this one.
    if (afterCarriageReturn_ && *from == '\n') ++from;
    afterCarriageReturn_ = false;
    if (encoding_ == Encoding::Latin1) {
        appendLatin1(from, end);
    } else {
        appendUtf8(from, end);
    }
}

QString PastedTextDecoder::take() {
    if (pendingSize_ > 0) decodeRun(pending_, pending_ + pendingSize_, atStart_);
    pendingSize_ = 0;
    if (dropLastNul_ && endsWithNul_) --size_;
    text_.truncate(size_);
    // The room made for bytes that gave fewer characters: a CR LF is one,
    // a Japanese character of three bytes one.
    if (text_.capacity() - size_ > size_ / 8) text_.squeeze();
    return std::move(text_);
}

void PastedTextDecoder::ensureRoom(qsizetype bytes) {
    if (size_ + bytes <= text_.size()) return;
    text_.resize(std::max(size_ + bytes, text_.size() + text_.size() / 2));
    data_ = reinterpret_cast<char16_t*>(text_.data());
}

void PastedTextDecoder::appendLatin1(const uchar* from, const uchar* end) {
    for (const uchar* p = from; p != end; ++p) {
        if (*p != '\r') {
            put(*p);
            continue;
        }
        put(u'\n');
        if (p + 1 == end) {
            afterCarriageReturn_ = true;
        } else if (p[1] == '\n') {
            ++p;
        }
    }
}

// ASCII is copied as it is, eight bytes at a time while none is a CR; the
// line and paragraph separators become '\n' at once; other bytes beyond
// ASCII go to Qt's decoder in runs, each up to the next ASCII byte, which
// ends any sequence, so that the runs read as all the bytes would.
void PastedTextDecoder::appendUtf8(const uchar* from, const uchar* end) {
    if (pendingSize_ > 0) {
        from = completePending(from, end);
        if (pendingSize_ > 0) return;
    }
    const bool atStart = atStart_;
    atStart_ = false;
    char16_t* out = data_ + size_;
    for (const uchar* p = from; p != end;) {
        // Eight bytes at a time up to the first that is not plain ASCII,
        // all eight written: there is room for a character a byte.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            const std::uint64_t special = SpecialBytes(word);
            for (int i = 0; i < 8; ++i) out[i] = static_cast<char16_t>((word >> (8 * i)) & 0xFF);
            const int plain = special == 0 ? 8 : std::countr_zero(special) / 8;
            out += plain;
            p += plain;
            if (special != 0) break;
        }
        if (p == end) break;
        const uchar c = *p;
        if (c == '\r') {
            *out++ = u'\n';
            if (++p == end) {
                afterCarriageReturn_ = true;
            } else if (*p == '\n') {
                ++p;
            }
        } else if (c < 0x80) {
            *out++ = c;
            ++p;
        } else if (c == 0xE2 && end - p >= 3 && p[1] == 0x80 && (p[2] == 0xA8 || p[2] == 0xA9)) {
            *out++ = u'\n';
            p += 3;
        } else {
            const uchar* next = std::find_if(p + 1, end, [](uchar byte) { return byte < 0x80; });
            if (next == end) next = holdCutSequence(p, end, atStart && p == from);
            size_ = out - data_;
            decodeRun(p, next, atStart && p == from);
            out = data_ + size_;
            p = pendingSize_ > 0 ? end : next;
        }
    }
    size_ = out - data_;
}

// A sequence of the run [from, end) that the end of the part cuts waits
// for the rest; returns where the run is cut.
const uchar* PastedTextDecoder::holdCutSequence(const uchar* from, const uchar* end, bool runStartsText) {
    for (qsizetype back = 1; back <= 3 && end - back >= from; ++back) {
        const uchar byte = end[-back];
        if (IsContinuation(byte)) continue;
        if (SequenceLength(byte) <= back) break;
        std::memcpy(pending_, end - back, static_cast<std::size_t>(back));
        pendingSize_ = back;
        atStart_ = runStartsText && end - back == from;
        return end - back;
    }
    return end;
}

// Takes from `from` what completes the sequence begun in the last part.
const uchar* PastedTextDecoder::completePending(const uchar* from, const uchar* end) {
    const qsizetype length = SequenceLength(pending_[0]);
    while (pendingSize_ < length && from != end && IsContinuation(*from)) pending_[pendingSize_++] = *from++;
    if (pendingSize_ < length && from == end) return from;
    decodeRun(pending_, pending_ + pendingSize_, atStart_);
    pendingSize_ = 0;
    atStart_ = false;
    return from;
}

void PastedTextDecoder::decodeRun(const uchar* from, const uchar* end, bool atTextStart) {
    if (atTextStart && end - from >= 3 && std::equal(kByteOrderMark, kByteOrderMark + 3, from)) from += 3;
    if (from == end) return;
    auto* const out = reinterpret_cast<QChar*>(data_ + size_);
    QChar* const written =
        runDecoder_.appendToBuffer(out, QByteArrayView(reinterpret_cast<const char*>(from), end - from));
    for (QChar* c = out; c != written; ++c) {
        if (*c == QChar::LineSeparator || *c == QChar::ParagraphSeparator) *c = u'\n';
    }
    size_ = reinterpret_cast<char16_t*>(written) - data_;
}

}  // namespace hexquill
