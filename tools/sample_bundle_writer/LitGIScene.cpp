#include "tools/sample_bundle_writer/LitGIScene.h"

#include <cstring>

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Settings/LightmapSettings.h"
#include "tools/sample_bundle_writer/GISceneLayout.h"
#include "tools/sample_bundle_writer/SampleBundle.h"
#include "tools/sample_bundle_writer/ScriptAssetSet.h"
#include "tools/sample_bundle_writer/TemporaryObjects.h"

namespace
{
// A material that emits in realtime GI and whose emission is not black.
constexpr uint32_t kRealtimeEmissive = 1;

const gi_scene::Surface* FindSurface(const std::string& name)
{
    for (const gi_scene::Surface& surface : gi_scene::kSurfaces)
        if (name == surface.name) return &surface;
    return nullptr;
}

// The surface's point at second texture coordinates (u, v), and its normal.
void SurfacePoint(const gi_scene::Surface& surface, float u, float v, Vector3f& point, Vector3f& normal)
{
    using namespace lit_scene;
    if (std::strcmp(surface.name, "Ground") == 0)
    {
        point = Vector3f(kGroundMinX + u * (kGroundMaxX - kGroundMinX), 0.0f, kGroundMinZ + v * (kGroundMaxZ - kGroundMinZ));
        normal = Vector3f(0, 1, 0);
        return;
    }
    for (const LambertQuad& quad : kLambertQuads)
    {
        if (std::strcmp(quad.name, surface.name) != 0) continue;
        const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0, 1, 0), quad.yaw * 3.14159265f / 180.0f);
        const Vector3f local((u - 0.5f) * kLambertQuadSide, (v - 0.5f) * kLambertQuadSide, 0.0f);
        point = Vector3f(quad.center.x, quad.center.y, quad.center.z) + RotateVectorByQuat(turn, local);
        normal = RotateVectorByQuat(turn, Vector3f(0, 0, -1));
        return;
    }
}

Hash128 InstanceHash(size_t surface)
{
    return GIDataWriter::MakeHash({0xe1, uint8_t(surface)});
}

// A legacy clip holding the renderer's "_EmissionColor" red, green and blue at the glow colour,
// clamped forever.
AnimationClip* MakeGlowClip(TemporaryObjects& objects)
{
    auto* clip = static_cast<AnimationClip*>(objects.Produce(AnimationClip::kClassID));
    if (clip == nullptr) return nullptr;
    clip->SetName(gi_scene::kGlowClip);
    clip->m_Legacy = true;
    clip->m_WrapMode = kWrapModeClampForever;
    const std::pair<const char*, float> channels[] = {{"_EmissionColor.r", gi_scene::kGlowColor.r},
                                                      {"_EmissionColor.g", gi_scene::kGlowColor.g},
                                                      {"_EmissionColor.b", gi_scene::kGlowColor.b}};
    for (const auto& [attribute, value] : channels)
    {
        FloatCurve curve;
        curve.classID = kMaterialClassID;
        curve.attribute = attribute;
        for (float time : {0.0f, 1.0f})
            curve.curve.AddKey(Keyframe(time, value));
        clip->m_FloatCurves.push_back(curve);
    }
    return clip;
}
} // namespace

GIDataWriter::GIScene LitGIScene()
{
    using namespace gi_scene;
    GIDataWriter::GIScene scene;
    for (size_t s = 0; s < std::size(kSystems); ++s)
    {
        const System& layout = kSystems[s];
        GIDataWriter::SceneSystem system;
        system.radiositySystemHash = GIDataWriter::MakeHash({0xc5, uint8_t(s)});
        system.data.id = GIDataWriter::GuidOf(GIDataWriter::MakeHash({0x5c, uint8_t(s)}));
        system.data.width = layout.width;
        system.data.height = layout.height;
        const size_t texels = size_t(layout.width) * size_t(layout.height);
        system.data.texelClusters.assign(texels, -1);
        system.data.texelInstances.assign(texels, -1);
        system.ecm.assign(texels, 0);
        for (size_t t = 0; t < texels; ++t)
            system.directionality.insert(system.directionality.end(), {128, 128, 255, 255});
        system.atlasIndex = layout.atlas;
        system.atlasOffsetX = layout.atlasX;
        system.atlasOffsetY = layout.atlasY;
        for (size_t k = 0; k < std::size(kSurfaces); ++k)
        {
            const Surface& surface = kSurfaces[k];
            if (surface.system != int(s)) continue;
            const int instance = int(system.data.instances.size());
            system.data.instances.push_back(GIDataWriter::GuidOf(InstanceHash(k)));
            const int firstCluster = int(system.data.clusters.size());
            const int across = surface.width / kClusterSide;
            for (int by = 0; by < surface.height / kClusterSide; ++by)
                for (int bx = 0; bx < across; ++bx)
                {
                    Vector3f point, normal;
                    SurfacePoint(surface, (float(bx) + 0.5f) * kClusterSide / float(surface.width),
                                 (float(by) + 0.5f) * kClusterSide / float(surface.height), point, normal);
                    system.data.clusters.push_back({{point.x, point.y, point.z}, {normal.x, normal.y, normal.z}});
                }
            for (int y = 0; y < surface.height; ++y)
                for (int x = 0; x < surface.width; ++x)
                {
                    const size_t t = size_t(surface.y + y) * size_t(layout.width) + size_t(surface.x + x);
                    system.data.texelClusters[t] = firstCluster + (y / kClusterSide) * across + x / kClusterSide;
                    system.data.texelInstances[t] = instance;
                    system.ecm[t] = surface.mask;
                }
            const ScaleOffset st = InSystem(surface);
            scene.renderers.push_back({int(s), InstanceHash(k), Vector4f(st.x, st.y, st.z, st.w)});
        }
        scene.systems.push_back(system);
    }
    for (size_t s = 0; s < std::size(kSystems); ++s)
    {
        bool first = true;
        for (size_t earlier = 0; earlier < s; ++earlier)
            first = first && kSystems[earlier].atlas != kSystems[s].atlas;
        if (first)
            scene.atlases.push_back(
                {kSystems[s].atlasSize, GIDataWriter::MakeHash({0xa7, uint8_t(kSystems[s].atlas)}), int(s)});
    }
    return scene;
}

