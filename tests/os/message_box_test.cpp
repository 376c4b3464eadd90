/*
 * Tests C_MSGSTOP, the blocking error box. On Windows, a second thread finds the box by its title,
 * records its text and extended style, and closes it with OK so that the call returns. On POSIX,
 * the box runs in a forked child with its own session and standard error sent into a pipe. Title
 * and text go there, and the child waits for Enter when it has a controlling terminal. In both
 * cases, text after an embedded NUL is never shown.
 */
#include "runtime/message_box.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>

#include <atomic>
#include <thread>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace {

#ifdef _WIN32

bool canShowWindows() {
  // Whether a window can be created at all decides if a box can be shown in this session.
  HWND probe = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (!probe) return false;
  DestroyWindow(probe);
  return true;
}

TEST(MsgStop, ShowsTextAndTitleSystemModalUntilClosed) {
  if (!canShowWindows()) GTEST_SKIP() << "no display to show a box on";
  std::atomic<bool> returned{false};
  std::atomic<bool> seen{false};
  std::wstring shownText;
  LONG_PTR exStyle = 0;
  std::thread closer([&] {
    // The thread polls every 10 ms until the box appears, and stops polling once C_MSGSTOP has
    // returned.
    while (!returned) {
      HWND box = FindWindowW(nullptr, L"Program Error");
      if (box) {
        wchar_t text[256] = {};
        GetDlgItemTextW(box, 0xFFFF, text, 256);  // the box's static text
        shownText = text;
        exStyle = GetWindowLongPtrW(box, GWL_EXSTYLE);
        seen = true;
        // Closing the box with OK lets C_MSGSTOP return; without it the test would block forever.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return;
      }
      Sleep(10);
    }
  });
  // sizeof - 1 keeps the embedded NUL and "ignored" in the string. "\xC3\xA4" is the UTF-8 of ä,
  // which must be shown as the single character U+00E4.
  const char text[] = "Datei K\xC3\xA4se.dbf\r\n\r\nCalled from MAIN(28)\0ignored";
  runtime::C_MSGSTOP(std::string(text, sizeof text - 1), "Program Error");
  returned = true;
  closer.join();
  ASSERT_TRUE(seen);
  EXPECT_EQ(shownText, L"Datei K\u00e4se.dbf\r\n\r\nCalled from MAIN(28)");
  EXPECT_NE(exStyle & WS_EX_TOPMOST, 0);
}

#else

// Runs the box in a child of its own session; with a terminal it becomes the
// child's controlling terminal. Returns the child's id.
pid_t showInChild(int errorPipe, const char* terminal) {
  pid_t child = fork();
  if (child == 0) {
    setsid();
    alarm(60);  // a box that never returns fails instead of hanging the suite
    if (terminal) {
      int tty = ::open(terminal, O_RDWR);
      if (tty < 0) _exit(3);
    }
    dup2(errorPipe, STDERR_FILENO);
    // The 45 bytes are the 37 of the text, the NUL and the 7 of "ignored".
    runtime::C_MSGSTOP(std::string("Error BASE/2022\r\nCalled from MAIN(28)\0ignored", 45), "Program Error");
    _exit(0);
  }
  return child;
}

std::string readAll(int fd) {
  std::string out;
  char buffer[256];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(got));
  return out;
}

const char* const kShown = "Program Error\nError BASE/2022\r\nCalled from MAIN(28)\n";

TEST(MsgStop, WaitsForEnterOnTheTerminal) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string terminal = ptsname(master);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);

  pid_t child = showInChild(pipeEnds[1], terminal.c_str());
  ::close(pipeEnds[1]);

  std::string shown;
  char c;
  while (shown.size() < std::string(kShown).size() && ::read(pipeEnds[0], &c, 1) == 1) shown += c;
  EXPECT_EQ(shown, kShown);

  int status = 0;
  EXPECT_EQ(waitpid(child, &status, WNOHANG), 0);  // still showing the box
  ASSERT_EQ(::write(master, "x\r", 2), 2);         // Enter, as the terminal sends it
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // After the child has exited, reading to end of file shows that nothing more was written after
  // the box.
  EXPECT_EQ(readAll(pipeEnds[0]), "");
  ::close(pipeEnds[0]);
  ::close(master);
}

TEST(MsgStop, WithoutTerminalReturnsAtOnce) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  pid_t child = showInChild(pipeEnds[1], nullptr);
  ::close(pipeEnds[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Without a terminal, the message still reaches standard error in full.
  EXPECT_EQ(readAll(pipeEnds[0]), kShown);
  ::close(pipeEnds[0]);
}

#endif

}  // namespace
