#pragma once
// A bundle's content as plain data: its scenes in build order, tags and layers, the assets, the
// prefabs and the resources that scripts load by path. WriteBundleContent (BundleContentWriter.h)
// makes the engine's objects from it and stores them.
//
// Script fields refer to what they point at by name (stored::ReferenceTo):
// - "Root/Child/Object" is a game object of the same scene or prefab, by its names from the root;
// - "Root/Child/Object#Class" is that object's component of the class: an engine class
//   ("Transform", "Camera", "BoxCollider", ...) or a script class's full name ("Game.UIGameHud");
// - "asset:Name" is an asset of the bundle by its name.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "Runtime/Shaders/ShaderAssetWriter.h"
#include "tools/sample_bundle_writer/ScriptFieldLayout.h"

namespace content
{
struct Vec3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// Engine components and the settings the layouts give them.
struct CameraLayout
{
    bool orthographic = false;
    float size = 5.0f;         // orthographic half height
    float fieldOfView = 60.0f; // perspective
    float nearClip = 0.3f, farClip = 1000.0f;
    float depth = 0.0f;
    float clear[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    uint32_t cullingMask = 0xFFFFFFFFu; // bit n draws layer n
};
struct LightLayout
{
    float color[3] = {1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
};
struct AudioListenerLayout
{
};
struct BoxColliderLayout
{
    Vec3 center;
    Vec3 size{1.0f, 1.0f, 1.0f};
    bool trigger = false;
};
struct CharacterControllerLayout
{
    float radius = 0.5f, height = 2.0f;
    Vec3 center;
    float skinWidth = 0.08f;
};
// A MeshFilter and a MeshRenderer: the mesh and the material by asset name.
struct MeshLayout
{
    std::string mesh;
    std::string material;
};
// A legacy Animation holding the clips (asset names); the first is its default clip.
struct AnimationLayout
{
    std::vector<std::string> clips;
    bool playAutomatically = false;
};
// A particle system and its renderer drawing billboards with the material.
struct ParticleLayout
{
    std::string material;
    float lifetime = 1.0f, speed = 1.0f, size = 0.3f, rate = 10.0f;
    bool loop = false;
};
struct CanvasLayout
{
    int renderMode = 0; // 0 overlay
};
struct CanvasRendererLayout
{
};
struct CanvasGroupLayout
{
    float alpha = 1.0f;
};
// A script component of the class, its fields stored from the values given (the rest as a new
// instance holds them).
struct ScriptLayout
{
    std::string className;
    NamedValues fields;
};
using ComponentLayout =
    std::variant<CameraLayout, LightLayout, AudioListenerLayout, BoxColliderLayout, CharacterControllerLayout,
                 MeshLayout, AnimationLayout, ParticleLayout, CanvasLayout, CanvasRendererLayout, CanvasGroupLayout,
                 ScriptLayout>;

// Canvas objects: a RectTransform in place of the Transform.
struct RectLayout
{
    float anchorMin[2] = {0.5f, 0.5f};
    float anchorMax[2] = {0.5f, 0.5f};
    float anchoredPosition[2] = {0.0f, 0.0f};
    float sizeDelta[2] = {100.0f, 100.0f};
    float pivot[2] = {0.5f, 0.5f};
};

struct ObjectLayout
{
    std::string name;
    Vec3 position;
    Vec3 rotation; // degrees about x, y, z
    Vec3 scale{1.0f, 1.0f, 1.0f};
    int layer = 0;
    std::string tag; // empty: untagged
    bool active = true;
    bool rect = false;
    RectLayout rectTransform;
    std::vector<ComponentLayout> components;
    std::vector<ObjectLayout> children;
};

struct SceneLayout
{
    std::string name;
    std::vector<ObjectLayout> roots;
};

// Assets, each with a name unique in the bundle.
struct TextureAsset
{
    std::string name;
    int width = 1, height = 1;
    std::vector<uint8_t> rgba; // bottom row first
};
struct SpriteAsset
{
    std::string name;
    std::string texture;
};
// A material on a shader of the bundle or of the built-in resources ("builtin:" and its name).
struct MaterialAsset
{
    std::string name;
    std::string shader;
    std::string texture; // "_MainTex"; empty for none
    std::vector<std::pair<std::string, std::vector<float>>> colors;
    std::vector<std::pair<std::string, float>> floats;
};
// A shader of the bundle, stored in the stored form of its source.
struct ShaderAsset
{
    std::string name;
    ShaderAssetSource source;
};
// A mesh: one of the built-in resources' by its name there ("builtin:Cube.fbx") or the unit quad.
struct MeshAsset
{
    std::string name;
    std::string builtin; // empty: the unit quad in the x-y plane, facing -z
};
// A legacy clip scaling its object's root from 1 to `pulse` at half its length and back.
struct ClipAsset
{
    std::string name;
    float length = 1.0f;
    bool loop = false;
    float pulse = 1.1f;
    // The pulsed object's path below the animated root; empty for the root itself.
    std::string path;
};
// An Ogg Vorbis tone (sample_audio::ToneClip), its data in the resource file beside its file.
struct SoundAsset
{
    std::string name;
    int channels = 1;
    int frequency = 22050;
    int frames = 2205;
};
struct TextAsset
{
    std::string name;
    std::string bytes;
};
// The sample font (the fixture font embedded, dynamic) drawn with the built-in font shader.
struct FontAsset
{
    std::string name;
    int size = 24;
};
struct PrefabLayout
{
    std::string name;
    ObjectLayout root;
};
// What a script loads by path: an asset or a prefab by name.
struct ResourceEntry
{
    std::string path;
    std::string target;
};

struct BundleContent
{
    std::vector<std::string> assemblies;
    std::vector<std::string> tags; // custom tags in order
    std::vector<std::pair<int, std::string>> layers;
    std::vector<SceneLayout> scenes; // build order; the first is "level0"
    std::vector<TextureAsset> textures;
    std::vector<SpriteAsset> sprites;
    std::vector<ShaderAsset> shaders;
    std::vector<MaterialAsset> materials;
    std::vector<MeshAsset> meshes;
    std::vector<ClipAsset> clips;
    std::vector<SoundAsset> sounds;
    std::vector<TextAsset> textAssets;
    std::vector<FontAsset> fonts;
    std::vector<PrefabLayout> prefabs;
    std::vector<ResourceEntry> resources;
};
} // namespace content
