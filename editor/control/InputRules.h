#pragma once

class QKeyEvent;

namespace hexquill {

// Whether a key press types its text: Qt's rule for its text editors. Ctrl
// alone or with Shift types nothing (those are commands), but Ctrl with Alt
// is AltGr on Windows; format characters (ZWNJ, ZWJ, soft hyphen),
// private-use characters and tabs are typed like any printable one.
bool IsAcceptableInput(const QKeyEvent& event);

// Whether a key is one an editor with the focus must get before any window
// shortcut: typing, moving and the standard editing commands.
bool IsCommonTextEditShortcut(const QKeyEvent& event);

}  // namespace hexquill
