// POSIX side of the file concern. Windows semantics are kept where the run
// relies on them: "\" separates folders, the last part of a name matches
// without regard to ASCII case when it has no exact match, "no sharing" is a
// pair of exclusive locks, and errors are Windows system error numbers.
// There are no hidden or system files here.
#include "runtime/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "posix/file_locks.h"
#include "posix/regular_file.h"
#include "posix/termination_signals.h"
#include "posix/transfer.h"
#include "runtime/ascii.h"
#include "runtime/errors.h"

namespace runtime {
namespace {

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// errno to Windows system error numbers, here and nowhere else. An errno
// without a number of its own goes along with the general failure.
//   ENOENT          2 file not found (an open tells "path not found" apart)
//   ENOTDIR         3 path not found (a part of the folder is a file)
//   EACCES EPERM    5 access denied
//   EISDIR          5 access denied (a folder opened as a file)
//   EWOULDBLOCK     32 sharing violation (a lock held by another open)
//   EROFS           19 write protected
//   ENOSPC EDQUOT   112 disk full
//   EMFILE ENFILE   4 too many open files
//   EBADF           6 invalid handle
//   ENAMETOOLONG    206 file name too long
//   EEXIST          183 already exists
//   EIO             1117 I/O device error
//   EFBIG           223 file too large (beyond the file-size limit)
//   EINVAL          123 invalid name
//   anything else   31 general failure, with the errno
FileError windowsError(int error) {
  switch (error) {
    case 0: return {};
    case ENOENT: return {kOsFileNotFound};
    case ENOTDIR: return {kOsPathNotFound};
    case EACCES:
    case EPERM:
    case EISDIR: return {kOsAccessDenied};
    case EWOULDBLOCK: return {kOsSharingViolation};
    case EROFS: return {kOsWriteProtect};
    case ENOSPC:
    case EDQUOT: return {kOsDiskFull};
    case EMFILE:
    case ENFILE: return {kOsTooManyOpenFiles};
    case EBADF: return {kOsInvalidHandle};
    case ENAMETOOLONG: return {kOsFilenameTooLong};
    case EEXIST: return {kOsAlreadyExists};
    case EIO: return {kOsIoDevice};
    case EFBIG: return {kOsFileTooLarge};
    case EINVAL: return {kOsInvalidName};
    default: return {kOsGenFailure, error};
  }
}

// A failed open of path: a missing name whose folder is missing too is
// "path not found".
FileError openFailure(int error, const std::string& path) {
  struct stat info;
  if (error == ENOENT && stat(folderOf(path).c_str(), &info) != 0) return {kOsPathNotFound};
  return windowsError(error);
}

// A refused lock: another open holding one is a sharing violation, whichever
// code the lock call gives for it (EWOULDBLOCK from flock, EAGAIN or EACCES
// from fcntl).
FileError windowsLockError(int error) {
  bool heldElsewhere = error == EWOULDBLOCK || error == EAGAIN || error == EACCES;
  return heldElsewhere ? FileError{kOsSharingViolation} : windowsError(error);
}

// "\" is a folder separator; a last part without an exact match is looked up
// without regard to ASCII case in its folder.
std::string hostPath(std::string_view name) {
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  struct stat info;
  if (path.empty() || lstat(path.c_str(), &info) == 0) return path;
  size_t slash = path.rfind('/');
  std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  if (last.empty()) return path;
  DIR* dir = opendir(folderOf(path).c_str());
  if (!dir) return path;
  std::string found;
  while (dirent* entry = readdir(dir)) {
    if (sameFolded(entry->d_name, last)) {
      found = entry->d_name;
      break;
    }
  }
  closedir(dir);
  if (found.empty()) return path;
  return (slash == std::string::npos ? "" : path.substr(0, slash + 1)) + found;
}

int systemWholeFileLock(int fd, bool exclusive) { return flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB); }

int systemRecordLock(int fd, bool exclusive) {
  struct flock region = {};
  region.l_type = exclusive ? F_WRLCK : F_RDLCK;
  region.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &region);
}

// A file system without a lock service (NFS without its lock manager) refuses
// every lock this way; the file is then used without the lock.
bool locksUnsupported(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS; }

// Both lock kinds, since programs use either and on Linux they do not see
// each other. Both belong to the open file, not the process, so a second open
// in this process conflicts as well. A kernel without OFD locks (before 3.15,
// some emulation layers) refuses the record lock with EINVAL; the whole-file
// lock then guards the file alone. Returns 0 or the errno of the refusal.
int lockFile(int fd, bool exclusive) {
  if (lockCalls().wholeFile(fd, exclusive) != 0 && !locksUnsupported(errno)) return errno;
  if (lockCalls().record(fd, exclusive) != 0 && !locksUnsupported(errno) && errno != EINVAL) return errno;
  return 0;
}

