#pragma once
// What the scene checks share: vectors and colours in doubles, the rotations the scenes' quaternions
// make, what an 8-bit target keeps of a colour, a PNG frame read back with y counted from the
// bottom, and the comparison of one pixel with its expected colour.
#include <png.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/sample_bundle_writer/LitSceneLayout.h"

namespace pixel_check
{
inline constexpr double kPi = 3.14159265358979323846;

struct V
{
    double x, y, z;
};
inline V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V operator*(V a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double Dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V Cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline V Normalized(V a) { return a * (1.0 / std::sqrt(Dot(a, a))); }

struct C
{
    double r, g, b;
};
inline C operator*(C a, C b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline C operator*(C a, double s) { return {a.r * s, a.g * s, a.b * s}; }
inline C operator+(C a, C b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline double Saturate(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
inline double Quantized(double v) { return std::round(Saturate(v) * 255.0) / 255.0; }
// What an 8-bit target keeps of a colour.
inline C Stored(C c) { return {Quantized(c.r), Quantized(c.g), Quantized(c.b)}; }

// Right-handed rotations, as the scenes' quaternions turn vectors.
inline V RotateX(V v, double degrees)
{
    const double a = degrees * kPi / 180.0;
    return {v.x, v.y * std::cos(a) - v.z * std::sin(a), v.y * std::sin(a) + v.z * std::cos(a)};
}
inline V RotateY(V v, double degrees)
{
    const double a = degrees * kPi / 180.0;
    return {v.x * std::cos(a) + v.z * std::sin(a), v.y, -v.x * std::sin(a) + v.z * std::cos(a)};
}

inline V FromLayout(const lit_scene::Vec3& v) { return {v.x, v.y, v.z}; }
inline C FromLayout(const lit_scene::Rgb& c) { return {c.r, c.g, c.b}; }

// Point lights: 1 / (1 + 25 d^2 / r^2), faded to 0 between 0.64 and 1 of the squared range.
inline double PointLightAttenuation(double sqrDistance, double range)
{
    const double q = sqrDistance / (range * range);
    if (q > 1.0) return 0.0;
    const double value = 1.0 / (1.0 + 25.0 * q);
    return q < 0.64 ? value : value * (1.0 - (q - 0.64) / 0.36);
}

// Towards a sun turned `pitch` degrees about x after `yaw` about y (it shines along its forward axis).
inline V SunDirection(double pitch, double yaw)
{
    return RotateX(RotateY({0, 0, 1}, yaw), pitch) * -1.0;
}

// The sample Lambert shader's two passes: the base pass (ambient and sun) and the point light's
// additive pass, each stored in 8 bits, added.
struct LambertLights
{
    C ambient;
    V toSun;
    C sunColor;
    V lampPosition;
    C lampColor;
    double lampRange;

    C Shade(C albedo, V point, V normal) const
    {
        const C base = Stored(albedo * (ambient + sunColor * std::fmax(0.0, Dot(normal, toSun))));
        const V toLamp = lampPosition - point;
        const double lamp = std::fmax(0.0, Dot(normal, Normalized(toLamp))) *
                            PointLightAttenuation(Dot(toLamp, toLamp), lampRange);
        const C added = Stored(albedo * lampColor * lamp);
        return {Saturate(base.r + added.r), Saturate(base.g + added.g), Saturate(base.b + added.b)};
    }
};

class Frame
{
public:
    const char* program = "lit_scene_check";

    // False, having said why, unless the file is a PNG of the given size.
    bool Read(const char* path, int width, int height)
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path))
        {
            std::fprintf(stderr, "%s: %s cannot be read: %s\n", program, path, image.message);
            return false;
        }
        image.format = PNG_FORMAT_RGB;
        m_Pixels.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, m_Pixels.data(), 0, nullptr))
        {
            std::fprintf(stderr, "%s: %s cannot be decoded: %s\n", program, path, image.message);
            return false;
        }
        if (int(image.width) != width || int(image.height) != height)
        {
            std::fprintf(stderr, "%s: %s is %ux%u, not %dx%d\n", program, path, image.width, image.height, width,
                         height);
            return false;
        }
        m_Width = width;
        m_Height = height;
        return true;
    }
    // y counts from the bottom, as a camera's pixels do; the file's rows start at the top.
    C At(int x, int y) const
    {
        const size_t at = (size_t(m_Height - 1 - y) * size_t(m_Width) + size_t(x)) * 3;
        return {m_Pixels[at] / 255.0, m_Pixels[at + 1] / 255.0, m_Pixels[at + 2] / 255.0};
    }

private:
    std::vector<png_byte> m_Pixels;
    int m_Width = 0, m_Height = 0;
};

// Counts the pixels compared and those off by more than 3 of 255 in a channel, naming each.
struct Tally
{
    const char* program = "lit_scene_check";
    int checked = 0, failed = 0;

    void Expect(const Frame& frame, int x, int y, C expected, const std::string& what)
    {
        ++checked;
        const C actual = frame.At(x, y);
        const double tolerance = 3.0 / 255.0;
        if (std::fabs(actual.r - expected.r) <= tolerance && std::fabs(actual.g - expected.g) <= tolerance &&
            std::fabs(actual.b - expected.b) <= tolerance)
            return;
        ++failed;
        std::fprintf(stderr, "%s: %s at pixel %d,%d is (%.0f, %.0f, %.0f), expected (%.0f, %.0f, %.0f)\n",
                     program, what.c_str(), x, y, actual.r * 255, actual.g * 255, actual.b * 255, expected.r * 255,
                     expected.g * 255, expected.b * 255);
    }
    // The summary line and the program's status.
    int Report() const
    {
        if (failed != 0)
        {
            std::printf("%s: %d of %d pixels differ\n", program, failed, checked);
            return 1;
        }
        std::printf("%s: all %d pixels match\n", program, checked);
        return 0;
    }
};
} // namespace pixel_check
