#include "tools/sample_bundle_writer/SampleBundle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "Kits/UIKit/Foundation.h"
#include "Kits/UIKit/PropertyList.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/Legacy/LegacyParticleAnimator.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Effects/GUILayer.h"
#include "Runtime/Rendering/Effects/GUITexture.h"
#include "Runtime/Rendering/Lights/Light.h"
#include "Runtime/Rendering/Lights/LightProbes.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/Loops/RenderLoop.h"
#include "Runtime/Rendering/Renderers/MeshFilter.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Rendering/WindZone.h"
#include "Runtime/Rendering/Settings/RenderSettings.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Rendering/Sprites/SpriteRenderer.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/StoredByteOrder.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/LightmapSettings.h"
#include "Runtime/Settings/GraphicsSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Managed/SampleScripts/CanvasPainter.h"
#include "Managed/SampleScripts/SkinReporter.h"
#include "Managed/TovraEngine/GUISkin.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "tools/gi_data_writer/GISceneWriter.h"
#include "tools/sample_bundle_writer/AudioSceneLayout.h"
#include "tools/sample_bundle_writer/BundleAssets.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "tools/sample_bundle_writer/CanvasSceneLayout.h"
#include "tools/sample_bundle_writer/ClickSceneLayout.h"
#include "tools/sample_bundle_writer/IMGUISceneLayout.h"
#include "tools/sample_bundle_writer/LayoutSceneLayout.h"
#include "Runtime/Settings/QualitySettings.h"
#include "tools/sample_bundle_writer/CubeGridLayout.h"
#include "tools/sample_bundle_writer/GlobalManagers.h"
#include "tools/sample_bundle_writer/GISceneLayout.h"
#include "tools/sample_bundle_writer/LitGIScene.h"
#include "tools/sample_bundle_writer/LitSceneLayout.h"
#include "tools/sample_bundle_writer/ControllerSceneLayout.h"
#include "tools/sample_bundle_writer/ParticleCollisionLayout.h"
#include "tools/sample_bundle_writer/ParticleSceneLayout.h"
#include "tools/sample_bundle_writer/ParticleWindLayout.h"
#include "tools/sample_bundle_writer/LegacyEmitterLayout.h"
#include "tools/sample_bundle_writer/ParticleShapeScene.h"
#include "tools/sample_bundle_writer/ParticleShapeSceneLayout.h"
#include "tools/serialized_file_writer/SampleMeshes.h"
#include "tools/sample_bundle_writer/Physics2DSceneLayout.h"
#include "tools/sample_bundle_writer/PhysicsSceneLayout.h"
#include "tools/sample_bundle_writer/ScriptAssetSet.h"
#include "tools/sample_bundle_writer/ScriptFieldList.h"
#include "tools/sample_bundle_writer/TemporaryObjects.h"
#include "tools/sample_bundle_writer/TextSceneLayout.h"
#include "tools/sample_bundle_writer/UIScene.h"
#include "tools/serialized_file_writer/BuiltinFont.h"
#include "tools/serialized_file_writer/CanvasShaders.h"
#include "tools/serialized_file_writer/DeferredShaders.h"
#include "tools/serialized_file_writer/EffectShaders.h"
#include "tools/serialized_file_writer/FontShader.h"
#include "tools/serialized_file_writer/ParticleShader.h"
#include "tools/serialized_file_writer/SampleAudioClips.h"
#include "tools/serialized_file_writer/SceneShaders.h"
#include "tools/serialized_file_writer/SpriteShader.h"

namespace
{
const char* const kSampleScenePath = "Assets/Scenes/Sample.scene";
const char* const kSecondScenePath = "Assets/Scenes/level1.scene";
// The resource path of the stored prefab, lower-cased as the build keys it.
const char* const kMarkerPrefabPath = "prefabs/marker";
// The built-in resources file as levels name it, and its default sprite material.
const SInt64 kSpritesDefaultMaterial = 10754;
// The sample script that moves the lit scene's textured quad.
const char* const kTransformDriverClass = "SampleScripts.TransformDriver";
// The sample script that paints the lit scene's textured quad.
const char* const kTexturePainterClass = "SampleScripts.TexturePainter";
// The sample script that builds a quad from script in the lit scene.
const char* const kMeshBuilderClass = "SampleScripts.MeshBuilder";
const char* const kPathMoverClass = "SampleScripts.PathMover";
const char* const kTweenStopperClass = "SampleScripts.TweenStopper";
// The text scene's sample scripts: one sets the text mesh's text, one lays text out from a script.
const char* const kTextSetterClass = "SampleScripts.TextSetter";
const char* const kTextGeneratorProbeClass = "SampleScripts.TextGeneratorProbe";
const char* const kCameraDirectorClass = "SampleScripts.CameraDirector";
// The event scene's scripts: the one with the stored event and the one its listeners name.
const char* const kEventRaiserClass = "SampleScripts.EventRaiser";
const char* const kEventListenerClass = "SampleScripts.EventListener";
// The canvas scene's script, which fills its canvas renderers.
const char* const kCanvasPainterClass = "SampleScripts.CanvasPainter";

// Restores the resolver that was installed before a write.
class ResolverScope
{
public:
    explicit ResolverScope(PersistentManagerInterface* resolver)
        : m_Previous(GetPersistentManagerInterface())
    {
        SetPersistentManagerInterface(resolver);
    }
    ~ResolverScope() { SetPersistentManagerInterface(m_Previous); }
    ResolverScope(const ResolverScope&) = delete;
    ResolverScope& operator=(const ResolverScope&) = delete;

private:
    PersistentManagerInterface* m_Previous;
};

// The script classes a sample bundle lists: those asked for, those its scene's objects carry, then
// those only listed.
std::vector<std::string> SampleScriptClasses(const SampleBundleOptions& options)
{
    std::vector<std::string> classes = options.scriptClasses;
    if (options.litScene && options.drivenQuad) classes.push_back(kTransformDriverClass);
    if (options.litScene && options.paintedQuad) classes.push_back(kTexturePainterClass);
    if (options.litScene && options.meshBuilder) classes.push_back(kMeshBuilderClass);
    if (options.litScene && options.tweenedQuads)
    {
        classes.push_back(kPathMoverClass);
        classes.push_back(kTweenStopperClass);
    }
    if (options.litScene && options.directedCameras) classes.push_back(kCameraDirectorClass);
    if (options.animationDriver) classes.push_back(lit_scene::kAnimationDriverClass);
    if (options.litScene && options.giScene) classes.push_back(gi_scene::kEmissionChangerClass);
    // The falling boxes carry their reporter when the sample scripts are there to write it.
    if (options.physicsScene && std::find(options.assemblyNames.begin(), options.assemblyNames.end(),
                                          "SampleScripts.dll") != options.assemblyNames.end())
        classes.push_back(physics_scene::kFallReporterClass);
    if (options.physics2dScene && std::find(options.assemblyNames.begin(), options.assemblyNames.end(),
                                            "SampleScripts.dll") != options.assemblyNames.end())
        classes.push_back(physics2d_scene::kRay2DReporterClass);
    if (options.audioScene) classes.push_back(audio_scene::kSoundPlayerClass);
    if (options.particleScene) classes.push_back(particle_scene::kDriverClass);
    if (options.legacyEmitterScene) classes.push_back(legacy_emitter_scene::kReporterClass);
    if (options.particleScene && options.particleCollisionMode >= 0)
        classes.push_back(particle_collision_scene::kLoggerClass);
    classes.insert(classes.end(), options.listedScriptClasses.begin(), options.listedScriptClasses.end());
    return classes;
}

// The resource manager's prefab and the local identifiers its objects take in the global managers'
// assets file, after the scripts.
struct MarkerPrefab
{
    GameObject* gameObject = nullptr;
    std::vector<std::pair<Object*, SInt64>> objects; // the game object first, then its components

    bool Make(TemporaryObjects& made, const SampleBundleOptions& options, const ScriptAssetSet& scripts,
              std::string& error)
    {
        if (options.markerPrefabScript.empty()) return true;
        QorvaxScript* script = scripts.Find(options.markerPrefabScript);
        gameObject = script != nullptr ? CreateGameObject("Marker", "Transform", nullptr) : nullptr;
        if (gameObject == nullptr)
        {
            error = "could not make the prefab of " + options.markerPrefabScript;
            return false;
        }
        made.Keep(*gameObject);
        AddScriptComponent(*gameObject, *script);
        SInt64 next = kFirstScriptIdentifier + SInt64(scripts.GetScripts().size());
        objects.emplace_back(gameObject, next++);
        for (int c = 0; c < gameObject->GetComponentCount(); ++c)
            objects.emplace_back(&gameObject->GetComponentAtIndex(c), next++);
        return true;
    }
};

bool WriteManagers(const std::string& path, const SampleBundleOptions& options, const ScriptAssetSet& scripts,
                   const MarkerPrefab& prefab, std::string& error)
{
    ContentFileBuilder file;
    scripts.AddExternals(file);
    for (const auto& [object, localIdentifier] : prefab.objects)
        file.AddExternal(*object, kGlobalManagerAssets, localIdentifier);
    auto adjust = [&](Object& manager, TemporaryObjects& objects, ContentFileBuilder& managers, std::string& reason) {
        if (BuildSettings* build = dynamic_cast<BuildSettings*>(&manager))
        {
            build->scenes.assign(1, kSampleScenePath);
            if (options.secondLevel) build->scenes.push_back(kSecondScenePath);
            build->m_Version = options.buildVersion;
            build->usesOnMouseEvents = scripts.UseMouseEvents();
            // The deferred path needs OpenGL ES 3 (renderer 11); without a list the player takes ES 2.
            for (int renderer : options.graphicsAPIs) build->m_GraphicsAPIs.push_back(renderer);
            if (options.deferred && options.graphicsAPIs.empty()) build->m_GraphicsAPIs.push_back(11);
        }
        if (QorvaxManager* scripting = dynamic_cast<QorvaxManager*>(&manager))
            scripting->m_AssemblyNames = options.assemblyNames;
        if (auto* resources = dynamic_cast<ResourceManager*>(&manager); resources != nullptr && prefab.gameObject != nullptr)
        {
            resources->GetContainer().emplace(kMarkerPrefabPath, PPtr<Object>(prefab.gameObject));
            ResourceManager_Dependency dependency;
            dependency.m_Object = PPtr<Object>(prefab.gameObject);
            for (size_t i = 1; i < prefab.objects.size(); ++i)
                dependency.m_Dependencies.emplace_back(prefab.objects[i].first);
            resources->GetDependentAssets().push_back(dependency);
            resources->SortDependentAssets();
        }
        PhysicsManager* physics = dynamic_cast<PhysicsManager*>(&manager);
        if (physics != nullptr && options.physicsScene)
        {
            using namespace physics_scene;
            physics->SetLayerCollisionMask(kApartLayerA, ~(1u << kApartLayerB));
            physics->SetLayerCollisionMask(kApartLayerB, ~(1u << kApartLayerA));
        }
        if (auto* physics2d = dynamic_cast<Physics2DSettings*>(&manager); physics2d != nullptr && options.physics2dScene)
            physics2d->SetGravity(Vector2f(physics2d_scene::kGravityX, physics2d_scene::kGravityY));
        if (auto* quality = dynamic_cast<QualitySettings*>(&manager); quality != nullptr && options.cubeGridShadows)
        {
            // Hard shadows in four cascades as far as the grid reaches.
            QualitySetting& level = const_cast<QualitySetting&>(quality->GetCurrent());
            level.shadows = 1;
            level.shadowCascades = 4;
            level.shadowDistance = cube_grid::kShadowDistance;
        }
        if (PlayerSettings* player = dynamic_cast<PlayerSettings*>(&manager); player != nullptr)
        {
            if (options.deferred) player->m_RenderingPath = player->m_MobileRenderingPath = kRenderPathDeferred;
            player->m_MobileMTRendering = options.renderThread;
            if (!options.usageReportHost.empty())
            {
                player->submitAnalytics = true;
                player->bundleIdentifier = kUsageReportBundleIdentifier;
                player->cloudProjectId = kUsageReportProjectId;
            }
        }
        if (options.builtinResources && !ReferBuiltinResources(objects, managers, manager))
        {
            reason = "could not make the references into the built-in resources";
            return false;
        }
        return true;
    };
    return WriteGlobalManagers(path, file, scripts, options.wrongClassSlot, adjust, error);
}

// The root child of a tree by name; null when there is none.
TypeTreeIterator RootField(const TypeTree& tree, const char* name)
{
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        if (std::strcmp(child.GetName(), name) == 0) return child;
    return {};
}

// The layout of a script component whose fields were stored by an older version of its class:
// the component's own fields from the current layout, then each older field laid out as a field of
// the current one, renamed and with its number type changed.
bool OlderScriptLayout(const TypeTree& current, const std::vector<OlderStoredField>& fields, TypeTree& older,
                       std::string& error)
{
    // The component's own fields end with its name.
    const TypeTreeIterator name = RootField(current, "m_Name");
    const TypeTreeIterator firstScriptField = name.IsNull() ? name : name.NextSibling();
    if (firstScriptField.IsNull())
    {
        error = "the script's layout has no fields";
        return false;
    }
    older = current;
    older.GetNodes().resize(firstScriptField.GetIndex());
    older.GetByteOffsets().clear();
    for (const OlderStoredField& field : fields)
    {
        const TypeTreeIterator model = RootField(current, field.sameLayoutAs);
        if (model.IsNull())
        {
            error = std::string("no field ") + field.sameLayoutAs + " to lay out " + field.name;
            return false;
        }
        const size_t first = older.GetNodeCount();
        const UInt8 level = current.GetNode(model.GetIndex()).m_Level;
        for (size_t i = model.GetIndex(); i < current.GetNodeCount(); ++i)
        {
            if (i != model.GetIndex() && current.GetNode(i).m_Level <= level) break;
            older.GetNodes().push_back(current.GetNode(i));
        }
        older.GetNode(first).m_NameStrOffset = older.AddString(field.name.c_str());
        if (field.storedType == nullptr) continue;
        TypeTreeNode& number = older.GetNode(older.GetNodeCount() - 1);
        number.m_TypeStrOffset = older.AddString(field.storedType);
        number.m_ByteSize = field.storedSize;
        if (field.storedSize < 4)
            older.GetNode(first).m_MetaFlag |= kMetaAlignAfter;
        else if (older.GetNodeCount() - first == 1)
            older.GetNode(first).m_MetaFlag &= ~UInt32(kMetaAlignAfter);
    }
    return true;
}

// The objects of a level file that the field lists refer to, by local identifier.
struct PlacedObjects
{
    std::map<std::string, SInt64> firstScripts; // the first script component of each class
    std::map<std::string, int64_t> gameObjects; // by name
    std::map<std::string, int64_t> firstScriptOf; // the first script component, by game object name
    std::map<std::string, int64_t> audioSourceOf; // the audio source, by game object name
    std::map<std::string, int64_t> assets;        // by name
};

// Adds the game object and its components to the file, the transform right after the object; a
// script component whose class has a field list stores those fields after its own, laid out under
// the bound instance's layout (or, when asked, an older version's). `placed` collects what the
// field lists refer to.
bool AddGameObjectToFile(ContentFileBuilder& file, SInt64& next, GameObject& go, const SampleBundleOptions& options,
                         PlacedObjects& placed, std::string& error)
{
    const SInt64 gameObjectIdentifier = next++;
    file.Add(go, gameObjectIdentifier);
    const std::string gameObjectName = go.GetName();
    placed.gameObjects.emplace(gameObjectName, gameObjectIdentifier);
    for (int c = 0; c < go.GetComponentCount(); ++c)
    {
        auto& component = go.GetComponentAtIndex(c);
        const SInt64 identifier = next++;
        file.Add(component, identifier);
        if (component.GetClassID() == AudioSource::kClassID) placed.audioSourceOf.emplace(gameObjectName, identifier);
        auto* behaviour = dynamic_cast<QorvaxBehaviour*>(&component);
        if (behaviour == nullptr) continue;
        const std::string className = behaviour->GetFullScriptClassName();
        placed.firstScripts.emplace(className, identifier);
        placed.firstScriptOf.emplace(gameObjectName, identifier);
        ScriptFieldReferences references{gameObjectIdentifier, gameObjectIdentifier + 1, placed.firstScripts[className],
                                         0, placed.gameObjects, placed.firstScriptOf, placed.audioSourceOf,
                                         placed.assets, options.webFetcherUrl};
        if (const auto* renderer = dynamic_cast<const Renderer*>(go.QueryComponentDerivedFrom(Renderer::kClassID));
            renderer != nullptr && renderer->GetMaterialCount() > 0)
            if (const Material* material = renderer->GetMaterialPPtr(0).Resolve())
                references.drawnMaterial = file.LocalIdentifierOf(*material);
        const NamedValues fields = SampleScriptFields(className, references);
        if (fields.empty()) continue;
        // The layout comes from the class's metadata, the values from the list.
        TypeTree tree;
        std::vector<uint8_t> bytes;
        if (options.olderScriptLayout)
        {
            TypeTreeBuildTransfer build(tree, kTransferFileReferences, behaviour,
                                        size_t(Object::FindClassRecord(QorvaxBehaviour::kClassID)->size));
            behaviour->TransferTypeTreeBuild(build);
            behaviour->SetCachedManagedObject(nullptr);
            const std::vector<OlderStoredField> olderFields = SampleOlderScriptFields(className);
            TypeTree older;
            if (!OlderScriptLayout(tree, olderFields, older, error)) return false;
            tree = older;
            NamedValues olderValues;
            for (const OlderStoredField& field : olderFields) olderValues.push_back({field.name, field.value});
            if (!LayOutStoredValues(FirstScriptField(tree), olderValues, bytes, error)) return false;
        }
        else if (!LayOutScriptComponentFields(*behaviour, fields, tree, bytes, error))
            return false;
        file.SetObjectTypeTree(identifier, tree);
        file.AddScriptData(identifier, std::move(bytes));
        file.SetWriteTypeTrees(options.scriptTypeTrees || options.olderScriptLayout);
    }
    return true;
}

// The quad, its texture and material that every drawing game object shares.
struct SampleQuadAssets
{
    Mesh* mesh = nullptr;
    Texture2D* texture = nullptr;
    Material* material = nullptr;
};

bool MakeSampleQuadAssets(TemporaryObjects& objects, SampleQuadAssets& out, std::string& error)
{
    out.mesh = static_cast<Mesh*>(objects.Produce(Mesh::kClassID));
    out.texture = static_cast<Texture2D*>(objects.Produce(Texture2D::kClassID));
    out.material = static_cast<Material*>(objects.Produce(Material::kClassID));
    if (out.mesh == nullptr || out.texture == nullptr || out.material == nullptr)
    {
        error = "could not make the quad's mesh, texture or material";
        return false;
    }
    out.mesh->SetName("Sample Quad");
    out.mesh->ResizeVertices(4, (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0));
    const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
    const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    if (!out.mesh->SetVertices(positions, 4) ||
        !out.mesh->SetIndices(indices, 6, 0, kMeshTopologyTriangles, Mesh::kIndices16Bit))
    {
        error = "could not build the quad mesh";
        return false;
    }
    out.mesh->SetUv(0, uvs, 2, 4);
    out.mesh->RecalculateBounds();

    out.texture->SetName("Sample Quad Texels");
    if (!out.texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, 1, nullptr))
    {
        error = "could not make the quad texture";
        return false;
    }
    const ColorRGBA32 texels[4] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255),
                                   ColorRGBA32(0, 0, 255, 255), ColorRGBA32(255, 255, 0, 255)};
    out.texture->SetPixels32(0, texels, 4);
    out.material->SetName("Sample Quad Material");
    out.material->SetTexture(ShaderPropertyID::GetID("_MainTex"), out.texture);
    return true;
}


