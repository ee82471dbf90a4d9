// The studio's look: the desktop's own style and palette, light or dark, which the roll's colours
// follow; or, with VOXTROPE_STYLE=dark, Qt's Fusion style with a dark palette, the look of a dark
// desktop theme where none is installed (the README's pictures are taken so).
#pragma once

#include <QPalette>

namespace voxtrope::studio {

// The environment variable and the value that ask for the dark look.
inline constexpr char kStyleVariable[] = "VOXTROPE_STYLE";
inline constexpr char kDarkStyle[] = "dark";

QPalette DarkPalette();

// The dark look where the environment asks for it; otherwise nothing changes. Call after the
// QApplication is made, before a window is.
void ApplyStyleFromEnvironment();

}  // namespace voxtrope::studio
