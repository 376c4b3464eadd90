#pragma once
// Files as the run uses them: opened by UTF-8 name, positional reads and
// writes, flush and close. Failures carry Windows system error numbers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace runtime {

// An open file, or kNoFile. Opaque: an OS handle or descriptor.
using FileHandle = std::intptr_t;
constexpr FileHandle kNoFile = -1;

enum class FileShare {
  None,       // no other open of the file, in this process or another
  ReadWrite,  // others may read and write at the same time
};

// What a file call reports: the Windows system error number, and the system's
// own error where that has no Windows number of its own and osCode says only
// "general failure" (31), so that the error raised for it can be traced. On
// Windows the system's numbers are the Windows numbers: nothing is unmapped.
struct FileError {
  unsigned osCode = 0;    // 0 when the system reported success
  int unmappedError = 0;  // the errno behind osCode 31, or 0
};

struct OpenResult {
  FileHandle handle = kNoFile;
  FileError error;
};

struct IoResult {
  size_t count = 0;
  FileError error;
};

// FOPEN for reading and writing: opens an existing file with the given sharing.
// Refused (kOsAccessDenied) for a folder or a read-only file. The Windows side
// counts a file that is no disk file (a device such as COM1) as missing
// (kOsFileNotFound), since its reads may never return; on POSIX the first
// read of such a file fails.
OpenResult openExistingFile(std::string_view name, FileShare share);

// The error log: a file of the current folder, named by the log name rule.
// Only a disk file is opened; anything else counts as a log that cannot be
// opened. The POSIX side follows no link at the last name part and waits for
// no FIFO, and it opens the name's last part relative to the current folder:
// the folder part, rebuilt from the folder's name, need not lead back to it
// (the name may hold "\", or the folder may be gone, and then nothing is
// opened or created).

// FILE: an entry of that name that is neither a folder nor hidden nor a system file.
bool logFileExists(std::string_view name);

// FOPEN mode 2: the existing log for reading and writing, others may read and
// write it at the same time.
OpenResult openLogFile(std::string_view name);

// FCREATE: creates the log, or empties an existing one, for reading and
// writing with normal attributes and no sharing. A hidden or system file of
// that name, or a folder, is left unchanged and refused.
OpenResult createLogFile(std::string_view name);

// Positional read and write; the file position of the handle is not used.
IoResult readAt(FileHandle file, uint64_t offset, void* buffer, size_t count);
IoResult writeAt(FileHandle file, uint64_t offset, const void* buffer, size_t count);

// FSEEK to the end, then FWRITE at the handle's own position.
void seekToEnd(FileHandle file);
IoResult writeNext(FileHandle file, std::string_view bytes);

// Forces written data to disk; returns the system's error, osCode 0 when none.
FileError flushFile(FileHandle file);

// Size in bytes, 0 when it cannot be read.
uint64_t fileSize(FileHandle file);

// FCLOSE.
void closeFile(FileHandle file);

// The current folder of the process, UTF-8, as the system gives it.
std::string currentFolder();

// CURDIR: the current folder without its drive prefix ("C:"), without one
// leading and one trailing "\", "/" or ":"; at most 263 bytes.
std::string CURDIR();
// The rule of CURDIR applied to a given folder.
std::string driveRelativeFolder(std::string folder);

// Test seam: the calls that can fail below the table engine. Tests replace
// them to force a short read, a failed write or a failed flush.
struct FileCalls {
  IoResult (*readAt)(FileHandle, uint64_t, void*, size_t);
  IoResult (*writeAt)(FileHandle, uint64_t, const void*, size_t);
  FileError (*flush)(FileHandle);
};
FileCalls& fileCalls();
// The system's own calls, for a test seam that passes some calls through.
const FileCalls& systemFileCalls();

// The calls themselves, which each OS side provides; the table above starts
// with them.
IoResult systemReadAt(FileHandle file, uint64_t offset, void* buffer, size_t count);
IoResult systemWriteAt(FileHandle file, uint64_t offset, const void* buffer, size_t count);
FileError systemFlush(FileHandle file);

}  // namespace runtime