// With `textured`, the corners get texture coordinates (0, 0), (1, 0), (1, 1) and (0, 1). The
// triangles are wound to face the normal's side, whichever way round the corners go.
Mesh* MakeLitQuad(TemporaryObjects& objects, const char* name, const Vector3f (&corners)[4], const Vector3f& normal,
                  bool textured = false)
{
    auto* mesh = static_cast<Mesh*>(objects.Produce(Mesh::kClassID));
    if (mesh == nullptr) return nullptr;
    mesh->SetName(name);
    mesh->ResizeVertices(4, (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                                (textured ? 1u << kShaderChannelTexCoord0 : 0u));
    const Vector3f normals[4] = {normal, normal, normal, normal};
    const bool facesNormal = Dot(Cross(corners[1] - corners[0], corners[2] - corners[0]), normal) > 0;
    const uint16_t facing[6] = {0, 1, 2, 0, 2, 3}, turned[6] = {0, 2, 1, 0, 3, 2};
    const uint16_t* indices = facesNormal ? facing : turned;
    if (!mesh->SetVertices(corners, 4) ||
        !mesh->SetIndices(indices, 6, 0, kMeshTopologyTriangles, Mesh::kIndices16Bit))
        return nullptr;
    mesh->SetNormals(normals, 4);
    if (textured)
    {
        const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        mesh->SetUv(0, uvs, 2, 4);
    }
    mesh->RecalculateBounds();
    return mesh;
}

// 2x2 opaque texels, bottom row first, sampled without filtering so each quarter shows one texel.
Texture2D* MakePointTexture(TemporaryObjects& objects, const char* name, const uint8_t (&texels)[2][2][3])
{
    auto* texture = static_cast<Texture2D*>(objects.Produce(Texture2D::kClassID));
    if (texture == nullptr || !texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, 1, nullptr)) return nullptr;
    texture->SetName(name);
    ColorRGBA32 colors[4];
    for (int i = 0; i < 4; ++i)
    {
        const uint8_t* t = texels[i / 2][i % 2];
        colors[i] = ColorRGBA32(t[0], t[1], t[2], 255);
    }
    texture->SetPixels32(0, colors, 4);
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    return texture;
}

Vector3f ToVector(const lit_scene::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

ColorRGBAf ToColor(const lit_scene::Rgb& c, float alpha = 1.0f)
{
    return ColorRGBAf(c.r, c.g, c.b, alpha);
}

// The strip in its bind pose: bottom vertices weighted fully to bone 0, top ones to bone 1; both
// bones bound where the strip's own transform is.
Mesh* MakeSkinnedStrip(TemporaryObjects& objects)
{
    const float w = lit_scene::kStripWidth, h = lit_scene::kStripHeight;
    const Vector3f corners[4] = {Vector3f(0, 0, 0), Vector3f(w, 0, 0), Vector3f(w, h, 0), Vector3f(0, h, 0)};
    Mesh* mesh = MakeLitQuad(objects, "Skinned Strip", corners, Vector3f(0, 0, -1));
    if (mesh == nullptr) return nullptr;
    SharedMeshData& data = mesh->GetWritableMeshData();
    data.m_Skin.resize_initialized(4, BoneInfluence{{1, 0, 0, 0}, {0, 0, 0, 0}});
    data.m_Skin[2].boneIndex[0] = data.m_Skin[3].boneIndex[0] = 1;
    data.m_BindPose.resize_initialized(2, Matrix4x4f());
    return mesh;
}

// The strip's clip (LitSceneLayout.h): bone 1 turning about z and the material's green and blue,
// each curve through its keys with their slopes.
// A looping legacy clip of the strip: bone 1 about z through the keys (degrees), and the
// material's green and blue through theirs when given.
AnimationClip* MakeStripClip(TemporaryObjects& objects, const char* name, const lit_scene::CurveKey (&turn)[3],
                             const lit_scene::CurveKey* green, const lit_scene::CurveKey* blue)
{
    auto* clip = static_cast<AnimationClip*>(objects.Produce(AnimationClip::kClassID));
    if (clip == nullptr) return nullptr;
    clip->SetName(name);
    clip->m_Legacy = true;
    clip->m_WrapMode = kWrapModeLoop;
    QuaternionCurve bend;
    bend.path = lit_scene::kBentBonePath;
    for (const lit_scene::CurveKey& key : turn)
    {
        float q[4], slope[4];
        lit_scene::BendKeyQuaternion(key, q, slope);
        KeyframeTpl<Quaternionf> stored(key.time, Quaternionf(q[0], q[1], q[2], q[3]));
        stored.inSlope = stored.outSlope = Quaternionf(slope[0], slope[1], slope[2], slope[3]);
        bend.curve.AddKey(stored);
    }
    clip->m_RotationCurves.push_back(bend);
    const std::pair<const char*, const lit_scene::CurveKey*> tints[] = {{"_Color.g", green}, {"_Color.b", blue}};
    for (const auto& [attribute, keys] : tints)
    {
        if (keys == nullptr) continue;
        FloatCurve tint;
        tint.classID = kMaterialClassID;
        tint.attribute = attribute;
        for (int k = 0; k < 3; ++k)
        {
            Keyframe stored(keys[k].time, keys[k].value);
            stored.inSlope = stored.outSlope = keys[k].slope;
            tint.curve.AddKey(stored);
        }
        clip->m_FloatCurves.push_back(tint);
    }
    return clip;
}

AnimationClip* MakeBendClip(TemporaryObjects& objects)
{
    return MakeStripClip(objects, lit_scene::kBendClip, lit_scene::kBendKeys, lit_scene::kStripGreenKeys,
                         lit_scene::kStripBlueKeys);
}

AnimationClip* MakeSwayClip(TemporaryObjects& objects)
{
    AnimationClip* clip = MakeStripClip(objects, lit_scene::kSwayClip, lit_scene::kSwayKeys, nullptr, nullptr);
    if (clip == nullptr) return nullptr;
    for (float time : lit_scene::kSwayEventTimes)
    {
        AnimationEvent event;
        event.time = time;
        event.functionName = lit_scene::kSwayEventFunction;
        event.floatParameter = time;
        clip->m_Events.push_back(event);
    }
    return clip;
}

// A shader whose program takes the vertex colour from attribute 1 and the first texture
// coordinates from attribute 3, as the built-in sprite shader's and the sample particle shader's do.
ShaderAssetSource ColoredTexturedSource(const char* name, const char* text, const char* glsl)
{
    ShaderLang::ParserSubProgram record;
    record.gpuProgramType = 5;
    const std::string program = glsl;
    record.programData.assign(program.begin(), program.end());
    record.bindings.Bind(0, 0, false, nullptr);
    record.bindings.Bind(2, 1, false, nullptr);
    record.bindings.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0, false, nullptr);
    ShaderAssetSource source;
    source.name = name;
    source.text = text;
    source.entries = {WriteCompiledSubProgram(record), scene_shaders::GlslEntry("", false)};
    return source;
}

ShaderAssetSource SpritesDefaultSource()
{
    ShaderAssetSource source = ColoredTexturedSource("Sprites-Default", kSpritesDefaultShaderText, kSpritesDefaultProgram);
    for (std::vector<uint8_t>& entry : SpritesDefaultMetalEntries()) source.entries.push_back(std::move(entry));
    return source;
}

Quaternionf AxisAngle(const Vector3f& axis, float degrees)
{
    const float half = degrees * 3.14159265f / 360.0f;
    const float s = std::sin(half);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}

