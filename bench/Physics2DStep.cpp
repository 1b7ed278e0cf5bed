// The 2D world: 1,000 circles dropped into a trough of three static circles and stepped 250 times
// by the 2D physics manager (the library's step, the contact records and the write-back of every
// awake body to its transform), then 200 ray casts, 200 circle casts and 200 point overlaps into
// the pile through the engine's queries, beside a bare world of the library with the same
// settings, shapes and creation history, stepped and queried the way a user of the library would
// (the same collector for every hit, sorted by fraction; the swept box, time of impact and contact
// point for the casts). Targets: the step and the queries each within 1.2x of the bare world.
// Before timing, both worlds must leave every body at the same place and answer every query with
// the same hits. The dynamic bodies are the tests' stand-in for the 2D rigidbody class, which this
// system does not register.
#include <benchmark/benchmark.h>

#include <box2d/b2_time_of_impact.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/PhysicsQuery2D.h"
#include "Runtime/Physics2D/Tests/TestRigidbody2D.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "bench/BenchWorld.h"
#include "bench/RatioReporter.h"

namespace
{
const int kBalls = 1000;
const int kColumns = 36;
const float kRadius = 0.5f;
const int kSteps = 250;
const float kStepTime = 0.02f;
const int kQueries = 200;
const float kCastRadius = 0.3f;
// The trough: a floor and two walls, each a large static circle.
struct Wall
{
    float x, y, radius;
};
const Wall kWalls[] = {{0.0f, -1000.0f, 1000.0f}, {-1020.0f, 0.0f, 1000.0f}, {1020.0f, 0.0f, 1000.0f}};

Vector2f BallStart(int i)
{
    // Rows a little wider apart than the balls, every other one shifted, so the pile settles.
    const int row = i / kColumns, column = i % kColumns;
    return Vector2f(-18.0f + 1.05f * float(column) + (row % 2 == 0 ? 0.0f : 0.3f), 1.0f + 1.1f * float(row));
}

// One query of each kind per index, into the pile.
struct QueryPaths
{
    static Vector2f RayOrigin(int i) { return Vector2f(-19.0f + 38.0f * float(i) / kQueries, 60.0f); }
    static Vector2f CastOrigin(int i) { return Vector2f(-25.0f, 0.5f + 30.0f * float(i) / kQueries); }
    static Vector2f Point(int i) { return Vector2f(-18.0f + float(i % 20) * 1.9f, 0.4f + float(i / 20) * 1.3f); }
};

// What a query answered: per hit its fraction, and the hits' count.
using Answers = std::vector<float>;

// The engine's world: game objects with circle colliders, the balls on test bodies.
struct EngineWorld
{
    std::vector<GameObject*> objects;
    std::vector<TestRigidbody2D*> balls;

    CircleCollider2D& MakeCircle(const Vector2f& at, float radius)
    {
        GameObject& gameObject = bench_world::MakeGameObject(Vector3f(at.x, at.y, 0.0f));
        objects.push_back(&gameObject);
        CircleCollider2D& circle = bench_world::AddComponent<CircleCollider2D>(gameObject);
        circle.SetRadius(radius);
        gameObject.Activate();
        return circle;
    }

