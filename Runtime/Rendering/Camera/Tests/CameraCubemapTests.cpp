// Rendering a camera into cubemaps and the cube blend and blur operations: refusals, what the camera
// lends and gets back, the face order, and six coloured quads around a camera on Mesa.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Rendering/Camera/Tests/CameraSceneTestSupport.h"
#include "Runtime/Rendering/Effects/CubemapProcessing.h"
#include "Runtime/Rendering/Effects/GraphicsBlit.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/TextureDimension.h"
#include "tools/serialized_file_writer/HiddenShaders.h"
#include "tools/serialized_file_writer/SceneShaders.h"

namespace
{
int QuietCubemapConsole(int, const char*, va_list)
{
    return 0;
}

struct FaceRender
{
    Matrix4x4f view;
    int path;
    float fieldOfView;
};
std::vector<FaceRender>* s_FaceRenders = nullptr;
void RecordFaceRender(Camera& camera, int event)
{
    if (s_FaceRenders != nullptr && event == kCameraEventAfterEverything)
        s_FaceRenders->push_back({camera.GetWorldToCameraMatrix(), camera.CalculateRenderingPath(),
                                  camera.GetFieldOfView()});
}

// A camera scene with render textures, cube render textures, the pool and the hidden shaders.
class CubemapScene : public CameraSceneFixture
{
public:
    void StartCubemapScene(GfxDevice* device, bool permissiveCaps)
    {
        SetConsoleCallback(&QuietCubemapConsole);
        StartRenderTextureScene(device, permissiveCaps, kSceneCapsCubemaps);
        InstallSceneScriptMapper();
        ForgetBlitCopyMaterial();
        ForgetCubeMaterials();
        ClearLogMessagesOnce();
    }
    void StopCubemapScene()
    {
        ForgetBlitCopyMaterial();
        ForgetCubeMaterials();
        RestoreScriptMapper();
        StopRenderTextureScene();
        SetConsoleCallback(nullptr);
    }
    RenderTexture* MakeCubeTarget(int size, int format = kRTFormatARGB32)
    {
        RenderTexture* texture = NewObjectWithLabel<RenderTexture>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(texture);
        texture->Reset();
        texture->SetWidth(size);
        texture->SetHeight(size);
        texture->SetDimension(kTexDimCUBE);
        texture->SetColorFormat(format);
        texture->SetMipMap(true);
        m_Objects.push_back(texture);
        return texture;
    }
    Cubemap* MakeCubemap(int size, int format, bool readable)
    {
        Cubemap* cubemap = NewObjectWithLabel<Cubemap>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(cubemap);
        m_Objects.push_back(cubemap);
        EXPECT_TRUE(cubemap->InitTexture(size, size, format, 0, 6, 1, nullptr));
        cubemap->SetIsReadable(readable);
        return cubemap;
    }

};

class CameraCubemapRecorded : public ::testing::Test, public CubemapScene
{
protected:
    void SetUp() override
    {
        StartCubemapScene(&m_Device, true);
        s_FaceRenders = &m_Faces;
        GetCameraRenderServices().commandBufferEvent = RecordFaceRender;
    }
    void TearDown() override
    {
        s_FaceRenders = nullptr;
        StopCubemapScene();
    }
    size_t Count(const std::string& prefix)
    {
        size_t n = 0;
        for (const std::string& call : m_Device.GetCalls())
            n += call.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

    RecordingGfxDevice m_Device;
    std::vector<FaceRender> m_Faces;
    LogEntryCapture m_Log;
};
} // namespace

TEST_F(CameraCubemapRecorded, RefusedTargetsAreLoggedAndLeaveTheCameraAlone)
{
    Camera* camera = MakeSceneCamera(Vector3f(0, 0, 0));
    RenderTexture* flat = MakeTarget(16, 16);
    // A cube of no size: the pool has no camera to take a size from, so no temporary.
    RenderTexture* unsized = MakeCubeTarget(0);
    Texture* targets[] = {nullptr, flat, MakeCubemap(16, kTexFormatARGB32, false),
                          MakeCubemap(16, kTexFormatRGBA32, true), unsized};
    for (Texture* target : targets)
        EXPECT_FALSE(camera->RenderToCubemap(target, 63));
    EXPECT_EQ(m_Log.messages(),
              (std::vector<std::string>{"A valid Cubemap texture or render texture must be provided",
                                        "Render texture must be a cubemap",
                                        "Unable to render to cubemap, make sure it's marked as'Readable'",
                                        "Unsupported cubemap format - needs to be ARGB32 or RGB24",
                                        "Error while rendering to cubemap - failed to get temporary render texture"}));
    EXPECT_TRUE(m_Faces.empty());
    EXPECT_EQ(camera->GetFieldOfView(), 60.0f);

    // Without device support: false and nothing logged.
    GetGraphicsCaps().hasRenderToCubemap = false;
    m_Log.clear();
    EXPECT_FALSE(camera->RenderToCubemap(MakeCubeTarget(16), 63));
    EXPECT_TRUE(m_Log.messages().empty());
}

TEST_F(CameraCubemapRecorded, FacesRenderInOrderWithTheCameraLentAndGivenBack)
{
    AddHidden(hidden_shaders::BlitCopyShader(), "Hidden/BlitCopy");
    m_Objects.push_back(GetBlitCopyMaterial());
    GetGraphicsCaps().hasDeferredShading = true;
    const Vector3f position(1, 2, 3);
    Camera* camera = MakeSceneCamera(position);
    RenderTexture* own = MakeTarget(32, 32);
    camera->SetTargetTexture(own->GetInstanceID());
    camera->SetRenderingPath(3);
    camera->SetAspect(1.5f);
    const Matrix4x4f projectionBefore = camera->GetProjectionMatrix();
    RenderTexture* cube = MakeCubeTarget(16);

    // Mask 0: nothing drawn, but the camera is lent and given back all the same.
    EXPECT_TRUE(camera->RenderToCubemap(cube, 0));
    EXPECT_TRUE(m_Faces.empty());

    EXPECT_TRUE(camera->RenderToCubemap(cube, 63));
    ASSERT_EQ(m_Faces.size(), 6u);
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        const FaceRender& render = m_Faces[size_t(face)];
        EXPECT_EQ(render.path, 1) << "deferred cameras render their faces forward";
        EXPECT_EQ(render.fieldOfView, 90.0f);
        // The view's third row is minus the face's looking direction; the position maps to the origin.
        const Vector3f looking = -Vector3f(render.view.Get(2, 0), render.view.Get(2, 1), render.view.Get(2, 2));
        const Vector3f expected[6] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                                      Vector3f(0, -1, 0), Vector3f(0, 0, 1),  Vector3f(0, 0, -1)};
        EXPECT_NEAR(looking.x, expected[face].x, 1e-6f);
        EXPECT_NEAR(looking.y, expected[face].y, 1e-6f);
        EXPECT_NEAR(looking.z, expected[face].z, 1e-6f);
        const Vector3f origin = render.view.MultiplyPoint3(position);
        EXPECT_NEAR(Magnitude(origin), 0.0f, 1e-5f);
    }
    EXPECT_EQ(Count("ImmediateBegin"), 6u) << "one copy per face into the cube";
    EXPECT_EQ(camera->GetRenderingPath(), 3);
    EXPECT_EQ(camera->GetFieldOfView(), 60.0f);
    EXPECT_EQ(camera->GetAspect(), 1.5f);
    EXPECT_FALSE(camera->IsAspectImplicit());
    EXPECT_EQ(camera->GetTargetTextureInstanceID(), own->GetInstanceID());
    EXPECT_EQ(std::memcmp(camera->GetProjectionMatrix().m_Data, projectionBefore.m_Data, 64), 0);
    const Matrix4x4f view = camera->GetWorldToCameraMatrix();
    EXPECT_NEAR(view.MultiplyPoint3(position).z, 0.0f, 1e-5f);
    EXPECT_NEAR(view.Get(2, 2), -1.0f, 1e-6f) << "the camera's own view is implicit again";
}