// The first lit scene's objects, added to the level file.
// With `builtinResources` the sprite draws with the built-in resources' "Sprites-Default.mat",
// which the bundle must then hold; otherwise with a material of its own on the same shader. With
// `deferred` the Lambert objects take the Lambert shader with a G-buffer pass. With `drivenQuad` the
// textured quad carries the TransformDriver script, its side, turn and step from the layout. With a
// GI folder the ground and two quads are lightmapped for realtime GI (GISceneLayout.h), their GI
// data written there.
bool AddLitScene(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next, const SampleBundleOptions& options,
                 const ScriptAssetSet& scripts, const std::string& giFolder, std::string& error)
{
    std::vector<uint8_t> lambertBytes, skyBytes, texturedBytes, spriteBytes;
    Shader* lambert = MakeStoredShader(
        objects, options.deferred ? deferred_shaders::LambertDeferredShader() : scene_shaders::LambertShader(),
        lambertBytes);
    Shader* sky = MakeStoredShader(objects, scene_shaders::SkyboxShader(), skyBytes);
    Shader* textured = MakeStoredShader(objects, scene_shaders::TexturedLambertShader(), texturedBytes);
    Shader* spriteShader = MakeStoredShader(objects, SpritesDefaultSource(), spriteBytes);
    using lit_scene::kGroundMaxX, lit_scene::kGroundMaxZ, lit_scene::kGroundMinX, lit_scene::kGroundMinZ;
    const Vector3f groundCorners[4] = {Vector3f(kGroundMinX, 0, kGroundMinZ), Vector3f(kGroundMinX, 0, kGroundMaxZ),
                                       Vector3f(kGroundMaxX, 0, kGroundMaxZ), Vector3f(kGroundMaxX, 0, kGroundMinZ)};
    const float half = lit_scene::kLambertQuadSide * 0.5f;
    const Vector3f quadCorners[4] = {Vector3f(-half, -half, 0), Vector3f(half, -half, 0), Vector3f(half, half, 0),
                                     Vector3f(-half, half, 0)};
    Mesh* ground = MakeLitQuad(objects, "Ground", groundCorners, Vector3f(0, 1, 0));
    Mesh* quad = MakeLitQuad(objects, "Upright Quad", quadCorners, Vector3f(0, 0, -1));
    if (!giFolder.empty() && ground != nullptr && quad != nullptr)
    {
        // The ground's corners run along z first, the quad's along x.
        SetLightmapUVs(*ground, false);
        SetLightmapUVs(*quad, true);
    }
    const float side = lit_scene::kTexturedQuadSide;
    const Vector3f texturedCorners[4] = {Vector3f(0, 0, 0), Vector3f(side, 0, 0), Vector3f(side, side, 0),
                                         Vector3f(0, side, 0)};
    Mesh* texturedQuad = MakeLitQuad(objects, "Textured Quad", texturedCorners, Vector3f(0, 0, -1), true);
    Mesh* strip = MakeSkinnedStrip(objects);
    Texture2D* quadTexels = MakePointTexture(objects, "Quad Texels", lit_scene::kQuadTexels);
    Texture2D* spriteTexels = MakePointTexture(objects, "Sprite Texels", lit_scene::kSpriteTexels);
    auto* sprite = static_cast<Sprite*>(objects.Produce(Sprite::kClassID));
    auto* target = static_cast<RenderTexture*>(objects.Produce(RenderTexture::kClassID));
    auto* settings = static_cast<RenderSettings*>(objects.Produce(RenderSettings::kClassID));
    if (lambert == nullptr || sky == nullptr || textured == nullptr || spriteShader == nullptr || ground == nullptr ||
        quad == nullptr || texturedQuad == nullptr || strip == nullptr || quadTexels == nullptr ||
        spriteTexels == nullptr || sprite == nullptr || target == nullptr || settings == nullptr)
    {
        error = "could not make the lit scene's assets";
        return false;
    }
    // Two texels per unit: the sprite is one unit square about its centre.
    sprite->SetName("Sample Sprite");
    sprite->Initialize(spriteTexels, Rectf(0, 0, 2, 2), Vector2f(0.5f, 0.5f), 2.0f / lit_scene::kSpriteSide, 0,
                       Sprite::kSpriteMeshTypeFullRect, Vector4f(0, 0, 0, 0));
    target->SetName(lit_scene::kTargetName);
    target->SetWidth(lit_scene::kTargetWidth);
    target->SetHeight(lit_scene::kTargetHeight);
    target->SetColorFormat(kRTFormatARGB32);
    target->SetDepthFormat(kDepthFormat24);
    file.AddStoredForm(*lambert, next++, std::move(lambertBytes));
    file.AddStoredForm(*sky, next++, std::move(skyBytes));
    file.AddStoredForm(*textured, next++, std::move(texturedBytes));
    file.AddStoredForm(*spriteShader, next++, std::move(spriteBytes));
    for (Object* asset :
         std::initializer_list<Object*>{ground, quad, texturedQuad, strip, quadTexels, spriteTexels, sprite, target})
        file.Add(*asset, next++);

    // The stored shaders are not parsed here, so the material knows none of their properties: its
    // values go straight into the saved properties that loading applies.
    auto material = [&](Shader* shader, const char* name, const ColorRGBAf& color) {
        auto* made = static_cast<Material*>(objects.Produce(Material::kClassID));
        made->SetName(name);
        made->SetShader(shader);
        made->GetSavedProperties().m_Colors[ShaderPropertyID::GetID("_Color").index] = color;
        file.Add(*made, next++);
        return made;
    };
    Material* skyMaterial = material(sky, "Sky", ColorRGBAf(1, 1, 1, 1));
    settings->m_AmbientMode = 3;
    settings->m_AmbientSkyColor = ToColor(lit_scene::kAmbient);
    settings->m_AmbientIntensity = giFolder.empty() ? 1.0f : gi_scene::kAmbientIntensity;
    settings->m_SkyboxMaterial.SetInstanceID(skyMaterial->GetInstanceID());
    file.Add(*settings, next++);

    auto place = [&](const char* name, const Vector3f& position, const Quaternionf& rotation) -> GameObject* {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        if (go == nullptr) return nullptr;
        objects.Keep(*go);
        static_cast<Transform*>(go->QueryComponentExactClassID(Transform::kClassID))
            ->SetPositionAndRotation(position, rotation);
        return go;
    };
    std::vector<GameObject*> placed;
    std::vector<MeshRenderer*> lambertRenderers;
    struct Drawn
    {
        const char* name;
        Mesh* mesh;
        ColorRGBAf albedo;
        Vector3f position;
        Quaternionf rotation;
    };
    std::vector<Drawn> drawn = {{"Ground", ground, ToColor(lit_scene::kGroundColor), Vector3f(0, 0, 0), Quaternionf()}};
    for (const lit_scene::LambertQuad& placed : lit_scene::kLambertQuads)
        drawn.push_back({placed.name, quad, ToColor(placed.color), ToVector(placed.center),
                         AxisAngle(Vector3f(0, 1, 0), placed.yaw)});
    for (const Drawn& item : drawn)
    {
        GameObject* go = place(item.name, item.position, item.rotation);
        auto* filter = static_cast<MeshFilter*>(objects.Produce(MeshFilter::kClassID));
        auto* renderer = static_cast<MeshRenderer*>(objects.Produce(MeshRenderer::kClassID));
        if (go == nullptr || filter == nullptr || renderer == nullptr)
        {
            error = "could not make the lit scene's renderers";
            return false;
        }
        renderer->FullReset();
        Material* made = material(lambert, item.name, item.albedo);
        renderer->SetMaterial(PPtr<Material>(made), 0);
        go->AddComponentNoAwake(filter);
        go->AddComponentNoAwake(renderer);
        filter->SetSharedMesh(PPtr<Mesh>(item.mesh));
        if (!giFolder.empty())
        {
            if (!MakeLitGIRenderer(objects, file, next, scripts, *go, *renderer, *made, error)) return false;
            lambertRenderers.push_back(renderer);
        }
        const char* tweenScript = !options.tweenedQuads                               ? nullptr
                                  : std::string(item.name) == lit_scene::kPathQuad    ? kPathMoverClass
                                  : std::string(item.name) == lit_scene::kStoppedQuad ? kTweenStopperClass
                                                                                      : nullptr;
        if (tweenScript != nullptr)
        {
            QorvaxScript* script = scripts.Find(tweenScript);
            if (script == nullptr)
            {
                error = std::string("no script asset of ") + tweenScript;
                return false;
            }
            AddScriptComponent(*go, *script);
        }
        placed.push_back(go);
    }

    // The textured quad.
    {
        GameObject* go = place("Textured Quad", ToVector(lit_scene::kTexturedQuadCorner), Quaternionf());
        auto* filter = static_cast<MeshFilter*>(objects.Produce(MeshFilter::kClassID));
        auto* renderer = static_cast<MeshRenderer*>(objects.Produce(MeshRenderer::kClassID));
        if (go == nullptr || filter == nullptr || renderer == nullptr)
        {
            error = "could not make the lit scene's textured quad";
            return false;
        }
        Material* made = material(textured, "Textured Quad", ToColor(lit_scene::kTexturedQuadColor));
        made->GetSavedProperties().m_TexEnvs[ShaderPropertyID::GetID("_MainTex").index].m_Texture =
            PPtr<Texture>(quadTexels);
        renderer->FullReset();
        renderer->SetMaterial(PPtr<Material>(made), 0);
        go->AddComponentNoAwake(filter);
        go->AddComponentNoAwake(renderer);
        filter->SetSharedMesh(PPtr<Mesh>(texturedQuad));
        for (const char* scriptClass : {options.drivenQuad ? kTransformDriverClass : nullptr,
                                        options.paintedQuad ? kTexturePainterClass : nullptr,
                                        options.meshBuilder ? kMeshBuilderClass : nullptr})
        {
            if (scriptClass == nullptr) continue;
            QorvaxScript* script = scripts.Find(scriptClass);
            if (script == nullptr)
            {
                error = std::string("no script asset of ") + scriptClass;
                return false;
            }
            AddScriptComponent(*go, *script);
        }
        placed.push_back(go);
    }

    // The skinned strip and its two bones, the second lifted above where it was bound.
    SkinnedMeshRenderer* stripRenderer = nullptr;
    {
        const Vector3f corner = ToVector(lit_scene::kStripCorner);
        GameObject* go = place("Skinned Strip", corner, Quaternionf());
        GameObject* bottom = place("Strip Bone 0", corner, Quaternionf());
        GameObject* top = place("Strip Bone 1", corner + Vector3f(0, lit_scene::kStripLift, 0), Quaternionf());
        auto* renderer = static_cast<SkinnedMeshRenderer*>(objects.Produce(SkinnedMeshRenderer::kClassID));
        if (go == nullptr || bottom == nullptr || top == nullptr || renderer == nullptr)
        {
            error = "could not make the lit scene's skinned strip";
            return false;
        }
        renderer->FullReset();
        renderer->SetQuality(2);
        renderer->SetMaterial(PPtr<Material>(material(lambert, "Skinned Strip", ToColor(lit_scene::kStripColor))), 0);
        go->AddComponentNoAwake(renderer);
        dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
        for (GameObject* bone : {bottom, top})
            bones.push_back(PPtr<Transform>(static_cast<Transform*>(bone->QueryComponentExactClassID(Transform::kClassID))));
        renderer->SetBones(bones);
        renderer->SetMesh(strip);
        stripRenderer = renderer;
        if (options.clothStrip)
        {
            auto* cloth = static_cast<Cloth*>(objects.Produce(Cloth::kClassID));
            if (cloth == nullptr)
            {
                error = "could not make the lit scene's cloth";
                return false;
            }
            // The strip's corners: bottom left, bottom right, top right, top left.
            cloth->GetCoefficients().resize_initialized(4, ClothSkinningCoefficient());
            cloth->GetCoefficients()[2].maxDistance = cloth->GetCoefficients()[3].maxDistance = 0.0f;
            go->AddComponentNoAwake(cloth);
        }
        if (options.animatedScene)
        {
            auto transformOf = [](GameObject* object) {
                return static_cast<Transform*>(object->QueryComponentExactClassID(Transform::kClassID));
            };
            transformOf(bottom)->SetParent(transformOf(go));
            transformOf(top)->SetParent(transformOf(bottom));
            AnimationClip* clip = MakeBendClip(objects);
            AnimationClip* sway = MakeSwayClip(objects);
            auto* animation = static_cast<Animation*>(objects.Produce(Animation::kClassID));
            if (clip == nullptr || sway == nullptr || animation == nullptr)
            {
                error = "could not make the lit scene's strip animation";
                return false;
            }
            file.Add(*clip, next++);
            file.Add(*sway, next++);
            animation->m_Animation = PPtr<AnimationClip>(clip);
            animation->m_Animations.push_back(PPtr<AnimationClip>(clip));
            animation->m_Animations.push_back(PPtr<AnimationClip>(sway));
            animation->m_PlayAutomatically = !options.animationDriver;
            go->AddComponentNoAwake(animation);
            if (options.animationDriver)
            {
                QorvaxScript* script = scripts.Find(lit_scene::kAnimationDriverClass);
                if (script == nullptr)
                {
                    error = std::string("no script asset of ") + lit_scene::kAnimationDriverClass;
                    return false;
                }
                AddScriptComponent(*go, *script);
            }
        }
        placed.push_back(go);
        placed.push_back(bottom);
        placed.push_back(top);
    }

    // The sprite, flipped in x and tinted, with the default sprite material.
    {
        GameObject* go = place("Sample Sprite", ToVector(lit_scene::kSpriteCenter), Quaternionf());
        auto* renderer = static_cast<SpriteRenderer*>(objects.Produce(SpriteRenderer::kClassID));
        auto* made = static_cast<Material*>(objects.Produce(Material::kClassID));
        if (go == nullptr || renderer == nullptr || made == nullptr)
        {
            error = "could not make the lit scene's sprite";
            return false;
        }
        made->SetName("Sprites-Default");
        if (options.builtinResources)
        {
            file.AddExternal(*made, kDefaultResources, kSpritesDefaultMaterial);
        }
        else
        {
            made->SetShader(spriteShader);
            file.Add(*made, next++);
        }
        renderer->FullReset();
        renderer->SetMaterial(PPtr<Material>(made), 0);
        const float* tint = lit_scene::kSpriteTint;
        renderer->SetColor(ColorRGBAf(tint[0], tint[1], tint[2], tint[3]));
        renderer->SetFlipX(lit_scene::kSpriteFlipX);
        go->AddComponentNoAwake(renderer);
        renderer->SetSprite(PPtr<Sprite>(sprite));
        placed.push_back(go);
    }

    // Sparks on the strip's posed vertices and two cube particles of the built-in cube
    // (ParticleShapeSceneLayout.h), on the particle shader over one white texel.
    if (options.particleShapes)
    {
        std::vector<uint8_t> shaderBytes;
        Shader* shader = MakeStoredShader(
            objects, ColoredTexturedSource("ParticleBlend", kParticleBlendShaderText, kParticleBlendProgram),
            shaderBytes);
        auto* white = static_cast<Texture2D*>(objects.Produce(Texture2D::kClassID));
        auto* made = static_cast<Material*>(objects.Produce(Material::kClassID));
        auto* cube = static_cast<Mesh*>(objects.Produce(Mesh::kClassID));
        if (shader == nullptr || white == nullptr || made == nullptr || cube == nullptr ||
            !white->InitTexture(1, 1, kTexFormatRGBA32, 0, 1, 1, nullptr))
        {
            error = "could not make the lit scene's particle assets";
            return false;
        }
        white->SetName("Particle White");
        const ColorRGBA32 opaqueWhite(255, 255, 255, 255);
        white->SetPixels32(0, &opaqueWhite, 1);
        made->SetName("ParticleBlend");
        made->SetShader(shader);
        made->GetSavedProperties().m_TexEnvs[ShaderPropertyID::GetID("_MainTex").index].m_Texture = PPtr<Texture>(white);
        cube->SetName("Cube");
        file.AddStoredForm(*shader, next++, std::move(shaderBytes));
        file.Add(*white, next++);
        file.Add(*made, next++);
        file.AddExternal(*cube, kDefaultResources, kBuiltinCubeMeshID);
        auto addSystem = [&](const char* name, const Vector3f& position) -> std::pair<ParticleSystem*, ParticleSystemRenderer*> {
            GameObject* go = place(name, position, Quaternionf());
            auto* system = static_cast<ParticleSystem*>(objects.Produce(ParticleSystem::kClassID));
            auto* renderer = static_cast<ParticleSystemRenderer*>(objects.Produce(ParticleSystemRenderer::kClassID));
            if (go == nullptr || system == nullptr || renderer == nullptr) return {nullptr, nullptr};
            renderer->FullReset();
            renderer->SetMaterial(PPtr<Material>(made), 0);
            go->AddComponentNoAwake(system);
            go->AddComponentNoAwake(renderer);
            placed.push_back(go);
            return {system, renderer};
        };
        const auto sparks = addSystem(particle_shapes::kStripSystemName, ToVector(particle_shapes::kStripSystemPosition));
        if (sparks.first == nullptr || stripRenderer == nullptr)
        {
            error = "could not make the lit scene's particle systems";
            return false;
        }
        particle_shapes::SetUpStripSparks(*sparks.first, *stripRenderer);
        for (const particle_shapes::CubeSystem& layout : particle_shapes::kCubes)
        {
            const auto cubeSystem =
                addSystem(layout.name, Vector3f(layout.position.x, layout.position.y, layout.position.z));
            if (cubeSystem.first == nullptr)
            {
                error = "could not make the lit scene's particle systems";
                return false;
            }
            particle_shapes::SetUpCubeParticle(*cubeSystem.first, *cubeSystem.second, layout, *cube);
        }
    }

    const struct
    {
        const char* name;
        int type;
        Vector3f position;
        Quaternionf rotation;
        ColorRGBAf color;
        float range;
    } lights[] = {
        {"Sun", kLightDirectional, Vector3f(0, 5, 0),
         AxisAngle(Vector3f(1, 0, 0), lit_scene::kSunPitch) * AxisAngle(Vector3f(0, 1, 0), lit_scene::kSunYaw),
         ToColor(lit_scene::kSunColor), 10.0f},
        {"Lamp", kLightPoint, ToVector(lit_scene::kLampPosition), Quaternionf(), ToColor(lit_scene::kLampColor),
         lit_scene::kLampRange},
    };
    for (const auto& item : lights)
    {
        GameObject* go = place(item.name, item.position, item.rotation);
        auto* light = static_cast<Light*>(objects.Produce(Light::kClassID));
        if (go == nullptr || light == nullptr)
        {
            error = "could not make the lit scene's lights";
            return false;
        }
        SharedLightData& data = light->GetWritableLightData();
        data.m_Type = item.type;
        data.m_Color = item.color;
        data.m_Intensity = 1.0f;
        data.m_Range = item.range;
        go->AddComponentNoAwake(light);
        placed.push_back(go);
    }

    const struct
    {
        const char* name;
        Vector3f position;
        uint32_t clearFlags;
        RenderTexture* texture;
        float depth;
    } cameras[] = {
        {"Main Camera", ToVector(lit_scene::kCameraPosition), Camera::kClearSkybox, target, 0.0f},
        {"Overview Camera", Vector3f(0, 3.0f, -12.0f), Camera::kClearSolidColor, nullptr, 1.0f},
    };
    for (const auto& item : cameras)
    {
        GameObject* go = place(item.name, item.position, Quaternionf());
        auto* camera = static_cast<Camera*>(objects.Produce(Camera::kClassID));
        if (go == nullptr || camera == nullptr)
        {
            error = "could not make the lit scene's cameras";
            return false;
        }
        camera->SetClearFlags(item.clearFlags);
        camera->SetBackgroundColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
        camera->SetDepth(item.depth);
        if (item.texture != nullptr) camera->SetTargetTexture(item.texture->GetInstanceID());
        go->AddComponentNoAwake(camera);
        if (options.directedCameras && item.texture != nullptr)
        {
            QorvaxScript* script = scripts.Find(kCameraDirectorClass);
            if (script == nullptr)
            {
                error = std::string("no script asset of ") + kCameraDirectorClass;
                return false;
            }
            const uint16_t kMainCameraTag = 5;
            go->SetTag(kMainCameraTag);
            AddScriptComponent(*go, *script);
        }
        placed.push_back(go);
    }
    PlacedObjects references;
    for (GameObject* go : placed)
        if (!AddGameObjectToFile(file, next, *go, options, references, error)) return false;
    return giFolder.empty() || AddLitGIScene(objects, file, next, giFolder, lambertRenderers, error);
}

