#pragma once
// The error message box.
#include <string>

namespace runtime {

// C_MSGSTOP: a system-modal box with the error icon and one OK button; returns
// when the user has closed it. Text and title are UTF-8.
void C_MSGSTOP(const std::string& text, const std::string& title);

}  // namespace runtime
