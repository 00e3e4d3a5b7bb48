#pragma once
// The graphics behind the drive box: two rectangles of the blue, red and green planes
// (the intensity plane is left alone), blanked while the box is up and, when the graphics
// screen is the user's (option -g), kept in a buffer and put back afterwards.
//
//   rectangle         pixel lines        bytes of each line   pixels
//   inside upper box  168-199 (32 lines) 28-49 (22 bytes)     x 224-399
//   inside lower box  232-295 (64 lines) 13-66 (54 bytes)     x 104-535
#include <cstdint>

#include "platform/platform.h"

namespace zovi::browser {

// Bytes the copy of both rectangles in three planes takes.
int DriveBoxGraphicsBytes();

void SaveDriveBoxGraphics(platform::Platform& p, platform::FarPtr buffer);
void BlankDriveBoxGraphics(platform::Platform& p);
void RestoreDriveBoxGraphics(platform::Platform& p, platform::FarPtr buffer);

}  // namespace zovi::browser
