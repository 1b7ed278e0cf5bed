#include "Runtime/IMGUI/GUIClipStack.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/DeviceMatrices.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Settings/InputEvent.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{

const GUIClip kRootClip = {Rectf(-10000, -10000, 40000, 40000), Rectf(-10000, -10000, 40000, 40000),
                           Vector2f(10000, 10000), Vector2f(0, 0), Vector2f(0, 0)};

void LogClipError(const char* message, int line)
{
    WriteLogMessage(message, 0, "", line, kLogModeError, 0);
}

// (x, y) through the matrix as a projective point; (0, 0) when w vanishes.
Vector2f ProjectPoint(const Matrix4x4f& m, const Vector2f& p)
{
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 3);
    if (std::fabs(w) <= 1e-7f) return Vector2f(0, 0);
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3);
    return Vector2f(x / w, y / w);
}

Matrix4x4f MakeZeroMatrix()
{
    Matrix4x4f m;
    std::fill(m.m_Data, m.m_Data + 16, 0.0f);
    return m;
}
} // namespace

GUIClipDeviceSetup CalculateGUIClipDeviceSetup(const GUIClip& clip, const Matrix4x4f& guiMatrix, float targetWidth,
                                               float targetHeight, float pixelsPerPoint)
{
    GUIClipDeviceSetup setup;
    setup.viewport = RectfToPixelRect(Rectf(0, 0, targetWidth, targetHeight));
    const Rectf& physical = clip.physicalRect;
    if (!(physical.width > 0 && physical.height > 0 && targetWidth > 0 && targetHeight > 0 && pixelsPerPoint > 0))
    {
        setup.projection = MakeZeroMatrix();
        setup.clipTextureMatrix = CalculateGUIClipTextureMatrix(Rectf());
        return setup;
    }

    const Vector3f s(physical.width / targetWidth, physical.height / targetHeight, 1.0f);
    const Vector2f p = ProjectPoint(guiMatrix, Vector2f(physical.x - clip.renderOffset.x, physical.y - clip.renderOffset.y));
    Matrix4x4f offset = Matrix4x4f::MakeTranslation(Vector3f(p.x * s.x, p.y * s.y, 0.0f));
    offset.Scale(s);
    const Vector2f q = ProjectPoint(guiMatrix, Vector2f(-clip.scrollOffset.x, -clip.scrollOffset.y));
    const float left = q.x * s.x, right = left + physical.width / pixelsPerPoint;
    const float top = q.y * s.y, bottom = top + physical.height / pixelsPerPoint;
    setup.projection = Matrix4x4f::MakeOrtho(left, right, bottom, top, -1.0f, 100.0f) * offset * guiMatrix;

    setup.clipTextureMatrix = CalculateGUIClipTextureMatrix(
        Rectf(-clip.scrollOffset.x, -clip.scrollOffset.y, physical.width, physical.height));
    return setup;
}

Matrix4x4f CalculateGUIClipTextureMatrix(const Rectf& visible)
{
    Matrix4x4f t;
    if (!(visible.width > 0 && visible.height > 0))
    {
        // Every point samples texel (0, 0), which the ring keeps transparent.
        t = MakeZeroMatrix();
        t.Get(3, 3) = 1.0f;
        return t;
    }
    // Content points of the visible rectangle land in [1/16, 15/16], the texture's opaque texels.
    const float a = 0.875f / visible.width, b = 0.875f / visible.height;
    t.SetIdentity();
    t.Get(0, 0) = a;
    t.Get(1, 1) = b;
    t.Get(2, 2) = 0.0f;
    t.Get(0, 3) = 0.0625f - a * visible.x;
    t.Get(1, 3) = 0.0625f - b * visible.y;
    return t;
}

void SetGUIClipTextureMatrix(const Rectf& visible)
{
    if (!HasGfxDevice()) return;
    static const int clipTextureMatrix = BuiltinMatrixIndex("_GUIClipTextureMatrix");
    SetBuiltinMatrix(GetGfxDevice().GetBuiltinParamValues(), clipTextureMatrix, CalculateGUIClipTextureMatrix(visible));
}

GUIClipStack::GUIClipStack(const float& pixelsPerPoint) : m_Clips(kMemDynamicArray), m_PixelsPerPoint(pixelsPerPoint)
{
}

Vector2f GUIClipStack::Unclip(const Vector2f& absolute) const
{
    if (m_Clips.empty()) return Vector2f(0, 0);
    const GUIClip& top = m_Clips.back();
    const Vector2f p = ProjectPoint(m_InverseMatrix, absolute);
    return Vector2f(p.x - top.physicalRect.x - top.scrollOffset.x, p.y - top.physicalRect.y - top.scrollOffset.y);
}

void GUIClipStack::BeginOnGUI(InputEvent& event)
{
    m_AbsoluteMousePosition = event.mousePosition;
    m_AbsoluteLastMousePosition = event.mousePosition - event.delta;
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
    m_Clips.clear();
    m_Clips.push_back(kRootClip);
    Apply(event, m_Clips.back());
}

