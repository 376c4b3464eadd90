#pragma once
// POSIX side: the locks that stand for "no sharing" and "shared" opens.

namespace runtime {

// Test seam: the two lock calls of an open, each 0 or -1 with errno set.
// Tests replace them to refuse locks as a file system without a lock service
// does.
struct LockCalls {
  int (*wholeFile)(int fd, bool exclusive);  // flock, not waiting
  int (*record)(int fd, bool exclusive);     // OFD fcntl lock of the whole file, not waiting
};
LockCalls& lockCalls();

}  // namespace runtime