    EngineWorld()
    {
        for (const Wall& wall : kWalls)
            MakeCircle(Vector2f(wall.x, wall.y), wall.radius);
        for (int i = 0; i < kBalls; ++i)
        {
            TestRigidbody2D& body = bench_world::AddComponent<TestRigidbody2D>(MakeCircle(BallStart(i), kRadius).GetGameObject());
            body.MakeBody();
            balls.push_back(&body);
        }
    }
    // The world and the manager are made again, as start-up left them, so that every run steps
    // a world with no history, as the bare one does.
    ~EngineWorld()
    {
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            DestroyObjectWithChecks(*it, true);
        StopBatchDeleteThread();
        DestroyPhysics2DWorld();
        DestroyPhysics2DManager();
        CreatePhysics2DManager();
        CreatePhysics2DWorld();
        GetPhysics2DSettingsPtr()->AwakeAfterLoad(0);
    }
    static void Step()
    {
        Physics2DManager& manager = *GetPhysics2DManagerImpl();
        for (int step = 0; step < kSteps; ++step)
            manager.FixedUpdate();
    }
    static void Query(Answers& answers)
    {
        RaycastHit2D hits[kBalls + 4];
        dynamic_array<Collider2D*> inside(kMemTempAlloc);
        answers.clear();
        for (int i = 0; i < kQueries; ++i)
        {
            const int count = PhysicsQuery2D::Raycast(QueryPaths::RayOrigin(i), Vector2f(0.0f, -1.0f), 80.0f,
                                                      0xFFFFFFFFu, -1e30f, 1e30f, false, hits, kBalls + 4);
            answers.push_back(float(count));
            for (int h = 0; h < count; ++h) answers.push_back(hits[h].fraction);
        }
        for (int i = 0; i < kQueries; ++i)
        {
            const int count = PhysicsQuery2D::CircleCast(QueryPaths::CastOrigin(i), kCastRadius, Vector2f(1.0f, 0.0f),
                                                         50.0f, 0xFFFFFFFFu, -1e30f, 1e30f, hits, kBalls + 4);
            answers.push_back(float(count));
            for (int h = 0; h < count; ++h) answers.push_back(hits[h].fraction);
        }
        for (int i = 0; i < kQueries; ++i)
            answers.push_back(float(PhysicsQuery2D::OverlapPoint(QueryPaths::Point(i), 0xFFFFFFFFu, -1e30f, 1e30f, inside)));
    }
    std::vector<float> Positions() const
    {
        std::vector<float> out;
        for (TestRigidbody2D* ball : balls)
        {
            const Vector3f p = static_cast<Transform*>(ball->GetGameObject().QueryTransform())->GetPosition();
            out.push_back(p.x);
            out.push_back(p.y);
        }
        return out;
    }
};

// The same world in the library alone, made in the same order: each ball's circle first on the
// ground body, then moved to its own body (as a collider made before its body is), so that the
// broad phase and so the contacts' order are the engine world's.
struct BareWorld
{
    b2World world{b2Vec2(0.0f, -9.81f)};
    b2Body* ground = nullptr;
    std::vector<b2Body*> balls;
    Physics2DWorld::SolverSettings solver;

    b2Fixture* AddCircle(b2Body& body, const Vector2f& centre, float radius)
    {
        b2CircleShape circle;
        circle.m_radius = radius;
        circle.m_p.Set(centre.x, centre.y);
        b2FixtureDef definition;
        definition.shape = &circle;
        definition.friction = 0.4f;
        definition.restitution = 0.0f;
        definition.restitutionThreshold = solver.velocityThreshold;
        definition.density = 0.0f;
        b2Fixture* fixture = body.CreateFixture(&definition);
        fixture->SetDensity(1.0f);
        body.ResetMassData();
        return fixture;
    }

    BareWorld()
    {
        b2BodyDef groundDefinition;
        ground = world.CreateBody(&groundDefinition);
        for (const Wall& wall : kWalls)
            AddCircle(*ground, Vector2f(wall.x, wall.y), wall.radius);
        for (int i = 0; i < kBalls; ++i)
        {
            const Vector2f at = BallStart(i);
            b2Fixture* first = AddCircle(*ground, at, kRadius);
            b2BodyDef definition;
            definition.type = b2_dynamicBody;
            definition.position.Set(at.x, at.y);
            b2Body* body = world.CreateBody(&definition);
            ground->DestroyFixture(first);
            AddCircle(*body, Vector2f(0.0f, 0.0f), kRadius);
            balls.push_back(body);
        }
    }
    void Step()
    {
        for (int step = 0; step < kSteps; ++step)
            world.Step(kStepTime, solver.velocityIterations, solver.positionIterations);
    }

