#include "tools/sample_bundle_writer/BundleContentWriter.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/TextAsset.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Lights/Light.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/Renderers/MeshFilter.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/TagManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "tools/sample_bundle_writer/BundleAssets.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "tools/sample_bundle_writer/GlobalManagers.h"
#include "tools/sample_bundle_writer/SampleBundle.h"
#include "tools/sample_bundle_writer/ScriptAssetSet.h"
#include "tools/sample_bundle_writer/TemporaryObjects.h"
#include "tools/serialized_file_writer/CanvasShaders.h"
#include "tools/serialized_file_writer/FontShader.h"
#include "tools/serialized_file_writer/SampleAudioClips.h"
#include "tools/serialized_file_writer/SampleMeshes.h"

namespace
{
using namespace content;
using Tovra::GameObject;

const char* const kResourcesFile = "resources.assets";
// The sounds' encoded data, beside the file that holds their clips.
const char* const kResourcesData = "resources.resource";
const char* const kBuiltinPrefix = "builtin:";
const char* const kAssetPrefix = "asset:";

// What the built-in resources file holds that content may name, by its name there.
const struct
{
    const char* name;
    int classID;
    SInt64 localIdentifier;
} kBuiltins[] = {
    {"UI/Default", Shader::kClassID, canvas_shaders::kCanvasDefaultShaderIdentifier},
    {"Font", Shader::kClassID, font_shader::kFontShaderIdentifier},
    {"Cube.fbx", Mesh::kClassID, kBuiltinCubeMeshID},
    {"icosphere.fbx", Mesh::kClassID, kBuiltinIcosphereMeshID},
};

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

Vector3f ToVector(const Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// Whether the class or one of its bases has the name.
bool IsOfClass(int classID, const std::string& name)
{
    for (const ClassRecord* record = Object::FindClassRecord(classID); record != nullptr; record = record->base)
        if (name == record->className) return true;
    return false;
}

// The game objects of one scene or prefab, by path from the root, and the script components whose
// fields are laid out once every object of it is in its file.
struct ObjectTree
{
    std::string owner; // "scene X" or "prefab X", for the reasons
    std::vector<GameObject*> order; // depth-first, parents first
    std::map<std::string, GameObject*> byPath;
    std::vector<std::pair<QorvaxBehaviour*, const ScriptLayout*>> scripts;
    std::set<std::string> assets; // the assets its components name
};

class ContentWriter
{
public:
    ContentWriter(const BundleContent& content, bool typeTrees, std::string& error)
        : m_Content(content), m_Error(error), m_TypeTrees(typeTrees)
    {
    }

    bool Check();
    bool Write(const std::string& dataFolder);

private:
    bool Fail(const std::string& reason)
    {
        if (m_Error.empty()) m_Error = reason;
        return false;
    }
    bool HasAsset(const std::string& name) const { return m_AssetNames.count(name) != 0; }
    bool CheckObject(const ObjectLayout& object, const std::string& owner);

    bool MakeAssets(const std::string& dataFolder);
    Object* Builtin(const std::string& name, int classID);
    Object* Asset(const std::string& name, const std::string& where);
    void Depends(const std::string& asset, std::initializer_list<Object*> objects);

    GameObject* MakeObject(const ObjectLayout& layout, Transform* parent, const std::string& parentPath, ObjectTree& tree);
    bool AddComponent(GameObject& go, const ComponentLayout& layout, const std::string& path, ObjectTree& tree);
    void AddTree(ContentFileBuilder& file, SInt64& next, const ObjectTree& tree);
    void AddResourceExternals(ContentFileBuilder& file) const;
    Object* FindTarget(const std::string& target, ObjectTree& tree, const std::string& where);
    bool Resolve(StoredValue& value, ObjectTree& tree, ContentFileBuilder& file, const std::string& where);
    bool LayOutScripts(ContentFileBuilder& file, ObjectTree& tree);
    std::vector<Object*> DependenciesOf(const ObjectTree& tree) const;

    bool WriteManagers(const std::string& path);
    bool WriteLevels(const std::string& dataFolder);

    const BundleContent& m_Content;
    std::string& m_Error;
    const bool m_TypeTrees;
    TemporaryObjects m_Objects;
    ScriptAssetSet m_Scripts;
    std::set<std::string> m_AssetNames;
    // "resources.assets": the assets and the prefabs.
    ContentFileBuilder m_Resources;
    SInt64 m_NextResource = 1;
    std::map<std::string, Object*> m_Assets;
    std::map<std::string, std::vector<Object*>> m_AssetDependencies;
    std::map<std::string, ObjectTree> m_Prefabs;
    // Stand-ins for objects of the built-in resources file, with their identifiers there.
    std::vector<std::pair<Object*, SInt64>> m_Builtins;
};

bool ContentWriter::CheckObject(const ObjectLayout& object, const std::string& owner)
{
    auto need = [&](const std::string& asset) {
        if (asset.empty() || StartsWith(asset, kBuiltinPrefix) || HasAsset(asset)) return true;
        return Fail(owner + ": " + object.name + " names the asset \"" + asset + "\", which the content does not hold");
    };
    for (const ComponentLayout& component : object.components)
    {
        if (const auto* mesh = std::get_if<MeshLayout>(&component))
        {
            if (!need(mesh->mesh) || !need(mesh->material)) return false;
        }
        else if (const auto* animation = std::get_if<AnimationLayout>(&component))
        {
            for (const std::string& clip : animation->clips)
                if (!need(clip)) return false;
        }
        else if (const auto* particles = std::get_if<ParticleLayout>(&component))
        {
            if (!need(particles->material)) return false;
        }
    }
    if (!object.tag.empty() && object.tag != "MainCamera" &&
        std::find(m_Content.tags.begin(), m_Content.tags.end(), object.tag) == m_Content.tags.end())
        return Fail(owner + ": " + object.name + " has the tag \"" + object.tag + "\", which the content does not define");
    for (const ObjectLayout& child : object.children)
        if (!CheckObject(child, owner)) return false;
    return true;
}

bool ContentWriter::Check()
{
    auto name = [&](const std::string& asset) {
        if (asset.empty()) return Fail("the content holds an asset without a name");
        if (!m_AssetNames.insert(asset).second) return Fail("the content holds two assets named \"" + asset + "\"");
        return true;
    };
    for (const auto& t : m_Content.textures) if (!name(t.name)) return false;
    for (const auto& t : m_Content.sprites) if (!name(t.name)) return false;
    for (const auto& t : m_Content.shaders) if (!name(t.name)) return false;
    for (const auto& t : m_Content.materials) if (!name(t.name)) return false;
    for (const auto& t : m_Content.meshes) if (!name(t.name)) return false;
    for (const auto& t : m_Content.clips) if (!name(t.name)) return false;
    for (const auto& t : m_Content.sounds) if (!name(t.name)) return false;
    for (const auto& t : m_Content.textAssets) if (!name(t.name)) return false;
    for (const auto& t : m_Content.fonts) if (!name(t.name)) return false;
    for (const auto& t : m_Content.prefabs) if (!name(t.name)) return false;
    for (const SpriteAsset& sprite : m_Content.sprites)
        if (!HasAsset(sprite.texture))
            return Fail("the sprite \"" + sprite.name + "\" names the texture \"" + sprite.texture +
                        "\", which the content does not hold");
    for (const MaterialAsset& material : m_Content.materials)
    {
        if (!StartsWith(material.shader, kBuiltinPrefix) && !HasAsset(material.shader))
            return Fail("the material \"" + material.name + "\" names the shader \"" + material.shader +
                        "\", which the content does not hold");
        if (!material.texture.empty() && !HasAsset(material.texture))
            return Fail("the material \"" + material.name + "\" names the texture \"" + material.texture +
                        "\", which the content does not hold");
    }
    std::set<std::string> paths;
    for (const ResourceEntry& entry : m_Content.resources)
    {
        if (!paths.insert(Lower(entry.path)).second)
            return Fail("the content lists the resource path \"" + entry.path + "\" twice");
        if (!HasAsset(entry.target))
            return Fail("the resource path \"" + entry.path + "\" names \"" + entry.target +
                        "\", which the content does not hold");
    }
    if (m_Content.scenes.empty()) return Fail("the content has no scene");
    std::set<std::string> scenes;
    for (const SceneLayout& scene : m_Content.scenes)
    {
        if (!scenes.insert(scene.name).second) return Fail("the content holds two scenes named \"" + scene.name + "\"");
        for (const ObjectLayout& root : scene.roots)
            if (!CheckObject(root, "scene " + scene.name)) return false;
    }
    for (const PrefabLayout& prefab : m_Content.prefabs)
        if (!CheckObject(prefab.root, "prefab " + prefab.name)) return false;
    return true;
}

Object* ContentWriter::Builtin(const std::string& name, int classID)
{
    for (const auto& builtin : kBuiltins)
        if (name == builtin.name && classID == builtin.classID)
        {
            Object* standIn = m_Objects.Produce(classID);
            if (standIn == nullptr) return nullptr;
            m_Builtins.emplace_back(standIn, builtin.localIdentifier);
            m_Resources.AddExternal(*standIn, kDefaultResources, builtin.localIdentifier);
            return standIn;
        }
    Fail("the built-in resources hold no " + std::string(Object::GetClassNameForID(classID)) + " \"" + name + "\"");
    return nullptr;
}

// An asset by name; null with a reason.
Object* ContentWriter::Asset(const std::string& name, const std::string& where)
{
    const auto found = m_Assets.find(name);
    if (found != m_Assets.end()) return found->second;
    Fail(where + " names the asset \"" + name + "\", which the content does not hold");
    return nullptr;
}

void ContentWriter::Depends(const std::string& asset, std::initializer_list<Object*> objects)
{
    std::vector<Object*>& list = m_AssetDependencies[asset];
    for (Object* object : objects)
        if (object != nullptr) list.push_back(object);
}

bool ContentWriter::MakeAssets(const std::string& dataFolder)
{
    auto keep = [&](const std::string& name, Object* object) {
        if (object == nullptr) return Fail("could not make the asset \"" + name + "\"");
        m_Assets[name] = object;
        if (object->GetInstanceID() != 0 && m_Resources.LocalIdentifierOf(*object) == 0)
            m_Resources.Add(*object, m_NextResource++);
        return true;
    };
    auto builtinOrAsset = [&](const std::string& name, int classID) -> Object* {
        if (StartsWith(name, kBuiltinPrefix)) return Builtin(name.substr(std::strlen(kBuiltinPrefix)), classID);
        return Asset(name, "an asset");
    };
    for (const TextureAsset& t : m_Content.textures)
    {
        auto* texture = static_cast<Texture2D*>(m_Objects.Produce(Texture2D::kClassID));
        if (texture == nullptr || t.rgba.size() != size_t(t.width) * size_t(t.height) * 4 ||
            !texture->InitTexture(t.width, t.height, kTexFormatRGBA32, 0, 1, 1, nullptr))
            return Fail("could not make the texture \"" + t.name + "\"");
        texture->SetName(t.name.c_str());
        std::vector<ColorRGBA32> texels;
        for (size_t i = 0; i < t.rgba.size(); i += 4)
            texels.emplace_back(t.rgba[i], t.rgba[i + 1], t.rgba[i + 2], t.rgba[i + 3]);
        texture->SetPixels32(0, texels.data(), int(texels.size()));
        texture->SetFilterMode(0);
        if (!keep(t.name, texture)) return false;
    }
    for (const SpriteAsset& s : m_Content.sprites)
    {
        auto* texture = dynamic_cast<Texture2D*>(m_Assets[s.texture]);
        Sprite* sprite = texture == nullptr
                             ? nullptr
                             : CreateSpriteFromTexture(texture, Rectf(0, 0, float(texture->GetDataWidth()),
                                                                      float(texture->GetDataHeight())),
                                                       Vector2f(0.5f, 0.5f), 100.0f, 0, Sprite::kSpriteMeshTypeFullRect,
                                                       Vector4f(0, 0, 0, 0), nullptr);
        if (sprite == nullptr) return Fail("could not make the sprite \"" + s.name + "\"");
        m_Objects.Keep(*sprite);
        sprite->SetName(s.name.c_str());
        if (!keep(s.name, sprite)) return false;
        Depends(s.name, {texture});
    }
    for (const ShaderAsset& s : m_Content.shaders)
    {
        std::vector<uint8_t> bytes;
        Shader* shader = MakeStoredShader(m_Objects, s.source, bytes);
        if (shader == nullptr) return Fail("could not make the shader \"" + s.name + "\"");
        m_Assets[s.name] = shader;
        m_Resources.AddStoredForm(*shader, m_NextResource++, std::move(bytes));
    }
    for (const MaterialAsset& m : m_Content.materials)
    {
        auto* material = static_cast<Material*>(m_Objects.Produce(Material::kClassID));
        auto* shader = static_cast<Shader*>(builtinOrAsset(m.shader, Shader::kClassID));
        if (material == nullptr || shader == nullptr) return Fail("could not make the material \"" + m.name + "\"");
        material->SetName(m.name.c_str());
        material->SetShader(shader);
        // The stored shader is not parsed here: the values go straight into the saved properties.
        auto& saved = material->GetSavedProperties();
        Object* texture = m.texture.empty() ? nullptr : m_Assets[m.texture];
        if (texture != nullptr)
            saved.m_TexEnvs[ShaderPropertyID::GetID("_MainTex").index].m_Texture =
                PPtr<Texture>(static_cast<Texture*>(texture));
        for (const auto& [property, c] : m.colors)
            saved.m_Colors[ShaderPropertyID::GetID(property.c_str()).index] =
                ColorRGBAf(c.size() > 0 ? c[0] : 0, c.size() > 1 ? c[1] : 0, c.size() > 2 ? c[2] : 0, c.size() > 3 ? c[3] : 1);
        for (const auto& [property, value] : m.floats) saved.m_Floats[ShaderPropertyID::GetID(property.c_str()).index] = value;
        if (!keep(m.name, material)) return false;
        Depends(m.name, {shader, texture});
    }
    for (const MeshAsset& m : m_Content.meshes)
    {
        if (!m.builtin.empty())
        {
            Object* standIn = Builtin(m.builtin, Mesh::kClassID);
            if (standIn == nullptr) return false;
            m_Assets[m.name] = standIn;
            continue;
        }
        auto* mesh = static_cast<Mesh*>(m_Objects.Produce(Mesh::kClassID));
        if (mesh == nullptr) return Fail("could not make the mesh \"" + m.name + "\"");
        mesh->SetName(m.name.c_str());
        mesh->ResizeVertices(4, (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord0));
        const Vector3f corners[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        // Wound to face -z, its normal.
        const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
        const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        if (!mesh->SetVertices(corners, 4) || !mesh->SetIndices(indices, 6, 0, kMeshTopologyTriangles, Mesh::kIndices16Bit))
            return Fail("could not make the mesh \"" + m.name + "\"");
        mesh->SetNormals(normals, 4);
        mesh->SetUv(0, uvs, 2, 4);
        mesh->RecalculateBounds();
        if (!keep(m.name, mesh)) return false;
    }
    for (const ClipAsset& c : m_Content.clips)
    {
        auto* clip = static_cast<AnimationClip*>(m_Objects.Produce(AnimationClip::kClassID));
        if (clip == nullptr) return Fail("could not make the clip \"" + c.name + "\"");
        clip->SetName(c.name.c_str());
        clip->m_Legacy = true;
        clip->m_WrapMode = c.loop ? kWrapModeLoop : kWrapModeOnce;
        Vector3Curve pulse;
        const float times[3] = {0.0f, c.length * 0.5f, c.length};
        const float scales[3] = {1.0f, c.pulse, 1.0f};
        for (int k = 0; k < 3; ++k)
            pulse.curve.AddKey(KeyframeTpl<Vector3f>(times[k], Vector3f(scales[k], scales[k], scales[k])));
        pulse.path = c.path.c_str();
        clip->m_ScaleCurves.push_back(pulse);
        if (!keep(c.name, clip)) return false;
    }
    std::vector<uint8_t> soundData;
    for (const SoundAsset& s : m_Content.sounds)
    {
        sample_audio::ToneClip tone;
        tone.name = s.name;
        tone.channels = s.channels;
        tone.frequency = s.frequency;
        tone.frames = s.frames;
        auto* clip = static_cast<AudioClip*>(m_Objects.Produce(AudioClip::kClassID));
        if (clip == nullptr || !sample_audio::EncodeClipInto(tone, *clip, soundData, kResourcesData))
            return Fail("could not encode the sound \"" + s.name + "\"");
        if (!keep(s.name, clip)) return false;
    }
    if (!soundData.empty())
    {
        const std::string path = JoinPath(dataFolder, kResourcesData);
        if (!WriteBytesToFile(soundData.data(), soundData.size(), path.c_str())) return Fail("could not write " + path);
    }
    for (const content::TextAsset& t : m_Content.textAssets)
    {
        auto* text = static_cast<::TextAsset*>(m_Objects.Produce(::TextAsset::kClassID));
        if (text == nullptr) return Fail("could not make the text asset \"" + t.name + "\"");
        text->SetName(t.name.c_str());
        text->SetScriptText(t.bytes);
        if (!keep(t.name, text)) return false;
    }
    for (const FontAsset& f : m_Content.fonts)
    {
        TextRenderingPrivate::Font* font = AddSampleFont(m_Objects, m_Resources, m_NextResource, m_Error);
        if (font == nullptr) return false;
        font->SetName(f.name.c_str());
        font->SetFontSize(f.size);
        m_Assets[f.name] = font;
        Depends(f.name, {font->GetTexture(), font->GetMaterial()});
    }
    for (const PrefabLayout& prefab : m_Content.prefabs)
    {
        ObjectTree& tree = m_Prefabs[prefab.name];
        tree.owner = "prefab " + prefab.name;
        GameObject* root = MakeObject(prefab.root, nullptr, "", tree);
        if (root == nullptr) return false;
        m_Assets[prefab.name] = root;
        AddTree(m_Resources, m_NextResource, tree);
    }
    for (auto& [name, tree] : m_Prefabs)
        if (!LayOutScripts(m_Resources, tree)) return false;
    return true;
}

GameObject* ContentWriter::MakeObject(const ObjectLayout& layout, Transform* parent, const std::string& parentPath,
                                      ObjectTree& tree)
{
    const std::string path = parentPath.empty() ? layout.name : parentPath + "/" + layout.name;
    if (!tree.byPath.emplace(path, nullptr).second)
    {
        Fail(tree.owner + " holds two objects at " + path);
        return nullptr;
    }
    GameObject* go = CreateGameObject(layout.name.c_str(), layout.rect ? "RectTransform" : "Transform", nullptr);
    if (go == nullptr)
    {
        Fail(tree.owner + ": could not make " + path);
        return nullptr;
    }
    m_Objects.Keep(*go);
    tree.byPath[path] = go;
    tree.order.push_back(go);
    go->SetLayer(uint32_t(layout.layer));
    if (layout.tag == "MainCamera")
        go->SetTag(kMainCameraTag);
    else if (!layout.tag.empty())
        go->SetTag(uint16_t(kFirstUserTag + (std::find(m_Content.tags.begin(), m_Content.tags.end(), layout.tag) -
                                             m_Content.tags.begin())));
    auto* transform = static_cast<Transform*>(go->QueryComponentDerivedFrom(Transform::kClassID));
    if (parent != nullptr) transform->SetParent(parent, false);
    transform->SetLocalPosition(ToVector(layout.position));
    transform->SetLocalEulerAngles(ToVector(layout.rotation));
    transform->SetLocalScale(ToVector(layout.scale));
    if (layout.rect)
    {
        auto* rect = static_cast<UI::RectTransform*>(transform);
        const RectLayout& r = layout.rectTransform;
        rect->SetAnchorMin(Vector2f(r.anchorMin[0], r.anchorMin[1]));
        rect->SetAnchorMax(Vector2f(r.anchorMax[0], r.anchorMax[1]));
        rect->SetAnchoredPosition(Vector2f(r.anchoredPosition[0], r.anchoredPosition[1]));
        rect->SetSizeDelta(Vector2f(r.sizeDelta[0], r.sizeDelta[1]));
        rect->SetPivot(Vector2f(r.pivot[0], r.pivot[1]));
    }
    for (const ComponentLayout& component : layout.components)
        if (!AddComponent(*go, component, path, tree)) return nullptr;
    for (const ObjectLayout& child : layout.children)
        if (MakeObject(child, transform, path, tree) == nullptr) return nullptr;
    if (!layout.active) go->SetActive(false);
    return go;
}

bool ContentWriter::AddComponent(GameObject& go, const ComponentLayout& layout, const std::string& path, ObjectTree& tree)
{
    const std::string where = tree.owner + ": " + path;
    auto made = [&](Component* component) {
        if (component == nullptr) return Fail(where + ": could not make a component");
        go.AddComponentNoAwake(component);
        return true;
    };
    auto asset = [&](const std::string& name) -> Object* {
        tree.assets.insert(name);
        return Asset(name, where);
    };
    if (const auto* c = std::get_if<CameraLayout>(&layout))
    {
        auto* camera = static_cast<Camera*>(m_Objects.Produce(Camera::kClassID));
        if (camera != nullptr)
        {
            camera->SetClearFlags(Camera::kClearSolidColor);
            camera->SetBackgroundColor(ColorRGBAf(c->clear[0], c->clear[1], c->clear[2], c->clear[3]));
            camera->SetOrthographic(c->orthographic);
            camera->SetOrthographicSize(c->size);
            camera->SetFieldOfView(c->fieldOfView);
            camera->SetNear(c->nearClip);
            camera->SetFar(c->farClip);
            camera->SetDepth(c->depth);
            camera->SetCullingMask(c->cullingMask);
        }
        return made(camera);
    }
    if (const auto* l = std::get_if<LightLayout>(&layout))
    {
        auto* light = static_cast<Light*>(m_Objects.Produce(Light::kClassID));
        if (light != nullptr)
        {
            SharedLightData& data = light->GetWritableLightData();
            data.m_Type = kLightDirectional;
            data.m_Color = ColorRGBAf(l->color[0], l->color[1], l->color[2], 1.0f);
            data.m_Intensity = l->intensity;
        }
        return made(light);
    }
    if (std::holds_alternative<AudioListenerLayout>(layout)) return made(static_cast<Component*>(m_Objects.Produce(AudioListener::kClassID)));
    if (const auto* b = std::get_if<BoxColliderLayout>(&layout))
    {
        auto* box = static_cast<BoxCollider*>(m_Objects.Produce(BoxCollider::kClassID));
        if (box != nullptr)
        {
            box->SetCenter(ToVector(b->center));
            box->SetSize(ToVector(b->size));
            box->SetIsTrigger(b->trigger);
        }
        return made(box);
    }
    if (const auto* c = std::get_if<CharacterControllerLayout>(&layout))
    {
        auto* controller = static_cast<CharacterController*>(m_Objects.Produce(CharacterController::kClassID));
        if (controller != nullptr)
        {
            controller->SetRadius(c->radius);
            controller->SetHeight(c->height);
            controller->SetCenter(ToVector(c->center));
            controller->SetSkinWidth(c->skinWidth);
        }
        return made(controller);
    }
    if (const auto* m = std::get_if<MeshLayout>(&layout))
    {
        auto* filter = static_cast<MeshFilter*>(m_Objects.Produce(MeshFilter::kClassID));
        auto* renderer = static_cast<MeshRenderer*>(m_Objects.Produce(MeshRenderer::kClassID));
        auto* mesh = static_cast<Mesh*>(asset(m->mesh));
        auto* material = static_cast<Material*>(asset(m->material));
        if (filter == nullptr || renderer == nullptr || mesh == nullptr || material == nullptr) return Fail(where + ": could not make its mesh");
        renderer->FullReset();
        renderer->SetMaterial(PPtr<Material>(material), 0);
        go.AddComponentNoAwake(filter);
        go.AddComponentNoAwake(renderer);
        filter->SetSharedMesh(PPtr<Mesh>(mesh));
        return true;
    }
    if (const auto* a = std::get_if<AnimationLayout>(&layout))
    {
        auto* animation = static_cast<Animation*>(m_Objects.Produce(Animation::kClassID));
        if (animation == nullptr) return Fail(where + ": could not make its animation");
        for (const std::string& name : a->clips)
        {
            auto* clip = static_cast<AnimationClip*>(asset(name));
            if (clip == nullptr) return false;
            if (animation->m_Animations.empty()) animation->m_Animation = PPtr<AnimationClip>(clip);
            animation->m_Animations.push_back(PPtr<AnimationClip>(clip));
        }
        animation->m_PlayAutomatically = a->playAutomatically;
        return made(animation);
    }
    if (const auto* p = std::get_if<ParticleLayout>(&layout))
    {
        auto* system = static_cast<ParticleSystem*>(m_Objects.Produce(ParticleSystem::kClassID));
        auto* renderer = static_cast<ParticleSystemRenderer*>(m_Objects.Produce(ParticleSystemRenderer::kClassID));
        auto* material = static_cast<Material*>(asset(p->material));
        if (system == nullptr || renderer == nullptr || material == nullptr) return Fail(where + ": could not make its particles");
        ParticleSystemReadOnlyState& state = system->GetReadOnlyState();
        state.lengthInSec = p->lifetime;
        state.looping = p->loop;
        state.playOnAwake = true;
        auto constant = [](MinMaxCurve& curve, float value) {
            curve.minMaxState = CurveModeScalar;
            curve.scalar = value;
            curve.RebuildPolynomial();
        };
        InitialModule& initial = system->GetInitialModule();
        constant(initial.startLifetime, p->lifetime);
        constant(initial.startSpeed, p->speed);
        constant(initial.startSize, p->size);
        EmissionModule& emission = system->GetEmissionModule();
        emission.enabled = true;
        constant(emission.rate, p->rate);
        renderer->FullReset();
        renderer->SetMaterial(PPtr<Material>(material), 0);
        go.AddComponentNoAwake(system);
        go.AddComponentNoAwake(renderer);
        return true;
    }
    if (const auto* c = std::get_if<CanvasLayout>(&layout))
    {
        auto* canvas = static_cast<UI::Canvas*>(m_Objects.Produce(UI::Canvas::kClassID));
        if (canvas != nullptr) canvas->SetRenderMode(c->renderMode);
        return made(canvas);
    }
    if (std::holds_alternative<CanvasRendererLayout>(layout))
        return made(static_cast<Component*>(m_Objects.Produce(UI::CanvasRenderer::kClassID)));
    if (const auto* g = std::get_if<CanvasGroupLayout>(&layout))
    {
        auto* group = static_cast<UI::CanvasGroup*>(m_Objects.Produce(UI::CanvasGroup::kClassID));
        if (group != nullptr) group->SetAlpha(g->alpha);
        return made(group);
    }
    const auto& script = std::get<ScriptLayout>(layout);
    QorvaxScript* scriptAsset = m_Scripts.Find(script.className);
    if (scriptAsset == nullptr) return Fail(where + ": no script asset of " + script.className);
    AddScriptComponent(go, *scriptAsset);
    auto* behaviour = static_cast<QorvaxBehaviour*>(&go.GetComponentAtIndex(go.GetComponentCount() - 1));
    tree.scripts.emplace_back(behaviour, &script);
    return true;
}

void ContentWriter::AddTree(ContentFileBuilder& file, SInt64& next, const ObjectTree& tree)
{
    for (GameObject* go : tree.order)
    {
        file.Add(*go, next++);
        for (int c = 0; c < go->GetComponentCount(); ++c) file.Add(go->GetComponentAtIndex(c), next++);
    }
}

void ContentWriter::AddResourceExternals(ContentFileBuilder& file) const
{
    for (const auto& [identifier, object] : m_Resources.GetObjects()) file.AddExternal(*object, kResourcesFile, identifier);
    for (const auto& [object, identifier] : m_Builtins) file.AddExternal(*object, kDefaultResources, identifier);
}

Object* ContentWriter::FindTarget(const std::string& target, ObjectTree& tree, const std::string& where)
{
    if (StartsWith(target, kAssetPrefix))
    {
        const std::string name = target.substr(std::strlen(kAssetPrefix));
        tree.assets.insert(name);
        if (m_Assets.count(name) != 0) return m_Assets[name];
        Fail(where + " refers to the asset \"" + name + "\", which the content does not hold");
        return nullptr;
    }
    const size_t hash = target.find('#');
    const std::string path = target.substr(0, hash);
    const auto found = tree.byPath.find(path);
    if (found == tree.byPath.end() || found->second == nullptr)
    {
        Fail(where + " refers to " + path + ", which " + tree.owner + " does not hold");
        return nullptr;
    }
    if (hash == std::string::npos) return found->second;
    const std::string className = target.substr(hash + 1);
    GameObject& go = *found->second;
    for (int c = 0; c < go.GetComponentCount(); ++c)
    {
        Component& component = go.GetComponentAtIndex(c);
        if (auto* behaviour = dynamic_cast<QorvaxBehaviour*>(&component))
        {
            if (behaviour->GetFullScriptClassName() == className) return behaviour;
        }
        else if (IsOfClass(component.GetClassID(), className))
            return &component;
    }
    Fail(where + " refers to the " + className + " of " + path + ", which has none");
    return nullptr;
}

bool ContentWriter::Resolve(StoredValue& value, ObjectTree& tree, ContentFileBuilder& file, const std::string& where)
{
    if (value.kind == StoredValue::Kind::Reference && !value.reference.target.empty())
    {
        Object* target = FindTarget(value.reference.target, tree, where);
        if (target == nullptr) return false;
        const FileReference stored = file.InstanceIDToFileReference(target->GetInstanceID(), 0);
        value.reference.fileIndex = stored.fileID;
        value.reference.localIdentifier = stored.pathID;
        value.reference.target.clear();
    }
    for (StoredValue& item : value.items)
        if (!Resolve(item, tree, file, where)) return false;
    for (NamedValue& field : value.fields)
        if (!Resolve(field.value, tree, file, where)) return false;
    return true;
}

bool ContentWriter::LayOutScripts(ContentFileBuilder& file, ObjectTree& tree)
{
    for (const auto& [behaviour, layout] : tree.scripts)
    {
        const std::string where = tree.owner + ": the " + layout->className + " of " + behaviour->GetGameObject().GetName();
        NamedValues values = layout->fields;
        for (NamedValue& value : values)
            if (!Resolve(value.value, tree, file, where + " (" + value.name + ")")) return false;
        TypeTree layoutTree;
        std::vector<uint8_t> bytes;
        std::string reason;
        if (!LayOutScriptComponentFields(*behaviour, values, layoutTree, bytes, reason)) return Fail(where + ": " + reason);
        const SInt64 identifier = file.LocalIdentifierOf(*behaviour);
        file.SetObjectTypeTree(identifier, layoutTree);
        file.AddScriptData(identifier, std::move(bytes));
    }
    file.SetWriteTypeTrees(m_TypeTrees);
    return true;
}

// Everything a prefab's root needs loaded with it: its other objects, the assets its components
// name and what those need.
std::vector<Object*> ContentWriter::DependenciesOf(const ObjectTree& tree) const
{
    std::vector<Object*> list;
    std::set<Object*> seen;
    auto add = [&](Object* object) {
        if (object != nullptr && seen.insert(object).second) list.push_back(object);
    };
    for (size_t i = 0; i < tree.order.size(); ++i)
    {
        if (i > 0) add(tree.order[i]);
        for (int c = 0; c < tree.order[i]->GetComponentCount(); ++c) add(&tree.order[i]->GetComponentAtIndex(c));
    }
    std::vector<std::string> pending(tree.assets.begin(), tree.assets.end());
    while (!pending.empty())
    {
        const std::string name = pending.back();
        pending.pop_back();
        const auto asset = m_Assets.find(name);
        if (asset == m_Assets.end() || seen.count(asset->second) != 0) continue;
        add(asset->second);
        if (const auto deps = m_AssetDependencies.find(name); deps != m_AssetDependencies.end())
            for (Object* dependency : deps->second) add(dependency);
    }
    return list;
}

bool ContentWriter::WriteManagers(const std::string& path)
{
    ContentFileBuilder file;
    m_Scripts.AddExternals(file);
    AddResourceExternals(file);
    auto adjust = [&](Object& manager, TemporaryObjects& objects, ContentFileBuilder& managers, std::string& reason) {
        if (auto* build = dynamic_cast<BuildSettings*>(&manager))
        {
            build->scenes.clear();
            for (const SceneLayout& scene : m_Content.scenes) build->scenes.push_back("Assets/Scenes/" + scene.name + ".scene");
            build->usesOnMouseEvents = m_Scripts.UseMouseEvents();
        }
        if (auto* tags = dynamic_cast<TagManager*>(&manager))
        {
            for (size_t i = 0; i < m_Content.tags.size(); ++i) tags->RegisterDefaultTag(uint32_t(kFirstUserTag + int(i)), m_Content.tags[i]);
            for (const auto& [index, name] : m_Content.layers) tags->RegisterDefaultLayer(uint32_t(index), name);
        }
        if (auto* scripting = dynamic_cast<QorvaxManager*>(&manager)) scripting->m_AssemblyNames = m_Content.assemblies;
        if (auto* resources = dynamic_cast<ResourceManager*>(&manager))
        {
            for (const ResourceEntry& entry : m_Content.resources)
            {
                Object* target = m_Assets[entry.target];
                resources->GetContainer().emplace(Lower(entry.path), PPtr<Object>(target));
                std::vector<Object*> dependencies;
                if (const auto prefab = m_Prefabs.find(entry.target); prefab != m_Prefabs.end())
                    dependencies = DependenciesOf(prefab->second);
                else if (const auto deps = m_AssetDependencies.find(entry.target); deps != m_AssetDependencies.end())
                    dependencies = deps->second;
                if (dependencies.empty()) continue;
                ResourceManager_Dependency record;
                record.m_Object = PPtr<Object>(target);
                for (Object* dependency : dependencies) record.m_Dependencies.emplace_back(dependency);
                resources->GetDependentAssets().push_back(record);
            }
            resources->SortDependentAssets();
        }
        // The content's own shaders are found by name (Shader.Find), as a build lists the shaders
        // it always includes.
        if (auto* mapper = dynamic_cast<ScriptMapper*>(&manager))
            for (const ShaderAsset& shader : m_Content.shaders)
                mapper->AddShader(static_cast<Shader*>(m_Assets[shader.name]), shader.name);
        if (!ReferBuiltinResources(objects, managers, manager))
        {
            reason = "could not make the references into the built-in resources";
            return false;
        }
        return true;
    };
    return WriteGlobalManagers(path, file, m_Scripts, -1, adjust, m_Error);
}

bool ContentWriter::WriteLevels(const std::string& dataFolder)
{
    for (size_t i = 0; i < m_Content.scenes.size(); ++i)
    {
        const SceneLayout& scene = m_Content.scenes[i];
        ContentFileBuilder level;
        m_Scripts.AddExternals(level);
        AddResourceExternals(level);
        ObjectTree tree;
        tree.owner = "scene " + scene.name;
        for (const ObjectLayout& root : scene.roots)
            if (MakeObject(root, nullptr, "", tree) == nullptr) return false;
        SInt64 next = 1;
        AddTree(level, next, tree);
        if (!LayOutScripts(level, tree)) return false;
        const std::string path = JoinPath(dataFolder, "level" + std::to_string(i));
        if (!level.Write(path)) return Fail("could not write " + path);
        if (!WriteAssetsFile(JoinPath(dataFolder, "sharedassets" + std::to_string(i) + ".assets"), {}, m_Error)) return false;
    }
    return true;
}

void CollectScriptClasses(const ObjectLayout& object, std::vector<std::string>& classes)
{
    for (const ComponentLayout& component : object.components)
        if (const auto* script = std::get_if<ScriptLayout>(&component))
            if (std::find(classes.begin(), classes.end(), script->className) == classes.end())
                classes.push_back(script->className);
    for (const ObjectLayout& child : object.children) CollectScriptClasses(child, classes);
}

bool ContentWriter::Write(const std::string& dataFolder)
{
    std::vector<std::string> classes;
    for (const PrefabLayout& prefab : m_Content.prefabs) CollectScriptClasses(prefab.root, classes);
    for (const SceneLayout& scene : m_Content.scenes)
        for (const ObjectLayout& root : scene.roots) CollectScriptClasses(root, classes);
    if (!m_Scripts.Create(m_Content.assemblies, classes, {}, m_Error)) return false;
    m_Scripts.AddExternals(m_Resources);
    if (!MakeAssets(dataFolder)) return false;
    const std::string resources = JoinPath(dataFolder, kResourcesFile);
    if (!m_Resources.Write(resources)) return Fail("could not write " + resources);
    return WriteManagers(JoinPath(dataFolder, "globalgamemanagers")) &&
           WriteAssetsFile(JoinPath(dataFolder, kGlobalManagerAssets), m_Scripts.GetScripts(), m_Error) &&
           WriteLevels(dataFolder);
}
} // namespace

bool WriteBundleContent(const BundleContent& content, const std::string& bundleFolder, bool typeTrees, std::string& error)
{
    namespace fs = std::filesystem;
    error.clear();
    ContentWriter writer(content, typeTrees, error);
    if (!writer.Check()) return false;
    fs::path bundle = fs::path(bundleFolder).lexically_normal();
    if (!bundle.has_filename()) bundle = bundle.parent_path();
    // Beside the bundle, not inside it.
    const fs::path staging = bundle.string() + ".writing";
    std::error_code failure;
    fs::remove_all(staging, failure);
    if (!fs::create_directories(staging / "Data", failure))
    {
        error = "could not create " + (staging / "Data").string();
        return false;
    }
    bool written = writer.Write((staging / "Data").string());
    if (written)
    {
        // The older Data folder steps aside until the new one is in its place, and comes back if
        // the move fails.
        const fs::path data = bundle / "Data", older = staging / "Older";
        failure.clear();
        fs::create_directories(bundle, failure);
        const bool hadData = fs::exists(data);
        if (hadData) fs::rename(data, older, failure);
        if (!failure) fs::rename(staging / "Data", data, failure);
        if (failure)
        {
            error = "could not move the written Data folder into " + bundle.string() + ": " + failure.message();
            written = false;
            std::error_code restore;
            if (hadData && !fs::exists(data)) fs::rename(older, data, restore);
        }
    }
    fs::remove_all(staging, failure);
    return written;
}
