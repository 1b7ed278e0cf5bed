#pragma once

// The shader module's answers to the serialized-data side (keyword indices, global keywords,
// parsed shaders and their passes): installed at module start-up, removed at shut-down.
void InstallShaderSystemServices();
void RemoveShaderSystemServices();
