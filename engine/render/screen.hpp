#pragma once
// The size in pixels of the picture the game draws (the window's drawable area, or --size headless).

namespace tobbin {

struct Screen {
    static int width();
    static int height();
};

} // namespace tobbin
