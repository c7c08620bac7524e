#pragma once
// Logical to physical pixels for a monitor's DPI (96 is 100 %).

namespace tavu::host {

inline double ScaleFactorForDpi(unsigned dpi) { return dpi == 0 ? 1.0 : dpi / 96.0; }
// Truncated, as window positions and sizes are whole pixels.
inline int Scale(int logical, double factor) { return static_cast<int>(logical * factor); }

}  // namespace tavu::host
