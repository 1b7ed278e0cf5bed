#include "Runtime/Textures/BuiltinTextures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/ShaderPropertyID.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"

namespace
{
// Generators write one pixel at a time; y runs over the rows of every slice of a volume.
typedef void (*PixelGenerator)(uint8_t* pixel, int x, int y, int width, int height);

enum BuiltinTextureIndex
{
    kNormalMap,
    kWhite,
    kBlack,
    kRandomRotation,
    kRed,
    kGrey,
    kGrayscaleRamp,
    kHalo,
    kAttenuation,
    kBlackCube,
    kDefault2D,
    kDefault3D,
    kDefaultCube,
    kDitherMask2D,
    kDitherMask3D,
    kNHxRoughness,
    kBuiltinTextureKinds
};

const int kDimensionCount = 6;
const int kCreatedHideFlags = 61;
const int kFormat16Bit = 9;

struct BuiltinTextureState
{
    int32_t textures[kBuiltinTextureKinds] = {};
    int32_t defaultIDs[kDimensionCount] = {};
    // Read for every draw of a point light's additive pass: kept, not looked up.
    int32_t attenuationTextureID = 0;
    BuiltinTextureSlot defaultEntries[kDimensionCount];
    bool created = false;
    uint32_t rotation[4] = {0, 1, 1812433254u, 1900727103u};

    BuiltinTextureState()
    {
        for (BuiltinTextureSlot& entry : defaultEntries)
            entry = BuiltinTextureSlot{0, 0, kTexDimAny, -1};
    }
};
BuiltinTextureState s_State;

uint32_t NextRotationDraw()
{
    uint32_t* s = s_State.rotation;
    const uint32_t t = s[0] ^ (s[0] << 11);
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
    return s[3];
}

uint8_t UnitToByte(float v)
{
    if (v < 0.0f) v = 0.0f;
    return v > 1.0f ? 255 : uint8_t(int(v * 255.0f + 0.5f));
}

void Store(uint8_t* pixel, float value, bool sixteenBits)
{
    if (sixteenBits)
    {
        const uint16_t stored = uint16_t(int(value * 65535.0f + 0.5f));
        memcpy(pixel, &stored, 2);
    }
    else
    {
        pixel[0] = uint8_t(int(value * 255.0f + 0.5f));
    }
}

float RoughnessLookup(int x, int y, int width, int height)
{
    const float r = float(y) / (float(height) - 0.5f);
    const float t = float(x) / float(width - 1);
    const float n = 10.0f / std::log2((1.0f - r) * 0.968f + 0.03f);
    const float p = n * n / 4.0f;
    float v = (p + 2.0f) / 6.2831855f * std::pow(std::pow(t, 0.25f), p) / 445.72195f;
    v = std::clamp(v, 0.0f, 1.0f);
    float encoded;
    if (v <= 0.0f)
        encoded = 0.0f;
    else if (v <= 0.0031308f)
        encoded = v * 12.92f;
    else if (v < 1.0f)
        encoded = 1.055f * std::pow(v, 0.41666666f) - 0.055f;
    else
        encoded = 1.0f;
    if (x == width - 1 && r <= 0.05f) encoded *= r / 0.05f;
    return encoded;
}

// Sixteen 4x4 layers: layer i has the i pattern cells below i lit (layers 8 up mirror them).
const uint8_t* DitherMask()
{
    static uint8_t mask[256];
    static bool built = false;
    if (!built)
    {
        const int pattern[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 16; ++j)
            {
                mask[i * 16 + j] = pattern[j] < i ? 255 : 0;
                mask[(15 - i) * 16 + j] = pattern[j] < i ? 0 : 255;
            }
        built = true;
    }
    return mask;
}

void FillWord(uint8_t* pixel, uint32_t bytes)
{
    pixel[0] = uint8_t(bytes >> 24);
    pixel[1] = uint8_t(bytes >> 16);
    pixel[2] = uint8_t(bytes >> 8);
    pixel[3] = uint8_t(bytes);
}

void NormalMapPixel(uint8_t* p, int, int, int, int)
{
    FillWord(p, 0x7F7FFF7F);
}
void WhitePixel(uint8_t* p, int, int, int, int)
{
    FillWord(p, 0xFFFFFFFF);
}
void BlackPixel(uint8_t* p, int, int, int, int)
{
    FillWord(p, 0x00000000);
}
void RedPixel(uint8_t* p, int, int, int, int)
{
    FillWord(p, 0xFF000000);
}
void GreyPixel(uint8_t* p, int, int, int, int)
{
    FillWord(p, 0x7F7F7F7F);
}
void DefaultPixel(uint8_t* p, int, int, int, int)
{
    FillWord(p, 0x80808080);
}
void RampPixel(uint8_t* p, int x, int, int, int)
{
    memset(p, x, 4);
}
void DitherPixel(uint8_t* p, int x, int y, int width, int)
{
    p[0] = DitherMask()[y * width + x];
}

void RotationPixel(uint8_t* p, int, int, int, int)
{
    const float angle = float(NextRotationDraw() & 0x7FFFFF) * 1.1920930376e-07f * 6.2831855f;
    const float c = std::cos(angle), s = std::sin(angle);
    p[0] = UnitToByte(0.5f + 0.5f * c);
    p[1] = UnitToByte(0.5f - 0.5f * s);
    p[2] = UnitToByte(0.5f + 0.5f * s);
    p[3] = p[0];
}

void HaloPixel(uint8_t* p, int x, int y, int width, int height)
{
    const int hw = width / 2, hh = height / 2;
    const float dx = (float(x - hw) + 0.5f) / float(hw);
    const float dy = (float(y - hh) + 0.5f) / float(hh);
    const float r2 = dx * dx + dy * dy;
    p[0] = r2 <= 1.0f ? uint8_t(int((1.0f - r2) * 255.0f + 0.5f)) : 0;
}

void Attenuation16(uint8_t* p, int x, int, int width, int)
{
    Store(p, ComputeLightAttenuation(float(x) / float(width)), true);
}
void Attenuation8(uint8_t* p, int x, int, int width, int)
{
    Store(p, ComputeLightAttenuation(float(x) / float(width)), false);
}
void Roughness16(uint8_t* p, int x, int y, int width, int height)
{
    Store(p, RoughnessLookup(x, y, width, height), true);
}
void Roughness8(uint8_t* p, int x, int y, int width, int height)
{
    Store(p, RoughnessLookup(x, y, width, height), false);
}

template <class T> T* NewBuiltinObject(const char* name)
{
    T* object = NewObjectWithLabel<T>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(object);
    object->Reset();
    object->AwakeAfterLoad(4);
    object->SetHideFlags(kCreatedHideFlags);
    object->SetName(name);
    return object;
}

void FillRows(uint8_t* data, int width, int rows, int pixelBytes, int height, PixelGenerator generator)
{
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x)
            generator(data + (size_t(y) * width + x) * size_t(pixelBytes), x, y, width, height);
}

