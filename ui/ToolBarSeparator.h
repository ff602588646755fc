#pragma once

#include <QFrame>

namespace hexquill {

// The line between two commands of the tool bar, which a screen reader
// takes as a separator, not as an unnamed frame.
class ToolBarSeparator : public QFrame {
    Q_OBJECT

public:
    explicit ToolBarSeparator(QWidget* parent = nullptr);
};

}  // namespace hexquill
