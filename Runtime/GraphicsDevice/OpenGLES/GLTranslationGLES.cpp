#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"

#include <algorithm>
#include <bit>

#include "Runtime/GraphicsDevice/OpenGLES/GLHeadersGLES.h"

namespace
{
// Desktop tokens the ES headers lack; native surfaces may still report them.
constexpr uint32_t kGLAlpha8 = 0x803C;
constexpr uint32_t kGLAlpha16 = 0x803E;
constexpr uint32_t kGLRGB10 = 0x8052;
constexpr uint32_t kGLRGB12 = 0x8053;
constexpr uint32_t kGLRGB16 = 0x8054;
constexpr uint32_t kGLRGBA2 = 0x8055;
constexpr uint32_t kGLR16 = 0x822A;
constexpr uint32_t kGLParameterBuffer = 0x80EE;
constexpr uint32_t kGLQueryBuffer = 0x9192;

constexpr int kTextureFormatRows[kGLTextureFormatCodeCount] = {
    0, 13, 18, 1, 3, 9, 25, 15, 5, 14,              // 0-9
    33, 35, 37, 17, 7, 19, 20, 21, 22, 23,          // 10-19
    25, 0, 0, 24, 0, 0, 0, 0, 0, 0,                 // 20-29
    39, 43, 41, 45, 49, 47, 48, 0, 0, 0,            // 30-39
    0, 57, 58, 59, 60, 51, 53, 55, 61, 63,          // 40-49
    65, 67, 69, 71, 61, 63, 65, 67, 69, 71,         // 50-59
    0, 0,                                           // 60-61
};

constexpr int kRenderTextureFormatRows[kRenderTextureFormatCount] = {
    3, 0, 21, 0, 15, 17, 16, 0, 11, 0, 0, 25, 23, 20, 22, 19, 12, 28, 27, 26, 7, -1,
};

constexpr int kDepthFormatRows[kGLDepthFormatCount] = {0, 29, 30};

constexpr uint32_t kSwizzlePatterns[kGLSwizzlePatternCount][4] = {
    {GL_ZERO, GL_ZERO, GL_ZERO, GL_ONE}, {GL_RED, GL_ZERO, GL_ZERO, GL_ONE},
    {GL_RED, GL_GREEN, GL_ZERO, GL_ONE}, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},
    {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, {GL_BLUE, GL_GREEN, GL_RED, GL_ONE},
    {GL_BLUE, GL_GREEN, GL_RED, GL_ALPHA}, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED},
    {GL_ALPHA, GL_RED, GL_GREEN, GL_BLUE},
};

struct InternalFormatRow
{
    uint32_t format;
    int row;
};

constexpr InternalFormatRow kInternalFormatRows[] = {
    {GL_RGB8, 1}, {GL_SRGB8, 2}, {GL_RGBA8, 3}, {kGLRGB10, 3}, {kGLRGB12, 3}, {kGLRGB16, 3}, {kGLRGBA2, 3},
    {GL_SRGB_ALPHA_EXT, 4}, {GL_SRGB8_ALPHA8, 4}, {GL_BGRA8_EXT, 7}, {GL_RGB10_A2, 11}, {GL_ALPHA, 13},
    {kGLAlpha8, 13}, {kGLAlpha16, 14}, {GL_RGB565, 15}, {GL_RGB5_A1, 16}, {GL_RGBA4, 17}, {kGLR16, 19},
    {GL_R16F, 19}, {GL_RG16F, 20}, {GL_RGBA16F, 21}, {GL_R32F, 22}, {GL_RG32F, 23}, {GL_RGB32F, 24},
    {GL_RGBA32F, 25}, {GL_DEPTH_COMPONENT16, 29}, {GL_DEPTH_COMPONENT16_NONLINEAR_NV, 29},
    {GL_DEPTH_COMPONENT24, 30}, {GL_DEPTH24_STENCIL8, 30},
    {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 33}, {GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, 34},
    {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 35}, {GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, 36},
    {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 37}, {GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 38},
    {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 39}, {GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT, 40},
    {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 41}, {GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT, 42},
    {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 43}, {GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT, 44},
    {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 45}, {GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT, 46},
    {GL_ATC_RGB_AMD, 47}, {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 48}, {GL_ETC1_RGB8_OES, 49},
    {GL_COMPRESSED_RGB8_ETC2, 51}, {GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 53},
    {GL_COMPRESSED_RGBA8_ETC2_EAC, 55}, {GL_COMPRESSED_R11_EAC, 57}, {GL_COMPRESSED_SIGNED_R11_EAC, 58},
    {GL_COMPRESSED_RG11_EAC, 59}, {GL_COMPRESSED_SIGNED_RG11_EAC, 60},
    {GL_COMPRESSED_RGBA_ASTC_4x4_KHR, 61}, {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, 62},
    {GL_COMPRESSED_RGBA_ASTC_5x5_KHR, 63}, {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR, 64},
    {GL_COMPRESSED_RGBA_ASTC_6x6_KHR, 65}, {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR, 66},
    {GL_COMPRESSED_RGBA_ASTC_8x8_KHR, 67}, {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR, 68},
    {GL_COMPRESSED_RGBA_ASTC_10x10_KHR, 69}, {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR, 70},
    {GL_COMPRESSED_RGBA_ASTC_12x12_KHR, 71}, {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, 72},
};

