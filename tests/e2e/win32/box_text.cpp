// Win32 helper of the end-to-end tests: waits for the "Program Error" box and
// writes the text of its message, UTF-8, to standard output, so that a test
// reads what the user reads. Leaves the box open; the test closes it as a
// user would. Exit code 1 when no such box is shown within 60 seconds.
#include <windows.h>

#include <string>

namespace {

// The message of a message box is the one static control that holds text;
// the icon is a static control without any. WM_GETTEXT, not GetWindowText,
// since the box belongs to another process.
BOOL CALLBACK takeText(HWND child, LPARAM found) {
  wchar_t className[16];
  if (!GetClassNameW(child, className, 16) || lstrcmpiW(className, L"Static") != 0) return TRUE;
  wchar_t text[8192];
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(child, WM_GETTEXT, 8192, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                           &length) ||
      length == 0)
    return TRUE;
  reinterpret_cast<std::wstring*>(found)->assign(text, length);
  return FALSE;
}

void writeUtf8(const std::wstring& text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                 nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                      nullptr);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

int main() {
  for (int tries = 0; tries < 600; ++tries) {
    // A dialog gets its title and its text before it is shown: once it is
    // visible, both are there.
    HWND box = FindWindowW(L"#32770", L"Program Error");
    if (box && IsWindowVisible(box)) {
      std::wstring text;
      EnumChildWindows(box, takeText, reinterpret_cast<LPARAM>(&text));
      writeUtf8(text);
      return 0;
    }
    Sleep(100);
  }
  return 1;
}
