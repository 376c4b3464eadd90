// Win32 side of the message box.
#include "runtime/message_box.h"

#include <windows.h>

#include "runtime/text_encoding.h"

namespace runtime {

// Each string is cut at its first NUL, since the box reads NUL-terminated text; the box stays
// above other windows and blocks until the user closes it.
void C_MSGSTOP(const std::string& text, const std::string& title) {
  std::u16string wideText = utf8ToUtf16Units(text, /*stopAtNul=*/true);
  std::u16string wideTitle = utf8ToUtf16Units(title, /*stopAtNul=*/true);
  MessageBoxW(GetActiveWindow(), reinterpret_cast<const wchar_t*>(wideText.c_str()),
              reinterpret_cast<const wchar_t*>(wideTitle.c_str()), MB_SYSTEMMODAL | MB_ICONERROR);
}

}  // namespace runtime
