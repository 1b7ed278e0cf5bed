#include "Runtime/Particles/ParticleSystemState.h"

ParticleSystemReadOnlyState::ParticleSystemReadOnlyState()
{
    startDelay.scalar = 0.0f;
    startDelay.RebuildPolynomial();
}

void ParticleSystemReadOnlyState::CheckConsistency()
{
    // Written so that NaN settles on the lower bound as well.
    lengthInSec = lengthInSec >= kMinLengthInSec ? lengthInSec : kMinLengthInSec;
    lengthInSec = lengthInSec <= kMaxLengthInSec ? lengthInSec : kMaxLengthInSec;
    speed = speed >= 0.0f ? speed : 0.0f;
    startDelay.scalar = startDelay.scalar > 0.0f ? startDelay.scalar : 0.0f;
    startDelay.RebuildPolynomial();
}