void SetLightmapUVs(Mesh& mesh, bool firstEdgeAlongU)
{
    const float alongU[8] = {0, 0, 1, 0, 1, 1, 0, 1}, alongV[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    mesh.SetUv(1, firstEdgeAlongU ? alongU : alongV, 2, 4);
}

bool MakeLitGIRenderer(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next, const ScriptAssetSet& scripts,
                       Tovra::GameObject& go, MeshRenderer& renderer, Material& material, std::string& error)
{
    const gi_scene::Surface* surface = FindSurface(go.GetName());
    if (surface == nullptr) return true;
    const gi_scene::ScaleOffset st = gi_scene::InAtlas(*surface);
    renderer.m_LightmapIndexDynamic = uint16_t(gi_scene::kSystems[surface->system].atlas);
    renderer.m_LightmapTilingOffsetDynamic = Vector4f(st.x, st.y, st.z, st.w);
    if (std::strcmp(surface->name, gi_scene::kEmissiveQuad) != 0) return true;

    const lit_scene::Rgb& e = gi_scene::kEmission;
    material.SetLightmapFlags(kRealtimeEmissive);
    material.GetSavedProperties().m_Colors[ShaderPropertyID::GetID("_EmissionColor").index] = ColorRGBAf(e.r, e.g, e.b, 1);
    AnimationClip* clip = MakeGlowClip(objects);
    auto* animation = static_cast<Animation*>(objects.Produce(Animation::kClassID));
    QorvaxScript* changer = scripts.Find(gi_scene::kEmissionChangerClass);
    if (clip == nullptr || animation == nullptr || changer == nullptr)
    {
        error = "could not make the emissive quad's clip, animation or script";
        return false;
    }
    file.Add(*clip, next++);
    animation->m_Animation = PPtr<AnimationClip>(clip);
    animation->m_Animations.push_back(PPtr<AnimationClip>(clip));
    animation->m_PlayAutomatically = false;
    go.AddComponentNoAwake(animation);
    AddScriptComponent(go, *changer);
    return true;
}

bool AddLitGIScene(TemporaryObjects& objects, ContentFileBuilder& file, SInt64& next, const std::string& folder,
                   const std::vector<MeshRenderer*>& renderers, std::string& error)
{
    const GIDataWriter::GIScene scene = LitGIScene();
    std::vector<int32_t> rendererIDs;
    for (const gi_scene::Surface& surface : gi_scene::kSurfaces)
    {
        for (MeshRenderer* renderer : renderers)
            if (renderer->GetGameObject().GetName() == std::string(surface.name))
                rendererIDs.push_back(renderer->GetInstanceID());
        if (rendererIDs.size() != size_t(&surface - gi_scene::kSurfaces + 1))
        {
            error = std::string("the lit scene has no one renderer of ") + surface.name;
            return false;
        }
    }
    if (!GIDataWriter::WriteGIFiles(folder, scene))
    {
        error = "could not write the GI files into " + folder;
        return false;
    }
    auto* settings = static_cast<LightmapSettings*>(objects.Produce(LightmapSettings::kClassID));
    if (settings == nullptr)
    {
        error = "could not make the lightmap settings";
        return false;
    }
    GIDataWriter::FillSceneMapping(settings->m_GIKitSceneMapping, scene, rendererIDs);
    settings->m_GISettings.m_EnableRealtimeLightmaps = true;
    settings->m_GISettings.m_IndirectOutputScale = gi_scene::kIndirectOutputScale;
    file.Add(*settings, next++);
    return true;
}