// The cube-grid scene's cube (CubeGridLayout.h).
Mesh* MakeLitCube(TemporaryObjects& objects)
{
    auto* mesh = static_cast<Mesh*>(objects.Produce(Mesh::kClassID));
    if (mesh == nullptr) return nullptr;
    mesh->SetName("Lit Cube");
    const cube_grid::CubeMesh cube = cube_grid::MakeCubeMesh();
    Vector3f positions[24], normals[24];
    for (int i = 0; i < 24; ++i)
    {
        positions[i] = ToVector(cube.positions[i]);
        normals[i] = ToVector(cube.normals[i]);
    }
    mesh->ResizeVertices(24, (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal));
    if (!mesh->SetVertices(positions, 24) ||
        !mesh->SetIndices(cube.indices, 36, 0, kMeshTopologyTriangles, Mesh::kIndices16Bit))
        return nullptr;
    mesh->SetNormals(normals, 24);
    mesh->RecalculateBounds();
    return mesh;
}

// The cube-grid scene (CubeGridLayout.h): `count` cubes sharing one mesh and one Lambert material,
// a directional and a point light, a flat ambient and one camera drawing to the screen. With
// `deferred` the cubes take the Lambert shader with a G-buffer pass; with `cubeGridShadows` the sun
// casts hard shadows.
bool AddCubeGridScene(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next,
                      const SampleBundleOptions& options, std::string& error)
{
    const int count = options.cubeGridCount;
    std::vector<uint8_t> lambertBytes;
    Shader* lambert = MakeStoredShader(
        objects, options.deferred ? deferred_shaders::LambertDeferredShader() : scene_shaders::LambertShader(),
        lambertBytes);
    Mesh* cube = MakeLitCube(objects);
    auto* material = static_cast<Material*>(objects.Produce(Material::kClassID));
    auto* settings = static_cast<RenderSettings*>(objects.Produce(RenderSettings::kClassID));
    if (lambert == nullptr || cube == nullptr || material == nullptr || settings == nullptr)
    {
        error = "could not make the cube grid's assets";
        return false;
    }
    material->SetName("Cube");
    material->SetShader(lambert);
    material->GetSavedProperties().m_Colors[ShaderPropertyID::GetID("_Color").index] = ToColor(cube_grid::kAlbedo);
    settings->m_AmbientMode = 3;
    settings->m_AmbientSkyColor = ToColor(cube_grid::kAmbient);
    settings->m_AmbientIntensity = 1.0f;
    file.AddStoredForm(*lambert, next++, std::move(lambertBytes));
    file.Add(*cube, next++);
    file.Add(*material, next++);
    file.Add(*settings, next++);

    auto place = [&](const char* name, const Vector3f& position, const Quaternionf& rotation,
                     std::initializer_list<Component*> components) {
        for (Component* component : components)
            if (component == nullptr) return false;
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        if (go == nullptr) return false;
        objects.Keep(*go);
        static_cast<Transform*>(go->QueryComponentExactClassID(Transform::kClassID))
            ->SetPositionAndRotation(position, rotation);
        for (Component* component : components)
            go->AddComponentNoAwake(component);
        file.Add(*go, next++);
        for (int c = 0; c < go->GetComponentCount(); ++c)
            file.Add(go->GetComponentAtIndex(c), next++);
        return true;
    };
    auto light = [&](int type, const lit_scene::Rgb& color, float range) {
        auto* made = static_cast<Light*>(objects.Produce(Light::kClassID));
        if (made == nullptr) return made;
        SharedLightData& data = made->GetWritableLightData();
        data.m_Type = type;
        data.m_Color = ToColor(color);
        data.m_Intensity = 1.0f;
        data.m_Range = range;
        if (type == kLightDirectional && options.cubeGridShadows) data.m_Shadows.m_Type = 1;
        return made;
    };
    auto* camera = static_cast<Camera*>(objects.Produce(Camera::kClassID));
    if (camera != nullptr)
    {
        camera->SetClearFlags(Camera::kClearSolidColor);
        camera->SetBackgroundColor(ToColor(cube_grid::kBackground));
        camera->SetFieldOfView(cube_grid::kFieldOfView);
    }
    const Quaternionf sunRotation =
        AxisAngle(Vector3f(1, 0, 0), cube_grid::kSunPitch) * AxisAngle(Vector3f(0, 1, 0), cube_grid::kSunYaw);
    if (!place("Main Camera", ToVector(cube_grid::CameraPosition(count)),
               AxisAngle(Vector3f(1, 0, 0), cube_grid::kCameraPitch), {camera}) ||
        !place("Sun", Vector3f(0, 10, 0), sunRotation, {light(kLightDirectional, cube_grid::kSunColor, 10.0f)}) ||
        !place("Lamp", ToVector(cube_grid::kLampPosition), Quaternionf(),
               {light(kLightPoint, cube_grid::kLampColor, cube_grid::kLampRange)}))
    {
        error = "could not make the cube grid's camera or lights";
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        auto* filter = static_cast<MeshFilter*>(objects.Produce(MeshFilter::kClassID));
        auto* renderer = static_cast<MeshRenderer*>(objects.Produce(MeshRenderer::kClassID));
        if (filter == nullptr || renderer == nullptr)
        {
            error = "could not make the cube grid's renderers";
            return false;
        }
        renderer->FullReset();
        renderer->SetMaterial(PPtr<Material>(material), 0);
        const std::string name = "Cube " + std::to_string(i);
        if (!place(name.c_str(), ToVector(cube_grid::CubeCentre(i, count)), Quaternionf(), {filter, renderer}))
        {
            error = "could not place the cube grid's cubes";
            return false;
        }
        filter->SetSharedMesh(PPtr<Mesh>(cube));
    }
    return true;
}

// The text scene (TextSceneLayout.h): the sample font, a camera with a GUI layer, a pixel-correct
// GUI text on the built-in font and a text mesh whose game object runs the first script of the set.
bool AddTextScene(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next, const ScriptAssetSet& scripts,
                  std::string& error)
{
    using namespace text_scene;
    using TextRenderingPrivate::Font;
    if (scripts.GetScripts().empty())
    {
        error = "the text scene needs its scripts";
        return false;
    }
    Font* font = AddSampleFont(objects, file, next, error);
    if (font == nullptr) return false;

    auto place = [&](const char* name, const Vector3f& position, std::initializer_list<Component*> components) {
        for (Component* component : components)
            if (component == nullptr) return false;
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        if (go == nullptr) return false;
        objects.Keep(*go);
        static_cast<Transform*>(go->QueryComponentExactClassID(Transform::kClassID))->SetPosition(position);
        for (Component* component : components)
            go->AddComponentNoAwake(component);
        file.Add(*go, next++);
        for (int c = 0; c < go->GetComponentCount(); ++c)
            file.Add(go->GetComponentAtIndex(c), next++);
        return true;
    };
    auto color = [](const uint8_t (&c)[4]) { return ColorRGBA32(c[0], c[1], c[2], c[3]); };

    auto* camera = static_cast<Camera*>(objects.Produce(Camera::kClassID));
    if (camera != nullptr)
    {
        camera->SetClearFlags(Camera::kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1.0f));
        camera->SetFieldOfView(kFieldOfView);
    }
    auto* guiText = static_cast<TextRenderingPrivate::GUIText*>(objects.Produce(TextRenderingPrivate::GUIText::kClassID));
    if (guiText != nullptr)
    {
        guiText->SetText(kGUIText);
        guiText->SetFontSize(kFontSize);
        guiText->SetAnchor(kGUITextAnchor);
        guiText->SetAlignment(kGUITextAlignment);
        guiText->SetColor(color(kGUITextColor));
    }
    // No text stored: the script sets it. The renderer's empty first slot takes the font's material
    // when the text mesh loads.
    auto* textMesh =
        static_cast<TextRenderingPrivate::TextMesh*>(objects.Produce(TextRenderingPrivate::TextMesh::kClassID));
    auto* renderer = static_cast<MeshRenderer*>(objects.Produce(MeshRenderer::kClassID));
    if (textMesh != nullptr && renderer != nullptr)
    {
        textMesh->SetFont(PPtr<Font>(font));
        textMesh->SetAnchor(4);
        textMesh->SetAlignment(1);
        textMesh->SetCharacterSize(kTextMeshCharacterSize);
        textMesh->SetColor(color(kTextMeshColor));
        renderer->FullReset();
    }
    auto* script = static_cast<QorvaxBehaviour*>(objects.Produce(QorvaxBehaviour::kClassID));
    auto* probe = static_cast<QorvaxBehaviour*>(objects.Produce(QorvaxBehaviour::kClassID));
    QorvaxScript* setterScript = scripts.Find(kTextSetterClass);
    QorvaxScript* probeScript = scripts.Find(kTextGeneratorProbeClass);
    const Vector3f textMeshAt(kTextMeshPosition[0], kTextMeshPosition[1], kTextMeshPosition[2]);
    if (setterScript == nullptr || probeScript == nullptr ||
        !place("Main Camera", Vector3f(0, 0, 0), {camera, static_cast<GUILayer*>(objects.Produce(GUILayer::kClassID))}) ||
        !place("Title", Vector3f(kGUITextPosition[0], kGUITextPosition[1], 0), {guiText}) ||
        !place("Greeting", textMeshAt, {textMesh, renderer, script}) || !place("Probe", Vector3f(0, 0, 0), {probe}))
    {
        error = "could not make the text scene's game objects";
        return false;
    }
    // Bound once on their game objects, as loading binds them.
    script->SetScript(PPtr<QorvaxScript>(setterScript));
    probe->SetScript(PPtr<QorvaxScript>(probeScript));
    return true;
}

