#pragma once
// Where "Reports"'s course unit must stand after each tick, worked out from the layout's course and
// the frames' time steps: the waiting state asks for the walking state in tick 1, which starts the
// first move in tick 2 and each further one in the tick after an arrival. A move goes straight
// through its points on the ground plane at the speed, a frame's step ending on a point when it
// reaches it; the hop's points are the quadratic arc from the body to the target over a control
// point ten units across the way, upward. Every tick the body is pulled down by 15 a second and
// lands, a skin above the ground, once the pull and the skin reach it.
#include <cmath>
#include <string>
#include <vector>

#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/GameBundleLayout.h"

namespace unit_course
{
using P = pixel_check::V;
inline double Length(P a)
{
    return std::sqrt(pixel_check::Dot(a, a));
}

inline constexpr double kPull = 15.0;
// A frame's reach or fall this close to a point or the landing would fall either way.
inline constexpr double kMargin = 2e-3;

// The ten points of a hop from `from` to `to` on the ground.
inline std::vector<P> HopPoints(P from, P to)
{
    const P d = to - from;
    const P n = d * (1.0 / Length(d));
    const P control = (from + to) * 0.5 + pixel_check::Cross(n, pixel_check::Cross(n, {0, -1, 0})) * 10.0;
    std::vector<P> points;
    for (int i = 1; i <= 10; ++i)
    {
        const double t = i / 10.0, s = 1.0 - t;
        points.push_back(from * (s * s) + control * (2 * t * s) + to * (t * t));
    }
    points.back() = to;
    return points;
}

class CourseModel
{
public:
    const game_bundle::UnitCourse& course = game_bundle::kUnitCourse;
    P at{course.start[0], course.start[1], course.start[2]};
    int tick = 0;
    // Moves started so far, and the tick each started and arrived in.
    std::vector<int> started, arrived;
    // Why the course cannot be predicted (a step or landing too close to call), if so.
    std::string refusal;

    int MoveCount() const { return 3; }
    bool Done() const { return int(arrived.size()) == MoveCount(); }

    void Tick(double dt)
    {
        ++tick;
        if (tick == m_NextStart && int(started.size()) < MoveCount()) Start();
        if (!m_Points.empty()) Walk(course.speed * dt);
        Fall(kPull * dt);
    }

private:
    int m_NextStart = 2;
    std::vector<P> m_Points;
    size_t m_Next = 0;

    void Start()
    {
        const int move = int(started.size());
        started.push_back(tick);
        m_Next = 0;
        m_Points.clear();
        if (move == 0)
            m_Points.push_back({course.point[0], 0, course.point[2]});
        else if (move == 1)
            for (const auto& p : course.path)
                m_Points.push_back({p[0], p[1], p[2]});
        else
            m_Points = HopPoints(at, {course.hopTarget[0], 0, course.hopTarget[2]});
    }

    void Walk(double reach)
    {
        const P target = m_Points[m_Next];
        const P d{target.x - at.x, 0, target.z - at.z};
        const double distance = Length(d);
        if (std::fabs(reach - distance) < kMargin) Refuse("a step ends within the margin of a point");
        if (reach < distance)
        {
            at = at + d * (reach / distance);
            return;
        }
        at.x = target.x;
        at.z = target.z;
        if (++m_Next < m_Points.size()) return;
        m_Points.clear();
        arrived.push_back(tick);
        m_NextStart = tick + 1;
    }

    void Fall(double fall)
    {
        const double gap = at.y - fall - course.skinWidth;
        if (std::fabs(gap - course.skinWidth) < kMargin)
            Refuse("a fall ends within the margin of the landing");
        at.y = gap > course.skinWidth ? at.y - fall : course.skinWidth;
    }

    void Refuse(const char* why)
    {
        if (refusal.empty()) refusal = std::string(why) + " in tick " + std::to_string(tick);
    }
};
} // namespace unit_course
