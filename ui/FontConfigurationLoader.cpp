#include "ui/FontConfigurationLoader.h"

#include <system_error>

#ifdef HEXQUILL_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace hexquill {

FontConfigurationLoader::FontConfigurationLoader() {
#ifdef HEXQUILL_HAS_FONTCONFIG
    // fontconfig is thread-safe: should Qt ask before the thread is done,
    // both read the configuration and one copy is dropped.
    try {
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // Without a thread Qt reads the configuration itself, as it would.
    }
#endif
}

FontConfigurationLoader::~FontConfigurationLoader() {
    wait();
}

void FontConfigurationLoader::wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace hexquill
