#pragma once

// The shader module's slots in engine start-up, graphics start-up and the player loop, filled by
// the start-up table (the shader asset registers them) and emptied at shut-down.
void InstallShaderModule();
void RemoveShaderModule();
