#pragma once
// Whether an SDL renderer draws on the CPU: SDL's own software renderer, or OpenGL (ES) on a
// software rasteriser (Mesa's llvmpipe, softpipe or swrast), as on machines without a GPU,
// in virtual machines and over remote X. Scaling a texture every frame is then the costly
// part of showing the picture.
#include <SDL2/SDL.h>

namespace zovi::host {

bool DrawsInSoftware(SDL_Renderer* renderer);

}  // namespace zovi::host
