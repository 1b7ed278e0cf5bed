// Reflection probes on the OpenGL ES device over Mesa: a realtime probe rendered through the hidden
// camera, convolved and copied into its own texture, and the default reflection seen in a mirror
// sphere, each pixel the colour of the cube face its reflected direction points at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Rendering/Camera/Tests/CameraSceneTestSupport.h"
#include "Runtime/Rendering/Effects/CubemapProcessing.h"
#include "Runtime/Rendering/Effects/GraphicsBlit.h"
#include "Runtime/Rendering/Settings/ReflectionProbeRendering.h"
#include "Runtime/Rendering/Settings/ReflectionProbes.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "tools/serialized_file_writer/HiddenShaders.h"
#include "tools/serialized_file_writer/SceneShaders.h"

namespace
{
int QuietProbeMesaConsole(int, const char*, va_list)
{
    return 0;
}

// Face order +x, -x, +y, -y, +z, -z.
const Vector3f kProbeFaceDirections[6] = {Vector3f(1, 0, 0),  Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                                          Vector3f(0, -1, 0), Vector3f(0, 0, 1),  Vector3f(0, 0, -1)};
const uint8_t kProbeFaceColors[6][3] = {{230, 20, 20},  {20, 200, 40},  {30, 40, 220},
                                        {220, 210, 30}, {30, 200, 210}, {200, 40, 190}};

// A probe as a probe component would offer it.
class MesaProbeDouble : public ReflectionProbe
{
public:
    Vector3f GetPosition() const override { return position; }
    Quaternionf GetRotation() const override { return Quaternionf(); }
    Vector3f GetWorldScale() const override { return Vector3f(1, 1, 1); }
    const GameObject* GetGameObject() const override { return nullptr; }
    const char* GetName() const override { return "mesa probe"; }

    Vector3f position;
};

// The mirror: the default reflection ("tovra_SpecCube0") sampled along the view ray reflected
// about the interpolated normal.
ShaderAssetSource MirrorShader()
{
    const std::string program = std::string(scene_shaders::kLitVertex) +
                                "#ifdef FRAGMENT\n"
                                "precision highp float;\n"
                                "uniform highp samplerCube tovra_SpecCube0;\n"
                                "uniform highp vec4 _WorldSpaceCameraPos;\n"
                                "varying highp vec3 worldNormal;\n"
                                "varying highp vec3 worldPos;\n"
                                "void main() {\n"
                                "  vec3 d = normalize(worldPos - _WorldSpaceCameraPos.xyz);\n"
                                "  vec3 r = reflect(d, normalize(worldNormal));\n"
                                "  gl_FragColor = vec4(textureCube(tovra_SpecCube0, r).rgb, 1.0);\n"
                                "}\n"
                                "#endif\n";
    ShaderAssetSource source;
    source.name = "Tests/Mirror";
    source.text = "Shader \"Tests/Mirror\" { SubShader { Pass {" + scene_shaders::ProgramBlock(0) + "} } }";
    source.entries = {scene_shaders::GlslEntry(program, true), scene_shaders::GlslEntry("", true)};
    return source;
}

class ReflectionProbesOnMesa : public ::testing::Test, public CameraSceneFixture, public MesaDeviceFixture
{
protected:
    void SetUp() override
    {
        SetConsoleCallback(&QuietProbeMesaConsole);
        SKIP_WITHOUT_MESA_DEVICE(OpenMesaDevice());
        StartCameraScene(m_Mesa->device);
        m_Settings->m_ReflectionBounces = 1;
        m_OwnPool = GetRenderBufferManager() == nullptr;
        if (m_OwnPool)
            InitializeRenderBufferManager();
        InstallSceneScriptMapper();
        ForgetBlitCopyMaterial();
        ForgetCubeMaterials();
        m_Quality = Produce<QualitySettings>();
        m_Quality->Reset();
        m_Objects.push_back(m_Quality);
        SetGlobalManagerSlot(kQualitySettings, m_Quality);
        m_SavedRendering = GetReflectionProbeRendering();
        SetReflectionProbeRendering(&GetDeviceReflectionProbeRendering());
        CreateReflectionProbes();
    }
    void TearDown() override
    {
        if (m_Mesa == nullptr)
            return;
        // The manager's pooled targets and hidden camera live on this device: a fresh manager
        // takes its place.
        for (MesaProbeDouble* probe : m_Probes)
        {
            GetReflectionProbes()->RemoveProbe(*probe);
            GetDeviceReflectionProbeRendering().DestroyProbeRenderTexture(probe->realtimeTexture);
            delete probe;
        }
        DestroyReflectionProbes();
        CreateReflectionProbes();
        SetReflectionProbeRendering(m_SavedRendering);
        // The hidden materials live for the process; this scene's go with its shaders.
        if (m_Mapper->FindShader("Hidden/BlitCopy") != nullptr)
            m_Objects.push_back(GetBlitCopyMaterial());
        for (Material* material : {GetCubeBlendMaterial(), GetCubeCopyMaterial(), GetCubeBlurMaterial()})
            if (material != nullptr)
                m_Objects.push_back(material);
        ForgetBlitCopyMaterial();
        ForgetCubeMaterials();
        SetGlobalManagerSlot(kQualitySettings, nullptr);
        RestoreScriptMapper();
        RenderTexture::SetActive(nullptr);
        if (m_OwnPool)
            CleanupRenderBufferManager();
        StopCameraScene();
        m_Mesa.reset();
        SetConsoleCallback(nullptr);
    }

