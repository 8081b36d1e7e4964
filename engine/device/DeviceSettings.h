#pragma once
// Device settings the app fills in from its command line before the device services start; the
// services made through engine.Service<T>() read them when they are made.
#include <string>

namespace Gv {

struct DeviceSettings {
    /// Where saves and preferences live; empty means the default data directory (DataDirectory.h).
    std::string dataDir;
    /// The program that opens web addresses, found on PATH.
    std::string urlOpener = "xdg-open";
    /// A simulated notch: pixels of the screen's top and bottom edges outside the safe area.
    int notchTop = 0;
    int notchBottom = 0;
};

}  // namespace Gv
