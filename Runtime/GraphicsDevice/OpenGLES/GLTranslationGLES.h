#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLContextLevel.h"

// Flag bits of a GL format row: plain numbers, as rows combine them and test them against zero.
inline constexpr uint32_t kGLFormatCompressed = 1u << 0;
inline constexpr uint32_t kGLFormatBlock4Minimum = 1u << 1; // ETC and EAC: blocks never shrink below 4 texels
inline constexpr uint32_t kGLFormatTextureStorage = 1u << 2;
inline constexpr uint32_t kGLFormatDepth = 1u << 3;
inline constexpr uint32_t kGLFormatStencil = 1u << 4;
inline constexpr uint32_t kGLFormatFloat = 1u << 5;
inline constexpr uint32_t kGLFormatHalf = 1u << 6;
inline constexpr uint32_t kGLFormatInteger = 1u << 7;

// One GL format row: what glTexImage/glTexStorage take for it.
struct GLFormatDesc
{
    uint32_t internalFormat = 0;
    uint32_t externalFormat = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    uint32_t swizzle = 0; // index into the swizzle patterns
    uint32_t bytes = 0;   // per pixel, or per block for compressed rows
};

enum
{
    kGLFormatRowCount = 73,
    kGLTextureFormatCodeCount = 62,
    kGLDepthFormatCount = 3,
    kGLVertexComponentTypeCount = 5,
    kGLBufferTargetTableCount = 14,
    kGLObjectLabelKindCount = 11,
    kGLSwizzlePatternCount = 9,
};

// Swizzle pattern sources (red, green, blue, alpha) as GL swizzle values.
const uint32_t* GetGLSwizzlePattern(int pattern);

// Engine codes to GL values, settled once after capability detection.
class GLTranslationGLES
{
public:
    void Fill(const GraphicsCaps& caps, GLContextLevel level);

    uint32_t GetDrawFramebufferTarget() const { return m_FramebufferTargets[0]; }
    uint32_t GetReadFramebufferTarget() const { return m_FramebufferTargets[1]; }
    // Dimension codes 2, 3 and 4; 0 for any other.
    uint32_t GetTextureTarget(int dimension) const;

    // Row 0 means no GL form; -1 (render format 21) is never a row.
    int GetTextureFormatRow(int textureFormat, bool srgb) const;
    int GetRenderTextureFormatRow(int rtFormat, bool srgb) const;
    int GetDepthFormatRow(int depthFormat) const;
    // Row 0 for rows outside the table.
    const GLFormatDesc& GetFormatDesc(int row) const;
    // Surfaces made from native formats: unknown formats read as 32-bit RGBA (row 3).
    int GetRowForInternalFormat(uint32_t glInternalFormat) const;
    static int GetSRGBRow(int row);

    uint32_t GetVertexComponentType(int vertexFormat) const;
    uint32_t GetBufferTarget(int index) const;
    // Object kinds 0 buffer .. 10 framebuffer; 0 outside the table.
    uint32_t GetObjectLabelType(int kind) const;

private:
    uint32_t m_FramebufferTargets[2] = {};
    uint32_t m_TextureTargets[3] = {};
    GLFormatDesc m_Rows[kGLFormatRowCount] = {};
    uint32_t m_VertexComponentTypes[kGLVertexComponentTypeCount] = {};
    uint32_t m_BufferTargets[kGLBufferTargetTableCount] = {};
    uint32_t m_LabelTypes[kGLObjectLabelKindCount] = {};
};

// How many levels a texture of a row keeps: the levels below the row's smallest block size are
// dropped (never below one level).
int TrimMipCountForRow(int row, int dimension, int mipCount, int depth);