void GUIClipStack::EndOnGUI(InputEvent& event)
{
    if (event.type != kInputEventIgnore && event.type != kInputEventUsed)
    {
        if (m_Clips.empty())
        {
            LogClipError("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)",
                         426);
            return;
        }
        if (m_Clips.size() > 1)
            LogClipError("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)",
                         422);
    }
    if (!m_Clips.empty()) m_Clips.pop_back();
    event.mousePosition = m_AbsoluteMousePosition;
    event.delta = m_AbsoluteMousePosition - m_AbsoluteLastMousePosition;
}

void GUIClipStack::Push(InputEvent& event, const Rectf& screenRect, Vector2f scrollOffset,
                        const Vector2f& renderOffset, bool resetOffset)
{
    if (m_Clips.empty())
    {
        LogClipError("GUIClip pushing empty stack not allowed.", 33);
        return;
    }
    const GUIClip parent = m_Clips.back();
    const Rectf& outer = parent.physicalRect;
    float x = outer.x + parent.scrollOffset.x + screenRect.x;
    float y = outer.y + parent.scrollOffset.y + screenRect.y;
    float xMax = x + screenRect.width;
    float yMax = y + screenRect.height;
    if (x < outer.x)
    {
        scrollOffset.x += x - outer.x;
        x = outer.x;
    }
    if (y < outer.y)
    {
        scrollOffset.y += y - outer.y;
        y = outer.y;
    }
    xMax = std::min(xMax, outer.x + outer.width);
    yMax = std::min(yMax, outer.y + outer.height);
    const float width = std::max(xMax, x) - x;
    const float height = std::max(yMax, y) - y;

    GUIClip clip;
    clip.screenRect = screenRect;
    if (!resetOffset)
    {
        clip.physicalRect = Rectf(x, y, width, height);
        clip.scrollOffset = scrollOffset;
        clip.renderOffset = parent.renderOffset + renderOffset;
    }
    else
    {
        const float sx = m_Matrix.Get(0, 0) + 1e-6f, sy = m_Matrix.Get(1, 1) + 1e-6f;
        clip.scrollOffset = Vector2f(m_Matrix.Get(0, 3) / sx, m_Matrix.Get(1, 3) / sy);
        const float px = x + width * (1.0f - 1.0f / sx) / 2.0f;
        const float py = y + height * (1.0f - 1.0f / sy) / 2.0f;
        clip.physicalRect = Rectf(px, py, width / sx, height / sy);
        clip.renderOffset = Vector2f(px + clip.scrollOffset.x + renderOffset.x, py + clip.scrollOffset.y + renderOffset.y);
    }
    clip.globalScrollOffset = parent.globalScrollOffset + clip.scrollOffset;
    m_Clips.push_back(clip);
    Apply(event, m_Clips.back());
}

void GUIClipStack::Pop(InputEvent& event)
{
    if (m_Clips.size() < 2)
    {
        LogClipError("Invalid GUIClip stack popping", 119);
        return;
    }
    m_Clips.pop_back();
    Apply(event, m_Clips.back());
}

void GUIClipStack::SetGUIMatrix(InputEvent& event, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    if (!InvertMatrixGeneral(matrix, inverse))
    {
        LogClipError("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you "
                     "scale by 0 on Z-axis?",
                     241);
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    if (!m_Clips.empty()) Apply(event, m_Clips.back());
}

void GUIClipStack::Apply(InputEvent& event, const GUIClip& clip)
{
    event.mousePosition = Unclip(m_AbsoluteMousePosition);
    m_MouseInside = clip.physicalRect.Contains(ProjectPoint(m_InverseMatrix, m_AbsoluteMousePosition)) ? ~0 : 0;
    if (event.type != kInputEventScrollWheel) event.delta = event.mousePosition - Unclip(m_AbsoluteLastMousePosition);
    m_VisibleRect = Rectf(-clip.scrollOffset.x, -clip.scrollOffset.y, clip.physicalRect.width, clip.physicalRect.height);
    // Without a device a repaint has nothing to draw into.
    if (event.type != kInputEventRepaint || !HasGfxDevice()) return;

    float width, height;
    if (RenderTexture* target = RenderTexture::GetActive())
    {
        width = float(target->GetWidth());
        height = float(target->GetHeight());
    }
    else
    {
        const PlayerLoopServices& services = GetPlayerLoopServices();
        width = services.getScreenWidth != nullptr ? float(services.getScreenWidth()) : 0.0f;
        height = services.getScreenHeight != nullptr ? float(services.getScreenHeight()) : 0.0f;
    }
    GUIClipDeviceSetup setup = CalculateGUIClipDeviceSetup(clip, m_Matrix, width, height, m_PixelsPerPoint);
    GfxDevice& device = GetGfxDevice();
    device.SetViewport(setup.viewport);
    if (GetGraphicsCaps().needsHalfTexelOffset && width > 0 && height > 0)
    {
        // Half a pixel in clip space, the way the device's pixel matrices shift.
        const float ySign = device.GetInvertProjectionMatrix() ? -1.0f : 1.0f;
        setup.projection = Matrix4x4f::MakeTranslation(Vector3f(1.0f / width, ySign / height, 0.0f)) * setup.projection;
    }
    device.SetProjectionMatrix(setup.projection);
    device.SetViewMatrix(Matrix4x4f());
    static const int clipTextureMatrix = BuiltinMatrixIndex("_GUIClipTextureMatrix");
    SetBuiltinMatrix(device.GetBuiltinParamValues(), clipTextureMatrix, setup.clipTextureMatrix);
}
