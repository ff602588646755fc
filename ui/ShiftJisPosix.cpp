#include <iconv.h>

#include <cerrno>
#include <string>

#include "ui/TextFileDecoding.h"

namespace hexquill {

QString DecodeShiftJis(const QByteArray& bytes) {
    // glibc's CP932 follows Windows' table, so a file reads the same on both.
    const iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) return QString();
    // No character of code page 932 takes more than three bytes in UTF-8.
    std::string utf8(static_cast<std::size_t>(bytes.size()) * 3, '\0');
    char* in = const_cast<char*>(bytes.constData());
    std::size_t inLeft = static_cast<std::size_t>(bytes.size());
    char* out = utf8.data();
    std::size_t outLeft = utf8.size();
    // Invalid, unmapped and cut-off sequences all stop the conversion.
    const bool converted = iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    if (!converted || inLeft != 0) return QString();
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size() - outLeft));
    if (text.isNull()) text = QStringLiteral("");
    return text;
}

}  // namespace hexquill
