// POSIX side of the internal-error log: opened without following a link and
// without blocking, so a link or a FIFO of that name neither redirects nor
// holds up the report.
#include "runtime/internal_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "posix/regular_file.h"
#include "runtime/errors.h"

namespace runtime {

void appendInternalLog(const std::string& text) {
  int fd = openRegularFile(kInternalErrorLogName, O_WRONLY | O_APPEND | O_CREAT);
  if (fd < 0) return;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<size_t>(put);
  }
  ::close(fd);
}

}  // namespace runtime
