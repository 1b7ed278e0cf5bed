// Randomized hierarchy operations checked against a reference that recomputes every world matrix
// from the local values, with no cache, after each step.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Transform/Tests/TransformTestSupport.h"

namespace
{
// World matrix as the plain product of local matrices from the root down.
Matrix4x4f ReferenceWorldMatrix(const Transform& transform)
{
    const Matrix4x4f local =
        Matrix4x4f::MakeTRS(transform.GetLocalPosition(), transform.GetLocalRotation(), transform.GetLocalScale());
    if (transform.GetParent() == nullptr)
        return local;
    return ReferenceWorldMatrix(*transform.GetParent()) * local;
}

// Transform type from the scale kinds on the path: mirror parity, non-uniform clears uniform.
int ReferenceTransformType(const Transform& transform)
{
    int bits = 0, mirror = 0;
    for (const Transform* t = &transform; t != nullptr; t = t->GetParent())
    {
        bits |= t->GetScaleKind() & 3;
        mirror ^= t->GetScaleKind() & 4;
    }
    if (bits & 2)
        bits &= ~1;
    return bits | mirror;
}

// Float error grows with the largest magnitude on the path.
float Magnitude(const Matrix4x4f& m)
{
    float largest = 0.0f;
    for (int i = 0; i < 16; ++i)
        largest = std::max(largest, std::fabs(m[i]));
    return largest;
}

void ExpectMatrixNear(const Matrix4x4f& actual, const Matrix4x4f& expected, const char* what, int step)
{
    const float tolerance = 1e-4f * (1.0f + Magnitude(expected));
    for (int i = 0; i < 16; ++i)
    {
        ASSERT_NEAR(actual[i], expected[i], tolerance) << what << " element " << i << " at step " << step;
    }
}

void ExpectVectorNear(const Vector3f& actual, const Vector3f& expected, float tolerance, const char* what, int step)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_NEAR(actual[i], expected[i], tolerance)
            << what << " component " << i << " at step " << step;
}

// Rotations q and -q are the same rotation.
void ExpectRotationNear(const Quaternionf& actual, const Quaternionf& expected, int step)
{
    ASSERT_GT(std::fabs(Dot(actual, expected)), 0.999f) << "rotation at step " << step;
}

class TransformHierarchyRandom : public TransformFixture
{
protected:
    std::mt19937 m_Random{20261216};

    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(m_Random); }
    int Index(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_Random); }

    Quaternionf RandomRotation()
    {
        Quaternionf q(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1));
        return Normalize(q);
    }
    Vector3f RandomScale()
    {
        switch (Index(4))
        {
        case 0: return Vector3f(1, 1, 1);
        case 1: { const float s = Uniform(0.6f, 1.6f); return Vector3f(s, s, s); }
        case 2: return Vector3f(Uniform(0.6f, 1.6f), Uniform(0.6f, 1.6f), Uniform(0.6f, 1.6f));
        default: return Vector3f(-Uniform(0.6f, 1.6f), Uniform(0.6f, 1.6f), Uniform(0.6f, 1.6f));
        }
    }
    Vector3f RandomPosition() { return Vector3f(Uniform(-5, 5), Uniform(-5, 5), Uniform(-5, 5)); }
};
} // namespace

