#pragma once
// What a GL test does when no EGL/GL context could be made: on a user's machine it is skipped; in
// CI (CI=true) it fails, so a runner without a reachable Mesa driver cannot go green with no GL
// test run. A context that exists but lacks a feature is not this case: such tests skip, naming
// the feature.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

inline bool GLContextRequired()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

// Ends the test (from its body or SetUp) like GTEST_SKIP(), or as a failure in CI; the reason
// streams after it: SKIP_WITHOUT_GL_CONTEXT() << "no OpenGL ES 3 context on this machine".
#define SKIP_WITHOUT_GL_CONTEXT()                                                                            \
    return GTEST_MESSAGE_(GLContextRequired() ? "Failed: CI=true needs a GL context" : "Skipped",             \
                          GLContextRequired() ? ::testing::TestPartResult::kFatalFailure                      \
                                              : ::testing::TestPartResult::kSkip)
