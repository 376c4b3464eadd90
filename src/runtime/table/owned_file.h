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
      handle_ = other.release();
    }
    return *this;
  }
  ~OwnedFile() { close(); }

  FileHandle get() const { return handle_; }

  // Gives the file up without closing it; it stays open until the process ends.
  FileHandle release() {
    FileHandle handle = handle_;
    handle_ = kNoFile;
    return handle;
  }

 private:
  void close() {
    if (handle_ != kNoFile) closeFile(handle_);
  }

  FileHandle handle_ = kNoFile;
};

}  // namespace runtime