void ApplyClamp(Texture& texture)
{
    texture.GetSettings().m_WrapMode = 1;
    texture.ApplySettings();
}

Texture2D* CreateBuiltinTexture2D(const char* name, int width, int height, int format,
                                  PixelGenerator generator, int colorSpace, bool mipMaps)
{
    Texture2D* texture = NewBuiltinObject<Texture2D>(name);
    texture->InitTexture(width, height, format, mipMaps ? kTextureCreateMipChain : 0, 1, -1, nullptr);
    texture->GetSettings().m_Aniso = 0;
    texture->SetStoredColorSpace(colorSpace);
    if (uint8_t* level = texture->GetWriteImageData(0))
        FillRows(level, width, height, GetBytesFromTextureFormat(format), height, generator);
    if (mipMaps)
        texture->ApplyAndRebuildMipMaps();
    else
        texture->ApplyKeepMipMaps();
    return texture;
}

Cubemap* CreateBuiltinCubemap(const char* name, int size, int format, PixelGenerator generator,
                              int colorSpace)
{
    Cubemap* cube = NewBuiltinObject<Cubemap>(name);
    cube->InitTexture(size, size, format, 0, 6, -1, nullptr);
    cube->SetStoredColorSpace(colorSpace);
    for (int face = 0; face < 6; ++face)
    {
        if (uint8_t* level = cube->GetWriteImageData(face))
            FillRows(level, size, size, GetBytesFromTextureFormat(format), size, generator);
    }
    cube->ApplyKeepMipMaps();
    ApplyClamp(*cube);
    return cube;
}

