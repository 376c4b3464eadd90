#pragma once
// POSIX side: a read or write repeated until all of it is done. Used only by
// the POSIX side's own files.
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace runtime {

// What a repeated transfer did: the bytes moved and the errno of the call
// that failed, 0 when none did (then a short count means a call moved nothing).
struct Transferred {
  size_t count = 0;
  int error = 0;
};

// Repeats transfer(done), one system call that moves the bytes from done on
// and returns how many it moved or -1 with errno set, until count bytes have
// moved, a call fails other than by a signal (EINTR) or a call moves none.
template <class Transfer>
Transferred transferAll(size_t count, Transfer transfer) {
  Transferred result;
  while (result.count < count) {
    ssize_t moved = transfer(result.count);
    if (moved < 0 && errno == EINTR) continue;
    if (moved < 0) {
      result.error = errno;
      break;
    }
    if (moved == 0) break;
    result.count += static_cast<size_t>(moved);
  }
  return result;
}

// The bytes written to fd at its own position.
inline Transferred writeAll(int fd, const char* bytes, size_t count) {
  return transferAll(count, [&](size_t done) { return ::write(fd, bytes + done, count - done); });
}

}  // namespace runtime