    struct Hit
    {
        b2Fixture* fixture;
        float fraction;
    };
    struct RayCollector : b2RayCastCallback
    {
        std::vector<Hit> hits;
        float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float fraction) override
        {
            hits.push_back({fixture, fraction});
            return 1.0f;
        }
    };
    struct BoxCollector : b2QueryCallback
    {
        std::vector<b2Fixture*> fixtures;
        bool ReportFixture(b2Fixture* fixture) override
        {
            fixtures.push_back(fixture);
            return true;
        }
    };
    static void SortByFraction(std::vector<Hit>& hits)
    {
        std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.fraction < b.fraction; });
    }
    int OverlapPoint(const Vector2f& point, BoxCollector& box)
    {
        box.fixtures.clear();
        b2AABB area;
        area.lowerBound = area.upperBound = b2Vec2(point.x, point.y);
        world.QueryAABB(&box, area);
        int count = 0;
        for (b2Fixture* fixture : box.fixtures)
            count += fixture->TestPoint(b2Vec2(point.x, point.y)) ? 1 : 0;
        return count;
    }
    // The ray reports the circles holding its origin first, as the engine's queries do by default.
    void Ray(const Vector2f& origin, float length, Answers& answers, RayCollector& ray, BoxCollector& box)
    {
        ray.hits.clear();
        const int inside = OverlapPoint(origin, box);
        for (int k = 0; k < inside; ++k) ray.hits.push_back({nullptr, 0.0f});
        world.RayCast(&ray, b2Vec2(origin.x, origin.y), b2Vec2(origin.x, origin.y - length));
        SortByFraction(ray.hits);
        answers.push_back(float(ray.hits.size()));
        for (const Hit& hit : ray.hits) answers.push_back(hit.fraction);
    }
    void Cast(const Vector2f& origin, float length, Answers& answers, std::vector<Hit>& impacts, BoxCollector& box)
    {
        b2CircleShape cast;
        cast.m_radius = kCastRadius;
        const b2Vec2 start(origin.x, origin.y), end(origin.x + length, origin.y);
        b2AABB swept, atEnd;
        cast.ComputeAABB(&swept, b2Transform(start, b2Rot(0.0f)), 0);
        cast.ComputeAABB(&atEnd, b2Transform(end, b2Rot(0.0f)), 0);
        swept.Combine(atEnd);
        box.fixtures.clear();
        world.QueryAABB(&box, swept);
        impacts.clear();
        b2TOIInput input;
        input.proxyA.Set(&cast, 0);
        input.sweepA.localCenter.SetZero();
        input.sweepA.c0 = start;
        input.sweepA.c = end;
        input.sweepA.a0 = input.sweepA.a = 0.0f;
        input.sweepA.alpha0 = 0.0f;
        for (b2Fixture* fixture : box.fixtures)
        {
            const b2Transform& pose = fixture->GetBody()->GetTransform();
            input.proxyB.Set(fixture->GetShape(), 0);
            input.sweepB.localCenter.SetZero();
            input.sweepB.c0 = input.sweepB.c = pose.p;
            input.sweepB.a0 = input.sweepB.a = pose.q.GetAngle();
            input.sweepB.alpha0 = 0.0f;
            input.tMax = 1.0f;
            b2TOIOutput output;
            b2TimeOfImpact(&output, &input);
            // A circle touching the cast's start is hit there too: queries start in colliders.
            if (output.state == b2TOIOutput::e_touching || output.state == b2TOIOutput::e_overlapped)
                impacts.push_back({fixture, output.t});
        }
        SortByFraction(impacts);
        int count = 0;
        const size_t at = answers.size();
        answers.push_back(0.0f);
        for (const Hit& impact : impacts)
        {
            b2Transform castPose(start + impact.fraction * (end - start), b2Rot(0.0f));
            const b2Transform& pose = impact.fixture->GetBody()->GetTransform();
            b2Manifold manifold;
            b2CollideCircles(&manifold, static_cast<const b2CircleShape*>(impact.fixture->GetShape()), pose, &cast,
                             castPose);
            if (manifold.pointCount < 1) continue;
            b2WorldManifold contact;
            contact.Initialize(&manifold, pose, impact.fixture->GetShape()->m_radius, castPose, cast.m_radius);
            benchmark::DoNotOptimize(contact.points[0]);
            answers.push_back(impact.fraction);
            ++count;
        }
        answers[at] = float(count);
    }
    void Query(Answers& answers)
    {
        RayCollector ray;
        BoxCollector box;
        std::vector<Hit> impacts;
        answers.clear();
        for (int i = 0; i < kQueries; ++i) Ray(QueryPaths::RayOrigin(i), 80.0f, answers, ray, box);
        for (int i = 0; i < kQueries; ++i) Cast(QueryPaths::CastOrigin(i), 50.0f, answers, impacts, box);
        for (int i = 0; i < kQueries; ++i) answers.push_back(float(OverlapPoint(QueryPaths::Point(i), box)));
    }
    std::vector<float> Positions() const
    {
        std::vector<float> out;
        for (const b2Body* body : balls)
        {
            out.push_back(body->GetPosition().x);
            out.push_back(body->GetPosition().y);
        }
        return out;
    }
};

