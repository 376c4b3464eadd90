// Win32 side of the file concern. Names go to the system one UTF-16 unit per
// UTF-8 sequence, so the file system sees the command line's text exactly.
#include "runtime/files.h"

#include <windows.h>

#include <optional>
#include <string>

#include "runtime/errors.h"
#include "runtime/text_encoding.h"

namespace runtime {
namespace {

std::wstring wideName(std::string_view name) {
  std::u16string units = utf8ToUtf16Units(name);
  return std::wstring(units.begin(), units.end());
}

HANDLE handleOf(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

// The system's error numbers are the Windows numbers: none is left unmapped.
FileError lastError() { return {static_cast<unsigned>(GetLastError()), 0}; }

// Only a disk file is kept: a device such as COM1, AUX or NUL opens like a
// file, but its first read may never return.
OpenResult openResult(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) return {kNoFile, lastError()};
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return {kNoFile, {kOsFileNotFound, 0}};
  }
  return {reinterpret_cast<FileHandle>(handle), {}};
}

OVERLAPPED at(uint64_t offset) {
  OVERLAPPED position = {};
  position.Offset = static_cast<DWORD>(offset);
  position.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return position;
}

// Largest piece handed to one ReadFile or WriteFile call.
DWORD pieceOf(size_t remaining) {
  return remaining > 0x40000000u ? 0x40000000u : static_cast<DWORD>(remaining);
}

// Repeats transfer(done, piece, moved), one ReadFile or WriteFile call of
// piece bytes from done on, until count bytes have moved, a call fails or a
// call moves none (a short count, no error).
template <class Transfer>
IoResult transferAll(size_t count, Transfer transfer) {
  IoResult result;
  while (result.count < count) {
    DWORD moved = 0;
    if (!transfer(result.count, pieceOf(count - result.count), moved)) {
      result.error = lastError();
      break;
    }
    if (moved == 0) break;
    result.count += moved;
  }
  return result;
}

// WriteFile of the whole count, at the offset given, or at the handle's own
// position without one.
IoResult writeWhole(FileHandle file, std::optional<uint64_t> offset, const char* bytes, size_t count) {
  return transferAll(count, [&](size_t done, DWORD piece, DWORD& moved) {
    OVERLAPPED position = at(offset.value_or(0) + done);
    return WriteFile(handleOf(file), bytes + done, piece, &moved, offset ? &position : nullptr);
  });
}

// The system refuses to write a read-only file, but a process with full rights
// (Wine run as root) may get it anyway; the attribute decides for everyone.
bool isReadOnly(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace

IoResult systemReadAt(FileHandle file, uint64_t offset, void* buffer, size_t count) {
  char* bytes = static_cast<char*>(buffer);
  return transferAll(count, [&](size_t done, DWORD piece, DWORD& moved) {
    OVERLAPPED position = at(offset + done);
    if (ReadFile(handleOf(file), bytes + done, piece, &moved, &position)) return TRUE;
    // A positional read at or past the end fails this way: a short count.
    moved = 0;
    return GetLastError() == ERROR_HANDLE_EOF ? TRUE : FALSE;
  });
}

IoResult systemWriteAt(FileHandle file, uint64_t offset, const void* buffer, size_t count) {
  return writeWhole(file, offset, static_cast<const char*>(buffer), count);
}

FileError systemFlush(FileHandle file) { return FlushFileBuffers(handleOf(file)) ? FileError{} : lastError(); }

OpenResult openExistingFile(std::string_view name, FileShare share) {
  std::wstring wide = wideName(name);
  if (isReadOnly(GetFileAttributesW(wide.c_str()))) return {kNoFile, {kOsAccessDenied, 0}};
  DWORD shareMode = share == FileShare::None ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
  return openResult(CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, shareMode, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
}

OpenResult openLogFile(std::string_view name) { return openExistingFile(name, FileShare::ReadWrite); }

OpenResult createLogFile(std::string_view name) {
  std::wstring wide = wideName(name);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  const DWORD kept = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  if (isReadOnly(attributes) || (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kept) != 0))
    return {kNoFile, {kOsAccessDenied, 0}};
  return openResult(CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool logFileExists(std::string_view name) {
  DWORD attributes = GetFileAttributesW(wideName(name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
}

void seekToEnd(FileHandle file) {
  if (file != kNoFile) SetFilePointerEx(handleOf(file), LARGE_INTEGER{}, nullptr, FILE_END);
}

IoResult writeNext(FileHandle file, std::string_view bytes) {
  if (file == kNoFile) return {};
  return writeWhole(file, std::nullopt, bytes.data(), bytes.size());
}

uint64_t fileSize(FileHandle file) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handleOf(file), &size)) return 0;
  return static_cast<uint64_t>(size.QuadPart);
}

void closeFile(FileHandle file) {
  if (file != kNoFile) CloseHandle(handleOf(file));
}

std::string currentFolder() {
  DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return "";
  std::wstring folder(needed, L'\0');
  DWORD length = GetCurrentDirectoryW(needed, folder.data());
  if (length == 0 || length >= needed) return "";
  return utf16UnitsToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(folder.data()), length));
}

}  // namespace runtime
