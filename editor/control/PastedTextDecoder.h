#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

namespace hexquill {

// Turns the bytes of a paste, as another program sends them in parts, into
// the editor's text: what QString::fromUtf8 or fromLatin1 of all the bytes
// would give, as Qt's clipboard reads them, with every line break already
// '\n' as the document keeps them. Each character is written once, into
// the string that becomes the text.
class PastedTextDecoder {
public:
    enum class Encoding { Utf8, Latin1 };

    // Makes room for `expectedBytes` characters, the most that as many bytes
    // give; throws std::bad_alloc, with nothing kept, when there is none.
    // `dropLastNul` drops a '\0' that ends the bytes, as Qt drops it of
    // plain text.
    PastedTextDecoder(Encoding encoding, qsizetype expectedBytes, bool dropLastNul);

    // Throws std::bad_alloc when more bytes come than were expected and no
    // room can be made for them.
    void append(QByteArrayView bytes);
    QString take();

private:
    void ensureRoom(qsizetype bytes);
    void appendLatin1(const uchar* from, const uchar* end);
    void appendUtf8(const uchar* from, const uchar* end);
    const uchar* holdCutSequence(const uchar* from, const uchar* end, bool runStartsText);
    const uchar* completePending(const uchar* from, const uchar* end);
    void decodeRun(const uchar* from, const uchar* end, bool atTextStart);
    void put(char16_t c) { data_[size_++] = c; }

    Encoding encoding_;
    bool dropLastNul_;
    QString text_;  // its size is the room made; size_ characters of it are written
    char16_t* data_ = nullptr;
    qsizetype size_ = 0;
    bool atStart_ = true;  // nothing read yet but what waits in pending_: a byte order mark here goes
    bool afterCarriageReturn_ = false;
    bool endsWithNul_ = false;
    // The start of a UTF-8 sequence that the next part completes.
    uchar pending_[4] = {};
    qsizetype pendingSize_ = 0;
    // Sequences beyond ASCII, as QString::fromUtf8 reads them, but that it
    // keeps a byte order mark: only one at the start of the text goes.
    QStringDecoder runDecoder_{QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
};

}  // namespace hexquill