// Locks a descriptor that open() returned, or reports why there is none.
OpenResult lockOpened(int fd, const std::string& path, bool exclusive) {
  if (fd < 0) return {kNoFile, openFailure(errno, path)};
  if (int error = lockFile(fd, exclusive)) {
    ::close(fd);
    return {kNoFile, windowsLockError(error)};
  }
  return {fd, {}};
}

OpenResult openLocked(const std::string& path, int flags, bool exclusive) {
  return lockOpened(::open(path.c_str(), flags | O_CLOEXEC, 0666), path, exclusive);
}

// The log: the last part of the name, in the current folder.
std::string logPath(std::string_view name) {
  size_t separator = name.find_last_of("\\/");
  return hostPath(separator == std::string_view::npos ? name : name.substr(separator + 1));
}

// Write permission bits decide, for root too, as the read-only attribute does.
bool isReadOnly(const struct stat& info) { return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

IoResult ioResult(Transferred transferred) {
  return {transferred.count, transferred.error != 0 ? windowsError(transferred.error) : FileError{}};
}

// The file-size limit, read once. A limit lowered from outside later cuts a
// write part-way; the table engine then puts the record's old bytes back.
rlim_t fileSizeLimit() {
  static const rlim_t limit = [] {
    struct rlimit current;
    return getrlimit(RLIMIT_FSIZE, &current) == 0 ? current.rlim_cur : RLIM_INFINITY;
  }();
  return limit;
}

}  // namespace

IoResult systemReadAt(FileHandle file, uint64_t offset, void* buffer, size_t count) {
  char* bytes = static_cast<char*>(buffer);
  return ioResult(transferAll(count, [&](size_t done) {
    return pread(static_cast<int>(file), bytes + done, count - done, static_cast<off_t>(offset + done));
  }));
}

IoResult systemWriteAt(FileHandle file, uint64_t offset, const void* buffer, size_t count) {
  // The system would write the part below the limit and refuse the rest, so a
  // write that the limit would cut is refused before any of it is written.
  rlim_t limit = fileSizeLimit();
  if (limit != RLIM_INFINITY && count > 0 && (offset >= limit || count > limit - offset))
    return {0, windowsError(EFBIG)};
  TerminationSignalsHeld held;
  const char* bytes = static_cast<const char*>(buffer);
  return ioResult(transferAll(count, [&](size_t done) {
    return pwrite(static_cast<int>(file), bytes + done, count - done, static_cast<off_t>(offset + done));
  }));
}

FileError systemFlush(FileHandle file) {
  TerminationSignalsHeld held;
  return fsync(static_cast<int>(file)) == 0 ? FileError{} : windowsError(errno);
}

LockCalls& lockCalls() {
  static LockCalls calls = {systemWholeFileLock, systemRecordLock};
  return calls;
}

OpenResult openExistingFile(std::string_view name, FileShare share) {
  std::string path = hostPath(name);
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return {kNoFile, openFailure(errno, path)};
  if (S_ISDIR(info.st_mode) || isReadOnly(info)) return {kNoFile, {kOsAccessDenied}};
  return openLocked(path, O_RDWR, share == FileShare::None);
}

bool logFileExists(std::string_view name) {
  struct stat info;
  return lstat(logPath(name).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

OpenResult openLogFile(std::string_view name) {
  std::string path = logPath(name);
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return {kNoFile, openFailure(errno, path)};
  if (S_ISDIR(info.st_mode) || isReadOnly(info)) return {kNoFile, {kOsAccessDenied}};
  return lockOpened(openRegularFile(path.c_str(), O_RDWR), path, false);
}

OpenResult createLogFile(std::string_view name) {
  std::string path = logPath(name);
  struct stat info;
  if (lstat(path.c_str(), &info) == 0 && (S_ISDIR(info.st_mode) || isReadOnly(info)))
    return {kNoFile, {kOsAccessDenied}};
  // Emptied only once the lock is held, so a file open elsewhere stays as it is.
  OpenResult created = lockOpened(openRegularFile(path.c_str(), O_RDWR | O_CREAT), path, true);
  if (created.handle != kNoFile && ftruncate(static_cast<int>(created.handle), 0) != 0) {
    FileError error = windowsError(errno);
    ::close(static_cast<int>(created.handle));
    return {kNoFile, error};
  }
  return created;
}

void seekToEnd(FileHandle file) {
  if (file != kNoFile) lseek(static_cast<int>(file), 0, SEEK_END);
}

IoResult writeNext(FileHandle file, std::string_view bytes) {
  if (file == kNoFile) return {};
  return ioResult(writeAll(static_cast<int>(file), bytes.data(), bytes.size()));
}

uint64_t fileSize(FileHandle file) {
  struct stat info;
  if (fstat(static_cast<int>(file), &info) != 0) return 0;
  return static_cast<uint64_t>(info.st_size);
}

void closeFile(FileHandle file) {
  if (file != kNoFile) ::close(static_cast<int>(file));
}

std::string currentFolder() {
  char path[PATH_MAX];
  if (!getcwd(path, sizeof path)) return "";
  return path;
}

}  // namespace runtime
