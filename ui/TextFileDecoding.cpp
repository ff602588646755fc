#include "ui/TextFileDecoding.h"

#include <QStringDecoder>

namespace hexquill {

namespace {

// Null when `bytes` are not valid in `encoding`; a byte order mark at the
// start is not part of the text.
QString DecodeStrictly(const QByteArray& bytes, QStringConverter::Encoding encoding) {
    QStringDecoder decoder(encoding);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return QString();
    if (text.isNull()) text = QStringLiteral("");
    return text;
}

QString DecodeUtf16(const QByteArray& bytes, QStringConverter::Encoding encoding) {
    if (bytes.size() % 2 != 0) return QString();
    QString text = DecodeStrictly(bytes, encoding);
    // An unpaired surrogate is no character of any text.
    if (!QStringView(text).isValidUtf16()) return QString();
    return text;
}

// Single bytes and lead and trail bytes where code page 932 has them. The
// single bytes 0x80, 0xA0 and 0xFD to 0xFF, which Windows maps to private
// characters and glibc refuses, are refused on both.
bool HasShiftJisShape(const QByteArray& bytes) {
    const auto in = [](unsigned char byte, unsigned char first, unsigned char last) {
        return byte >= first && byte <= last;
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80 || in(byte, 0xA1, 0xDF)) continue;
        if (!in(byte, 0x81, 0x9F) && !in(byte, 0xE0, 0xFC)) return false;
        if (++i == bytes.size()) return false;
        const auto trail = static_cast<unsigned char>(bytes[i]);
        if (!in(trail, 0x40, 0x7E) && !in(trail, 0x80, 0xFC)) return false;
    }
    return true;
}

}  // namespace

QString DecodeTextFile(const QByteArray& bytes) {
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        text = DecodeUtf16(bytes, QStringConverter::Utf16LE);
    } else if (bytes.startsWith("\xFE\xFF")) {
        text = DecodeUtf16(bytes, QStringConverter::Utf16BE);
    } else {
        text = DecodeStrictly(bytes, QStringConverter::Utf8);
        // Tried second: pure ASCII and most UTF-8 text are also valid as
        // Shift-JIS, whose double bytes take ASCII letters as second bytes.
        if (text.isNull() && HasShiftJisShape(bytes)) text = DecodeShiftJis(bytes);
    }
    if (text.contains(QChar::Null)) return QString();
    return text;
}

}  // namespace hexquill
