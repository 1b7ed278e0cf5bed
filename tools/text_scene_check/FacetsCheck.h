#pragma once
// The sample game's faceted-plane scene (GameBundleLayout.h) at 800x600: every one of the plane's
// 1,800 triangles, its corners on the 30 x 30 grid raised by the still wave's formula and projected
// by the orthographic camera, must show at the pixel of its centroid the colour the normal shader
// makes of the triangle's upward normal; the pixels outside the plane's projected bounds must show
// the black clear colour.
int CheckFacetsFrame(const char* screenshot);
