/*
 * Checks that the platform's MXR calls reach the simulated MXR as the expected function numbers,
 * in the order they were made.
 */
#include <gtest/gtest.h>

#include "machine/mxr/mxr.h"
#include "platform/mxr.h"
#include "support/program_fixture.h"

namespace zovi::platform {
namespace {

TEST(MxrCallsTest, EachOperationIsOneInt52hCallWithItsFunction) {
  testing::ProgramFixture f;
  f.config.mxr.present = true;
  Platform& p = f.program().platform;
  MxrPrevSong(p);
  MxrNextSong(p);
  MxrNoPdx(p);
  MxrLoadPdx(p);
  MxrToggleOrder(p);
  MxrIdle(p);
  MxrIdle(p);
  // Idle calls are counted apart and do not appear in this list.
  EXPECT_EQ(f.machine().mxr().calls(), (std::vector<uint8_t>{0x00, 0x01, 0x06, 0x07, 0x0A}));
  EXPECT_EQ(f.machine().mxr().idleCalls(), 2u);
}

}  // namespace
}  // namespace zovi::platform
