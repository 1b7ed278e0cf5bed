#pragma once
// Checks a screenshot of the UI fade scene (sample_bundle_writer --ui-fade, UIFadeSceneLayout.h)
// against the times the scene's script printed (LOG): the restart of the panel's tween and the
// last frame's time, which is the frame shot. While the panel fades in, its alpha is the kit's
// ease in and out of the time past the delay over the duration, the panel white blended over the
// clear colour by it, every other pixel the clear colour and the screen fade still transparent.
// Once the script logged the screen fade's end, the fade's black texture covers every pixel: the
// GUI-texture shader's 2 x colour x texel at the fade's alpha 0.5 is opaque black. A shot between
// the two, or a log without the times, fails. Prints the summary line; answers the status.
int CheckUIFade(const char* screenshot, const char* log);