bool IsSRGBPairStart(int row)
{
    switch (row)
    {
    case 1: case 3: case 5: case 7: case 9: case 33: case 35: case 37: case 39: case 41: case 43: case 45:
    case 49: case 51: case 53: case 55: case 61: case 63: case 65: case 67: case 69: case 71:
        return true;
    default:
        return false;
    }
}
} // namespace

const uint32_t* GetGLSwizzlePattern(int pattern)
{
    return kSwizzlePatterns[pattern >= 0 && pattern < kGLSwizzlePatternCount ? pattern : 4];
}

void GLTranslationGLES::Fill(const GraphicsCaps& caps, GLContextLevel level)
{
    const bool es2 = level == kGLLevelES2;
    const bool srgb = caps.hasSRGBTextures;
    const bool sized = !es2 || caps.hasTextureStorage;
    const bool bgraMode = caps.textureSwizzleMode == 1;
    const uint32_t T = caps.hasTextureStorage ? kGLFormatTextureStorage : 0;
    const uint32_t I = T | kGLFormatCompressed;
    const uint32_t J = caps.isVivante ? kGLFormatCompressed : I;
    const uint32_t E = T | kGLFormatCompressed | kGLFormatBlock4Minimum;
    const uint32_t H = es2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    const uint32_t ub = GL_UNSIGNED_BYTE;

    m_FramebufferTargets[0] = caps.hasReadDrawFramebuffer ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    m_FramebufferTargets[1] = caps.hasReadDrawFramebuffer ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
    m_TextureTargets[0] = GL_TEXTURE_2D;
    m_TextureTargets[1] = caps.has3DTexture ? GL_TEXTURE_3D : 0;
    m_TextureTargets[2] = GL_TEXTURE_CUBE_MAP;

    GLFormatDesc* r = m_Rows;
    for (int row = 0; row < kGLFormatRowCount; ++row)
        r[row] = {};

    const uint32_t rgb = sized ? GL_RGB8 : GL_RGB;
    const uint32_t rgba = sized ? GL_RGBA8 : GL_RGBA;
    const uint32_t srgbRGB = srgb ? (sized ? GL_SRGB8 : GL_SRGB_EXT) : rgb;
    const uint32_t srgbRGBExternal = srgb && !sized ? GL_SRGB_EXT : GL_RGB;
    const uint32_t srgbRGBA = srgb ? (sized ? GL_SRGB8_ALPHA8 : GL_SRGB_ALPHA_EXT) : rgba;
    const uint32_t srgbRGBAExternal = srgb && !sized ? GL_SRGB_ALPHA_EXT : GL_RGBA;
    const uint32_t bgra = bgraMode ? (IsDesktopGLLevel(level) ? GL_RGBA8 : caps.hasTextureStorage ? GL_BGRA8_EXT : GL_BGRA_EXT) : rgba;
    const uint32_t bgraExternal = bgraMode ? GL_BGRA_EXT : GL_RGBA;

    r[1] = {GL_RGB8, GL_RGB, ub, T, 3, 3};
    r[2] = {srgbRGB, srgbRGBExternal, ub, T, 3, 3};
    r[3] = {rgba, GL_RGBA, ub, T, 4, 4};
    r[4] = {srgbRGBA, srgbRGBAExternal, ub, T, 4, 4};
    r[5] = {GL_RGB8, GL_RGB, ub, T, 5, 3};
    r[6] = {srgbRGB, srgbRGBExternal, ub, T, 5, 3};
    r[7] = {bgra, bgraExternal, ub, T, 6, 4};
    r[8] = {srgbRGBA, bgraExternal, ub, T, 6, 4};
    r[9] = {GL_RGBA8, GL_RGBA, ub, T, 8, 4};
    r[10] = {uint32_t(sized ? GL_SRGB8_ALPHA8 : GL_SRGB_ALPHA_EXT), GL_RGBA, ub, T, 8, 4};
    r[11] = {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, T, 4, 4};
    r[12] = {GL_R8, GL_RED, ub, T, 1, 1};
    const bool alphaAsRed = caps.textureSwizzleMode == 2;
    const uint32_t alphaFlags = !es2 && caps.hasTextureStorage && caps.textureSwizzleMode != 0 ? kGLFormatTextureStorage : 0;
    r[13] = {uint32_t(alphaAsRed ? GL_R8 : GL_ALPHA), uint32_t(alphaAsRed ? GL_RED : GL_ALPHA), ub, alphaFlags, 7, 1};
    r[14] = {kGLR16, GL_RED, GL_UNSIGNED_SHORT, T, 7, 2};
    r[15] = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, T, 3, 2};
    r[16] = {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, T, 4, 2};
    r[17] = {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, T, 4, 2};
    r[18] = {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, T, 6, 2};
    r[19] = {GL_R16F, GL_RED, H, T | kGLFormatHalf, 1, 2};
    r[20] = {GL_RG16F, GL_RG, H, T | kGLFormatHalf, 2, 4};
    r[21] = {GL_RGBA16F, GL_RGBA, H, T | kGLFormatHalf, 4, 8};
    r[22] = {GL_R32F, GL_RED, GL_FLOAT, T | kGLFormatFloat, 1, 4};
    r[23] = {GL_RG32F, GL_RG, GL_FLOAT, T | kGLFormatFloat, 2, 8};
    r[24] = {GL_RGB32F, GL_RGB, GL_FLOAT, T | kGLFormatFloat, 3, 12};
    r[25] = {GL_RGBA32F, GL_RGBA, GL_FLOAT, T | kGLFormatFloat, 4, 16};
    r[26] = {GL_R32I, GL_RED_INTEGER, GL_INT, T | kGLFormatInteger, 1, 4};
    r[27] = {GL_RG32I, GL_RG_INTEGER, GL_INT, T | kGLFormatInteger, 2, 8};
    r[28] = {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, T | kGLFormatInteger, 4, 16};

    const uint32_t depth16 = caps.hasNonLinearDepth ? GL_DEPTH_COMPONENT16_NONLINEAR_NV : GL_DEPTH_COMPONENT16;
    r[29] = {depth16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, T | kGLFormatDepth, 4, 2};
    const uint32_t depthStencilFlags = T | kGLFormatDepth | (caps.hasStencil ? kGLFormatStencil : 0);
    if (caps.hasPackedDepthStencil)
        r[30] = {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, depthStencilFlags, 4, 3};
    else
        r[30] = {caps.hasDepth24 ? GL_DEPTH_COMPONENT24 : depth16, GL_DEPTH_COMPONENT,
                 uint32_t(caps.hasDepth24 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT), depthStencilFlags, 4, 3};
    r[31] = {GL_STENCIL_INDEX8, 0, 0, T | (caps.hasStencil ? kGLFormatStencil : 0), 4, 1};
    r[32] = {GL_COVERAGE_COMPONENT4_NV, 0, 0, T, 4, 0};

    auto pair = [&](int row, uint32_t linear, uint32_t srgbForm, bool hasSRGB, uint32_t flags, uint32_t swizzle,
                    uint32_t bytes) {
        r[row] = {linear, 0, 0, flags, swizzle, bytes};
        r[row + 1] = {hasSRGB ? srgbForm : linear, 0, 0, flags, swizzle, bytes};
    };
    pair(33, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, caps.hasSRGBS3TC, J, 3, 8);
    pair(35, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, caps.hasSRGBS3TC, J, 4, 16);
    pair(37, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, caps.hasSRGBS3TC, J, 4, 16);
    pair(39, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT, caps.hasSRGBPVRTC, I, 3, 32);
    pair(41, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT, caps.hasSRGBPVRTC, I, 3, 32);
    pair(43, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT, caps.hasSRGBPVRTC, I, 4, 32);
    pair(45, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT, caps.hasSRGBPVRTC, I, 4, 32);
    r[47] = {GL_ATC_RGB_AMD, 0, 0, I, 3, 8};
    r[48] = {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0, 0, I, 4, 16};
    if (es2)
        pair(49, GL_ETC1_RGB8_OES, GL_ETC1_RGB8_OES, true, E, 3, 16);
    else
        pair(49, GL_COMPRESSED_RGB8_ETC2, GL_COMPRESSED_SRGB8_ETC2, true, E, 3, 16);
    pair(51, GL_COMPRESSED_RGB8_ETC2, GL_COMPRESSED_SRGB8_ETC2, true, E, 3, 8);
    pair(53, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, true, E, 4, 8);
    pair(55, GL_COMPRESSED_RGBA8_ETC2_EAC, GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, true, E, 4, 16);
    pair(57, GL_COMPRESSED_R11_EAC, GL_COMPRESSED_SIGNED_R11_EAC, true, E, 1, 8);
    pair(59, GL_COMPRESSED_RG11_EAC, GL_COMPRESSED_SIGNED_RG11_EAC, true, E, 2, 16);
    const uint32_t astc[6][2] = {
        {GL_COMPRESSED_RGBA_ASTC_4x4_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR},
        {GL_COMPRESSED_RGBA_ASTC_5x5_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR},
        {GL_COMPRESSED_RGBA_ASTC_6x6_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR},
        {GL_COMPRESSED_RGBA_ASTC_8x8_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR},
        {GL_COMPRESSED_RGBA_ASTC_10x10_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR},
        {GL_COMPRESSED_RGBA_ASTC_12x12_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR},
    };
    for (int i = 0; i < 6; ++i)
        pair(61 + 2 * i, astc[i][0], astc[i][1], true, I, 4, 16);

    const uint32_t components[kGLVertexComponentTypeCount] = {GL_FLOAT, H, GL_UNSIGNED_BYTE, GL_BYTE, GL_UNSIGNED_INT};
    std::copy(std::begin(components), std::end(components), m_VertexComponentTypes);
    const uint32_t buffers[kGLBufferTargetTableCount] = {
        GL_ELEMENT_ARRAY_BUFFER, GL_ARRAY_BUFFER, GL_COPY_WRITE_BUFFER, GL_COPY_READ_BUFFER,
        GL_PIXEL_PACK_BUFFER, GL_PIXEL_UNPACK_BUFFER, GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER,
        kGLParameterBuffer, kGLQueryBuffer, GL_UNIFORM_BUFFER, GL_TRANSFORM_FEEDBACK_BUFFER,
        GL_SHADER_STORAGE_BUFFER, GL_ATOMIC_COUNTER_BUFFER,
    };
    std::copy(std::begin(buffers), std::end(buffers), m_BufferTargets);

    const bool khr = caps.hasDebugKHR;
    const uint32_t labels[kGLObjectLabelKindCount] = {
        khr ? uint32_t(GL_BUFFER) : uint32_t(GL_BUFFER_OBJECT_EXT),
        khr ? uint32_t(GL_SHADER) : uint32_t(GL_SHADER_OBJECT_EXT),
        khr ? uint32_t(GL_PROGRAM) : uint32_t(GL_PROGRAM_OBJECT_EXT),
        khr ? uint32_t(GL_VERTEX_ARRAY) : uint32_t(GL_VERTEX_ARRAY_OBJECT_EXT),
        khr ? uint32_t(GL_QUERY) : uint32_t(GL_QUERY_OBJECT_EXT),
        khr ? uint32_t(GL_PROGRAM_PIPELINE) : uint32_t(GL_PROGRAM_PIPELINE_OBJECT_EXT),
        GL_TRANSFORM_FEEDBACK,
        GL_SAMPLER,
        GL_TEXTURE,
        GL_RENDERBUFFER,
        GL_FRAMEBUFFER,
    };
    std::copy(std::begin(labels), std::end(labels), m_LabelTypes);
}

