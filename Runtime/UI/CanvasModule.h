#pragma once

// The canvas module's place in the engine-module lists, with the immediate-mode GUI module's
// beside it; once.
void RegisterCanvasModule();
