#pragma once

class ImageReference;

// The high-quality blit (mode 3): a filtered resample in a working format both images convert to;
// pairs without one are left alone.
void ResampleImageHighQuality(const ImageReference& source, ImageReference& destination);
