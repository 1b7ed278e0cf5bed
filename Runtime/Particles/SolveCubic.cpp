#include "Runtime/Particles/SolveCubic.h"

#include <algorithm>
#include <cmath>

namespace
{
// Roots of a·x² + b·x + c with a ≠ 0; none when the discriminant is negative.
int SolveQuadraticRoots(double a, double b, double c, float* roots)
{
    const double discriminant = b * b - 4.0 * a * c;
    if (discriminant < 0.0)
        return 0;
    const double root = std::sqrt(discriminant);
    roots[0] = float((root - b) * 0.5 / a);
    roots[1] = float((-b - root) * 0.5 / a);
    return 2;
}
} // namespace

int SolveCubic(float A, float B, float C, float D, float roots[3])
{
    if (std::fabs(double(A)) < double(0.0001f))
    {
        if (std::fabs(double(B)) < double(0.00001f))
        {
            if (std::fabs(double(C)) > double(0.00001f))
            {
                roots[0] = float(-double(D) / double(C));
                return 1;
            }
            return 0;
        }
        return SolveQuadraticRoots(B, C, D, roots);
    }

    // x = y − f turns the cubic into y³ + 3g·y + 2e = 0.
    const double a = A;
    const double f = double(B) / (3.0 * a);
    const double g = double(C) / (3.0 * a) - f * f;
    const double h = g * g * g;
    const double e = double(D) / (2.0 * a) + f * f * f - (double(C) / a) * f / 2.0;
    const double discriminant = h + e * e;
    double x0;
    if (discriminant >= 0.0)
    {
        // Either cube root serves; the one whose radicand adds magnitudes keeps y = m − g/m away
        // from 0/0 (it is 0 only for a triple root, where g = 0 and y = 0).
        const double root = std::sqrt(discriminant);
        const double s = e > 0.0 ? -root - e : root - e;
        const double m = std::cbrt(s);
        x0 = (m == 0.0 ? 0.0 : m - g / m) - f;
    }
    else
    {
        const double k = std::sqrt(-h);
        const double theta = std::acos(std::clamp(-e / k, -1.0, 1.0));
        const double m = std::cbrt(k);
        x0 = (m - g / m) * std::cos(theta / 3.0) - f;
    }

    // Dividing the root out in double precision too: in single precision a large first root (A
    // near 0.0001) cancels away the other two.
    roots[0] = float(x0);
    const double r = x0 * a + double(B);
    const double q = x0 * double(B) + double(C) + x0 * x0 * a;
    return 1 + SolveQuadraticRoots(a, r, q, roots + 1);
}