// The canvas scene (CanvasSceneLayout.h): the sample font, the images' texture, a camera, an
// overlay canvas running CanvasPainter with its images and label, and a camera-mode canvas with its
// turned image. The renderers stay empty until the script fills them.
bool AddCanvasScene(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next, const SampleBundleOptions& options,
                    const ScriptAssetSet& scripts, std::string& error)
{
    using namespace canvas_scene;
    QorvaxScript* painter = scripts.Find(kCanvasPainterClass);
    Texture2D* texels = MakePointTexture(objects, "Canvas Texels", kTexels);
    if (painter == nullptr || texels == nullptr || AddSampleFont(objects, file, next, error) == nullptr)
    {
        if (error.empty()) error = "could not make the canvas scene's script or texture";
        return false;
    }
    file.Add(*texels, next++);

    PlacedObjects placed;
    std::vector<GameObject*> made;
    auto make = [&](const char* name, const char* transformClass) -> GameObject* {
        GameObject* go = CreateGameObject(name, transformClass, nullptr);
        if (go != nullptr)
        {
            objects.Keep(*go);
            made.push_back(go);
        }
        return go;
    };
    auto add = [&](GameObject& go, int classID) -> Object* {
        auto* component = static_cast<Component*>(objects.Produce(classID));
        if (component != nullptr) go.AddComponentNoAwake(component);
        return component;
    };
    auto rootCanvas = [&](const char* name, int mode) -> UI::Canvas* {
        GameObject* go = make(name, "RectTransform");
        auto* canvas = go != nullptr ? static_cast<UI::Canvas*>(add(*go, UI::Canvas::kClassID)) : nullptr;
        if (canvas != nullptr) canvas->SetRenderMode(mode);
        return canvas;
    };
    // An element under the canvas: anchored at its lower left corner, the pivot at `pivot` of the
    // rectangle, which starts at (x, y) and has the size.
    auto element = [&](UI::Canvas& canvas, const char* name, float x, float y, float width, float height,
                       const Vector2f& pivot) -> UI::RectTransform* {
        GameObject* go = make(name, "RectTransform");
        if (go == nullptr || add(*go, UI::CanvasRenderer::kClassID) == nullptr) return nullptr;
        auto* rect = static_cast<UI::RectTransform*>(go->QueryComponentExactClassID(UI::RectTransform::kClassID));
        rect->SetParent(canvas.GetTransformPtr(), false);
        rect->SetAnchorMin(Vector2f(0, 0));
        rect->SetAnchorMax(Vector2f(0, 0));
        rect->SetPivot(pivot);
        rect->SetSizeDelta(Vector2f(width, height));
        rect->SetAnchoredPosition(Vector2f(x + pivot.x * width, y + pivot.y * height));
        return rect;
    };

    GameObject* cameraObject = make("Main Camera", "Transform");
    auto* camera = cameraObject != nullptr ? static_cast<Camera*>(add(*cameraObject, Camera::kClassID)) : nullptr;
    UI::Canvas* overlay = rootCanvas("Overlay Canvas", UI::Canvas::kScreenSpaceOverlay);
    UI::Canvas* cameraCanvas = rootCanvas("Camera Canvas", UI::Canvas::kScreenSpaceCamera);
    if (camera == nullptr || overlay == nullptr || cameraCanvas == nullptr)
    {
        error = "could not make the canvas scene's camera or canvases";
        return false;
    }
    camera->SetClearFlags(Camera::kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1.0f));
    camera->SetFieldOfView(kFieldOfView);
    cameraCanvas->SetCamera(camera);
    cameraCanvas->SetPlaneDistance(kPlaneDistance);
    AddScriptComponent(overlay->GetGameObject(), *painter);

    using Painter = SampleScripts::CanvasPainter;
    UI::RectTransform* turned = element(*cameraCanvas, Painter::kCameraImage, kCameraImage.x, kCameraImage.y,
                                        kCameraImage.width, kCameraImage.height, Vector2f(0, 0));
    if (element(*overlay, Painter::kImageA, kImageA.x, kImageA.y, kImageA.width, kImageA.height, Vector2f(0, 0)) ==
            nullptr ||
        element(*overlay, Painter::kImageB, kImageB.x, kImageB.y, kImageB.width, kImageB.height, Vector2f(0, 0)) ==
            nullptr ||
        element(*overlay, Painter::kLabel, kLabelCorner[0], kLabelCorner[1] - kLabelSize[1], kLabelSize[0],
                kLabelSize[1], Vector2f(0, 1)) == nullptr ||
        turned == nullptr)
    {
        error = "could not make the canvas scene's elements";
        return false;
    }
    turned->SetLocalRotation(AxisAngle(Vector3f(0, 1, 0), kCameraImageTurn));
    for (GameObject* go : made)
        if (!AddGameObjectToFile(file, next, *go, options, placed, error)) return false;
    return true;
}

