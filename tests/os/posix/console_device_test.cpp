// The terminal device, driven in a child process whose controlling terminal
// is a pseudo-terminal that the test reads and answers.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/console.h"
#include "runtime/text_encoding.h"
#include "support/temp_folder.h"

namespace runtime {
namespace {

struct TerminalRun {
  // What the child sent to the terminal, after the cursor question and the
  // reset of the attributes that comes before the first text.
  std::string output;
  bool attributesReset = false;
  int exitCode = -1;
};

// Runs body in a child whose controlling terminal is 80x25; answers the
// cursor question with reply unless it is empty. The terminal passes the
// bytes on as they were sent: no CR is added before a line feed.
TerminalRun runInTerminal(void (*body)(), const std::string& reply) {
  int master = -1;
  int slave = -1;
  winsize size = {};
  size.ws_row = 25;
  size.ws_col = 80;
  TerminalRun run;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return run;
  termios modes;
  tcgetattr(slave, &modes);
  modes.c_oflag &= static_cast<tcflag_t>(~OPOST);
  tcsetattr(slave, TCSANOW, &modes);
  std::string slaveName = ttyname(slave);
  pid_t child = fork();
  if (child == 0) {
    close(master);
    close(slave);
    setsid();
    int terminal = open(slaveName.c_str(), O_RDWR);  // becomes the controlling terminal
    if (terminal < 0) _exit(90);
    body();
    _exit(0);
  }
  // The test's own end of the slave stays open, so the master never hangs up
  // before the child has taken the terminal.
  std::string seen;
  bool answered = false;
  int status = 0;
  int rounds = 0;
  for (bool exited = false; !exited;) {
    exited = waitpid(child, &status, WNOHANG) == child;
    if (!exited && ++rounds > 250) {  // five seconds: the child hangs
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    pollfd wait = {master, POLLIN, 0};
    while (poll(&wait, 1, exited ? 0 : 20) > 0) {
      char buffer[4096];
      ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;
      seen.append(buffer, static_cast<size_t>(got));
      if (!answered && seen.find("\x1b[6n") != std::string::npos) {
        answered = true;
        seen.erase(0, seen.find("\x1b[6n") + 4);
        if (!reply.empty()) (void)!write(master, reply.data(), reply.size());
      }
    }
  }
  close(slave);
  close(master);
  const std::string reset = "\x1b[0m";
  run.attributesReset = seen.compare(0, reset.size(), reset) == 0;
  if (run.attributesReset) seen.erase(0, reset.size());
  run.output = seen;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

void writeHallo() {
  openConsole();
  QOUT("Hallo");
}

TEST(ConsoleTerminal, TextGoesToTheAnsweredCursorPositionAndModesAreRestored) {
  TerminalRun run = runInTerminal(
      [] {
        int terminal = open("/dev/tty", O_RDWR);
        termios before;
        tcgetattr(terminal, &before);
        writeHallo();
        termios after;
        tcgetattr(terminal, &after);
        if (after.c_lflag != before.c_lflag || after.c_cc[VMIN] != before.c_cc[VMIN]) _exit(91);
        struct sigaction interrupt, quit;
        sigaction(SIGINT, nullptr, &interrupt);
        sigaction(SIGQUIT, nullptr, &quit);
        if (interrupt.sa_handler != SIG_IGN || quit.sa_handler != SIG_IGN) _exit(92);
      },
      "\x1b[5;3R");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.attributesReset);
  EXPECT_EQ(run.output, "\x1b[6;1HHallo");
}

TEST(ConsoleTerminal, WithoutAnAnswerTheCursorStartsInTheLastRowAndTheBottomScrolls) {
  TerminalRun run = runInTerminal(writeHallo, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.attributesReset);
  EXPECT_EQ(run.output, "\x1b[25;1H\nHallo");
}

const std::vector<std::string>* texts = nullptr;

void writeTexts() {
  openConsole();
  for (const std::string& text : *texts) QOUT(text);
}

// The cursor is placed only where the next bytes would land elsewhere; the
// start, a character in the last column, a BEL and a cell that not every
// terminal draws one column wide leave the terminal's cursor unknown.
TEST(ConsoleTerminal, CursorSequencesOnlyWhereTheBytesWouldLandElsewhere) {
  const std::string a80(80, 'a');
  struct Case {
    std::vector<std::string> texts;
    std::string reply;
    std::string sent;
  } cases[] = {
      // At the bottom a line break is a line feed, after text a CR LF.
      {{"Hallo", "", "ab"}, "\x1b[25;1R", "\x1b[25;1H\nHallo\r\n\nab"},
      // Above the bottom the next row is placed.
      {{"Hallo", "x"}, "\x1b[5;3R", "\x1b[6;1HHallo\x1b[7;1Hx"},
      {{a80, "b"}, "\x1b[25;1R", "\x1b[25;1H\n" + a80 + "\x1b[25;1H\n\nb"},
      {{"a\ab"}, "\x1b[25;1R", "\x1b[25;1H\na\a\x1b[25;2Hb"},
      {{"\xC3\xA4\xCE\xA9\xD0\x96", "\xE6\x9D\xB1x", ""}, "\x1b[25;1R",
       "\x1b[25;1H\n\xC3\xA4\xCE\xA9\xD0\x96\r\n\xE6\x9D\xB1x\x1b[25;3H\r\n"},
      {{"e\xCC\x81", ""}, "\x1b[25;1R", "\x1b[25;1H\ne\xCC\x81\x1b[25;3H\r\n"},
      // CR alone and a backspace go back in the row.
      {{"abc\rX", "ab\bc"}, "\x1b[25;1R", "\x1b[25;1H\nabc\x1b[25;1HX\r\na \x1b[25;2Hc"},
  };
  for (const Case& c : cases) {
    texts = &c.texts;
    TerminalRun run = runInTerminal(writeTexts, c.reply);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.attributesReset);
    EXPECT_EQ(run.output, c.sent) << c.texts[0];
  }
}

// U+009B would start a control sequence that eats the text after it.
TEST(ConsoleTerminal, C1CodesGoOutAsReplacementCharacters) {
  TerminalRun run = runInTerminal(
      [] {
        openConsole();
        QOUT("a\xC2\x9B" "2Jb\xC2\x84\xC3\xA4\x01");
      },
      "\x1b[1;1R");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.attributesReset);
  EXPECT_EQ(run.output, "\x1b[2;1Ha\xEF\xBF\xBD" "2Jb\xEF\xBF\xBD\xC3\xA4\xE2\x98\xBA\x1b[2;9H");
}

// The grid takes printable ASCII by blocks of sixteen bytes where SSE2 is
// built; any other code at any place of a block, or past it, still goes out
// as itself.
const char* otherBytes = "";

void writeOtherAtEveryPlace() {
  openConsole();
  for (size_t place = 0; place < 20; ++place) QOUT(std::string(place, 'a') + otherBytes + std::string(19 - place, 'b'));
}

// The text without its cursor sequences (ESC [ row ; column H).
std::string withoutCursorSequences(const std::string& output) {
  std::string text;
  for (size_t at = 0; at < output.size(); ++at) {
    if (output[at] == '\x1b') {
      at = output.find('H', at);
      if (at == std::string::npos) break;
      continue;
    }
    text += output[at];
  }
  return text;
}

TEST(ConsoleTerminal, OtherCodesAmongPlainTextAtEveryPlace) {
  struct Case {
    const char* bytes;
    std::string sent;
  } others[] = {{"\xC3\xA4", "\xC3\xA4"}, {"\xE2\x82\xAC", "\xE2\x82\xAC"}, {"\xC2\x85", "\xEF\xBF\xBD"},
                {"\x01", "\xE2\x98\xBA"}, {"\x7F", "\xE2\x8C\x82"}, {"~", "~"}};
  for (const Case& other : others) {
    otherBytes = other.bytes;
    TerminalRun run = runInTerminal(writeOtherAtEveryPlace, "\x1b[1;1R");
    EXPECT_EQ(run.exitCode, 0);
    std::string expected;
    for (size_t place = 0; place < 20; ++place) expected += std::string(place, 'a') + other.sent + std::string(19 - place, 'b');
    EXPECT_EQ(withoutCursorSequences(run.output), expected) << other.sent;
  }
}

// The text without its cursor sequences and line breaks.
std::string withoutPlacement(const std::string& output) {
  std::string text;
  for (char byte : withoutCursorSequences(output))
    if (byte != '\r' && byte != '\n') text += byte;
  return text;
}

// Every code of one or two bytes, among printable ASCII, reaches the terminal
// in the form it is sent in, both in a line that goes out as its text and in
// one that goes out cell by cell (it holds a character of three bytes).
void writeEveryShortCode() {
  openConsole();
  for (char16_t code = 0x20; code < 0x800; ++code) {
    const std::string character = utf16ToUtf8(std::u16string(1, code));
    QOUT("ab" + character + "cd");
    QOUT("\xE6\x9D\xB1" "ab" + character + "cd");
  }
}

TEST(ConsoleTerminal, EveryShortCodeGoesOutInItsTerminalForm) {
  TerminalRun run = runInTerminal(writeEveryShortCode, "\x1b[1;1R");
  EXPECT_EQ(run.exitCode, 0);
  std::string expected;
  for (char16_t code = 0x20; code < 0x800; ++code) {
    const bool c1 = code >= 0x80 && code < 0xA0;
    const std::string sent = code == 0x7F ? "\u2302" : c1 ? "\uFFFD" : utf16ToUtf8(std::u16string(1, code));
    expected += "ab" + sent + "cd" + "\xE6\x9D\xB1" "ab" + sent + "cd";
  }
  EXPECT_EQ(withoutPlacement(run.output), expected);
}

TEST(ConsoleTerminal, SwitchedOffWritesNothing) {
  TerminalRun run = runInTerminal(
      [] {
        openConsole();
        SET_CONSOLE("off");
        QOUT("Hallo");
      },
      "\x1b[1;1R");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(run.attributesReset);
  EXPECT_EQ(run.output, "");
}

TEST(ConsoleTerminal, NoControllingTerminalIsAnUnrecoverableFailure) {
  test_support::TempFolder folder;
  int errors[2];
  ASSERT_EQ(pipe(errors), 0);
  pid_t child = fork();
  if (child == 0) {
    close(errors[0]);
    dup2(errors[1], 2);
    if (chdir(folder.root().c_str()) != 0) _exit(90);
    setsid();
    openConsole();
    _exit(0);
  }
  close(errors[1]);
  std::string report;
  char buffer[512];
  for (ssize_t got; (got = read(errors[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(got));
  close(errors[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(report.find("Unrecoverable error 10001: Can't allocate console (output)"), std::string::npos) << report;
}

}  // namespace
}  // namespace runtime
