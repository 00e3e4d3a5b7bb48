#pragma once
// Buffered byte streams over DOS file handles, as the C runtime's fopen family gives them.
// Modes: "rb" read an existing file, "wb" create or empty a file for writing, "rb+" read and
// write an existing file. A stream may switch between reading and writing at any point;
// the data read and written is always that at the stream's own position.
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace zovi::platform {

struct Stream;

constexpr int SEEK_FROM_START = 0;
constexpr int SEEK_FROM_CURRENT = 1;
constexpr int SEEK_FROM_END = 2;

// nullptr when the file cannot be opened or the mode is not one of the three.
Stream* StreamOpen(Platform& p, const char* name, const char* mode);
// Reads up to `count` bytes; the number read (short at the end of the file or on an error).
size_t StreamRead(Platform& p, Stream* s, void* data, size_t count);
// Writes `count` bytes; the number taken (0 when buffered data could not be written, for
// example on a full disk; the stream then stays failed and StreamClose reports it).
size_t StreamWrite(Platform& p, Stream* s, const void* data, size_t count);
// Moves to `offset` from the start, the present position or the end; 0 or -1.
int StreamSeek(Platform& p, Stream* s, long offset, int origin);
// The present position.
long StreamTell(Platform& p, Stream* s);
// Writes what is buffered and closes; 0, or -1 when the buffered data could not be written.
int StreamClose(Platform& p, Stream* s);

}  // namespace zovi::platform