Vector3f ToVector(const physics_scene::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// The sample physics scene's game objects and colliders, added to the level file.
bool AddPhysicsScene(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next, const ScriptAssetSet& scripts,
                     bool bouncingBox, std::string& error)
{
    using namespace physics_scene;
    std::vector<GameObject*> placed;
    auto place = [&](const char* name, uint32_t layer, const Vec3& position, Transform* parent) -> GameObject* {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        if (go == nullptr) return nullptr;
        objects.Keep(*go);
        go->SetLayer(layer);
        auto* transform = static_cast<Transform*>(go->QueryComponentExactClassID(Transform::kClassID));
        if (parent != nullptr) transform->SetParent(parent, false);
        transform->SetLocalPosition(ToVector(position));
        placed.push_back(go);
        return go;
    };
    auto box = [&](GameObject& go, const Vec3& size, const Vec3& center) -> bool {
        auto* collider = static_cast<BoxCollider*>(objects.Produce(BoxCollider::kClassID));
        if (collider == nullptr) return false;
        collider->SetSize(ToVector(size));
        collider->SetCenter(ToVector(center));
        go.AddComponentNoAwake(collider);
        return true;
    };

    GameObject* ground = place(kGroundName, kGroundLayer, kGroundPosition, nullptr);
    GameObject* trigger = place(kTriggerName, kTriggerLayer, kTriggerPosition, nullptr);
    auto* capsule = static_cast<CapsuleCollider*>(objects.Produce(CapsuleCollider::kClassID));
    if (ground == nullptr || trigger == nullptr || capsule == nullptr || !box(*ground, kGroundSize, Vec3{0, 0, 0}))
    {
        error = "could not make the physics scene's ground and trigger";
        return false;
    }
    capsule->SetRadius(kTriggerRadius);
    capsule->SetHeight(kTriggerHeight);
    capsule->SetIsTrigger(true);
    trigger->AddComponentNoAwake(capsule);
    for (const ScaledBox& item : kScaledBoxes)
    {
        GameObject* parent = place(item.parentName, 0, item.parentPosition, nullptr);
        if (parent == nullptr)
        {
            error = "could not make the physics scene's scaled parents";
            return false;
        }
        auto* parentTransform = static_cast<Transform*>(parent->QueryComponentExactClassID(Transform::kClassID));
        parentTransform->SetLocalScale(ToVector(item.parentScale));
        GameObject* child = place(item.name, item.layer, Vec3{0, 0, 0}, parentTransform);
        if (child == nullptr || !box(*child, item.size, item.center))
        {
            error = "could not make the physics scene's boxes";
            return false;
        }
    }
    QorvaxScript* reporter = scripts.Find(kFallReporterClass);
    std::vector<FallingBox> falling(std::begin(kFallingBoxes), std::end(kFallingBoxes));
    if (bouncingBox) falling.push_back(kBouncingBox);
    for (const FallingBox& item : falling)
    {
        GameObject* go = place(item.name, 0, item.position, nullptr);
        auto* body = static_cast<Rigidbody*>(objects.Produce(Rigidbody::kClassID));
        if (go == nullptr || body == nullptr ||
            !box(*go, Vec3{1.0f, 2.0f * item.halfHeight, 1.0f}, Vec3{0, 0, 0}))
        {
            error = "could not make the physics scene's falling boxes";
            return false;
        }
        go->AddComponentNoAwake(body);
        if (reporter != nullptr) AddScriptComponent(*go, *reporter);
    }
    if (bouncingBox)
    {
        auto* material = static_cast<PhysicMaterial*>(objects.Produce(PhysicMaterial::kClassID));
        if (material == nullptr)
        {
            error = "could not make the physics scene's physic material";
            return false;
        }
        material->SetName(kBouncyMaterialName);
        material->bounciness = kBounciness;
        material->bounceCombine = kBounceCombineMax;
        file.Add(*material, next++);
        static_cast<BoxCollider*>(placed.back()->QueryComponentExactClassID(BoxCollider::kClassID))
            ->SetMaterial(PPtr<PhysicMaterial>(material));
    }
    for (GameObject* go : placed)
    {
        file.Add(*go, next++);
        for (int c = 0; c < go->GetComponentCount(); ++c)
            file.Add(go->GetComponentAtIndex(c), next++);
    }
    return true;
}

// The sample 2D scene's circles under their scaled parents, added to the level file.
bool AddPhysics2DScene(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next, const ScriptAssetSet& scripts,
                       std::string& error)
{
    using namespace physics2d_scene;
    std::vector<GameObject*> placed;
    for (const ScaledCircle& item : kScaledCircles)
    {
        GameObject* parent = CreateGameObject(item.parentName, "Transform", nullptr);
        GameObject* child = CreateGameObject(item.name, "Transform", nullptr);
        auto* circle = static_cast<CircleCollider2D*>(objects.Produce(CircleCollider2D::kClassID));
        if (parent == nullptr || child == nullptr || circle == nullptr)
        {
            error = "could not make the 2D scene's circles";
            return false;
        }
        objects.Keep(*parent);
        objects.Keep(*child);
        auto* parentTransform = static_cast<Transform*>(parent->QueryComponentExactClassID(Transform::kClassID));
        parentTransform->SetLocalPosition(Vector3f(item.parentPosition.x, item.parentPosition.y, item.parentPosition.z));
        parentTransform->SetLocalScale(Vector3f(item.parentScale.x, item.parentScale.y, item.parentScale.z));
        static_cast<Transform*>(child->QueryComponentExactClassID(Transform::kClassID))->SetParent(parentTransform, false);
        circle->SetRadius(item.radius);
        circle->SetOffset(Vector2f(item.offsetX, item.offsetY));
        child->AddComponentNoAwake(circle);
        placed.push_back(parent);
        placed.push_back(child);
    }
    if (QorvaxScript* reporter = scripts.Find(kRay2DReporterClass))
    {
        GameObject* go = CreateGameObject(kReporterName, "Transform", nullptr);
        if (go == nullptr)
        {
            error = "could not make the 2D scene's ray reporter";
            return false;
        }
        objects.Keep(*go);
        AddScriptComponent(*go, *reporter);
        placed.push_back(go);
    }
    for (GameObject* go : placed)
    {
        file.Add(*go, next++);
        for (int c = 0; c < go->GetComponentCount(); ++c)
            file.Add(go->GetComponentAtIndex(c), next++);
    }
    return true;
}

// The sample controller scene's ground, platform, ramp and walker, added to the level file.
bool AddControllerScene(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next, const ScriptAssetSet& scripts,
                        std::string& error)
{
    using namespace controller_scene;
    QorvaxScript* walkerScript = scripts.Find(kWalkerClass);
    if (walkerScript == nullptr)
    {
        error = std::string("the controller scene needs the script ") + kWalkerClass;
        return false;
    }
    std::vector<GameObject*> placed;
    auto place = [&](const char* name, const Vector3f& position, const Quaternionf& rotation) -> GameObject* {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        if (go == nullptr) return nullptr;
        objects.Keep(*go);
        auto* transform = static_cast<Transform*>(go->QueryComponentExactClassID(Transform::kClassID));
        transform->SetLocalPosition(position);
        transform->SetLocalRotation(rotation);
        placed.push_back(go);
        return go;
    };
    auto box = [&](const char* name, const Vector3f& position, const Quaternionf& rotation, const Vector3f& size) {
        GameObject* go = place(name, position, rotation);
        auto* collider = static_cast<BoxCollider*>(objects.Produce(BoxCollider::kClassID));
        if (go == nullptr || collider == nullptr) return false;
        collider->SetSize(size);
        go->AddComponentNoAwake(collider);
        return true;
    };
    const float angle = kRampDegrees * 3.1415927f / 180.0f;
    const Vector3f along(std::cos(angle), std::sin(angle), 0.0f);
    const Vector3f up(-std::sin(angle), std::cos(angle), 0.0f);
    const Vector3f foot(kRampFoot, kPlatformHeight, 0.0f);
    const Quaternionf level = Quaternionf::identity();
    const Quaternionf tilted(0.0f, 0.0f, std::sin(0.5f * angle), std::cos(0.5f * angle));
    const bool made =
        box(kGroundName, Vector3f(kGroundPosition.x, kGroundPosition.y, kGroundPosition.z), level,
            Vector3f(kGroundSize.x, kGroundSize.y, kGroundSize.z)) &&
        box(kPlatformName, Vector3f(kPlatformStart + 0.5f * kPlatformLength, 0.5f * kPlatformHeight, 0.0f), level,
            Vector3f(kPlatformLength, kPlatformHeight, kGroundSize.z)) &&
        box(kRampName, foot + along * (0.5f * kRampLength) - up * (0.5f * kRampThickness), tilted,
            Vector3f(kRampLength, kRampThickness, kGroundSize.z));
    GameObject* walker = place(kWalkerName, Vector3f(kWalkerPosition.x, kWalkerPosition.y, kWalkerPosition.z), level);
    auto* controller = static_cast<CharacterController*>(objects.Produce(CharacterController::kClassID));
    if (!made || walker == nullptr || controller == nullptr)
    {
        error = "could not make the controller scene's game objects";
        return false;
    }
    controller->SetRadius(kRadius);
    controller->SetHeight(kHeight);
    controller->SetSkinWidth(kSkinWidth);
    controller->SetStepOffset(kStepOffset);
    walker->AddComponentNoAwake(controller);
    AddScriptComponent(*walker, *walkerScript);
    for (GameObject* go : placed)
    {
        file.Add(*go, next++);
        for (int c = 0; c < go->GetComponentCount(); ++c)
            file.Add(go->GetComponentAtIndex(c), next++);
    }
    return true;
}

// The event scene: "Listener" and "Doomed" with an EventListener each, then "Raiser" with the
// EventRaiser, whose stored event refers to both (ScriptFieldList.cpp).
bool AddEventScene(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next, const SampleBundleOptions& options,
                   const ScriptAssetSet& scripts, std::string& error)
{
    QorvaxScript* listener = scripts.Find(kEventListenerClass);
    QorvaxScript* raiser = scripts.Find(kEventRaiserClass);
    if (listener == nullptr || raiser == nullptr)
    {
        error = "the event scene needs the scripts EventListener and EventRaiser";
        return false;
    }
    PlacedObjects placed;
    for (const auto& [name, script] : {std::pair{"Listener", listener}, {"Doomed", listener}, {"Raiser", raiser}})
    {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        if (go == nullptr)
        {
            error = "could not make the event scene's game objects";
            return false;
        }
        objects.Keep(*go);
        AddScriptComponent(*go, *script);
        if (!AddGameObjectToFile(file, next, *go, options, placed, error)) return false;
    }
    return true;
}

Vector3f ToVector(const audio_scene::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// The sample audio scene: its clips (their Ogg Vorbis data in the resource file beside the level),
// the listener on the camera, the 3D source and the 2D source with the SoundPlayer script.
bool AddAudioScene(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next, const SampleBundleOptions& options,
                   const ScriptAssetSet& scripts, const std::string& dataFolder, std::string& error)
{
    using namespace audio_scene;
    QorvaxScript* player = scripts.Find(kSoundPlayerClass);
    if (player == nullptr)
    {
        error = "the audio scene needs the script SoundPlayer";
        return false;
    }
    PlacedObjects placed;
    std::vector<uint8_t> resource;
    std::map<const Clip*, AudioClip*> clips;
    for (const Clip* clip : kClips)
    {
        sample_audio::ToneClip tone;
        tone.name = clip->name;
        tone.channels = clip->channels;
        tone.frequency = clip->frequency;
        tone.frames = clip->frames;
        auto* made = static_cast<AudioClip*>(objects.Produce(AudioClip::kClassID));
        if (made == nullptr || !sample_audio::EncodeClipInto(tone, *made, resource, kResourceName))
        {
            error = std::string("could not encode the clip ") + clip->name;
            return false;
        }
        placed.assets.emplace(clip->name, next);
        file.Add(*made, next++);
        clips[clip] = made;
    }
    const std::string resourcePath = JoinPath(dataFolder, kResourceName);
    if (!WriteBytesToFile(resource.data(), resource.size(), resourcePath.c_str()))
    {
        error = "could not write " + resourcePath;
        return false;
    }

    auto place = [&](const char* name, const Vec3& position, std::initializer_list<Component*> components,
                     QorvaxScript* script) {
        for (Component* component : components)
            if (component == nullptr) return false;
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        if (go == nullptr) return false;
        objects.Keep(*go);
        static_cast<Transform*>(go->QueryComponentExactClassID(Transform::kClassID))->SetPosition(ToVector(position));
        for (Component* component : components)
            go->AddComponentNoAwake(component);
        if (script != nullptr) AddScriptComponent(*go, *script);
        return AddGameObjectToFile(file, next, *go, options, placed, error);
    };
    auto source = [&](const Clip& clip, float volume, float pitch) {
        auto* made = static_cast<AudioSource*>(objects.Produce(AudioSource::kClassID));
        if (made == nullptr) return made;
        made->m_audioClip = PPtr<AudioClip>(clips[&clip]);
        made->m_PlayOnAwake = true;
        made->m_Volume = volume;
        made->m_Pitch = pitch;
        return made;
    };
    AudioSource* far = source(kFarClip, 1.0f, kFarPitch);
    if (far != nullptr)
    {
        far->SetSpatialBlend(1.0f);
        far->rolloffMode = AudioSource::kRolloffLogarithmic;
        far->MinDistance = kFarMinDistance;
    }
    if (!place(kCameraName, kListenerPosition,
               {static_cast<Camera*>(objects.Produce(Camera::kClassID)),
                static_cast<AudioListener*>(objects.Produce(AudioListener::kClassID))},
               nullptr) ||
        !place(kFarSourceName, kFarPosition, {far}, nullptr) ||
        !place(kNearSourceName, kNearPosition, {source(kNearClip, kNearVolume, 1.0f)}, player))
    {
        if (error.empty()) error = "could not make the audio scene's game objects";
        return false;
    }
    return true;
}

// The click scene (ClickSceneLayout.h): a camera with a GUI layer and the two overlapping GUI
// textures, each with the ClickReporter script.
bool AddClickScene(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next, const SampleBundleOptions& options,
                   const ScriptAssetSet& scripts, std::string& error)
{
    using namespace click_scene;
    QorvaxScript* reporter = scripts.Find(kClickReporterClass);
    auto* camera = static_cast<Camera*>(objects.Produce(Camera::kClassID));
    auto* layer = static_cast<GUILayer*>(objects.Produce(GUILayer::kClassID));
    GameObject* cameraObject = CreateGameObject("Main Camera", "Transform", nullptr);
    if (reporter == nullptr || camera == nullptr || layer == nullptr || cameraObject == nullptr)
    {
        error = "could not make the click scene's camera or script";
        return false;
    }
    objects.Keep(*cameraObject);
    camera->SetClearFlags(Camera::kClearSolidColor);
    cameraObject->AddComponentNoAwake(camera);
    cameraObject->AddComponentNoAwake(layer);
    PlacedObjects placed;
    if (!AddGameObjectToFile(file, next, *cameraObject, options, placed, error)) return false;
    for (const Element& element : {kBack, kFront})
    {
        auto* texture = static_cast<GUITexture*>(objects.Produce(GUITexture::kClassID));
        GameObject* go = CreateGameObject(element.name, "Transform", nullptr);
        if (texture == nullptr || go == nullptr)
        {
            error = "could not make the click scene's GUI textures";
            return false;
        }
        objects.Keep(*go);
        texture->Reset();
        texture->SetPixelInset(Rectf(element.x, element.y, element.width, element.height));
        // No scale: the inset alone places the texture.
        auto* transform = static_cast<Transform*>(go->QueryComponentExactClassID(Transform::kClassID));
        transform->SetPosition(Vector3f(0, 0, element.z));
        transform->SetLocalScale(Vector3f(0, 0, 1));
        go->AddComponentNoAwake(texture);
        AddScriptComponent(*go, *reporter);
        if (!AddGameObjectToFile(file, next, *go, options, placed, error)) return false;
    }
    return true;
}

// A curve of two keys from `from` at 0 to `to` at 1, linear (both slopes the line's).
AnimationCurve LinearCurve(float from, float to)
{
    AnimationCurve curve;
    for (const float time : {0.0f, 1.0f})
    {
        Keyframe key(time, time == 0.0f ? from : to);
        key.inSlope = key.outSlope = to - from;
        curve.AddKey(key);
    }
    return curve;
}

void SetConstant(MinMaxCurve& curve, float value)
{
    curve.minMaxState = CurveModeScalar;
    curve.scalar = value;
    curve.RebuildPolynomial();
}

void SetLinear(MinMaxCurve& curve, const particle_scene::Linear& line)
{
    curve.minMaxState = CurveModeCurve;
    curve.scalar = 1.0f;
    curve.maxCurve = LinearCurve(line.start, line.end);
    curve.RebuildPolynomial();
}

ColorRGBA32 ToColor32(const particle_scene::Rgba8& c)
{
    return ColorRGBA32(c.r, c.g, c.b, c.a);
}

// The system's settings from the layout; every module it does not name stays off.
void SetUpParticleSystem(ParticleSystem& system, const particle_scene::SystemLayout& layout)
{
    ParticleSystemReadOnlyState& rs = system.GetReadOnlyState();
    rs.lengthInSec = particle_scene::kCycleLength;
    SetConstant(rs.startDelay, 0.0f);
    rs.speed = 1.0f;
    rs.randomSeed = layout.randomSeed;
    rs.looping = true;
    rs.prewarm = false;
    rs.playOnAwake = layout.playOnAwake;
    rs.moveWithTransform = layout.localSimulation;
    rs.scalingMode = 1;

    InitialModule& initial = system.GetInitialModule();
    SetConstant(initial.startLifetime, layout.startLifetime);
    SetConstant(initial.startSpeed, layout.startSpeed);
    if (layout.startSpeedMax > layout.startSpeed)
    {
        initial.startSpeed.minMaxState = CurveModeScalarRange;
        initial.startSpeed.scalar = 1.0f;
        initial.startSpeed.minCurve = LinearCurve(layout.startSpeed, layout.startSpeed);
        initial.startSpeed.maxCurve = LinearCurve(layout.startSpeedMax, layout.startSpeedMax);
        initial.startSpeed.RebuildPolynomial();
    }
    SetConstant(initial.startSize, layout.startSize);
    SetConstant(initial.startRotation, 0.0f);
    initial.startColor.minMaxState = GradientModeColorRange;
    initial.startColor.minColor = ToColor32(layout.startColorMin);
    initial.startColor.maxColor = ToColor32(layout.startColorMax);
    initial.gravityModifier = layout.gravityModifier;
    initial.rotation3D = false;

    system.GetShapeModule().enabled = false;
    EmissionModule& emission = system.GetEmissionModule();
    emission.enabled = true;
    SetConstant(emission.rate, layout.rate);
    emission.m_BurstCount = 1;
    emission.time[0] = 0.0f;
    emission.cnt[0] = emission.cntmax[0] = layout.burstCount;

    if (layout.alphaStart != 255 || layout.alphaEnd != 255)
    {
        ColorModule& color = system.GetColorModule();
        color.enabled = true;
        color.gradient.minMaxState = GradientModeGradient;
        Gradient& gradient = color.gradient.maxGradient;
        gradient.m_Keys[0].a = layout.alphaStart;
        gradient.m_Keys[1].a = layout.alphaEnd;
    }
    if (layout.sizeOverLifetime.start != 1.0f || layout.sizeOverLifetime.end != 1.0f)
    {
        SizeModule& size = system.GetSizeModule();
        size.enabled = true;
        SetLinear(size.curve, layout.sizeOverLifetime);
    }
    if (layout.sheet)
    {
        UVModule& uv = system.GetUVModule();
        uv.enabled = true;
        uv.tilesX = particle_scene::kSheetTilesX;
        uv.tilesY = particle_scene::kSheetTilesY;
        uv.animationType = UVModule::UVAnimationWholeSheet;
        uv.cycles = 1.0f;
        SetLinear(uv.frameOverTime, layout.frameOverLifetime);
    }
    const particle_scene::Vec3& v = layout.velocityOverLifetime;
    if (v.x != 0.0f || v.y != 0.0f || v.z != 0.0f)
    {
        VelocityModule& velocity = system.GetVelocityModule();
        velocity.enabled = true;
        velocity.inWorldSpace = false;
        SetConstant(velocity.x, v.x);
        SetConstant(velocity.y, v.y);
        SetConstant(velocity.z, v.z);
    }
    const particle_scene::Vec3& f = layout.force;
    if (f.x != 0.0f || f.y != 0.0f || f.z != 0.0f)
    {
        ForceModule& force = system.GetForceModule();
        force.enabled = true;
        force.inWorldSpace = false;
        SetConstant(force.x, f.x);
        SetConstant(force.y, f.y);
        SetConstant(force.z, f.z);
    }
    if (layout.speedLimit > 0.0f)
    {
        ClampVelocityModule& limit = system.GetClampVelocityModule();
        limit.enabled = true;
        limit.separateAxis = false;
        SetConstant(limit.magnitude, layout.speedLimit);
        limit.dampen = layout.dampen;
    }
}

// The collision variant's module and collider (ParticleCollisionLayout.h): the system collides
// with the world through the chosen physics and sends collision messages, which the loggers on its
// game object and on the collider's log.
bool AddParticleCollider(TemporaryObjects& objects, const SampleBundleOptions& options, const ScriptAssetSet& scripts,
                         ParticleSystem& system, std::vector<GameObject*>& placed, std::string& error)
{
    using namespace particle_collision_scene;
    CollisionModule& collision = system.GetCollisionModule();
    collision.enabled = true;
    collision.type = 1; // the physics world, not planes
    collision.collisionMode = options.particleCollisionMode;
    SetConstant(collision.bounce, kBounce);
    SetConstant(collision.dampen, kDampen);
    SetConstant(collision.lifetimeLoss, kLifetimeLoss);
    collision.radiusScale = kRadiusScale;
    collision.quality = 0;
    collision.collisionMessages = true;

    const bool box = options.particleCollisionMode == 0;
    QorvaxScript* logger = scripts.Find(kLoggerClass);
    GameObject* go = CreateGameObject(kColliderName, "Transform", nullptr);
    Object* made = objects.Produce(box ? int(BoxCollider::kClassID) : int(CircleCollider2D::kClassID));
    auto* collider = dynamic_cast<Tovra::Component*>(made);
    if (logger == nullptr || go == nullptr || collider == nullptr)
    {
        error = "could not make the particle collision scene's collider";
        return false;
    }
    objects.Keep(*go);
    const Vec3& at = box ? kBoxPosition : kCirclePosition;
    static_cast<Transform*>(go->QueryComponentExactClassID(Transform::kClassID))
        ->SetPosition(Vector3f(at.x, at.y, at.z));
    if (box)
        static_cast<BoxCollider*>(collider)->SetSize(Vector3f(kBoxSize.x, kBoxSize.y, kBoxSize.z));
    else
        static_cast<CircleCollider2D*>(collider)->SetRadius(kCircleRadius);
    go->AddComponentNoAwake(collider);
    AddScriptComponent(system.GetGameObject(), *logger);
    AddScriptComponent(*go, *logger);
    placed.push_back(go);
    return true;
}

// The sample particle scene (ParticleSceneLayout.h), or its collision variant: its shader,
// materials, sheet texture and target, the camera, and the systems under the driver's game object.
bool AddParticleScene(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next,
                      const SampleBundleOptions& options, const ScriptAssetSet& scripts, std::string& error)
{
    using namespace particle_scene;
    QorvaxScript* driver = scripts.Find(kDriverClass);
    std::vector<uint8_t> shaderBytes;
    Shader* shader = MakeStoredShader(
        objects, ColoredTexturedSource("ParticleBlend", kParticleBlendShaderText, kParticleBlendProgram), shaderBytes);
    auto* sheet = static_cast<Texture2D*>(objects.Produce(Texture2D::kClassID));
    auto* white = static_cast<Texture2D*>(objects.Produce(Texture2D::kClassID));
    auto* target = static_cast<RenderTexture*>(objects.Produce(RenderTexture::kClassID));
    auto* plain = static_cast<Material*>(objects.Produce(Material::kClassID));
    auto* sheetMaterial = static_cast<Material*>(objects.Produce(Material::kClassID));
    if (driver == nullptr || shader == nullptr || sheet == nullptr || target == nullptr || plain == nullptr ||
        sheetMaterial == nullptr || white == nullptr ||
        !sheet->InitTexture(kSheetWidth, kSheetHeight, kTexFormatRGBA32, 0, 1, 1, nullptr) ||
        !white->InitTexture(1, 1, kTexFormatRGBA32, 0, 1, 1, nullptr))
    {
        error = "could not make the particle scene's assets";
        return false;
    }
    sheet->SetName(kSheetTextureName);
    ColorRGBA32 texels[kSheetWidth * kSheetHeight];
    for (int y = 0; y < kSheetHeight; ++y)
        for (int x = 0; x < kSheetWidth; ++x)
            texels[y * kSheetWidth + x] = ToColor32(kSheetTexels[y][x]);
    sheet->SetPixels32(0, texels, kSheetWidth * kSheetHeight);
    sheet->SetFilterMode(0);
    sheet->SetWrapMode(1);
    white->SetName("Particle White");
    const ColorRGBA32 opaqueWhite(255, 255, 255, 255);
    white->SetPixels32(0, &opaqueWhite, 1);
    target->SetName(kTargetName);
    target->SetWidth(kTargetWidth);
    target->SetHeight(kTargetHeight);
    target->SetColorFormat(kRTFormatARGB32);
    target->SetDepthFormat(kDepthFormat24);
    file.AddStoredForm(*shader, next++, std::move(shaderBytes));
    file.Add(*sheet, next++);
    file.Add(*white, next++);
    file.Add(*target, next++);
    // The stored shader is not parsed here: the textures go straight into the saved properties.
    const int mainTexture = ShaderPropertyID::GetID("_MainTex").index;
    plain->SetName("ParticleBlend");
    plain->SetShader(shader);
    plain->GetSavedProperties().m_TexEnvs[mainTexture].m_Texture = PPtr<Texture>(white);
    sheetMaterial->SetName("ParticleBlend Sheet");
    sheetMaterial->SetShader(shader);
    sheetMaterial->GetSavedProperties().m_TexEnvs[mainTexture].m_Texture = PPtr<Texture>(sheet);
    file.Add(*plain, next++);
    file.Add(*sheetMaterial, next++);

    auto place = [&](const char* name, const Vec3& position, const Quat& rotation) -> GameObject* {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        if (go == nullptr) return nullptr;
        objects.Keep(*go);
        static_cast<Transform*>(go->QueryComponentExactClassID(Transform::kClassID))
            ->SetPositionAndRotation(Vector3f(position.x, position.y, position.z),
                                     Quaternionf(rotation.x, rotation.y, rotation.z, rotation.w));
        return go;
    };
    std::vector<GameObject*> placed;
    GameObject* cameraObject = place(kCameraName, kCameraPosition, Quat{0.0f, 0.0f, 0.0f, 1.0f});
    auto* camera = static_cast<Camera*>(objects.Produce(Camera::kClassID));
    const bool collision = options.particleCollisionMode >= 0;
    GameObject* parent = place(collision ? particle_collision_scene::kDriverName : kDriverName,
                               Vec3{0.0f, 0.0f, 0.0f}, Quat{0.0f, 0.0f, 0.0f, 1.0f});
    if (cameraObject == nullptr || camera == nullptr || parent == nullptr)
    {
        error = "could not make the particle scene's camera and driver";
        return false;
    }
    camera->SetClearFlags(Camera::kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(kClearColor[0], kClearColor[1], kClearColor[2], 1.0f));
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(kOrthographicSize);
    camera->SetNear(kNearClip);
    camera->SetFar(kFarClip);
    camera->SetTargetTexture(target->GetInstanceID());
    cameraObject->AddComponentNoAwake(camera);
    AddScriptComponent(*parent, *driver);
    placed.push_back(cameraObject);
    placed.push_back(parent);
    Transform* parentTransform = static_cast<Transform*>(parent->QueryComponentExactClassID(Transform::kClassID));
    std::vector<ParticleSystem*> systems;
    std::vector<const SystemLayout*> layouts(std::begin(kSystems), std::end(kSystems));
    if (collision)
        layouts.assign(std::begin(particle_collision_scene::kSystems), std::end(particle_collision_scene::kSystems));
    if (options.particleWind)
        layouts.assign(std::begin(particle_wind_scene::kSystems), std::end(particle_wind_scene::kSystems));
    for (const SystemLayout* layout : layouts)
    {
        GameObject* go = place(layout->name, layout->position, layout->rotation);
        auto* system = static_cast<ParticleSystem*>(objects.Produce(ParticleSystem::kClassID));
        auto* renderer = static_cast<ParticleSystemRenderer*>(objects.Produce(ParticleSystemRenderer::kClassID));
        if (go == nullptr || system == nullptr || renderer == nullptr)
        {
            error = "could not make the particle scene's systems";
            return false;
        }
        static_cast<Transform*>(go->QueryComponentExactClassID(Transform::kClassID))->SetParent(parentTransform, true);
        SetUpParticleSystem(*system, *layout);
        renderer->FullReset();
        renderer->SetMaterial(PPtr<Material>(layout->sheet ? sheetMaterial : plain), 0);
        go->AddComponentNoAwake(system);
        go->AddComponentNoAwake(renderer);
        placed.push_back(go);
        systems.push_back(system);
    }
    for (size_t i = 0; i < systems.size(); ++i)
        if (const int sub = layouts[i]->deathSubEmitter; sub >= 0)
        {
            SubModule& module = systems[i]->GetSubModule();
            module.enabled = true;
            module.subEmitterDeath = PPtr<ParticleSystem>(systems[size_t(sub)]);
        }
    if (collision && !AddParticleCollider(objects, options, scripts, *systems.front(), placed, error)) return false;
    if (options.particleWind)
    {
        using namespace particle_wind_scene;
        ExternalForcesModule& wind = systems.front()->GetExternalForcesModule();
        wind.enabled = true;
        wind.multiplier = kMultiplier;
        GameObject* go = place(kZoneName, kZonePosition, kZoneRotation);
        auto* zone = static_cast<WindZone*>(objects.Produce(WindZone::kClassID));
        if (go == nullptr || zone == nullptr)
        {
            error = "could not make the particle wind scene's zone";
            return false;
        }
        zone->SetMode(WindZone::kDirectional);
        zone->SetWindMain(kZoneStrength);
        zone->SetPulse(0.0f, 0.0f);
        go->AddComponentNoAwake(zone);
        placed.push_back(go);
    }
    PlacedObjects references;
    for (GameObject* go : placed)
        if (!AddGameObjectToFile(file, next, *go, options, references, error)) return false;
    return true;
}

// The layout scene (LayoutSceneLayout.h): a camera and an overlay canvas with a CanvasScaler and
// LayoutReporter holding a row, a grid, a content-fitted and an aspect-fitted rectangle; the UI
// components' settings are stored from their field lists (ScriptFieldList.cpp).
bool AddLayoutScene(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next, const SampleBundleOptions& options,
                    const ScriptAssetSet& scripts, std::string& error)
{
    using namespace layout_scene;
    std::vector<GameObject*> made;
    bool complete = true;
    auto make = [&](const char* name, GameObject* parent, float width, float height) -> GameObject* {
        GameObject* go = CreateGameObject(name, "RectTransform", nullptr);
        if (go == nullptr)
        {
            complete = false;
            return nullptr;
        }
        objects.Keep(*go);
        made.push_back(go);
        auto* rect = static_cast<UI::RectTransform*>(go->QueryComponentExactClassID(UI::RectTransform::kClassID));
        if (parent != nullptr) rect->SetParent(static_cast<Transform*>(parent->QueryTransform()), false);
        rect->SetSizeDelta(Vector2f(width, height));
        return go;
    };
    auto script = [&](GameObject* go, const char* className) {
        QorvaxScript* found = scripts.Find(className);
        if (go == nullptr || found == nullptr)
            complete = false;
        else
            AddScriptComponent(*go, *found);
    };

    GameObject* cameraObject = CreateGameObject("Main Camera", "Transform", nullptr);
    auto* camera = cameraObject != nullptr ? static_cast<Camera*>(objects.Produce(Camera::kClassID)) : nullptr;
    GameObject* canvasObject = make("Layout Canvas", nullptr, 0, 0);
    auto* canvas = static_cast<UI::Canvas*>(objects.Produce(UI::Canvas::kClassID));
    if (camera == nullptr || canvasObject == nullptr || canvas == nullptr)
    {
        error = "could not make the layout scene's camera or canvas";
        return false;
    }
    objects.Keep(*cameraObject);
    cameraObject->AddComponentNoAwake(camera);
    camera->SetClearFlags(Camera::kClearSolidColor);
    canvasObject->AddComponentNoAwake(canvas);
    canvas->SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
    script(canvasObject, "TovraEngine.UI.CanvasScaler");
    script(canvasObject, "SampleScripts.LayoutReporter");

    GameObject* row = make("Row", canvasObject, kRowSize[0], kRowSize[1]);
    script(row, "TovraEngine.UI.HorizontalLayoutGroup");
    for (const char* cell : {"Row Cell A", "Row Cell B"})
        script(make(cell, row, 1, 1), "TovraEngine.UI.LayoutElement");
    GameObject* grid = make("Grid", canvasObject, kGridSize[0], kGridSize[1]);
    script(grid, "TovraEngine.UI.GridLayoutGroup");
    for (int i = 0; i < kGridCells; ++i)
        make(("Grid Cell " + std::to_string(i + 1)).c_str(), grid, 1, 1);
    GameObject* fitted = make("Fitted", canvasObject, 1, 1);
    script(fitted, "TovraEngine.UI.LayoutElement");
    script(fitted, "TovraEngine.UI.ContentSizeFitter");
    script(make("Framed", canvasObject, 1, 1), "TovraEngine.UI.AspectRatioFitter");
    if (!complete)
    {
        error = "could not make the layout scene's elements";
        return false;
    }

    PlacedObjects placed;
    if (!AddGameObjectToFile(file, next, *cameraObject, options, placed, error)) return false;
    for (GameObject* go : made)
        if (!AddGameObjectToFile(file, next, *go, options, placed, error)) return false;
    return true;
}

// The skin scene: a GUISkin asset whose custom style "Badge" draws its normal state over a texture
// of the level, in the built-in font, and a game object whose SkinReporter holds the skin. Both are
// written through their bound instances, as a build stores a skin asset and a script's reference.
bool AddSkinScene(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next, const SampleBundleOptions& options,
                  const ScriptAssetSet& scripts, std::string& error)
{
    QorvaxScript* skinScript = scripts.Find("TovraEngine.GUISkin");
    QorvaxScript* reporterScript = scripts.Find("SampleScripts.SkinReporter");
    auto* background = static_cast<Texture2D*>(objects.Produce(Texture2D::kClassID));
    auto* font = static_cast<TextRenderingPrivate::Font*>(objects.Produce(TextRenderingPrivate::Font::kClassID));
    auto* skin = static_cast<QorvaxBehaviour*>(objects.Produce(QorvaxBehaviour::kClassID));
    GameObject* holder = CreateGameObject("Skin Holder", "Transform", nullptr);
    if (skinScript == nullptr || reporterScript == nullptr || background == nullptr || font == nullptr ||
        skin == nullptr || holder == nullptr || !background->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 1, nullptr))
    {
        error = "could not make the skin scene";
        return false;
    }
    objects.Keep(*holder);
    background->SetName("Badge Background");
    file.Add(*background, next++);
    file.AddExternal(*font, kDefaultResources, builtin_font::kFontIdentifier);

    skin->Reset();
    skin->SetName("Sample Skin");
    skin->SetScript(PPtr<QorvaxScript>(skinScript));
    auto* managedSkin = reinterpret_cast<TovraEngine::GUISkin*>(scripting_detail::Kit(skin->GetInstance()));
    auto* badge = qorvax::New<TovraEngine::GUIStyle>();
    badge->set_name(qorvax::StringNew("Badge"));
    badge->set_fontSize(18);
    badge->set_fixedHeight(22.0f);
    badge->get_margin()->set_left(3);
    auto& native = *reinterpret_cast<::GUIStyle*>(badge->m_Ptr.value);
    native.m_Font.SetInstanceID(font->GetInstanceID());
    native.m_States[::GUIStyle::kNormal].m_Background.SetInstanceID(background->GetInstanceID());
    auto* customs = qorvax::NewArray<TovraEngine::GUIStyle*>(1);
    customs->Data()[0] = badge;
    managedSkin->set_customStyles(customs);
    file.Add(*skin, next++);

    // Script objects of two classes share the file's one script-object type, so the level is read,
    // as a player build is, in each script's own layout.
    file.SetWriteTypeTrees(options.scriptTypeTrees);
    AddScriptComponent(*holder, *reporterScript);
    auto* reporter = static_cast<QorvaxBehaviour*>(holder->QueryComponentExactClassID(QorvaxBehaviour::kClassID));
    reinterpret_cast<SampleScripts::SkinReporter*>(scripting_detail::Kit(reporter->GetInstance()))->skin = managedSkin;
    PlacedObjects placed;
    return AddGameObjectToFile(file, next, *holder, options, placed, error);
}

// The UI scene (UISceneLayout.h, UIScene.cpp) over the sample font.
bool AddUISceneWithFont(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next,
                        const ScriptAssetSet& scripts, std::string& error)
{
    TextRenderingPrivate::Font* font = AddSampleFont(objects, file, next, error);
    return font != nullptr &&
           AddUIScene(objects, file, next, *font,
                      [&scripts](const char* fullName) { return scripts.Find(fullName); }, error);
}

// The legacy emitter scene (LegacyEmitterLayout.h): the emitter, its animator and the reporter on
// one game object.
bool AddLegacyEmitterScene(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next,
                           const SampleBundleOptions& options, const ScriptAssetSet& scripts, std::string& error)
{
    using namespace legacy_emitter_scene;
    QorvaxScript* reporter = scripts.Find(kReporterClass);
    GameObject* go = CreateGameObject(kObjectName, "Transform", nullptr);
    auto* emitter = static_cast<EllipsoidParticleEmitter*>(objects.Produce(EllipsoidParticleEmitter::kClassID));
    auto* animator = static_cast<LegacyParticleAnimator*>(objects.Produce(LegacyParticleAnimator::kClassID));
    if (reporter == nullptr || go == nullptr || emitter == nullptr || animator == nullptr)
    {
        error = "could not make the legacy emitter scene";
        return false;
    }
    objects.Keep(*go);
    emitter->Reset();
    emitter->m_MinEmission = emitter->m_MaxEmission = kEmission;
    emitter->m_MinEnergy = emitter->m_MaxEnergy = kEnergy;
    emitter->m_MinSize = emitter->m_MaxSize = kSize;
    emitter->m_Ellipsoid = Vector3f(kEllipsoid[0], kEllipsoid[1], kEllipsoid[2]);
    emitter->m_UseWorldSpace = true;
    emitter->SetEmit(true);
    animator->Reset();
    go->AddComponentNoAwake(emitter);
    go->AddComponentNoAwake(animator);
    AddScriptComponent(*go, *reporter);
    PlacedObjects placed;
    return AddGameObjectToFile(file, next, *go, options, placed, error);
}

// The immediate-mode GUI scene: a camera clearing to the layout's colour and a game object whose
// GUIPresser draws in OnGUI with the built-in skin, its rectangles and texts stored as its fields.
bool AddIMGUIScene(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next, const SampleBundleOptions& options,
                   const ScriptAssetSet& scripts, std::string& error)
{
    using namespace imgui_scene;
    QorvaxScript* presser = scripts.Find(kPresserClass);
    auto* camera = static_cast<Camera*>(objects.Produce(Camera::kClassID));
    GameObject* cameraObject = CreateGameObject("Main Camera", "Transform", nullptr);
    GameObject* panel = CreateGameObject("GUI Panel", "Transform", nullptr);
    if (presser == nullptr || camera == nullptr || cameraObject == nullptr || panel == nullptr)
    {
        error = "could not make the GUI scene's camera or script";
        return false;
    }
    objects.Keep(*cameraObject);
    objects.Keep(*panel);
    camera->SetClearFlags(Camera::kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1.0f));
    cameraObject->AddComponentNoAwake(camera);
    AddScriptComponent(*panel, *presser);
    PlacedObjects placed;
    return AddGameObjectToFile(file, next, *cameraObject, options, placed, error) &&
           AddGameObjectToFile(file, next, *panel, options, placed, error);
}

