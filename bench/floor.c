/* The least work the rewrite needs, as a yardstick for zeltrovan.
 *
 *   floor [--console] TABLE.dbf FIELD NEW-FOLDER
 *
 * Opens the table exclusively, reads each record with one pread, puts the
 * new folder in front of the last part of the stored path, writes a changed
 * record back with one pwrite, and calls fsync once at the end. With
 * --console it also writes each console line to /dev/tty with one write, as
 * CR LF followed by the text: the least a terminal can be sent for it. The
 * terminal wraps and scrolls by itself.
 */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

static int terminal = -1;
static char line[65536];

static void die(const char *what) {
  fprintf(stderr, "floor: %s: %s\n", what, strerror(errno));
  exit(1);
}

static void put(const void *bytes, size_t count) {
  const char *p = bytes;
  while (count > 0) {
    ssize_t n = write(terminal, p, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    count -= (size_t)n;
  }
}

/* One console line, CR LF and the text, in one write. */
static void consoleLine(const char *text, size_t length) {
  if (terminal < 0) return;
  if (length > sizeof line - 2) length = sizeof line - 2;
  line[0] = '\r';
  line[1] = '\n';
  memcpy(line + 2, text, length);
  put(line, length + 2);
}

static int isLeadingSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int main(int argc, char **argv) {
  int argi = 1;
  if (argi < argc && strcmp(argv[argi], "--console") == 0) {
    terminal = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (terminal < 0) die("/dev/tty");
    ++argi;
  }
  if (argc - argi != 3) {
    fprintf(stderr, "usage: floor [--console] TABLE.dbf FIELD NEW-FOLDER\n");
    return 2;
  }
  const char *tablePath = argv[argi];
  const char *fieldName = argv[argi + 1];
  const char *folderArg = argv[argi + 2];

  /* The new folder, ending in "\". */
  char folder[4096];
  size_t folderLength = strlen(folderArg);
  if (folderLength + 2 > sizeof folder) return 2;
  memcpy(folder, folderArg, folderLength);
  if (folderLength == 0 || folder[folderLength - 1] != '\\') {
    size_t start = 0;
    while (start < folderLength && isLeadingSpace((unsigned char)folder[start])) ++start;
    while (folderLength > start && folder[folderLength - 1] == ' ') --folderLength;
    memmove(folder, folder + start, folderLength - start);
    folderLength -= start;
    folder[folderLength++] = '\\';
  }

  int fd = open(tablePath, O_RDWR | O_CLOEXEC);
  if (fd < 0) die(tablePath);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) die("lock");

  unsigned char header[32];
  if (pread(fd, header, sizeof header, 0) != (ssize_t)sizeof header) die("header");
  unsigned long count = header[4] | header[5] << 8 | header[6] << 16 | (unsigned long)header[7] << 24;
  unsigned headerLength = header[8] | header[9] << 8;
  unsigned recordLength = header[10] | header[11] << 8;

  /* The named field's offset and width, from the descriptors. */
  unsigned offset = 1, width = 0;
  int found = 0;
  for (unsigned at = 32; at + 32 <= headerLength; at += 32) {
    unsigned char d[32];
    if (pread(fd, d, sizeof d, at) != (ssize_t)sizeof d) die("descriptor");
    if (d[0] == 0x0D) break;
    if (strncasecmp((const char *)d, fieldName, 11) == 0 && d[11] == 'C') {
      width = d[16];
      found = 1;
      break;
    }
    offset += d[16];
  }
  if (!found) {
    fprintf(stderr, "floor: no character field %s\n", fieldName);
    return 2;
  }

  unsigned char *record = malloc(recordLength);
  char *old = malloc(width + 1);
  char *text = malloc(2 * width + folderLength + 8);
  if (!record || !old || !text) die("memory");

  for (unsigned long n = 0; n < count; ++n) {
    off_t at = (off_t)headerLength + (off_t)recordLength * (off_t)n;
    if (pread(fd, record, recordLength, at) != (ssize_t)recordLength) die("read");
    const unsigned char *field = record + offset;
    size_t begin = 0, end = width;
    while (end > 0 && field[end - 1] == ' ') --end;
    while (begin < end && isLeadingSpace(field[begin])) ++begin;
    size_t oldLength = end - begin;
    for (size_t i = 0; i < oldLength; ++i) old[i] = field[begin + i] == '/' ? '\\' : (char)field[begin + i];

    /* The last non-empty part between backslashes. */
    size_t partEnd = oldLength;
    while (partEnd > 0 && old[partEnd - 1] == '\\') --partEnd;
    if (partEnd == 0) continue;
    size_t partBegin = partEnd;
    while (partBegin > 0 && old[partBegin - 1] != '\\') --partBegin;
    size_t partLength = partEnd - partBegin;

    /* "old > new" for the console, and the new path into the field. */
    size_t used = 0;
    memcpy(text, old, oldLength), used += oldLength;
    memcpy(text + used, " > ", 3), used += 3;
    size_t newAt = used;
    memcpy(text + used, folder, folderLength), used += folderLength;
    memcpy(text + used, old + partBegin, partLength), used += partLength;
    size_t newLength = used - newAt;
    size_t kept = newLength < width ? newLength : width;
    memcpy(record + offset, text + newAt, kept);
    memset(record + offset + kept, ' ', width - kept);

    if (pwrite(fd, record, recordLength, at) != (ssize_t)recordLength) die("write");
    consoleLine(text, used);
    consoleLine("", 0);
  }
  if (fsync(fd) != 0) die("fsync");
  consoleLine("", 0);
  consoleLine("OK, fertig!", 11);
  consoleLine("", 0);
  consoleLine("", 0);
  close(fd);
  return 0;
}