    MesaProbeDouble& AddProbe(const Vector3f& position)
    {
        m_Probes.push_back(new MesaProbeDouble());
        MesaProbeDouble& probe = *m_Probes.back();
        probe.position = position;
        GetReflectionProbes()->AddProbe(probe);
        return probe;
    }

    // A closed box of six coloured squares, each two units from the centre across one axis; they
    // draw without depth, so they meet at the edges and never overlap.
    void MakeColouredBox(const Vector3f& centre, Shader* flat)
    {
        for (int face = 0; face < 6; ++face)
        {
            const uint8_t* c = kProbeFaceColors[face];
            MakeMeshObject(MakeSquareAcross(kProbeFaceDirections[face], 2.0f, 2.0f),
                           MakeColorMaterial(flat, ColorRGBAf(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f)),
                           centre);
        }
    }

    // One pixel of a face and mip of a cube render texture.
    void ReadCubePixel(RenderTexture& cube, int face, int x, int y, uint8_t (&rgba)[4])
    {
        ASSERT_TRUE(RenderTexture::SetActive(&cube, 0, face));
        ImageReference pixel(1, 1, 4, kTexFormatRGBA32, rgba);
        EXPECT_TRUE(m_Mesa->device->ReadbackImage(pixel, x, y, 1, 1, 0, 0));
    }

    Mesh* MakeSphereMesh(float radius, int segments, int rings)
    {
        std::vector<Vector3f> positions, normals;
        for (int ring = 0; ring <= rings; ++ring)
        {
            const float theta = 3.14159265f * float(ring) / float(rings);
            for (int segment = 0; segment <= segments; ++segment)
            {
                const float phi = 2.0f * 3.14159265f * float(segment) / float(segments);
                const Vector3f n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
                normals.push_back(n);
                positions.push_back(n * radius);
            }
        }
        std::vector<uint16_t> indices;
        const int row = segments + 1;
        for (int ring = 0; ring < rings; ++ring)
            for (int segment = 0; segment < segments; ++segment)
            {
                const uint16_t a = uint16_t(ring * row + segment), b = uint16_t(a + row);
                // Clockwise seen from outside: the front faces.
                indices.insert(indices.end(), {a, uint16_t(a + 1), b, uint16_t(a + 1), uint16_t(b + 1), b});
            }
        return MakeLitMesh(positions.data(), normals.data(), int(positions.size()), indices.data(), int(indices.size()));
    }