uint32_t GLTranslationGLES::GetTextureTarget(int dimension) const
{
    return dimension >= 2 && dimension <= 4 ? m_TextureTargets[dimension - 2] : 0;
}

int GLTranslationGLES::GetSRGBRow(int row)
{
    return IsSRGBPairStart(row) ? row + 1 : row;
}

int GLTranslationGLES::GetTextureFormatRow(int textureFormat, bool srgb) const
{
    if (textureFormat < 0 || textureFormat >= kGLTextureFormatCodeCount)
        return 0;
    const int row = kTextureFormatRows[textureFormat];
    return srgb ? GetSRGBRow(row) : row;
}

int GLTranslationGLES::GetRenderTextureFormatRow(int rtFormat, bool srgb) const
{
    if (rtFormat < 0 || rtFormat >= kRenderTextureFormatCount)
        return 0;
    const int row = kRenderTextureFormatRows[rtFormat];
    return srgb ? GetSRGBRow(row) : row;
}

int GLTranslationGLES::GetDepthFormatRow(int depthFormat) const
{
    return depthFormat >= 0 && depthFormat < kGLDepthFormatCount ? kDepthFormatRows[depthFormat] : 0;
}

const GLFormatDesc& GLTranslationGLES::GetFormatDesc(int row) const
{
    return m_Rows[row >= 0 && row < kGLFormatRowCount ? row : 0];
}

