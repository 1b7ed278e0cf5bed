#pragma once
// Checks the player's screenshot of the UI scene (sample_bundle_writer --ui-scene,
// UISceneLayout.h). The expected frame is computed here from the layout alone: the canvas's scale
// (screen over reference); for each image the sheet texel its mode puts under a point (the simple
// image's aspect fit, the sliced image's borders scaled down to fit its width, the tiled image's
// repeats cut at its far edges, the radial fill's wedge of the turn measured clockwise from the
// bottom, with the background outside it); for the label FreeType's own glyphs of the fixture font
// at the label's size times the scale, placed by the text layout's rules from its upper left corner
// and blending the text colour by coverage. A pixel is compared where its centre and four points
// around it expect the same (texel blocks, edges and the wedge's sides cross the others); every
// other pixel keeps the clear colour. Each image and the label must have pixels compared.
// The controls are checked as the first `taps` of the layout's taps leave them, every fade done:
// the label's text and the bar's fill (a horizontal fill from the left) set by the button's
// listeners once it was tapped, each control's tint (its plain colour times the highlighted tint
// while it holds the selection, else the normal one), the check mark drawn only while the toggle is
// on, the slider's fill and handle at its value (6 once dragged, else 0) and the scroll view's rows
// clipped to it, moved up to the content's end once dragged; the dropdown's caption shows its
// first option until the road's choice, its third after (the list gone by then).
// `broken` names one rule to compute wrongly ("aspect", "borders", "tiles", "fill", "glyphs",
// "tint", "check", "listener", "drag", "echo", "field", "choice"), with which a right frame must
// fail. Prints the summary line; answers the program's status.
// With `typing` typed, the input field and the echo label its end edit sets both show the layout's
// typed text, drawn as the label is ("echo" breaks the echo label, leaving it empty); with more
// being typed, the field shows the more text after it.
enum class Typing
{
    None,
    Typed,
    More,
};
int CheckUIScene(const char* screenshot, int taps, const char* broken, Typing typing);

// Checks the frame the first `steps` stops of the layout's road leave, as above: its gestures'
// controls, then the typed text in the field and, once done was sent, in the echo label
// ("field" breaks the field, leaving it empty).
int CheckUIRoad(const char* screenshot, int steps, const char* broken);

// Prints the player's event script for the layout's gestures: a screenshot PREFIX.0.png before the
// first, each tap's touch at its control's centre, each drag's touch and moves, and PREFIX.N.png
// once the Nth gesture's fades are done.
void PrintUISceneEvents(const char* prefix);

// Prints the player's event script for the input field: a tap on it, the typed text on the
// on-screen keyboard and done; with `cancel` a second tap, more text (screenshot PREFIX.more.png)
// and cancel; then a screenshot PREFIX.png once the last has settled.
void PrintUISceneTyping(const char* prefix, bool cancel);

// Prints the player's event script for the layout's road: a screenshot PREFIX.0.png before the
// first stop and PREFIX.N.png once the Nth has settled.
void PrintUIRoadEvents(const char* prefix);