    // A realtime probe inside a box of six coloured squares, rendered at once and finished.
    MesaProbeDouble& RenderBoxProbe()
    {
        AddHidden(hidden_shaders::BlitCopyShader(), "Hidden/BlitCopy");
        AddHidden(hidden_shaders::CubeBlendShader(), "Hidden/CubeBlend");
        AddHidden(hidden_shaders::CubeCopyShader(), "Hidden/CubeCopy");
        AddHidden(hidden_shaders::CubeBlurShader(), "Hidden/CubeBlur");
        Shader* flat = LoadSceneShader(scene_shaders::TransparentShader());
        EXPECT_NE(flat, nullptr);
        // Away from the origin, so the hidden camera must move to the probe to see the box.
        const Vector3f centre(3, 1, -2);
        MakeColouredBox(centre, flat);
        MesaProbeDouble& probe = AddProbe(centre);
        probe.mode = ReflectionProbe::kRealtime;
        probe.resolution = 16;
        probe.hdr = false;
        probe.clearFlags = 2;
        probe.nearClip = 0.1f;
        probe.farClip = 50.0f;
        probe.shadowDistance = 0.0f;
        ReflectionProbes& probes = *GetReflectionProbes();
        probes.RebuildProbeData();
        probes.ScheduleRealtimeRender(probe, ReflectionProbe::kNoTimeSlicing, 0, false);
        EXPECT_TRUE(probes.ProcessRequests());
        return probe;
    }

    // The whole of each face looks at one square: its colour at the centre and near the corners.
    void ExpectBoxFaceColours(RenderTexture& cube)
    {
        const int pixels[3][2] = {{8, 8}, {1, 14}, {14, 1}};
        for (int face = 0; face < 6; ++face)
            for (const auto& xy : pixels)
            {
                uint8_t rgba[4] = {};
                ReadCubePixel(cube, face, xy[0], xy[1], rgba);
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(rgba[c], kProbeFaceColors[face][c], 2)
                        << "face " << face << " pixel " << xy[0] << ", " << xy[1];
            }
    }

    QualitySettings* m_Quality = nullptr;
    IReflectionProbeRendering* m_SavedRendering = nullptr;
    std::vector<MesaProbeDouble*> m_Probes;
    bool m_OwnPool = false;
};
} // namespace

TEST_F(ReflectionProbesOnMesa, RealtimeProbeRenderedAndConvolvedHoldsItsFaceColoursAtMipZero)
{
    MesaProbeDouble& probe = RenderBoxProbe();
    ReflectionProbes& probes = *GetReflectionProbes();
    ASSERT_TRUE(probe.realtimeTextureValid);
    RenderTexture* own = dynamic_cast<RenderTexture*>(probe.realtimeTexture);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetDimension(), kTexDimCUBE);
    EXPECT_EQ(own->GetWidth(), 16);
    EXPECT_EQ(own->GetColorFormat(), m_Mesa->device->GetDefaultRTFormat()) << "not HDR";
    EXPECT_EQ(own->GetHideFlags(), 61);
    // OpenGL ES 3 draws into every mip, so probe targets keep their mip chains for the blur.
    EXPECT_TRUE(GetGraphicsCaps().hasMipMappedRenderTexture);
    EXPECT_TRUE(own->HasMipMap());
    EXPECT_STREQ(own->GetName(), "mesa probe");
    EXPECT_EQ(probes.GetCubeShaderData()[size_t(probe.managerIndex)].textureID, own->GetTextureID());
    // The probe finished: nothing pending, its target back in the pool holding the convolved faces.
    EXPECT_FALSE(probe.pending);
    EXPECT_EQ(probe.cubeTarget, nullptr);
    ASSERT_EQ(probes.GetCubeTargetPool().size(), 1u);
    EXPECT_TRUE(probes.GetCubeTargetPool()[0]->free);
    RenderTexture* target = dynamic_cast<RenderTexture*>(probes.GetCubeTargetPool()[0]->renderTarget);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->HasMipMap());
    ExpectBoxFaceColours(*target);
}

// The copy into the probe's own texture draws with "Hidden/CubeBlend" at every mip.
TEST_F(ReflectionProbesOnMesa, OwnTextureReceivesTheFaceColoursThroughTheCubeBlend)
{
    MesaProbeDouble& probe = RenderBoxProbe();
    RenderTexture* own = dynamic_cast<RenderTexture*>(probe.realtimeTexture);
    ASSERT_NE(own, nullptr);
    ExpectBoxFaceColours(*own);
}