// The sample GI scene's lightmap settings and light probes in the level, its files in the level's GI
// folder.
bool AddGIScene(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next, const std::string& folder,
                std::string& error)
{
    const GIDataWriter::GIScene scene = GIDataWriter::SampleGIScene();
    if (!GIDataWriter::WriteGIFiles(folder, scene))
    {
        error = "could not write the GI files into " + folder;
        return false;
    }
    auto* settings = static_cast<LightmapSettings*>(objects.Produce(LightmapSettings::kClassID));
    auto* probes = static_cast<LightProbes*>(objects.Produce(LightProbes::kClassID));
    if (settings == nullptr || probes == nullptr)
    {
        error = "could not make the lightmap settings";
        return false;
    }
    GIDataWriter::FillSceneMapping(settings->m_GIKitSceneMapping, scene);
    GIDataWriter::FillLightProbes(*probes, scene);
    probes->SetName("GI Sample Light Probes");
    settings->m_LightProbes.SetInstanceID(probes->GetInstanceID());
    file.Add(*settings, next++);
    file.Add(*probes, next++);
    return true;
}

bool WriteLevel(const std::string& path, const SampleBundleOptions& options, const ScriptAssetSet& scripts,
                std::string& error)
{
    TemporaryObjects objects;
    ContentFileBuilder file;
    scripts.AddExternals(file);
    SInt64 next = 1;
    const bool giLevel = options.giScene && LastPathComponent(path) == "level0";
    const std::string giFolder = JoinPath(DeleteLastPathComponent(path), "Assets/Scenes/GI/Sample");
    if (giLevel && !options.litScene && !AddGIScene(objects, file, next, giFolder, error)) return false;
    PlacedObjects placed;
    Transform* root = nullptr;
    SampleQuadAssets quad;
    if (options.litScene || options.physicsScene || options.physics2dScene || options.controllerScene ||
        options.cubeGridCount >= 0 || options.textScene || options.eventScene || options.canvasScene ||
        options.audioScene || options.clickScene || options.particleScene || options.legacyEmitterScene ||
        options.layoutScene || options.skinScene || options.uiScene || options.uiFadeScene ||
        options.imguiScene || options.layoutAnimationScene)
    {
        if (options.clickScene && !AddClickScene(objects, file, next, options, scripts, error)) return false;
        if (options.audioScene &&
            !AddAudioScene(objects, file, next, options, scripts, DeleteLastPathComponent(path), error))
            return false;
        if (options.textScene && !AddTextScene(objects, file, next, scripts, error)) return false;
        if (options.particleScene && !AddParticleScene(objects, file, next, options, scripts, error)) return false;
        if (options.legacyEmitterScene && !AddLegacyEmitterScene(objects, file, next, options, scripts, error))
            return false;
        if (options.canvasScene && !AddCanvasScene(objects, file, next, options, scripts, error)) return false;
        if (options.layoutScene && !AddLayoutScene(objects, file, next, options, scripts, error)) return false;
        if (options.skinScene && !AddSkinScene(objects, file, next, options, scripts, error)) return false;
        if (options.uiScene && !AddUISceneWithFont(objects, file, next, scripts, error)) return false;
        if (options.uiFadeScene &&
            !AddUIFadeScene(objects, file, next, [&scripts](const char* fullName) { return scripts.Find(fullName); },
                            error))
            return false;
        if (options.layoutAnimationScene &&
            !AddLayoutAnimationScene(objects, file, next,
                                     [&scripts](const char* fullName) { return scripts.Find(fullName); }, error))
            return false;
        if (options.imguiScene && !AddIMGUIScene(objects, file, next, options, scripts, error)) return false;
        if (options.eventScene && !AddEventScene(objects, file, next, options, scripts, error)) return false;
        if (options.litScene && !AddLitScene(objects, file, next, options, scripts, giLevel ? giFolder : "", error))
            return false;
        if (options.physicsScene && !AddPhysicsScene(objects, file, next, scripts, options.bouncingBox, error)) return false;
        if (options.physics2dScene && !AddPhysics2DScene(objects, file, next, scripts, error)) return false;
        if (options.controllerScene && !AddControllerScene(objects, file, next, scripts, error)) return false;
        if (options.cubeGridCount >= 0 && !AddCubeGridScene(objects, file, next, options, error))
            return false;
        if (!file.Write(path))
        {
            error = "could not write " + path;
            return false;
        }
        return true;
    }
    if (options.meshRenderers)
    {
        if (!MakeSampleQuadAssets(objects, quad, error)) return false;
        file.Add(*quad.mesh, next++);
        file.Add(*quad.texture, next++);
        file.Add(*quad.material, next++);
    }
    for (int i = 0; i < options.gameObjectCount; ++i)
    {
        const std::string name = i == 0 ? std::string("Root") : "Child " + std::to_string(i);
        GameObject* go = CreateGameObject(name.c_str(), "Transform", nullptr);
        if (go == nullptr)
        {
            error = "could not create a game object";
            return false;
        }
        objects.Keep(*go);
        Transform* transform = static_cast<Transform*>(go->QueryComponentExactClassID(Transform::kClassID));
        if (root == nullptr)
            root = transform;
        else
            transform->SetParent(root, false);
        transform->SetLocalPosition(Vector3f(float(i), 0.0f, 0.0f));
        if (options.behaviourClassID != 0)
        {
            EngineString addError;
            if (AddComponent(*go, options.behaviourClassID, nullptr, &addError) == nullptr)
            {
                error = "could not add the behaviour: " + std::string(addError.c_str());
                return false;
            }
        }
        if (options.meshRenderers)
        {
            auto* filter = static_cast<MeshFilter*>(objects.Produce(MeshFilter::kClassID));
            auto* renderer = static_cast<MeshRenderer*>(objects.Produce(MeshRenderer::kClassID));
            if (filter == nullptr || renderer == nullptr)
            {
                error = "could not make the mesh components";
                return false;
            }
            renderer->FullReset();
            renderer->SetMaterial(PPtr<Material>(quad.material), 0);
            go->AddComponentNoAwake(filter);
            go->AddComponentNoAwake(renderer);
            filter->SetSharedMesh(PPtr<Mesh>(quad.mesh));
        }
        for (const std::string& scriptClass : options.scriptClasses)
            if (QorvaxScript* script = scripts.Find(scriptClass)) AddScriptComponent(*go, *script);
        if (!AddGameObjectToFile(file, next, *go, options, placed, error)) return false;
    }
    file.SetBigEndian(options.bigEndianLevel);
    if (!file.Write(path))
    {
        error = "could not write " + path;
        return false;
    }
    return true;
}
} // namespace

