#include <cstdio>

#include "ui/CommandLineAnswer.h"

namespace hexquill {

int AnswerCommandLine(const CommandLineRequest& request) {
    std::fputs(request.output.toLocal8Bit().constData(), stdout);
    std::fputs(request.error.toLocal8Bit().constData(), stderr);
    return *request.exitCode;
}

}  // namespace hexquill
