#pragma once
// A file that its owner closes: the handle goes with the object that holds it.
#include "runtime/files.h"

namespace runtime {

class OwnedFile {
 public:
  OwnedFile() = default;
  explicit OwnedFile(FileHandle handle) : handle_(handle) {}
  OwnedFile& operator=(OwnedFile&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = other.handle_;
      other.handle_ = kNoFile;
    }
    return *this;
  }
  ~OwnedFile() { close(); }

  FileHandle get() const { return handle_; }

 private:
  void close() {
    if (handle_ != kNoFile) closeFile(handle_);
  }

  FileHandle handle_ = kNoFile;
};

}  // namespace runtime
