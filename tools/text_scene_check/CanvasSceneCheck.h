#pragma once
// Checks the player's screenshot of the canvas scene (sample_bundle_writer --canvas,
// CanvasSceneLayout.h) and its log. The expected frame is drawn here in the canvases' order: the
// clear colour; the camera canvas's turned image, each pixel the texel its centre's ray meets
// times the tint (pixels whose corners meet different texels or the image's edge are not
// compared); the overlay's images A and B, texel times tint blended by the tint's alpha over what
// is below, stored in 8 bits after each; the label's glyphs, FreeType's bitmaps of the fixture font
// placed by the text layout's rules from the label's corner, blending the text colour by coverage.
// Every other pixel keeps the clear colour. The log must show the script filling its four renderers
// with the default UI material and one willRenderCanvases call after each frame's update, for every
// frame the player ran. Prints the summary line; answers the program's status.
int CheckCanvasScene(const char* screenshot, const char* log);
