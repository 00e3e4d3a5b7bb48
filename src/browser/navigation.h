#pragma once
// Moves through the file system: each changes the current directory of the current drive,
// as DOS keeps it for the program, and then rebuilds the list.
namespace zovi::program {
struct Program;
}

namespace zovi::browser {

// Into the directory at the cursor ("UP_DIR<": up; "NoFile<": nothing).
void EnterSelected(program::Program& prog);
// Up one directory, remembering the one left so the cursor lands on it.
void GoToParent(program::Program& prog);
// To the root directory of the current drive.
void GoToRoot(program::Program& prog);

}  // namespace zovi::browser
