#pragma once

#include <QByteArray>
#include <QString>

namespace hexquill {

// The text of a file opened or dropped into the editor: UTF-8 (with or without a
// byte order mark), UTF-16 with a byte order mark, or Shift-JIS as Windows
// writes it (code page 932) when the bytes are valid as that and not as
// UTF-8. Null when the bytes are none of these, or hold a NUL character,
// which no text file does.
QString DecodeTextFile(const QByteArray& bytes);

// Shift-JIS with Windows' extensions (code page 932), null when the bytes
// are not valid as that. The system's own converter decodes it.
QString DecodeShiftJis(const QByteArray& bytes);

}  // namespace hexquill