void ContentFileBuilder::Add(Object& object, SInt64 localIdentifier)
{
    m_Objects[localIdentifier] = &object;
    m_LocalIdentifiers[object.GetInstanceID()] = localIdentifier;
}

void ContentFileBuilder::AddStoredForm(Object& object, SInt64 localIdentifier, std::vector<uint8_t> bytes)
{
    Add(object, localIdentifier);
    m_StoredForms[localIdentifier] = std::move(bytes);
}

void ContentFileBuilder::AddScriptData(SInt64 localIdentifier, std::vector<uint8_t> bytes)
{
    m_ScriptData[localIdentifier] = std::move(bytes);
}

void ContentFileBuilder::SetObjectTypeTree(SInt64 localIdentifier, const TypeTree& tree)
{
    m_ObjectTypeTrees.insert_or_assign(localIdentifier, tree);
}

void ContentFileBuilder::AddExternal(Object& object, const std::string& path, SInt64 localIdentifier)
{
    auto known = std::find(m_ExternalPaths.begin(), m_ExternalPaths.end(), path);
    if (known == m_ExternalPaths.end()) known = m_ExternalPaths.insert(m_ExternalPaths.end(), path);
    FileReference reference;
    // File 0 is the file itself; externals count from 1 in the order they were named.
    reference.fileID = SInt32(known - m_ExternalPaths.begin()) + 1;
    reference.pathID = localIdentifier;
    m_ExternalReferences[object.GetInstanceID()] = reference;
}

FileReference ContentFileBuilder::InstanceIDToFileReference(SInt32 instanceID, UInt32)
{
    FileReference reference;
    auto found = m_LocalIdentifiers.find(instanceID);
    if (found != m_LocalIdentifiers.end())
        reference.pathID = found->second;
    else if (auto external = m_ExternalReferences.find(instanceID); external != m_ExternalReferences.end())
        reference = external->second;
    return reference;
}

SInt64 ContentFileBuilder::LocalIdentifierOf(const Object& object) const
{
    const auto found = m_LocalIdentifiers.find(object.GetInstanceID());
    return found != m_LocalIdentifiers.end() ? found->second : 0;
}

SInt32 ContentFileBuilder::FileReferenceToInstanceID(const FileReference&, UInt32)
{
    return 0;
}

bool ContentFileBuilder::Write(const std::string& path)
{
    ResolverScope scope(this);
    SerializedFileWriter writer(kCurrentSerializeVersion, m_BigEndian);
    writer.SetWriteTypeTrees(m_WriteTypeTrees);
    for (const std::string& external : m_ExternalPaths) writer.AddExternal(external);
    std::map<SInt32, bool> typed;
    std::map<int, SInt16> scriptTypes;
    for (const auto& [localIdentifier, object] : m_Objects)
    {
        const int classID = object->GetClassID();
        const ClassRecord* record = Object::FindClassRecord(classID);
        TypeTree tree;
        if (auto given = m_ObjectTypeTrees.find(localIdentifier); given != m_ObjectTypeTrees.end())
        {
            tree = given->second;
        }
        else
        {
            TypeTreeBuildTransfer build(tree, kTransferFileReferences, object, record ? size_t(record->size) : 0);
            object->TransferTypeTreeBuild(build);
        }
        // A class without a stored form (a manager that only lives at run time) describes no
        // root of its own and has no place in a file.
        if (tree.GetNodeCount() == 0 || *tree.Root().GetType() == '\0') continue;

        dynamic_array<UInt8> bytes(kMemTempAlloc);
        if (auto stored = m_StoredForms.find(localIdentifier); stored != m_StoredForms.end())
        {
            bytes.assign(stored->second.begin(), stored->second.end());
        }
        else
        {
            MemoryCacheWriter cache(bytes);
            BinaryWriteTransfer transfer(kTransferFileReferences);
            transfer.SetupWrite(cache);
            object->TransferBinaryWrite(transfer);
            transfer.CompleteWriting();
        }
        if (auto data = m_ScriptData.find(localIdentifier); data != m_ScriptData.end())
            bytes.insert(bytes.end(), data->second.data(), data->second.data() + data->second.size());
        if (m_BigEndian)
        {
            std::vector<uint8_t> swapped(bytes.begin(), bytes.end());
            if (!SwapStoredBytes(tree, swapped)) return false;
            bytes.assign(swapped.begin(), swapped.end());
        }
        // A script component names its script in the file's table, as a player build stores it: the
        // loader then binds the script when it makes the component, before any data is read, and
        // references to the component read earlier find its managed instance.
        SInt16 scriptType = -1;
        if (const auto* behaviour = dynamic_cast<const QorvaxBehaviour*>(object))
        {
            const int script = behaviour->GetScript().GetInstanceID();
            const FileReference stored = InstanceIDToFileReference(script, kTransferFileReferences);
            if (stored.pathID != 0)
            {
                auto [entry, added] = scriptTypes.emplace(script, SInt16(scriptTypes.size()));
                if (added) writer.AddScriptType(stored.fileID, stored.pathID);
                scriptType = entry->second;
            }
        }
        // Script components of different classes have different layouts: with type trees each
        // script gets a type of its own (negative identifiers name script types).
        const bool scriptLayout = m_WriteTypeTrees && scriptType >= 0 &&
                                  m_ObjectTypeTrees.find(localIdentifier) != m_ObjectTypeTrees.end();
        const SInt32 typeID = scriptLayout ? -1 - SInt32(scriptType) : SInt32(classID);
        if (!typed[typeID])
        {
            typed[typeID] = true;
            writer.AddType(typeID, &tree);
        }
        writer.AddObject(localIdentifier, SInt16(classID), bytes.data(), bytes.size(), typeID, scriptType);
    }
    return writer.WriteToFile(path.c_str());
}

bool WriteBundleInfo(const std::string& bundleFolder, const std::string& applicationVersion,
                     const SampleBundleOptions& options, std::string& error)
{
    uikit::NSDictionary::Entries entries;
    if (!applicationVersion.empty())
        entries["CFBundleVersion"] = std::make_shared<uikit::NSString>(applicationVersion);
    if (!options.usageReportHost.empty())
    {
        entries["TovraUsageReportHost"] = std::make_shared<uikit::NSString>(options.usageReportHost);
        entries["TovraUsageReportSharedText"] = std::make_shared<uikit::NSString>(options.usageReportSharedText);
        entries["TovraUsageReportSending"] = uikit::NSNumber::WithBool(true);
    }
    const std::string text = uikit::WritePropertyList(std::make_shared<uikit::NSDictionary>(entries));
    const std::string path = JoinPath(bundleFolder, "Info.plist");
    if (WriteBytesToFile(text.data(), text.size(), path.c_str())) return true;
    error = "could not write " + path;
    return false;
}

bool WriteSampleDataFolder(const std::string& dataFolder, const SampleBundleOptions& options,
                           std::string& error)
{
    if (!DirectoryExists(dataFolder.c_str()) && !CreateDirectoryAtPath(dataFolder.c_str()))
    {
        error = "could not create " + dataFolder;
        return false;
    }
    ScriptAssetSet scripts;
    if (!scripts.Create(options.assemblyNames, SampleScriptClasses(options), options.scriptExecutionOrders, error))
        return false;
    TemporaryObjects prefabObjects;
    MarkerPrefab prefab;
    if (!prefab.Make(prefabObjects, options, scripts, error)) return false;
    if (options.writeGlobalManagers &&
        !WriteManagers(JoinPath(dataFolder, "globalgamemanagers"), options, scripts, prefab, error))
        return false;
    if (options.writeGlobalManagerAssets &&
        !WriteAssetsFile(JoinPath(dataFolder, kGlobalManagerAssets), scripts.GetScripts(), error, prefab.objects))
        return false;
    const int levels = options.secondLevel ? 2 : 1;
    for (int level = 0; level < levels; ++level)
        if (!WriteLevel(JoinPath(dataFolder, "level" + std::to_string(level)), options, scripts, error) ||
            !WriteAssetsFile(JoinPath(dataFolder, "sharedassets" + std::to_string(level) + ".assets"), {}, error))
            return false;
    return true;
}