TEST_F(CameraCubemapRecorded, BlendIsClampedAndSmallCubesHaveNoBlurChain)
{
    AddHidden(hidden_shaders::CubeBlendShader(), "Hidden/CubeBlend");
    RenderTexture* a = MakeCubeTarget(4);
    RenderTexture* b = MakeCubeTarget(4);
    RenderTexture* destination = MakeCubeTarget(4);
    const ShaderPropertyID value = ShaderPropertyID::GetID("_value");
    const struct
    {
        float blend, used;
    } cases[] = {{-1.0f, 0.0f}, {0.25f, 0.25f}, {3.0f, 1.0f}};
    for (const auto& c : cases)
    {
        m_Device.ClearCalls();
        EXPECT_TRUE(BlendCubemaps(a, b, c.blend, destination));
        ASSERT_NE(GetCubeBlendMaterial(), nullptr);
        EXPECT_EQ(GetCubeBlendMaterial()->GetFloat(value), c.used) << c.blend;
        EXPECT_EQ(Count("ImmediateBegin"), 6u * 3u) << "six faces of mips 4, 2 and 1";
    }
    m_Objects.push_back(GetCubeBlendMaterial());

    // Devices that discard on bind (by clearing or by invalidating) get every face cleared first.
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps savedCaps = caps;
    const struct
    {
        bool byClear, byInvalidate;
        size_t clears;
    } discards[] = {{false, false, 0}, {true, false, 18}, {false, true, 18}};
    for (const auto& d : discards)
    {
        caps.discardByClear = d.byClear;
        caps.discardByInvalidate = d.byInvalidate;
        m_Device.ClearCalls();
        EXPECT_TRUE(BlendCubemaps(a, b, 0.5f, destination));
        EXPECT_EQ(Count("Clear "), d.clears) << d.byClear << d.byInvalidate;
        if (d.clears != 0)
        {
            EXPECT_EQ(Count(FormatString("Clear %u 1 0 0 0 1 0", unsigned(kGfxClearAll))), d.clears);
        }
    }
    caps = savedCaps;

    // The blur needs its shaders; then only face 5 in the mask answers true.
    RenderTexture* tinyA = MakeCubeTarget(1);
    RenderTexture* tinyB = MakeCubeTarget(1);
    EXPECT_EQ(ConvolveCubeMips(tinyA, tinyB, 63, 1, 7, false), -1);
    AddHidden(hidden_shaders::CubeCopyShader(), "Hidden/CubeCopy");
    AddHidden(hidden_shaders::CubeBlurShader(), "Hidden/CubeBlur");
    m_Device.ClearCalls();
    EXPECT_EQ(ConvolveCubeMips(tinyA, tinyB, 63, 1, 7, false), 1);
    m_Objects.push_back(GetCubeCopyMaterial());
    m_Objects.push_back(GetCubeBlurMaterial());
    EXPECT_EQ(Count("ImmediateBegin"), 0u) << "a 1 x 1 cube has no blur chain";
    m_Device.ClearCalls();
    EXPECT_EQ(ConvolveCubeMips(a, b, 31, 1, 7, false), 0);
    // Mips 1 and 2 of a 4 x 4 cube, five faces each.
    EXPECT_EQ(Count("ImmediateBegin"), 10u);
    EXPECT_EQ(ConvolveCubeMips(a, nullptr, 63, 1, 7, false), -1);
}