int GLTranslationGLES::GetRowForInternalFormat(uint32_t glInternalFormat) const
{
    for (const InternalFormatRow& entry : kInternalFormatRows)
        if (entry.format == glInternalFormat)
            return entry.row;
    return 3;
}

uint32_t GLTranslationGLES::GetVertexComponentType(int vertexFormat) const
{
    return vertexFormat >= 0 && vertexFormat < kGLVertexComponentTypeCount ? m_VertexComponentTypes[vertexFormat] : 0;
}

uint32_t GLTranslationGLES::GetBufferTarget(int index) const
{
    return index >= 0 && index < kGLBufferTargetTableCount ? m_BufferTargets[index] : 0;
}

uint32_t GLTranslationGLES::GetObjectLabelType(int kind) const
{
    return kind >= 0 && kind < kGLObjectLabelKindCount ? m_LabelTypes[kind] : 0;
}

int TrimMipCountForRow(int row, int dimension, int mipCount, int depth)
{
    if (mipCount <= 1)
        return mipCount;
    int minimum = 1;
    if (row >= 39 && row <= 46)
    {
        const bool twoBits = row == 39 || row == 40 || row == 43 || row == 44;
        minimum = twoBits || dimension != 2 ? 16 : 8;
    }
    else if (row >= 49 && row <= 60)
        minimum = 4;
    const int smallest = std::bit_width(unsigned(std::max(minimum, std::max(depth, 1))));
    return mipCount < smallest ? 1 : mipCount - smallest + 1;
}
