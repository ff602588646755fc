// The context menu of a plain text editor, as QWidgetTextControl makes it.

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QStyleHints>

#include "editor/control/TextControl.h"

namespace hexquill {

namespace {

// Qt's own texts, so that they come in the interface's language.
QString MenuText(const char* text, std::optional<QKeySequence::StandardKey> key = std::nullopt) {
    QString label = QCoreApplication::translate("QWidgetTextControl", text);
    if (!key || QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) ||
        !QGuiApplication::styleHints()->showShortcutsInContextMenus()) {
        return label;
    }
    const QString shortcut = QKeySequence(*key).toString(QKeySequence::NativeText);
    return shortcut.isEmpty() ? label : label + u'\t' + shortcut;
}

// An action named and, where the theme has one, drawn as Qt's own.
QAction* AddMenuAction(QMenu& menu, const QString& text, const char* name, const char* icon, bool enabled) {
    QAction* action = menu.addAction(text);
    action->setEnabled(enabled);
    action->setObjectName(QLatin1String(name));
    const QIcon themed = QIcon::fromTheme(QLatin1String(icon));
    if (!themed.isNull()) action->setIcon(themed);
    return action;
}

}  // namespace

void TextControl::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(&widget_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool selected = document_.hasSelection();
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    const bool canPaste = clipboard != nullptr && clipboard->hasText() && !clipboard->text().isEmpty();
    const auto add = [&](const QString& text, const char* name, const char* icon, bool enabled, void (TextControl::*slot)()) {
        connect(AddMenuAction(*menu, text, name, icon, enabled), &QAction::triggered, this, slot);
    };
    add(MenuText("&Undo", QKeySequence::Undo), "edit-undo", "edit-undo", document_.canUndo(), &TextControl::undo);
    add(MenuText("&Redo", QKeySequence::Redo), "edit-redo", "edit-redo", document_.canRedo(), &TextControl::redo);
    menu->addSeparator();
    add(MenuText("Cu&t", QKeySequence::Cut), "edit-cut", "edit-cut", selected, &TextControl::cut);
    add(MenuText("&Copy", QKeySequence::Copy), "edit-copy", "edit-copy", selected, &TextControl::copy);
    add(MenuText("&Paste", QKeySequence::Paste), "edit-paste", "edit-paste", canPaste, &TextControl::paste);
    add(MenuText("Delete"), "edit-delete", "edit-delete", selected, &TextControl::removeSelectedText);
    menu->addSeparator();
    add(MenuText("Select All", QKeySequence::SelectAll), "select-all", "edit-select-all", document_.buffer().size() > 0,
        &TextControl::selectAll);
    menu->popup(event->globalPos());
}

}  // namespace hexquill
