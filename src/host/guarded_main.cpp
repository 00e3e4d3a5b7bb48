/*
 * Returns the body's own status untouched; either handler instead falls through to one shared
 * flush and the fixed failure status.
 */
#include "host/guarded_main.h"

#include <cstdio>
#include <exception>

namespace zovi::host {

int GuardedMain(const char* name, const std::function<int()>& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: internal error: %s\n", name, e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: internal error\n", name);
  }
  std::fflush(stderr);
  return kInternalErrorStatus;
}

}  // namespace zovi::host
