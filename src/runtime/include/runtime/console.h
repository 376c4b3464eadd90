#pragma once
// The console: text goes into the console's screen buffer at the cursor,
// never to the standard output stream.
#include <string>
#include <string_view>
#include <type_traits>

namespace runtime {

// Set-up before MAIN: own console, control handler, output and input devices,
// the grid from the screen buffer, input mode. A console that cannot be had
// ends the run as unrecoverable failure 10001.
void openConsole();

// QOUT: a line break (CR LF), then the text, whose bytes go out as they are.
void QOUT();
void QOUT(const std::string& text);

// A value given to SET: a logical or a string. It is made only from a bool
// itself or from a string, so a string literal never turns into a logical.
// It views the caller's string, so it lives only for the call.
class SetValue {
 public:
  template <class T, std::enable_if_t<std::is_same_v<T, bool>, int> = 0>
  SetValue(T logical) : isLogical_(true), logical_(logical) {}
  template <class T, std::enable_if_t<std::is_convertible_v<const T&, std::string_view>, int> = 0>
  SetValue(const T& text) : text_(text) {}

  bool isLogical() const { return isLogical_; }
  bool logical() const { return logical_; }
  std::string_view text() const { return text_; }

 private:
  bool isLogical_ = false;
  bool logical_ = false;
  std::string_view text_;
};

// SET with 17: the console output switch. Returns the state before the call.
// A logical sets it; a string switches it on by "on" and off by "off" (its
// first two or three letters, in any case); any other string leaves it.
bool SET_CONSOLE(SetValue value);

}  // namespace runtime
