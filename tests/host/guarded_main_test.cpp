/*
 * Runs GuardedMain over bodies that return, throw a standard exception and throw an int, checking
 * the status and the exact line on standard error.
 */
#include "host/guarded_main.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zovi::host {
namespace {

TEST(GuardedMain, GivesTheBodysStatus) {
  EXPECT_EQ(GuardedMain("prog", [] { return 3; }), 3);
}

TEST(GuardedMain, AnEscapingExceptionIsOneLineAndTheInternalErrorStatus) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(GuardedMain("prog", []() -> int { throw std::runtime_error("out of luck"); }),
            kInternalErrorStatus);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "prog: internal error: out of luck\n");
  ::testing::internal::CaptureStderr();
  // An int has no what() text, so the line stops after "internal error".
  EXPECT_EQ(GuardedMain("prog", []() -> int { throw 42; }), kInternalErrorStatus);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "prog: internal error\n");
}

}  // namespace
}  // namespace zovi::host
