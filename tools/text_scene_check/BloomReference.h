#pragma once
// The game's bloom worked through on the CPU as its shader passes run on 8-bit render textures:
// each blit evaluates its formula at every destination texel's centre, samples bilinearly with the
// edges clamped, and stores the result rounded to 8 bits. Reduce: max(frame − threshold, 0) at the
// divisor's size; blur: 1/4, 1/2, 1/4 one texel apart, vertically then horizontally, per
// iteration; combine: frame + glow × tint × intensity.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace bloom_reference
{
using Pixel = std::array<double, 4>;

inline double Quantize(double v)
{
    return std::round(std::clamp(v, 0.0, 1.0) * 255.0) / 255.0;
}

// Channels in [0, 1], bottom row first.
struct Image
{
    int width = 0, height = 0;
    std::vector<Pixel> pixels;
    Image(int w, int h) : width(w), height(h), pixels(size_t(w * h)) {}
    Pixel& At(int x, int y) { return pixels[size_t(y * width + x)]; }
    Pixel Clamped(int x, int y) const
    {
        return pixels[size_t(std::clamp(y, 0, height - 1) * width + std::clamp(x, 0, width - 1))];
    }
    // Texel centres at (i + 0.5) / width.
    Pixel Sample(double u, double v) const
    {
        const double x = u * width - 0.5, y = v * height - 0.5;
        const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        Pixel out{};
        for (size_t c = 0; c < 4; ++c)
            out[c] = (Clamped(x0, y0)[c] * (1 - fx) + Clamped(x0 + 1, y0)[c] * fx) * (1 - fy) +
                     (Clamped(x0, y0 + 1)[c] * (1 - fx) + Clamped(x0 + 1, y0 + 1)[c] * fx) * fy;
        return out;
    }
};

// One full-screen blit of the formula f(u, v) into a w × h 8-bit target.
template <class F> Image Pass(int w, int h, F f)
{
    Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const Pixel p = f((x + 0.5) / w, (y + 0.5) / h);
            for (size_t c = 0; c < 4; ++c)
                out.At(x, y)[c] = Quantize(p[c]);
        }
    return out;
}

struct Settings
{
    int divisor;
    int iterations;
    double threshold;
    double intensity;
    Pixel tint;
};

inline Image Glow(const Image& frame, const Settings& s)
{
    const int w = frame.width / s.divisor, h = frame.height / s.divisor;
    Image glow = Pass(w, h, [&](double u, double v) {
        Pixel p = frame.Sample(u, v);
        for (double& channel : p)
            channel = std::max(channel - s.threshold, 0.0);
        return p;
    });
    for (int i = 0; i < s.iterations; ++i)
        for (const std::pair<int, int>& step : {std::pair{0, 1}, std::pair{1, 0}})
        {
            const Image from = glow;
            const double du = double(step.first) / w, dv = double(step.second) / h;
            glow = Pass(w, h, [&](double u, double v) {
                const Pixel a = from.Sample(u - du, v - dv), b = from.Sample(u, v), d = from.Sample(u + du, v + dv);
                Pixel p{};
                for (size_t c = 0; c < 4; ++c)
                    p[c] = 0.25 * a[c] + 0.5 * b[c] + 0.25 * d[c];
                return p;
            });
        }
    return glow;
}

inline Image Bloom(const Image& frame, const Settings& s)
{
    const Image glow = Glow(frame, s);
    return Pass(frame.width, frame.height, [&](double u, double v) {
        const Pixel f = frame.Sample(u, v), g = glow.Sample(u, v);
        Pixel p{};
        for (size_t c = 0; c < 4; ++c)
            p[c] = f[c] + g[c] * s.tint[c] * s.intensity;
        return p;
    });
}
} // namespace bloom_reference
