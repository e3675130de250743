// The welcome page's picture at the page's scale: at 100 % it stays as the dialog manager shows
// it; at a larger display scale its control keeps the share of the page it has at 100 %.
#pragma once

#include <windows.h>

// Finds the page's picture control (the static bitmap) and, when the page's dialog units differ
// from those of its font at 96 DPI, shows in it the picture scaled by the same factors:
// smoothly (HALFTONE) on Windows NT, by dropping or repeating pixels (COLORONCOLOR) on Windows
// 9x, which has no smooth filter. At 96 DPI nothing changes.
void ShowPictureAtPageScale(HWND hPage);
