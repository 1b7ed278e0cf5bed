#pragma once
// The nested clipping areas of one display's GUI, the GUI matrix, and the mouse as the innermost
// area sees it. Every change re-applies the innermost area to the event; on a repaint it also sets
// the device's projection so that content coordinates land on their pixels, and the texture matrix
// with which the GUI shaders fade out what lies outside the visible area.
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2f.h"

struct InputEvent;

struct GUIClip
{
    Rectf physicalRect;           // absolute, before the GUI matrix, cut by the parent's
    Rectf screenRect;             // as pushed, in the parent's content coordinates
    Vector2f scrollOffset;        // content to physical
    Vector2f globalScrollOffset;  // this clip's and its ancestors' scroll offsets
    Vector2f renderOffset;
};

// What a repaint sets on the device for one clip.
struct GUIClipDeviceSetup
{
    RectT<int> viewport;
    Matrix4x4f projection;         // before the device's half-texel shift
    Matrix4x4f clipTextureMatrix;  // "_GUIClipTextureMatrix"
};

// For an affine GUI matrix M and one pixel per point, content point v lands on target pixel
// M (v + physical + scroll - render). A clip or target without area draws nothing: the projection
// collapses every point and the texture matrix reads the clip texture's transparent ring, so both
// stay finite.
GUIClipDeviceSetup CalculateGUIClipDeviceSetup(const GUIClip& clip, const Matrix4x4f& guiMatrix, float targetWidth,
                                               float targetHeight, float pixelsPerPoint);

// The "_GUIClipTextureMatrix" that maps the content points of the visible rectangle into the clip
// texture's opaque texels; a rectangle without area reads the transparent ring everywhere.
Matrix4x4f CalculateGUIClipTextureMatrix(const Rectf& visible);
// Sets it on the device: controls narrow the fade to their own clip rectangle while they draw.
void SetGUIClipTextureMatrix(const Rectf& visible);

class GUIClipStack
{
public:
    // pixelsPerPoint belongs to the display state that owns the stack.
    explicit GUIClipStack(const float& pixelsPerPoint);

    // The root clip alone, identity matrix, mouse read from the event.
    void BeginOnGUI(InputEvent& event);
    // Checks the balance (not for ignored or used events), removes the innermost clip and gives
    // the event back its absolute mouse position.
    void EndOnGUI(InputEvent& event);
    // Empties the stack without checks (after an exception).
    void Clear() { m_Clips.clear_dealloc(); }

    void Push(InputEvent& event, const Rectf& screenRect, Vector2f scrollOffset, const Vector2f& renderOffset,
              bool resetOffset);
    void Pop(InputEvent& event);

    void SetGUIMatrix(InputEvent& event, const Matrix4x4f& matrix);
    const Matrix4x4f& GetGUIMatrix() const { return m_Matrix; }

    // The absolute point in the innermost clip's content coordinates; (0, 0) with an empty stack.
    Vector2f Unclip(const Vector2f& absolute) const;

    bool IsMouseInside() const { return m_MouseInside != 0; }
    // The event's mouse position as it was when the event's clip work began.
    const Vector2f& GetAbsoluteMousePosition() const { return m_AbsoluteMousePosition; }
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    size_t GetCount() const { return m_Clips.size(); }
    const GUIClip& GetTopClip() const { return m_Clips.back(); }

private:
    void Apply(InputEvent& event, const GUIClip& clip);

    dynamic_array<GUIClip> m_Clips;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_AbsoluteMousePosition;
    Vector2f m_AbsoluteLastMousePosition;
    Rectf m_VisibleRect;
    int m_MouseInside = 0;
    const float& m_PixelsPerPoint;
};

// The 16 x 16 alpha texture "TovraGUIClip": opaque but for its outer ring. Made once and installed
// as the global "_GUIClipTexture"; its instance identifier.
int GetGUIClipTextureInstanceID();