void BM_EngineWorldStep(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto world = std::make_unique<EngineWorld>();
        state.ResumeTiming();
        world->Step();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}

void BM_BareWorldStep(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto world = std::make_unique<BareWorld>();
        state.ResumeTiming();
        world->Step();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}

// The queries run on a settled pile that stays for the whole benchmark.
void BM_EngineQueries(benchmark::State& state)
{
    EngineWorld world;
    world.Step();
    Answers answers;
    for (auto _ : state)
    {
        EngineWorld::Query(answers);
        benchmark::DoNotOptimize(answers.data());
    }
}

void BM_BareQueries(benchmark::State& state)
{
    BareWorld world;
    world.Step();
    Answers answers;
    for (auto _ : state)
    {
        world.Query(answers);
        benchmark::DoNotOptimize(answers.data());
    }
}

BENCHMARK(BM_EngineWorldStep)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareWorldStep)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EngineQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQueries)->Unit(benchmark::kMillisecond);

// Both worlds leave every ball at the same place and answer every query alike.
bool BothWorldsDoTheSameWork()
{
    EngineWorld engine;
    BareWorld bare;
    engine.Step();
    bare.Step();
    const std::vector<float> enginePlaces = engine.Positions(), barePlaces = bare.Positions();
    Answers engineAnswers, bareAnswers;
    EngineWorld::Query(engineAnswers);
    bare.Query(bareAnswers);
    int awake = 0;
    for (const b2Body* body : bare.balls) awake += body->IsAwake() ? 1 : 0;
    float lowest = 1e30f;
    for (size_t i = 1; i < barePlaces.size(); i += 2) lowest = std::min(lowest, barePlaces[i]);
    std::printf("check: after %d steps %d of %d balls awake, the lowest at y = %.3f; the balls %s; %zu query "
                "answers, %s\n",
                kSteps, awake, kBalls, lowest, enginePlaces == barePlaces ? "lie alike" : "LIE ELSEWHERE",
                engineAnswers.size(), engineAnswers == bareAnswers ? "the same" : "DIFFERENT");
    return enginePlaces == barePlaces && engineAnswers == bareAnswers && engineAnswers.size() > 3 * kQueries;
}

// Start-up as the engine runs it, with the test body among the classes, and the 2D settings and
// time manager in their slots.
void Start2DPhysics()
{
    RegisterGeneratedClassList();
    TestRigidbody2D::RegisterTestClass();
    RegisterAllClasses();
    CreateMessageRegistry();
    InitializeGlobalManagerSlots();
    CreatePhysics2DManager();
    InitializeAllClasses();
    BuildMessageHandlerTable();
    auto* settings = static_cast<Physics2DSettings*>(
        Object::Produce(Physics2DSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    settings->Reset();
    SetGlobalManagerSlot(kPhysics2DSettings, settings);
    settings->AwakeAfterLoad(0);
    auto* time = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    time->Reset();
    time->SetFixedDeltaTime(kStepTime);
    time->ResetClocks(true);
    SetGlobalManagerSlot(kTimeManager, time);
}
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    Start2DPhysics();
    if (!BothWorldsDoTheSameWork())
    {
        std::printf("the engine's world and the bare world differ: nothing timed\n");
        return 1;
    }
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv,
        {{"BM_EngineWorldStep", "BM_BareWorldStep", 1.2, "(250 steps of 1,000 circles settling)"},
         {"BM_EngineQueries", "BM_BareQueries", 1.2, "(200 rays, 200 circle casts, 200 points into the pile)"}});
    return ran ? 0 : 1;
}
