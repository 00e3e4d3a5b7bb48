#pragma once
// A run of zovi-render's own functions with what it prints kept for the test: standard
// output (the table or the list) and standard error (its lines).
#include <gtest/gtest.h>

#include <string>

namespace zovi::tools {

struct CapturedRun {
  int status = 0;
  std::string out;
  std::string errors;
};

template <class Run>
CapturedRun Captured(Run run) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  CapturedRun r;
  r.status = run();
  r.out = ::testing::internal::GetCapturedStdout();
  r.errors = ::testing::internal::GetCapturedStderr();
  return r;
}

}  // namespace zovi::tools