Texture3D* CreateBuiltinTexture3D(const char* name, int width, int height, int depth, int format,
                                  PixelGenerator generator, int colorSpace, int filterMode)
{
    Texture3D* volume = NewBuiltinObject<Texture3D>(name);
    volume->InitTexture(width, height, depth, format, false);
    volume->SetStoredColorSpace(colorSpace);
    if (filterMode >= 0)
    {
        volume->GetSettings().m_FilterMode = filterMode;
        volume->GetSettings().m_Aniso = 0;
        volume->ApplySettings();
    }
    if (volume->GetData() != nullptr)
        FillRows(volume->GetData(), width, height * depth, GetBytesFromTextureFormat(format), height,
                 generator);
    volume->Apply(false);
    return volume;
}

Texture* Find(int index)
{
    return PPtr<Texture>(s_State.textures[index]).Resolve();
}

void Remember(int index, Texture* texture)
{
    s_State.textures[index] = texture != nullptr ? texture->GetInstanceID() : 0;
}

void BindBuiltinTextureProperties(GfxDevice& device)
{
    static const int kBindings[20] = {kWhite,        kBlack,          kRed,           kGrey,
                                      kGrey,         kGrayscaleRamp,  kGrayscaleRamp, kNormalMap,
                                      kBlackCube,    kBlack,          kBlack,         kBlack,
                                      kBlack,        kBlack,          kBlack,         kDitherMask3D,
                                      kDitherMask2D, kRandomRotation, kNHxRoughness,  kBlackCube};
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    for (int k = 0; k < 20; ++k)
    {
        // Built-in slots accept any dimension, so the binding is stored as it is.
        const Texture* texture = Find(kBindings[k]);
        values.textures[k].textureID = texture != nullptr ? texture->GetTextureID() : 0;
        values.textures[k].value0 = texture != nullptr ? texture->GetDimension() : 0;
    }
}
} // namespace

void InitializeBuiltinTextures()
{
    if (s_State.created || !HasGfxDevice()) return;
    s_State.created = true;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool has16Bit = caps.supportsTextureFormat[kFormat16Bit];

    Remember(kNormalMap,
             CreateBuiltinTexture2D("TovraNormalMap", 4, 4, kTexFormatRGBA32, NormalMapPixel, 0, false));
    Remember(kWhite, CreateBuiltinTexture2D("TovraWhite", 4, 4, kTexFormatRGBA32, WhitePixel, 1, false));
    Remember(kBlack, CreateBuiltinTexture2D("TovraBlack", 4, 4, kTexFormatRGBA32, BlackPixel, 1, false));
    Remember(kRandomRotation, CreateBuiltinTexture2D("TovraRandomRotation", 16, 16, kTexFormatRGBA32,
                                                     RotationPixel, 0, false));
    Remember(kRed, CreateBuiltinTexture2D("TovraRed", 4, 4, kTexFormatRGBA32, RedPixel, 1, true));
    Remember(kGrey, CreateBuiltinTexture2D("TovraGrey", 4, 4, kTexFormatRGBA32, GreyPixel, 1, false));
    Texture2D* ramp =
        CreateBuiltinTexture2D("TovraGrayscaleRamp", 256, 2, kTexFormatRGBA32, RampPixel, 0, false);
    ApplyClamp(*ramp);
    Remember(kGrayscaleRamp, ramp);
    Texture2D* halo = CreateBuiltinTexture2D("TovraHalo", 64, 64, kTexFormatAlpha8, HaloPixel, 0, false);
    ApplyClamp(*halo);
    Remember(kHalo, halo);
    Texture2D* attenuation =
        has16Bit
            ? CreateBuiltinTexture2D("TovraAttenuation", 1024, 1, kFormat16Bit, Attenuation16, 0, false)
            : CreateBuiltinTexture2D("TovraAttenuation", 1024, 1, kTexFormatAlpha8, Attenuation8, 0, false);
    ApplyClamp(*attenuation);
    Remember(kAttenuation, attenuation);
    s_State.attenuationTextureID = attenuation != nullptr ? attenuation->GetTextureID() : 0;
    Remember(kBlackCube, CreateBuiltinCubemap("TovraBlackCube", 1, kTexFormatRGBA32, BlackPixel, 1));

    Texture2D* default2D =
        CreateBuiltinTexture2D("TovraDefault2D", 16, 16, kTexFormatRGBA32, DefaultPixel, 1, false);
    Remember(kDefault2D, default2D);
    s_State.defaultIDs[kTexDim2D] = default2D->GetTextureID();
    if (caps.has3DTexture)
    {
        Texture3D* default3D =
            CreateBuiltinTexture3D("TovraDefault3D", 1, 1, 1, kTexFormatRGBA32, DefaultPixel, 1, -1);
        Remember(kDefault3D, default3D);
        s_State.defaultIDs[kTexDim3D] = default3D->GetTextureID();
    }
    Cubemap* defaultCube = CreateBuiltinCubemap("TovraDefaultCube", 1, kTexFormatRGBA32, DefaultPixel, 1);
    Remember(kDefaultCube, defaultCube);
    s_State.defaultIDs[kTexDimCUBE] = defaultCube->GetTextureID();

    ShaderPropertyID entryName;
    ShaderPropertyID::Init(entryName, "default TexEnvs");
    for (int dimension = 0; dimension < kDimensionCount; ++dimension)
    {
        s_State.defaultEntries[dimension].textureID = s_State.defaultIDs[dimension];
        s_State.defaultEntries[dimension].value0 = dimension;
    }

    Texture2D* mask2D = NewBuiltinObject<Texture2D>("TovraDitherMask2D");
    mask2D->InitTexture(4, 64, kTexFormatAlpha8, 0, 1, -1, nullptr);
    mask2D->GetSettings().m_FilterMode = 0;
    mask2D->GetSettings().m_Aniso = 0;
    mask2D->ApplySettings();
    if (uint8_t* maskLevel = mask2D->GetWriteImageData(0)) FillRows(maskLevel, 4, 64, 1, 64, DitherPixel);
    mask2D->ApplyAndRebuildMipMaps();
    Remember(kDitherMask2D, mask2D);
    if (caps.has3DTexture)
        Remember(kDitherMask3D,
                 CreateBuiltinTexture3D("TovraDitherMask3D", 4, 4, 16, kTexFormatAlpha8, DitherPixel, 0, 0));

    Texture2D* roughness =
        has16Bit
            ? CreateBuiltinTexture2D("TovraNHxRoughness", 256, 64, kFormat16Bit, Roughness16, 0, false)
            : CreateBuiltinTexture2D("TovraNHxRoughness", 256, 64, kTexFormatAlpha8, Roughness8, 0, false);
    ApplyClamp(*roughness);
    Remember(kNHxRoughness, roughness);

    s_State.defaultIDs[kTexDimAny] = s_State.defaultIDs[kTexDim2D];
    BindBuiltinTextureProperties(GetGfxDevice());
}

