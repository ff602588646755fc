#pragma once

#include <QStringView>

namespace hexquill {

// The '\n's of a text, found eight characters at a time where the
// processor compares that many at once: a paste of many lines is read once
// to count them and once to index them.
qsizetype CountLineBreaks(QStringView text);

class LineBreakFinder {
public:
    explicit LineBreakFinder(QStringView text) : text_(text) {}
    // Where the next '\n' stands; there must be one.
    qsizetype next();

private:
    QStringView text_;
    qsizetype chunk_ = 0;  // where the characters the mask stands for start
    qsizetype read_ = 0;   // characters read into masks so far
    unsigned mask_ = 0;    // the '\n's among them not yet found, two bits each
};

}  // namespace hexquill
