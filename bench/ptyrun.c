/* Runs a command on a new 80 x 25 pseudo-terminal and throws its output
 * away, answering the cursor position question (ESC [ 6 n) the way a
 * terminal does, with the cursor at column 1 of row 25.
 *
 *   ptyrun [--bytes FILE] COMMAND [ARG...]
 *
 * With --bytes it writes to FILE how many bytes the terminal received: what
 * the command sent, with the CR that the pseudo-terminal puts before each
 * line feed, as on any terminal. Exits with the command's exit code (128 +
 * signal when it was killed).
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <pty.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char **argv) {
  const char *bytesFile = NULL;
  int first = 1;
  if (argc > 2 && strcmp(argv[1], "--bytes") == 0) {
    bytesFile = argv[2];
    first = 3;
  }
  if (argc <= first) {
    fprintf(stderr, "usage: ptyrun [--bytes FILE] COMMAND [ARG...]\n");
    return 2;
  }
  struct winsize size = {.ws_row = 25, .ws_col = 80};
  int master;
  pid_t child = forkpty(&master, NULL, NULL, &size);
  if (child < 0) {
    perror("ptyrun: forkpty");
    return 2;
  }
  if (child == 0) {
    execvp(argv[first], argv + first);
    perror("ptyrun: exec");
    _exit(127);
  }

  static const char question[] = "\x1b[6n";
  static const char answer[] = "\x1b[25;1R";
  size_t matched = 0; /* bytes of the question seen at the end of the last read */
  char buffer[65536];
  unsigned long long received = 0;
  for (;;) {
    ssize_t got = read(master, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break; /* EIO once the last holder of the terminal is gone */
    received += (unsigned long long)got;
    for (ssize_t i = 0; i < got; ++i) {
      if (buffer[i] == question[matched]) {
        if (++matched == sizeof question - 1) {
          if (write(master, answer, sizeof answer - 1) < 0) perror("ptyrun: answer");
          matched = 0;
        }
      } else {
        matched = buffer[i] == question[0] ? 1 : 0;
      }
    }
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  close(master);
  if (bytesFile) {
    FILE *out = fopen(bytesFile, "w");
    if (!out || fprintf(out, "%llu\n", received) < 0 || fclose(out) != 0) {
      perror("ptyrun: --bytes");
      return 2;
    }
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}
