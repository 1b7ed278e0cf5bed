#pragma once
// The GUI's built-in materials and defaults, made or looked up on first need and kept for the run;
// each is made or looked up again when what was kept has been destroyed. Making any material also
// makes the clip texture its shaders fade with.
class Material;
class QorvaxBehaviour;

// "Internal-GUITextureBlit.shader": for scripts; native drawing never uses it.
Material* GetGUIBlitMaterial();
// "Internal-GUITextureClip.shader": every texture the GUI draws.
Material* GetGUIClipMaterial();
// "Internal-GUITextureClipText.shader": style text.
Material* GetGUIClipTextMaterial();

// The built-in skin "GameSkin/GameSkin.guiskin" (a script object of the managed GUISkin); null
// when the built-in resources do not hold it.
QorvaxBehaviour* GetDefaultGUISkin();
