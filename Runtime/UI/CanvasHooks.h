#pragma once

// The canvas's frame entries in the player loop, its queueing for cameras rendered on request,
// and the release of every canvas's batches with the renderer scene. Made and removed with the
// canvas class.
void InstallCanvasHooks();
void RemoveCanvasHooks();