namespace
{
class CameraCubemapOnMesa : public ::testing::Test, public CubemapScene, public MesaDeviceFixture
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_MESA_DEVICE(OpenMesaDevice());
        StartCubemapScene(m_Mesa->device, false);
    }
    void TearDown() override
    {
        if (m_Mesa == nullptr)
            return;
        StopCubemapScene();
        m_Mesa.reset();
    }

};
} // namespace

TEST_F(CameraCubemapOnMesa, SixColouredQuadsAroundTheCameraGiveEachFaceItsColour)
{
    Shader* flat = LoadSceneShader(scene_shaders::TransparentShader());
    ASSERT_NE(flat, nullptr);
    // Face order +x, -x, +y, -y, +z, -z; each quad 2 units away, facing the camera.
    const Vector3f directions[6] = {Vector3f(1, 0, 0),  Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                                    Vector3f(0, -1, 0), Vector3f(0, 0, 1),  Vector3f(0, 0, -1)};
    const ColorRGBAf colors[6] = {ColorRGBAf(1, 0, 0, 1),       ColorRGBAf(0, 1, 0, 1),   ColorRGBAf(0, 0, 1, 1),
                                  ColorRGBAf(1, 1, 0, 1),       ColorRGBAf(0, 1, 1, 1),   ColorRGBAf(1, 0, 1, 1)};
    // 6 x 6 squares across the directions (culling is off in the shader).
    for (int face = 0; face < 6; ++face)
        MakeMeshObject(MakeSquareAcross(directions[face], 2.0f, 3.0f), MakeColorMaterial(flat, colors[face]),
                       Vector3f(0, 0, 0));
    Camera* camera = MakeSceneCamera(Vector3f(0, 0, 0));
    camera->SetClearFlags(Camera::kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    camera->SetNear(0.1f);
    Cubemap* cubemap = MakeCubemap(16, kTexFormatARGB32, true);
    ASSERT_TRUE(camera->RenderToCubemap(cubemap, 63));
    for (int face = 0; face < 6; ++face)
    {
        ImageReference image;
        ASSERT_TRUE(cubemap->GetWriteImageReference(face, 0, image));
        const uint8_t* pixel = image.GetRowPtr(8) + 8 * 4;
        // ARGB32: alpha first.
        const float seen[3] = {pixel[1] / 255.0f, pixel[2] / 255.0f, pixel[3] / 255.0f};
        EXPECT_NEAR(seen[0], colors[face].r, 2.0f / 255) << "face " << face;
        EXPECT_NEAR(seen[1], colors[face].g, 2.0f / 255) << "face " << face;
        EXPECT_NEAR(seen[2], colors[face].b, 2.0f / 255) << "face " << face;
    }
}

namespace
{
// Each face one flat colour, 8-bit exact.
ColorRGBAf CubeFaceColour(int face, bool second)
{
    const float r = float(40 * (face + 1)) / 255.0f;
    const float g = float(255 - 30 * face) / 255.0f;
    const float b = float((face % 2) * 200 + 20) / 255.0f;
    return second ? ColorRGBAf(g, b, r, 1.0f) : ColorRGBAf(r, g, b, 1.0f);
}
} // namespace

namespace
{
class CubeProcessingOnMesa : public CameraCubemapOnMesa
{
protected:
    RenderTexture* MakeFlatCube(int size, bool mips, bool second)
    {
        RenderTexture* cube = MakeCubeTarget(size);
        cube->SetMipMap(mips);
        // Without a depth buffer its mips stay as drawn instead of regenerated from mip 0.
        cube->SetDepthFormat(kDepthFormatNone);
        cube->SetGenerateMips(false);
        EXPECT_TRUE(cube->Create());
        for (int face = 0; face < 6; ++face)
        {
            RenderTexture::SetActive(cube, 0, face);
            m_Mesa->device->Clear(kGfxClearAll, CubeFaceColour(face, second), 1.0f, 0);
        }
        RenderTexture::SetActive(nullptr);
        return cube;
    }
    // A face's texels at a mip, rows bottom first, as red, green, blue in 0..1.
    std::vector<float> ReadFace(RenderTexture* cube, int mip, int face)
    {
        const int size = cube->GetWidth() >> mip;
        std::vector<uint8_t> bytes(size_t(size * size * 4));
        RenderTexture::SetActive(cube, mip, face);
        ImageReference image(size, size, size * 4, kTexFormatRGBA32, bytes.data());
        EXPECT_TRUE(m_Mesa->device->ReadbackImage(image, 0, 0, size, size, 0, 0));
        RenderTexture::SetActive(nullptr);
        std::vector<float> out;
        for (size_t i = 0; i < bytes.size(); ++i)
            if (i % 4 != 3)
                out.push_back(bytes[i] / 255.0f);
        return out;
    }
};
} // namespace

// Every texel of every face and mip is the mix of the two cubes' colours by the clamped blend.
TEST_F(CubeProcessingOnMesa, BlendMixesBothCubesAtEveryMip)
{
    AddHidden(hidden_shaders::CubeBlendShader(), "Hidden/CubeBlend");
    RenderTexture* a = MakeFlatCube(8, false, false);
    RenderTexture* b = MakeFlatCube(8, false, true);
    RenderTexture* destination = MakeCubeTarget(8);
    destination->SetDepthFormat(kDepthFormatNone);
    destination->SetGenerateMips(false);
    ASSERT_FALSE(destination->GetGenerateMips());
    ASSERT_TRUE(destination->Create());
    for (const float blend : {0.25f, 0.7f, 3.0f})
    {
        SCOPED_TRACE(blend);
        ASSERT_TRUE(BlendCubemaps(a, b, blend, destination));
        const float t = std::min(blend, 1.0f);
        int wrong = 0;
        for (int mip = 0; mip < 4; ++mip)
            for (int face = 0; face < 6; ++face)
            {
                const ColorRGBAf ca = CubeFaceColour(face, false), cb = CubeFaceColour(face, true);
                const float expected[3] = {ca.r + (cb.r - ca.r) * t, ca.g + (cb.g - ca.g) * t,
                                           ca.b + (cb.b - ca.b) * t};
                const std::vector<float> texels = ReadFace(destination, mip, face);
                for (size_t i = 0; i < texels.size(); ++i)
                    if (std::fabs(texels[i] - expected[i % 3]) > 1.5f / 255.0f && ++wrong <= 5)
                        ADD_FAILURE() << "mip " << mip << " face " << face << " texel " << i / 3 << " channel "
                                      << i % 3 << ": " << texels[i] << ", expected " << expected[i % 3];
            }
        EXPECT_EQ(wrong, 0);
    }
    m_Objects.push_back(GetCubeBlendMaterial());
}

namespace
{
// The direction through texel coordinates (s, t) in 0..1 of a cube face, as OpenGL addresses faces
// (+x, -x, +y, -y, +z, -z).
Vector3f CubeTexelDirection(int face, float s, float t)
{
    const float sc = 2.0f * s - 1.0f, tc = 2.0f * t - 1.0f;
    switch (face)
    {
    case 0: return Vector3f(1, -tc, -sc);
    case 1: return Vector3f(-1, -tc, sc);
    case 2: return Vector3f(sc, 1, tc);
    case 3: return Vector3f(sc, -1, -tc);
    case 4: return Vector3f(sc, -tc, 1);
    default: return Vector3f(-sc, -tc, -1);
    }
}

// What a cube mip may hold: per texel and channel the range of values (0..255) the device may have
// stored. A range is wider than a point only where nearest sampling falls on a texel boundary or a
// direction on a face boundary, where either neighbour may be taken.
struct CubeMipRanges
{
    int size = 0;
    std::vector<float> lo, hi; // [face][row][column][channel]

    size_t At(int face, int x, int y) const { return size_t(((face * size + y) * size + x) * 3); }

    // Widens lo/hi by every texel a nearest lookup along the direction may return.
    void Lookup(const Vector3f& d, float (&lo3)[3], float (&hi3)[3]) const
    {
        const float a[3] = {std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)};
        const float major = std::max({a[0], a[1], a[2]});
        const float tie = major * 1e-5f;
        for (int axis = 0; axis < 3; ++axis)
        {
            if (a[axis] < major - tie)
                continue;
            const bool negative = d[axis] < 0.0f;
            const int face = axis * 2 + (negative ? 1 : 0);
            float sc, tc;
            switch (face)
            {
            case 0: sc = -d.z, tc = -d.y; break;
            case 1: sc = d.z, tc = -d.y; break;
            case 2: sc = d.x, tc = d.z; break;
            case 3: sc = d.x, tc = -d.z; break;
            case 4: sc = d.x, tc = -d.y; break;
            default: sc = -d.x, tc = -d.y; break;
            }
            const float u = (sc / a[axis] + 1.0f) * 0.5f * float(size);
            const float v = (tc / a[axis] + 1.0f) * 0.5f * float(size);
            const float eps = 1e-3f;
            for (const float du : {-eps, eps})
                for (const float dv : {-eps, eps})
                {
                    const int x = std::clamp(int(std::floor(u + du)), 0, size - 1);
                    const int y = std::clamp(int(std::floor(v + dv)), 0, size - 1);
                    const size_t i = At(face, x, y);
                    for (int c = 0; c < 3; ++c)
                    {
                        lo3[c] = std::min(lo3[c], lo[i + size_t(c)]);
                        hi3[c] = std::max(hi3[c], hi[i + size_t(c)]);
                    }
                }
        }
    }
};

// One mip of the cube blur: each texel the mean of 7 x 7 nearest samples of the mip above, taken
// across the face through the texel's direction (scaled so its largest component is 1) two of this
// mip's texel widths apart in face coordinates (_Texel = 1 / size, _Scale = 1, _Radius = 3). Each
// stored value is rounded to 8 bits.
CubeMipRanges BlurCubeMipModel(const CubeMipRanges& above)
{
    CubeMipRanges next;
    next.size = above.size / 2;
    next.lo.assign(size_t(6 * next.size * next.size * 3), 0.0f);
    next.hi = next.lo;
    const float step = 2.0f / float(next.size);
    for (int face = 0; face < 6; ++face)
        for (int y = 0; y < next.size; ++y)
            for (int x = 0; x < next.size; ++x)
            {
                Vector3f d = CubeTexelDirection(face, (float(x) + 0.5f) / float(next.size),
                                                (float(y) + 0.5f) / float(next.size));
                d /= std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
                const Vector3f a = face < 2 ? Vector3f(0, 1, 0) : Vector3f(1, 0, 0);
                const Vector3f b = face < 2 || face >= 4 ? (face < 2 ? Vector3f(0, 0, 1) : Vector3f(0, 1, 0))
                                                         : Vector3f(0, 0, 1);
                float sumLo[3] = {}, sumHi[3] = {};
                for (int i = -3; i <= 3; ++i)
                    for (int j = -3; j <= 3; ++j)
                    {
                        float lo3[3] = {1e9f, 1e9f, 1e9f}, hi3[3] = {-1e9f, -1e9f, -1e9f};
                        above.Lookup(d + (a * float(i) + b * float(j)) * step, lo3, hi3);
                        for (int c = 0; c < 3; ++c)
                            sumLo[c] += lo3[c], sumHi[c] += hi3[c];
                    }
                const size_t at = next.At(face, x, y);
                for (int c = 0; c < 3; ++c)
                {
                    next.lo[at + size_t(c)] = std::max(sumLo[c] / 49.0f - 0.6f, 0.0f);
                    next.hi[at + size_t(c)] = std::min(sumHi[c] / 49.0f + 0.6f, 255.0f);
                }
            }
    return next;
}
} // namespace

