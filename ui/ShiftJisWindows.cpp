#include <windows.h>

#include <climits>

#include "ui/TextFileDecoding.h"

namespace hexquill {

namespace {

constexpr UINT kShiftJisCodePage = 932;

}  // namespace

QString DecodeShiftJis(const QByteArray& bytes) {
    if (bytes.isEmpty()) return QStringLiteral("");
    if (bytes.size() > INT_MAX) return QString();
    const int size = static_cast<int>(bytes.size());
    // Invalid and unmapped sequences fail the conversion instead of
    // becoming the default character.
    const int length = MultiByteToWideChar(kShiftJisCodePage, MB_ERR_INVALID_CHARS, bytes.constData(), size, nullptr, 0);
    if (length <= 0) return QString();
    QString text(length, Qt::Uninitialized);
    if (MultiByteToWideChar(kShiftJisCodePage, MB_ERR_INVALID_CHARS, bytes.constData(), size,
                            reinterpret_cast<wchar_t*>(text.data()), length) != length) {
        return QString();
    }
    return text;
}

}  // namespace hexquill
