#pragma once
// The sample game's presentation scene (GameBundleLayout.h) at 400x300: the event script (taps on
// its "Next" and "Choose" buttons, screenshots at chosen frames), each screenshot against the
// frame computed from the geometry (the boards where the page scroller's slide puts them by that
// frame, the framed backdrops, the floor's texels from its plane, the tile size 5 and its texture),
// and the preference file against the front page at the "Choose" tap.
// The first run's script; the second run's (one screenshot) when `restarted`.
int PrintPresentationEvents(const char* prefix, bool restarted);
// The screenshot named `shot` in the script ("start", ..., "restart").
int CheckPresentationFrame(const char* screenshot, const char* shot);
// The property list holds the front page's index under the scroller's key.
int CheckPresentationChoice(const char* plist);