// The blur chain of a 16 x 16 cube of flat faces: mips 1 and 3 land in B, 2 and 4 back in A, each
// texel as the blur's sampling pattern predicts from the mip above, face edges taking in the
// neighbouring faces' colours.
TEST_F(CubeProcessingOnMesa, BlurChainAveragesTheSamplePatternOfTheMipAbove)
{
    AddHidden(hidden_shaders::CubeCopyShader(), "Hidden/CubeCopy");
    AddHidden(hidden_shaders::CubeBlurShader(), "Hidden/CubeBlur");
    const int size = 16;
    RenderTexture* a = MakeFlatCube(size, true, false);
    RenderTexture* b = MakeFlatCube(size, true, true);
    ASSERT_TRUE(a->HasMipMap());
    ASSERT_FALSE(b->GetGenerateMips());
    EXPECT_EQ(ConvolveCubeMips(a, b, 63, 1, 99, false), 1);
    m_Objects.push_back(GetCubeCopyMaterial());
    m_Objects.push_back(GetCubeBlurMaterial());

    CubeMipRanges model;
    model.size = size;
    for (int face = 0; face < 6; ++face)
    {
        const ColorRGBAf c = CubeFaceColour(face, false);
        for (int texel = 0; texel < size * size; ++texel)
            for (const float value : {c.r, c.g, c.b})
            {
                model.lo.push_back(value * 255.0f);
                model.hi.push_back(value * 255.0f);
            }
    }
    int tight = 0;
    for (int mip = 1; mip <= 4; ++mip)
    {
        model = BlurCubeMipModel(model);
        RenderTexture* holder = (mip & 1) != 0 ? b : a;
        int wrong = 0;
        for (int face = 0; face < 6; ++face)
        {
            const std::vector<float> texels = ReadFace(holder, mip, face);
            for (int y = 0; y < model.size; ++y)
                for (int x = 0; x < model.size; ++x)
                    for (int c = 0; c < 3; ++c)
                    {
                        const size_t i = model.At(face, x, y) + size_t(c);
                        const float seen = texels[size_t((y * model.size + x) * 3 + c)] * 255.0f;
                        if (mip == 1 && model.hi[i] - model.lo[i] < 2.0f)
                            ++tight;
                        if ((seen < model.lo[i] - 0.51f || seen > model.hi[i] + 0.51f) && ++wrong <= 8)
                            ADD_FAILURE() << "mip " << mip << " face " << face << " texel " << x << ", " << y
                                          << " channel " << c << ": " << seen << ", expected " << model.lo[i]
                                          << " to " << model.hi[i];
                    }
        }
        EXPECT_EQ(wrong, 0) << "mip " << mip;
    }
    // Mip 1 reads flat faces, so only the corner texels, whose diagonal samples sit as far across
    // two faces, have more than one answer. Deeper mips sample exactly on the boundaries between
    // texels of a graded mip above, so their ranges are wider (about 10 to 25 of 255).
    EXPECT_GT(tight, 6 * 64 * 3 / 2);

    // Worked by hand: mip 1 (8 x 8) of face +x, texel (7, 3), direction (1, 0.125, -0.875). Samples
    // step 0.25: along y they stay on the face, along z the three columns at -1.125, -1.375 and
    // -1.625 fall on face -z, so 28 of the 49 samples see +x and 21 see -z.
    const std::vector<float> edge = ReadFace(b, 1, 0);
    const ColorRGBAf px = CubeFaceColour(0, false), nz = CubeFaceColour(5, false);
    const float handWorked[3] = {(4 * px.r + 3 * nz.r) / 7, (4 * px.g + 3 * nz.g) / 7, (4 * px.b + 3 * nz.b) / 7};
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(edge[size_t((3 * 8 + 7) * 3 + c)], handWorked[c], 1.0f / 255) << "channel " << c;
    // Face centres of mip 1 lie within the face: its flat colour.
    for (int face = 0; face < 6; ++face)
    {
        const std::vector<float> centre = ReadFace(b, 1, face);
        const ColorRGBAf flat = CubeFaceColour(face, false);
        EXPECT_NEAR(centre[size_t((4 * 8 + 4) * 3)], flat.r, 1.0f / 255) << face;
        EXPECT_NEAR(centre[size_t((4 * 8 + 4) * 3 + 1)], flat.g, 1.0f / 255) << face;
        EXPECT_NEAR(centre[size_t((4 * 8 + 4) * 3 + 2)], flat.b, 1.0f / 255) << face;
    }
}
