#pragma once

// A render queue written by name ("Background", "Geometry", "AlphaTest", "Transparent", "Overlay",
// any letter case), optionally followed by a signed offset ("Transparent+1", "Geometry-10").
// False, leaving queue alone, for any other text.
bool ParseQueueName(const char* text, int& queue);
