#pragma once
// Previous, next and random song: each moves the selection and plays the entry it lands
// on when that is a song.
namespace zovi::app {
struct Program;
}

namespace zovi::browser {

void PlayPrevious(app::Program& prog);
void PlayNext(app::Program& prog);
// One of the 24 entries after the first shown one, drawn at random (at most 101 draws).
void PlayRandom(app::Program& prog);

}  // namespace zovi::browser
