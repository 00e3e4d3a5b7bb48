/*
 * Buffers file input and output through one 512-byte block per stream, which holds either bytes
 * read ahead or bytes waiting to be written, as `writing` tells. Switching to writing seeks the
 * file back over unread bytes; switching to reading flushes first. Transfers are copied through
 * kTransfer, one area shared by all streams, so its content counts only within a single Fill or
 * Flush.
 */
#include "platform/stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "machine/dos/dos_layout.h"
#include "platform/dos.h"
#include "platform/far_memory.h"

namespace zovi::platform {

namespace {
constexpr size_t kBufferBytes = 512;
// DOS transfers go through the end of the program's data segment.
constexpr FarPtr kTransfer{machine::dos::kProgramDataSeg,
                           uint16_t(machine::dos::kProgramDataBytes - kBufferBytes)};
}  // namespace

struct Stream {
  int handle = -1;
  bool canRead = false;
  bool canWrite = false;
  std::vector<uint8_t> buffer;
  size_t begin = 0;      // next byte to hand out of a read buffer
  // While writing, this is the count of pending bytes, and begin stays 0.
  size_t end = 0;        // bytes held in a read buffer
  bool writing = false;  // the buffer holds data not yet written
  // Set by a short write and not cleared again, so StreamClose can report a loss from long before.
  bool failed = false;
};

namespace {

// Writes the pending bytes; false when not all of them reached the file.
bool Flush(Platform& p, Stream* s) {
  if (!s->writing) return true;
  s->writing = false;
  size_t n = s->end;
  // Emptied before the write, so the pending bytes are given up even when it fails.
  s->end = s->begin = 0;
  if (n == 0) return true;
  PokeBlock(p, kTransfer, s->buffer.data(), n);
  int done = DosWrite(p, s->handle, kTransfer, uint16_t(n));
  if (done != int(n)) s->failed = true;
  return done == int(n);
}

// Gives up a read buffer, moving the file back to the stream's position.
bool DropReadBuffer(Platform& p, Stream* s) {
  if (s->writing || s->begin == s->end) {
    // The reset matters after a fully consumed block too: with end left at 512, StreamWrite would
    // take the buffer for full and flush old read data into the file.
    s->begin = s->end = 0;
    return true;
  }
  uint32_t at = 0;
  // DOS stands at the end of the block read: with begin 100 and end 512 it must go back 412 bytes.
  int32_t back = -int32_t(s->end - s->begin);
  s->begin = s->end = 0;
  return DosSeek(p, s->handle, SEEK_FROM_CURRENT, back, at) == 0;
}

bool Fill(Platform& p, Stream* s) {
  int n = DosRead(p, s->handle, kTransfer, uint16_t(kBufferBytes));
  if (n <= 0) return false;
  PeekBlock(p, kTransfer, s->buffer.data(), size_t(n));
  s->begin = 0;
  s->end = size_t(n);
  return true;
}

}  // namespace

Stream* StreamOpen(Platform& p, const char* name, const char* mode) {
  int handle = -1;
  bool read = true, write = false;
  if (std::strcmp(mode, "rb") == 0) {
    handle = DosOpen(p, name, 0);
  } else if (std::strcmp(mode, "wb") == 0) {
    handle = DosCreate(p, name);
    read = false;
    write = true;
  } else if (std::strcmp(mode, "rb+") == 0 || std::strcmp(mode, "r+b") == 0) {
    handle = DosOpen(p, name, 2);
    write = true;
  }
  if (handle < 0) return nullptr;
  Stream* s = new Stream;
  s->handle = handle;
  s->canRead = read;
  s->canWrite = write;
  s->buffer.resize(kBufferBytes);
  return s;
}

size_t StreamRead(Platform& p, Stream* s, void* data, size_t count) {
  if (!s->canRead || !Flush(p, s)) return 0;
  uint8_t* out = static_cast<uint8_t*>(data);
  size_t done = 0;
  while (done < count) {
    if (s->begin == s->end && !Fill(p, s)) break;
    size_t n = std::min(count - done, s->end - s->begin);
    std::memcpy(out + done, s->buffer.data() + s->begin, n);
    s->begin += n;
    done += n;
  }
  return done;
}

size_t StreamWrite(Platform& p, Stream* s, const void* data, size_t count) {
  if (!s->canWrite) return 0;
  if (!s->writing) {
    if (!DropReadBuffer(p, s)) return 0;
    s->writing = true;
  }
  const uint8_t* in = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < count) {
    if (s->end == kBufferBytes) {
      if (!Flush(p, s)) return 0;  // the disk is full; the stream stays failed
      // Flush cleared the mark; without it the bytes added next would not be written.
      s->writing = true;
    }
    size_t n = std::min(count - done, kBufferBytes - s->end);
    std::memcpy(s->buffer.data() + s->end, in + done, n);
    s->end += n;
    done += n;
  }
  return done;
}

int StreamSeek(Platform& p, Stream* s, long offset, int origin) {
  // StreamTell counts buffered bytes, so it must run before the buffer is emptied; the seek then
  // becomes one from the start.
  if (origin == SEEK_FROM_CURRENT) offset += StreamTell(p, s);
  if (!Flush(p, s)) return -1;
  s->begin = s->end = 0;
  uint32_t at = 0;
  int dosOrigin = origin == SEEK_FROM_CURRENT ? SEEK_FROM_START : origin;
  if (origin == SEEK_FROM_CURRENT && offset < 0) return -1;
  return DosSeek(p, s->handle, dosOrigin, int32_t(offset), at);
}

long StreamTell(Platform& p, Stream* s) {
  uint32_t at = 0;
  if (DosSeek(p, s->handle, SEEK_FROM_CURRENT, 0, at) != 0) return -1;
  if (s->writing) return long(at) + long(s->end);
  return long(at) - long(s->end - s->begin);
}

int StreamClose(Platform& p, Stream* s) {
  if (!s) return -1;
  bool ok = Flush(p, s) && !s->failed;
  // DosClose stands first in the expression so that the handle is closed even after a failed
  // flush.
  ok = DosClose(p, s->handle) == 0 && ok;
  delete s;
  return ok ? 0 : -1;
}

}  // namespace zovi::platform
