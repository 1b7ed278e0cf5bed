#pragma once
// The sample game's image-effect scene (GameBundleLayout.h) at 1024x768: the screenshot against
// the frame computed from the geometry (the quad's texel inside its square, the clear colour
// around it) carried through the bloom's passes at the layout's settings (BloomReference.h).
int CheckEffectsFrame(const char* screenshot);
