// Win32 side of the process concern.
#include "runtime/process.h"

#include <windows.h>

#include <cstdio>

#include "runtime/text_encoding.h"

namespace runtime {

void exitProcess(int code) {
  // Every open C output stream is flushed first, because ExitProcess ends the process without the
  // runtime's exit routines that would otherwise write buffered output.
  std::fflush(nullptr);
  ExitProcess(static_cast<UINT>(code));
}

std::string programPath() {
  wchar_t path[32768];
  // 32768 units holds the longest extended-length path; the length returned excludes the
  // terminating NUL, so it is the exact view to convert.
  DWORD length = GetModuleFileNameW(nullptr, path, 32768);
  return utf16UnitsToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(path), length));
}

std::string environmentVariable(const char* name) {
  std::u16string wideName = utf8ToUtf16Units(name);
  wchar_t value[32768];
  DWORD length = GetEnvironmentVariableW(reinterpret_cast<const wchar_t*>(wideName.c_str()), value, 32768);
  // Zero means the variable is unset or empty, and a length of 32768 or more is the size the value
  // would need, so both cases give "".
  if (length == 0 || length >= 32768) return "";
  return utf16UnitsToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(value), length));
}

}  // namespace runtime
