#pragma once
// The platform's selection click. The desktop has no haptic engine, so the click does nothing
// there; the pull-to-refresh tick calls it through this one seam.

namespace tavu {

inline void selectionClick() {}

}  // namespace tavu