TEST_F(TransformHierarchyRandom, ThousandsOfOperationsMatchTheReference)
{
    const int kCount = 40;
    const int kSteps = 4000;
    std::vector<Transform*> transforms;
    std::vector<Transform*> referenceParent;
    for (int i = 0; i < kCount; ++i)
    {
        transforms.push_back(Make("t"));
        referenceParent.push_back(nullptr);
    }

    for (int step = 0; step < kSteps; ++step)
    {
        Transform& t = *transforms[Index(kCount)];
        switch (Index(9))
        {
        case 0:
        case 1:
        {
            // Re-parent, with or without keeping the world pose; a cycle is refused untouched.
            Transform* newParent = Index(6) == 0 ? nullptr : transforms[Index(kCount)];
            const bool keep = Index(2) == 0;
            // Deep chains lose float precision in the reference too: keep them shallow.
            if (newParent != nullptr && newParent->GetDepth() > 4)
                newParent = nullptr;
            Vector3f positionBefore;
            Quaternionf rotationBefore;
            t.GetPositionAndRotation(positionBefore, rotationBefore);
            const Vector3f localBefore = t.GetLocalPosition();
            const bool cycle = newParent != nullptr && newParent->IsChildOf(t);
            const bool ok = t.SetParent(newParent, keep);
            ASSERT_EQ(ok, !cycle) << "step " << step;
            if (!ok)
            {
                ASSERT_EQ(t.GetLocalPosition(), localBefore);
                break;
            }
            for (int i = 0; i < kCount; ++i)
                if (transforms[i] == &t)
                    referenceParent[i] = newParent;
            if (keep)
            {
                Vector3f positionAfter;
                Quaternionf rotationAfter;
                t.GetPositionAndRotation(positionAfter, rotationAfter);
                ExpectVectorNear(positionAfter, positionBefore, 1e-4f * (1.0f + Magnitude(ReferenceWorldMatrix(t))),
                                 "kept position", step);
                ExpectRotationNear(rotationAfter, rotationBefore, step);
            }
            else
            {
                ASSERT_EQ(t.GetLocalPosition(), localBefore);
            }
            break;
        }
        case 2: t.SetLocalPosition(RandomPosition()); break;
        case 3: t.SetLocalRotationNormalized(RandomRotation()); break;
        case 4: t.SetLocalScale(RandomScale()); break;
        case 5:
        {
            const Vector3f target = RandomPosition();
            t.SetPosition(target);
            ExpectVectorNear(t.GetPosition(), target, 1e-4f * (1.0f + Magnitude(ReferenceWorldMatrix(t))),
                             "world position", step);
            break;
        }
        case 6:
        {
            const Quaternionf target = RandomRotation();
            t.SetRotationNormalized(target);
            ExpectRotationNear(t.GetRotation(), target, step);
            break;
        }
        case 7: t.RotateAround(Normalize(RandomPosition()), Uniform(-3, 3)); break;
        default: t.SetSiblingIndex(Index(4)); break;
        }

        // Keeping world poses across re-parents lets local values drift without bound; bring a
        // drifted Transform back into range as a user would.
        for (Transform* d : transforms)
        {
            const Vector3f p = d->GetLocalPosition(), s = d->GetLocalScale();
            bool drifted = SqrMagnitude(p) > 400.0f;
            for (int i = 0; i < 3; ++i)
                drifted |= std::fabs(s[i]) < 0.5f || std::fabs(s[i]) > 2.0f;
            if (drifted)
                d->SetLocalTRS(RandomPosition(), d->GetLocalRotation(), RandomScale());
        }

        // The hierarchy agrees with the reference, both ways.
        for (int i = 0; i < kCount; ++i)
        {
            ASSERT_EQ(transforms[i]->GetParent(), referenceParent[i]) << "step " << step;
            if (Transform* parent = referenceParent[i])
            {
                int listed = 0;
                for (Transform* child : parent->GetChildren())
                    listed += child == transforms[i];
                ASSERT_EQ(listed, 1) << "step " << step;
            }
        }

        // A few world queries, cached and uncached, against the reference.
        for (int probe = 0; probe < 3; ++probe)
        {
            Transform& q = *transforms[Index(kCount)];
            const Matrix4x4f expected = ReferenceWorldMatrix(q);
            Matrix4x4f cached;
            const int type = q.GetLocalToWorldMatrix(cached);
            ExpectMatrixNear(cached, expected, "local-to-world", step);
            ASSERT_EQ(type, ReferenceTransformType(q)) << "step " << step;
            const float tolerance = 1e-4f * (1.0f + Magnitude(expected));
            ExpectVectorNear(q.GetPosition(), expected.GetPosition(), tolerance, "position", step);
            const Vector3f point(1, 2, 3);
            ExpectVectorNear(q.TransformPoint(point), expected.MultiplyPoint3(point), tolerance, "point", step);
            // The way back divides by the scales on the path (at least 1/16 here).
            ExpectVectorNear(q.InverseTransformPoint(q.TransformPoint(point)), point, 16.0f * tolerance, "round trip",
                             step);
            Vector3f position;
            Quaternionf rotation;
            ASSERT_EQ(q.GetPositionRotationAndTransformType(position, rotation), type);
            Matrix4x4f worldToLocal;
            q.GetWorldToLocalMatrix(worldToLocal);
            ExpectMatrixNear(worldToLocal * expected, Matrix4x4f(), "world-to-local", step);
        }
    }
}

TEST_F(TransformFixture, AChainOfAHundredFillsTheCachesOfTheNearestThirtyOneAndTheOneAboveThem)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-0.3f, 0.3f);
    std::vector<Transform*> chain;
    for (int i = 0; i < 100; ++i)
    {
        Transform* t = Make("link", chain.empty() ? nullptr : chain.back());
        t->SetLocalPosition(Vector3f(value(random), 1.0f, value(random)));
        t->SetLocalRotationNormalized(Quaternionf(value(random), value(random), value(random), 1.0f));
        if (i % 10 == 3)
            t->SetLocalScale(Vector3f(1.01f, 0.99f, -1.0f));
        chain.push_back(t);
    }
    chain.front()->InvalidateCachedMatrices();
    for (Transform* t : chain)
        ASSERT_FALSE(t->IsCacheValid());

    Matrix4x4f product;
    for (Transform* t : chain)
        product = product * Matrix4x4f::MakeTRS(t->GetLocalPosition(), t->GetLocalRotation(), t->GetLocalScale());

    Transform& leaf = *chain.back();
    Matrix4x4f world;
    const int type = leaf.GetLocalToWorldMatrix(world);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(world[i], product[i], 1e-3f * (1.0f + std::fabs(product[i])));

    // The leaf and its 30 nearest ancestors were filled on the way down; the 31st ancestor was
    // computed on its own first; nothing above it.
    for (int distance = 0; distance < 100; ++distance)
        EXPECT_EQ(chain[99 - distance]->IsCacheValid(), distance <= 31) << "distance " << distance;

    // Ten mirrored links: an even count, so no mirror bit; non-uniform scale somewhere.
    EXPECT_EQ(type, 2);
    Matrix4x4f again;
    EXPECT_EQ(leaf.GetLocalToWorldMatrix(again), type);
    EXPECT_EQ(0, std::memcmp(&again, &world, sizeof(world)));
}
