// POSIX side of the internal-error log: opened without following a link and
// without blocking, so a link or a FIFO of that name neither redirects nor
// holds up the report.
#include "runtime/internal_log.h"

#include <fcntl.h>
#include <unistd.h>

#include "posix/regular_file.h"
#include "posix/transfer.h"
#include "runtime/errors.h"

namespace runtime {

void appendInternalLog(const std::string& text) {
  int fd = openRegularFile(kInternalErrorLogName, O_WRONLY | O_APPEND | O_CREAT);
  if (fd < 0) return;
  writeAll(fd, text.data(), text.size());
  ::close(fd);
}

}  // namespace runtime
