#pragma once
// POSIX side: the open of a file that must be a regular file, as the logs are.

namespace runtime {

// open() of path with the given flags (and mode 0666 when creating), without
// following a symbolic link at the last name part and without blocking (a
// FIFO); a descriptor only for a regular file. Otherwise -1 with errno set:
// ELOOP for a link, EACCES for anything else that is no regular file.
int openRegularFile(const char* path, int flags);

}  // namespace runtime
