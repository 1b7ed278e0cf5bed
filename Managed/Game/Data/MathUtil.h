#pragma once
// Geometry of the game code: distances and ranges, a clamped offset, Bézier and Catmull-Rom
// curves, and points carried from one camera's view into another's (each conversion gives the
// zero vector while either camera is missing).
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game
{
class MathUtil : public qorvax::Object
{
public:
    using Vector3 = TovraEngine::Vector3;
    using Camera = TovraEngine::Camera;

    static float Distance(Vector3 a, Vector3 b) { return Vector3::Distance(a, b); }
    // A distance equal to the range is within it.
    static bool IsWithinRange(Vector3 a, Vector3 b, float range) { return Distance(a, b) <= range; }
    // target − origin, shortened to the maximum length when longer; `withinMaximum` says whether
    // it was already short enough.
    static Vector3 ClampOffset(Vector3 target, Vector3 origin, float maximum, bool& withinMaximum);
    static Vector3 QuadraticBezier(Vector3 p0, Vector3 p1, Vector3 p2, float t);
    static Vector3 CubicBezier(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t);
    // Through p1 at t = 0 and p2 at t = 1.
    static Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t);

    // The origin of the second camera's ray through the first camera's screen point of the world
    // point, offset in x and y, with the given z.
    static Vector3 ProjectToCameraPlane(Camera* first, Camera* second, Vector3 world, float xOffset, float yOffset,
                                        float z);
    // The world point the second camera sees at the first camera's screen point and depth of it.
    static Vector3 ConvertToSecondCamera(Camera* first, Camera* second, Vector3 world);
    // The same from the second camera's view into the first's.
    static Vector3 ConvertToFirstCamera(Camera* first, Camera* second, Vector3 world);

    QORVAX_CLASS(MathUtil, qorvax::Object, "Game.dll", "Game", "MathUtil")
    {
        c.Sealed();
        c.Method("Distance", &MathUtil::Distance);
        c.Method("IsWithinRange", &MathUtil::IsWithinRange);
        c.Method("ClampOffset", &MathUtil::ClampOffset);
        c.Method("QuadraticBezier", &MathUtil::QuadraticBezier);
        c.Method("CubicBezier", &MathUtil::CubicBezier);
        c.Method("CatmullRom", &MathUtil::CatmullRom);
        c.Method("ProjectToCameraPlane", &MathUtil::ProjectToCameraPlane);
        c.Method("ConvertToSecondCamera", &MathUtil::ConvertToSecondCamera);
        c.Method("ConvertToFirstCamera", &MathUtil::ConvertToFirstCamera);
    }

private:
    static bool BothPresent(Camera* first, Camera* second);
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::MathUtil);
