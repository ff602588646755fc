#pragma once

#include <QObject>
#include <QString>

namespace hexquill {

// Swallows the one repeat of a commit that the editor had an input method
// make. With ibus, Qt's plug-in commits what was being composed itself,
// then resets the method, and the method's daemon commits the same text
// again on that reset; the repeat reaches whatever has the focus when it
// arrives: the editor after a click, the save dialog's file name field
// after 「Bin出力」.
class CommitEchoFilter : public QObject {
public:
    using QObject::QObject;

    // Watches the whole application for one commit of `committed` until
    // the next input: a key, or any other input method event.
    void expect(const QString& committed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stop();

    QString expected_;
};

}  // namespace hexquill
