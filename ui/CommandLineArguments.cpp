#include "ui/CommandLineArguments.h"

#include <QCoreApplication>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace hexquill {

namespace {

#ifndef Q_OS_WIN
constexpr char16_t kEscapedByte = 0xDC00;

// How long the UTF-8 sequence at `bytes` is when it is valid, else 0: no
// overlong form, no surrogate, nothing past U+10FFFF.
qsizetype ValidSequenceLength(QByteArrayView bytes) {
    const auto byte = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    qsizetype length = 0;
    char32_t low = 0;
    char32_t codePoint = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, low = 0x80, codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, low = 0x800, codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, low = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (bytes.size() < length) return 0;
    for (qsizetype i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    if (codePoint < low || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

QString DecodeArgument(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    while (!bytes.isEmpty()) {
        const qsizetype length = ValidSequenceLength(bytes);
        if (length == 0) {
            text.append(QChar(static_cast<char16_t>(kEscapedByte + static_cast<unsigned char>(bytes[0]))));
            bytes = bytes.sliced(1);
        } else {
            text.append(QString::fromUtf8(bytes.first(length)));
            bytes = bytes.sliced(length);
        }
    }
    return text;
}
#endif

}  // namespace

#ifdef Q_OS_WIN

QStringList CommandLineArguments(int, char**) {
    return QCoreApplication::arguments();
}

bool OpenRegularFile(QFile& file, const QString& name) {
    file.setFileName(name);
    return QFileInfo(name).isFile() && file.open(QIODevice::ReadOnly);
}

#else

QStringList CommandLineArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(DecodeArgument(QByteArrayView(argv[i])));
    return arguments;
}

// A low surrogate of an escaped byte's range that follows a high one is the
// second half of a character, not a byte.
QByteArray FileNameBytes(const QString& name) {
    QByteArray bytes;
    qsizetype plain = 0;  // where the characters not yet written start
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        const bool escaped = unit >= kEscapedByte + 0x80 && unit <= kEscapedByte + 0xFF &&
                             (i == 0 || !name[i - 1].isHighSurrogate());
        if (!escaped) continue;
        bytes += QStringView(name).sliced(plain, i - plain).toUtf8();
        bytes += static_cast<char>(unit - kEscapedByte);
        plain = i + 1;
    }
    bytes += QStringView(name).sliced(plain).toUtf8();
    return bytes;
}

// Opened without waiting: a FIFO would wait for a writer before it could be
// told from a file.
bool OpenRegularFile(QFile& file, const QString& name) {
    const int descriptor = ::open(FileNameBytes(name).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return false;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    return true;
}

#endif

}  // namespace hexquill
