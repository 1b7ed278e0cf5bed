#pragma once
// The shader asset's class-list entry, without the shader headers (their vertex channel names
// collide with the mesh headers the class list also includes).
void RegisterShaderClass();
// Frees the shared error runtime shader and the pending lists (engine shut-down).
void CleanupShaderClass();
