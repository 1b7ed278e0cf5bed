#pragma once

// The clean-up of a single-mode load: every live game object goes except those marked with hide
// flag 4 and persistent ones, then every loaded scene record. Prints "UnloadTime: %f ms".
void DestroySceneWorld();

// The engine-wide steps after a loaded scene's objects have been integrated.
void FinishSceneLoad();
