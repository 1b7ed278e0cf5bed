#pragma once
// What the device tests of the camera paths expect a pixel to be: colours worked out from the
// geometry and the shading formula in doubles, and the read-back they are compared with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "Runtime/Math/Ray.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Textures/RenderTexture.h"

struct ShadedColor
{
    double r, g, b;
};

inline ShadedColor operator*(const ShadedColor& a, const ShadedColor& b)
{
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}
inline ShadedColor operator*(const ShadedColor& a, double s)
{
    return {a.r * s, a.g * s, a.b * s};
}
inline ShadedColor operator+(const ShadedColor& a, const ShadedColor& b)
{
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline ShadedColor Saturate(const ShadedColor& c)
{
    auto s = [](double v) { return v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v; };
    return {s(c.r), s(c.g), s(c.b)};
}
// What an 8-bit target keeps of a colour.
inline ShadedColor Stored(const ShadedColor& c)
{
    const ShadedColor s = Saturate(c);
    return {std::round(s.r * 255.0) / 255.0, std::round(s.g * 255.0) / 255.0, std::round(s.b * 255.0) / 255.0};
}
inline ShadedColor ShadedColorOf(const ColorRGBAf& c)
{
    return {c.r, c.g, c.b};
}

// The point-light falloff the built-in light shaders apply: 1 / (1 + 25 q) faded to 0 over the
// last 36% of the squared range.
inline double ExpectedPointAttenuation(double sqrDistance, double range)
{
    const double q = sqrDistance / (range * range);
    if (q > 1.0)
        return 0.0;
    const double value = 1.0 / (1.0 + 25.0 * q);
    return q < 0.64 ? value : value * (1.0 - (q - 0.64) / 0.36);
}

inline ShadedColor ReadShadedPixel(GfxDevice& device, RenderTexture* target, int x, int y)
{
    RenderTexture::SetActive(target);
    uint8_t bytes[4] = {};
    ImageReference pixel(1, 1, 4, kTexFormatRGBA32, bytes);
    EXPECT_TRUE(device.ReadbackImage(pixel, x, y, 1, 1, 0, 0));
    return {bytes[0] / 255.0, bytes[1] / 255.0, bytes[2] / 255.0};
}

// The pixel a world point falls in, and the point of the plane seen through that pixel's centre.
inline bool PixelOnPlane(const Camera& camera, const Vector3f& world, const Vector3f& planePoint,
                         const Vector3f& normal, int& x, int& y, Vector3f& seen)
{
    const Vector3f screen = camera.WorldToScreenPoint(world);
    x = int(std::floor(screen.x));
    y = int(std::floor(screen.y));
    const Ray ray = camera.ScreenPointToRay(Vector2f(float(x) + 0.5f, float(y) + 0.5f));
    const float denominator = Dot(ray.direction, normal);
    if (std::fabs(denominator) < 1e-6f)
        return false;
    seen = ray.GetPoint(Dot(planePoint - ray.origin, normal) / denominator);
    return true;
}

inline void ExpectShadedColorNear(const ShadedColor& actual, const ShadedColor& expected, double tolerance,
                                  const std::string& what)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what << " red";
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what << " green";
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what << " blue";
}