void CleanupBuiltinTextures()
{
    for (int32_t& instanceID : s_State.textures)
    {
        if (Object* object = PPtrToObject(instanceID)) Object::DeleteObjectNow(object);
        instanceID = 0;
    }
    s_State = BuiltinTextureState();
}

Texture2D* GetWhiteTexture()
{
    return PPtr<Texture2D>(s_State.textures[kWhite]).Resolve();
}

Texture2D* GetBlackTexture()
{
    return PPtr<Texture2D>(s_State.textures[kBlack]).Resolve();
}

int32_t GetBlackTextureID()
{
    const Texture2D* texture = GetBlackTexture();
    return texture != nullptr ? texture->GetTextureID() : 0;
}

Texture2D* GetAttenuationTexture()
{
    return PPtr<Texture2D>(s_State.textures[kAttenuation]).Resolve();
}

int32_t GetAttenuationTextureID()
{
    return s_State.attenuationTextureID;
}

Texture2D* GetHaloTexture()
{
    return PPtr<Texture2D>(s_State.textures[kHalo]).Resolve();
}

Cubemap* GetBlackCubeTexture()
{
    return PPtr<Cubemap>(s_State.textures[kBlackCube]).Resolve();
}

int32_t GetBlackCubeTextureID()
{
    const Cubemap* cube = GetBlackCubeTexture();
    return cube != nullptr ? cube->GetTextureID() : 0;
}

int32_t GetDefaultTextureID(int dimension)
{
    return dimension >= 0 && dimension < kDimensionCount ? s_State.defaultIDs[dimension] : 0;
}

const BuiltinTextureSlot& GetDefaultTextureEntry(int dimension)
{
    return s_State.defaultEntries[std::clamp(dimension, 0, kDimensionCount - 1)];
}

float ComputeLightAttenuation(float x)
{
    const float kFadeStart = 0.64000005f;
    const float kFadeSpan = -0.35999995f;
    if (x > 1.0f) return 0.0f;
    const float value = 1.0f / (1.0f + 25.0f * x);
    return x < kFadeStart ? value : value * ((x - kFadeStart) / kFadeSpan + 1.0f);
}
