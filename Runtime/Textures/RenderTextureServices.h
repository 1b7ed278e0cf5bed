#pragma once

// Fills what cameras ask of their target textures and the player loop's render-texture entries
// (the back buffer as the target, aging of the temporary pool). Run by the class's start-up.
void InstallRenderTextureServices();
void RemoveRenderTextureServices();
