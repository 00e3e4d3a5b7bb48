#pragma once
// Previous, next and random song: each moves the selection and plays the entry it lands
// on when that is a song.
namespace zovi::program {
struct Program;
}

namespace zovi::browser {

void PlayPrevious(program::Program& prog);
void PlayNext(program::Program& prog);
// The next song after the cursor, or the list's first song after the last one (the same
// song when it is the only one); nothing without songs.
void PlayFollowing(program::Program& prog);
// One of the 24 entries after the first shown one, drawn at random (at most 101 draws).
void PlayRandom(program::Program& prog);

}  // namespace zovi::browser
