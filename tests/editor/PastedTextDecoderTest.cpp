#include <gtest/gtest.h>

#include <random>

#include "editor/control/PastedTextDecoder.h"
#include "editor/text/TextBuffer.h"
#include "tests/support/QtPrinters.h"

namespace hexquill {
namespace {

using Encoding = PastedTextDecoder::Encoding;

// What Qt's clipboard makes of the bytes, and the document of that.
QString AsQtReadsIt(QByteArray bytes, Encoding encoding, bool dropLastNul) {
    if (dropLastNul && bytes.endsWith('\0')) bytes.chop(1);
    return NormalizeLineBreaks(encoding == Encoding::Utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes));
}

// `bytes` given to the decoder in parts that end at `cuts`.
QString Decoded(const QByteArray& bytes, Encoding encoding, bool dropLastNul, const std::vector<qsizetype>& cuts,
                qsizetype expectedBytes) {
    PastedTextDecoder decoder(encoding, expectedBytes, dropLastNul);
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        decoder.append(QByteArrayView(bytes).sliced(from, cut - from));
        from = cut;
    }
    decoder.append(QByteArrayView(bytes).sliced(from));
    return decoder.take();
}

// Every kind of line break, byte order marks, sequences of every length,
// cut, wrong, overlong, surrogates and bytes that start none; each cut into
// two parts at every byte, and into parts of one byte each.
TEST(PastedTextDecoderTest, ReadsAsQtWithLineBreaksTurnedIntoNewlines) {
    const struct {
        const char* name;
        QByteArray bytes;
        Encoding encoding = Encoding::Utf8;
    } cases[] = {
        {"ASCII and each line break", "41 42\r\n43\n44\r45\xE2\x80\xA8" "46\xE2\x80\xA9" "47\r\r\n\n\r"},
        {"long ASCII runs", QByteArray(40, 'A') + "\r\n" + QByteArray(17, 'B') + "\r" + QByteArray(9, 'C')},
        {"separators amid Japanese", "\xE6\x96\x87\xE2\x80\xA8\xE5\xAD\x97\xE2\x80\xA9\xE3\x81\x82"},
        {"byte order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" "41\xEF\xBB\xBF" "42 \xEF\xBB\xBF"},
        {"two to four bytes", "\xC3\xA9 \xE3\x81\x82 \xF0\x9F\x98\x80\xF0\x9F\x91\x8D"},
        {"cut sequences", "\xE3\x81 41 \xF0\x9F\x98 42\xC3"},
        {"stray and wrong bytes", "\x80\xBF 41 \xC0\x80 \xC1\xBF \xF5\x80\x80\x80 \xFF\xFE \xE2\x80\xE2\x80\xA8"},
        {"overlong and surrogates", "\xE0\x80\x80 \xF0\x80\x80\x80 \xED\xA0\x80 \xED\xBF\xBF \xF4\x90\x80\x80"},
        {"cut at the very end", "41 \xF0\x9F\x98"},
        {"NUL inside and at the end", QByteArray("41\0" "42\r\0", 7)},
        {"Latin-1", "41\r\n\xE9\xFF\r\x85\xC3\xA9", Encoding::Latin1},
        {"Latin-1 NUL at the end", QByteArray("41\r\0", 4), Encoding::Latin1},
    };
    for (const auto& c : cases) {
        for (const bool dropLastNul : {false, true}) {
            const QString expected = AsQtReadsIt(c.bytes, c.encoding, dropLastNul);
            SCOPED_TRACE(testing::Message() << c.name << (dropLastNul ? ", last NUL dropped" : ""));
            EXPECT_EQ(Decoded(c.bytes, c.encoding, dropLastNul, {}, c.bytes.size()), expected);
            for (qsizetype cut = 0; cut <= c.bytes.size(); ++cut) {
                ASSERT_EQ(Decoded(c.bytes, c.encoding, dropLastNul, {cut}, c.bytes.size()), expected) << "cut " << cut;
            }
            std::vector<qsizetype> everyByte;
            for (qsizetype cut = 1; cut < c.bytes.size(); ++cut) everyByte.push_back(cut);
            EXPECT_EQ(Decoded(c.bytes, c.encoding, dropLastNul, everyByte, 1), expected) << "a byte at a time";
        }
    }
}

// Random bytes from the ones that matter, in random parts, with room made
// for fewer bytes than come, as another program may announce.
TEST(PastedTextDecoderTest, RandomBytesInRandomPartsReadAsQtReadsThem) {
    const char alphabet[] = {'4', '\r', '\n', '\0', '\x80', '\xA8', '\xA9', '\xBB', '\xBF',
                             '\xC3', '\xE2', '\xE3', '\xEF', '\xF0', '\xF4', '\xFF'};
    std::mt19937 random(5);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        const auto length = random() % 64;
        for (unsigned i = 0; i < length; ++i) bytes += alphabet[random() % std::size(alphabet)];
        std::vector<qsizetype> cuts;
        for (qsizetype at = 0; at < bytes.size(); at += 1 + static_cast<qsizetype>(random() % 9)) cuts.push_back(at);
        const Encoding encoding = random() % 4 == 0 ? Encoding::Latin1 : Encoding::Utf8;
        const bool dropLastNul = random() % 2 == 0;
        ASSERT_EQ(Decoded(bytes, encoding, dropLastNul, cuts, bytes.size() / 3),
                  AsQtReadsIt(bytes, encoding, dropLastNul))
            << "round " << round << ": " << bytes.toHex(' ').constData();
    }
}

}  // namespace
}  // namespace hexquill
