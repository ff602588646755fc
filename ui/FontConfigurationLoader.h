#pragma once

#include <thread>

namespace hexquill {

// Reads the system's font configuration on a thread of its own while the
// application connects to the display. Qt reads it on the thread that shows
// the window, before it lays out the first text, and reading it takes a
// good part of the time the window needs to appear; read here first, it is
// ready by then. Where Qt finds fonts without fontconfig this does nothing.
class FontConfigurationLoader {
public:
    FontConfigurationLoader();
    ~FontConfigurationLoader();
    FontConfigurationLoader(const FontConfigurationLoader&) = delete;
    FontConfigurationLoader& operator=(const FontConfigurationLoader&) = delete;

    // Until the configuration is read. Qt frees it when the application
    // ends, so an application that ends at once waits for this first.
    void wait();

private:
    std::thread thread_;
};

}  // namespace hexquill
