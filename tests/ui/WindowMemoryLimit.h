#pragma once

#include <QSemaphore>
#include <QThreadPool>
#include <cstddef>
#include <malloc.h>
#include <memory>

#include "tests/support/ChildProcess.h"

namespace hexquill::test {

// In a child process with windows: limits its address space as
// LimitAddressSpace does, with one thread started in Qt's thread pool first
// and kept. Qt's raster engine fills large areas in parts on that pool and
// waits for them; a thread the pool had to start under the limit would fail
// to start, and the paint would wait for ever. Whether a large paint comes
// after the limit depends on what earlier tests left to repaint, so without
// this the tests hung when run together, one or another each time. The two
// threads share one heap: with a second thread, glibc retries an allocation
// that failed in a new heap, which takes 64 MiB of address space for good.
inline bool LimitAddressSpaceKeepingAPoolThread(std::size_t headroom) {
    mallopt(M_ARENA_MAX, 1);
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    pool->setMaxThreadCount(1);
    const auto started = std::make_shared<QSemaphore>();
    pool->start([started] { started->release(); });
    started->acquire();
    return LimitAddressSpace(headroom);
}

}  // namespace hexquill::test