TEST_F(ReflectionProbesOnMesa, MirrorSphereShowsTheSkyFaceOfEachReflectedDirection)
{
    // The default reflection: a cube of six flat faces.
    Cubemap* sky = NewObjectWithLabel<Cubemap>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(sky);
    m_Objects.push_back(sky);
    const int size = 8;
    ASSERT_TRUE(sky->InitTexture(size, size, kTexFormatRGBA32, 0, 6, 1, nullptr));
    for (int face = 0; face < 6; ++face)
    {
        ImageReference image;
        ASSERT_TRUE(sky->GetWriteImageReference(face, 0, image));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                uint8_t* pixel = image.GetRowPtr(y) + x * 4;
                pixel[0] = kProbeFaceColors[face][0];
                pixel[1] = kProbeFaceColors[face][1];
                pixel[2] = kProbeFaceColors[face][2];
                pixel[3] = 255;
            }
    }
    sky->UploadTexture(true);
    GetReflectionProbes()->SetDefaultReflection(sky->GetInstanceID(), 1.0f);

    Shader* mirror = LoadSceneShader(MirrorShader());
    ASSERT_NE(mirror, nullptr);
    const float radius = 1.0f;
    MeshRenderer* sphere = MakeMeshObject(MakeSphereMesh(radius, 96, 48), MakeColorMaterial(mirror, ColorRGBAf()),
                                          Vector3f(0, 0, 0));
    // Blending probes with none registered gives the default reflection.
    sphere->m_ReflectionProbeUsage = 1;

    const int width = 96, height = 96;
    RenderTexture* target = MakeTarget(width, height);
    Camera* camera = MakeSceneCamera(Vector3f(0.3f, 0.4f, -3.5f));
    camera->SetTargetTexture(target->GetInstanceID());
    camera->SetClearFlags(Camera::kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    camera->StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");

    RenderTexture::SetActive(target);
    auto readPixel = [&](int x, int y, uint8_t (&rgba)[4]) {
        ImageReference pixel(1, 1, 4, kTexFormatRGBA32, rgba);
        EXPECT_TRUE(m_Mesa->device->ReadbackImage(pixel, x, y, 1, 1, 0, 0));
    };

    // Each pixel's ray meets the exact sphere; its reflection picks a face. Only pixels well inside
    // the silhouette and well inside a face's cone of directions are judged, where the tessellated
    // sphere and the cube's filtering cannot change the answer.
    std::set<int> facesSeen;
    int judged = 0;
    for (int y = 1; y < height; y += 3)
        for (int x = 1; x < width; x += 3)
        {
            const Ray ray = camera->ScreenPointToRay(Vector2f(float(x) + 0.5f, float(y) + 0.5f));
            const Vector3f d = Normalize(ray.direction);
            const float along = -Dot(ray.origin, d);
            const Vector3f closest = ray.origin + d * along;
            const float miss = Magnitude(closest);
            if (miss > 0.9f * radius)
                continue;
            const Vector3f hit = closest - d * std::sqrt(radius * radius - miss * miss);
            const Vector3f n = hit / radius;
            const Vector3f r = d - n * (2.0f * Dot(d, n));
            const float a[3] = {std::fabs(r.x), std::fabs(r.y), std::fabs(r.z)};
            const int axis = a[0] >= a[1] && a[0] >= a[2] ? 0 : a[1] >= a[2] ? 1 : 2;
            const float second = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
            if (a[axis] < 1.25f * second)
                continue;
            const int face = axis * 2 + (r[axis] < 0.0f ? 1 : 0);
            uint8_t seen[4] = {};
            readPixel(x, y, seen);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(seen[c], kProbeFaceColors[face][c], 2)
                    << "pixel " << x << ", " << y << " reflects towards face " << face;
            facesSeen.insert(face);
            ++judged;
        }
    EXPECT_GE(judged, 100);
    EXPECT_GE(facesSeen.size(), 5u) << "every face but the one behind the sphere shows";
    // Outside the sphere the clear colour stays.
    uint8_t corner[4] = {};
    readPixel(0, 0, corner);
    EXPECT_EQ(corner[0] + corner[1] + corner[2], 0);
}
