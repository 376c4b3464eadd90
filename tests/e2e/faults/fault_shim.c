/* Fault injection for the end-to-end tests, loaded with LD_PRELOAD.
 *
 * ZV_FAULT holds one or more rules, separated by ",":
 *
 *   kind:N:mode   kind  read (pread, pread64), write (pwrite, pwrite64)
 *                       or flush (fsync)
 *                 N     the first call of that kind that fails, counted
 *                       from 1 over calls on files whose name ends in .dbf
 *                 mode  once     the Nth call fails, later calls pass
 *                       K        K calls from the Nth on fail (a number)
 *                       always   the Nth call and every later one fail
 *                       short    the Nth call transfers nothing and
 *                                reports success (a count of 0)
 *                       kill     the process is killed (SIGKILL) instead
 *                                of the Nth call
 *                       killafter  the Nth call is made, then the
 *                                process is killed
 *
 * A failing call transfers nothing and returns -1 with errno EIO. Calls on
 * other files are passed through and not counted.
 *
 * With AddressSanitizer the sanitizer runtime must come first in the
 * preload list, or it refuses to start; it intercepts pread and pwrite
 * itself and passes them on to the next definition, which is this one.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

enum { KIND_READ, KIND_WRITE, KIND_FLUSH, KIND_COUNT };
enum { RULE_FAIL, RULE_SHORT, RULE_KILL, RULE_KILL_AFTER };

struct rule {
  int kind;
  long first;
  long times; /* < 0: always */
  int effect;
};

static struct rule rules[16];
static int rule_count = -1;
static long calls[KIND_COUNT];

static int kind_of(const char* text, size_t length) {
  if (length == 4 && strncmp(text, "read", 4) == 0) return KIND_READ;
  if (length == 5 && strncmp(text, "write", 5) == 0) return KIND_WRITE;
  if (length == 5 && strncmp(text, "flush", 5) == 0) return KIND_FLUSH;
  return -1;
}

static void load_rules(void) {
  rule_count = 0;
  const char* text = getenv("ZV_FAULT");
  while (text && *text && rule_count < (int)(sizeof rules / sizeof rules[0])) {
    const char* colon = strchr(text, ':');
    if (!colon) break;
    struct rule r = {kind_of(text, (size_t)(colon - text)), 0, 1, RULE_FAIL};
    char* rest;
    r.first = strtol(colon + 1, &rest, 10);
    if (*rest == ':') {
      ++rest;
      if (strncmp(rest, "once", 4) == 0) {
        r.times = 1;
      } else if (strncmp(rest, "always", 6) == 0) {
        r.times = -1;
      } else if (strncmp(rest, "short", 5) == 0) {
        r.effect = RULE_SHORT;
      } else if (strncmp(rest, "killafter", 9) == 0) {
        r.effect = RULE_KILL_AFTER;
      } else if (strncmp(rest, "kill", 4) == 0) {
        r.effect = RULE_KILL;
      } else {
        r.times = strtol(rest, NULL, 10);
      }
    }
    if (r.kind >= 0 && r.first >= 1) rules[rule_count++] = r;
    const char* comma = strchr(text, ',');
    text = comma ? comma + 1 : NULL;
  }
}

static int is_table(int fd) {
  if (fd <= 2) return 0;
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t length = readlink(link, path, sizeof path - 1);
  if (length < 4) return 0;
  path[length] = '\0';
  return strcasecmp(path + length - 4, ".dbf") == 0;
}

/* -1: pass the call through; otherwise the effect of the rule that hits. */
static int fault_for(int kind, int fd) {
  if (!is_table(fd)) return -1;
  if (rule_count < 0) load_rules();
  long n = ++calls[kind];
  for (int i = 0; i < rule_count; ++i) {
    const struct rule* r = &rules[i];
    if (r->kind != kind || n < r->first) continue;
    if (r->times < 0 || n < r->first + r->times) return r->effect;
  }
  return -1;
}

static void* next(const char* name) { return dlsym(RTLD_NEXT, name); }

#define IO_WRAPPER(name, kind, buffer_type, offset_type)                          \
  ssize_t name(int fd, buffer_type buffer, size_t count, offset_type offset) {    \
    static ssize_t (*real)(int, buffer_type, size_t, offset_type);                \
    if (!real) real = (ssize_t(*)(int, buffer_type, size_t, offset_type))next(#name); \
    int effect = fault_for(kind, fd);                                             \
    if (effect == RULE_KILL) kill(getpid(), SIGKILL);                             \
    if (effect == RULE_KILL_AFTER) {                                              \
      ssize_t done = real(fd, buffer, count, offset);                             \
      (void)done;                                                                 \
      kill(getpid(), SIGKILL);                                                    \
    }                                                                             \
    if (effect == RULE_SHORT) return 0;                                           \
    if (effect == RULE_FAIL) {                                                    \
      errno = EIO;                                                                \
      return -1;                                                                  \
    }                                                                             \
    return real(fd, buffer, count, offset);                                       \
  }

IO_WRAPPER(pread, KIND_READ, void*, off_t)
IO_WRAPPER(pread64, KIND_READ, void*, off64_t)
IO_WRAPPER(pwrite, KIND_WRITE, const void*, off_t)
IO_WRAPPER(pwrite64, KIND_WRITE, const void*, off64_t)

int fsync(int fd) {
  static int (*real)(int);
  if (!real) real = (int (*)(int))next("fsync");
  if (fault_for(KIND_FLUSH, fd) >= 0) {
    errno = EIO;
    return -1;
  }
  return real(fd);
}
