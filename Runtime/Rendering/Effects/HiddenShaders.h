#pragma once
// The engine's own shaders that halos, flares and GUI textures draw with, and their kept materials.
class Material;
class Shader;

// The shader of that name in the script mapper; null when there is none (or no mapper yet).
Shader* FindHiddenShader(const char* name);
// The shader stored under that name among the built-in resources; null when it cannot be had.
Shader* FindBuiltinResourceShader(const char* resourceName);
// A material of the shader hidden from scripts and never saved (hide flags 61); null for no shader.
Material* CreateHiddenMaterial(Shader* shader);
