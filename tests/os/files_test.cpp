/*
 * Tests of the runtime's file functions: opening existing files under a sharing mode, refusals
 * that carry the kOs error numbers, positional and sequential reads and writes, the log files with
 * their own create, open and exists rules, and folder names without their drive. FilesTest gives
 * each test a temporary folder that it enters, so relative names and log names land there, and
 * closes in TearDown every handle passed through keep. On POSIX, lockCalls lets tests replace the
 * lock calls that openExistingFile makes, and LockingProcess holds real flock and record locks
 * from a child process.
 */
#include "runtime/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/errors.h"
#include "runtime/text_encoding.h"
#include "support/temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "posix/file_locks.h"
#endif

namespace fs = std::filesystem;
using namespace runtime;

namespace {

// Logs are files of the current folder: each test runs in its folder.
class FilesTest : public test_support::TempFolderTest {
 protected:
  // Entering the folder makes it the current folder; the log functions work in the current folder,
  // and the tests rely on that.
  void SetUp() override { folder_.enter(); }

  void TearDown() override {
    // Closes what keep collected, so a test that stops at a failed ASSERT still leaves no file
    // open for the next one.
    for (FileHandle handle : open_) closeFile(handle);
  }

  // Keeps the handle until the test ends.
  OpenResult keep(OpenResult result) {
    // Only real handles are stored; a refused open gives kNoFile, so there is nothing to close.
    // The result comes back unchanged, so a call can be wrapped in keep.
    if (result.handle != kNoFile) open_.push_back(result.handle);
    return result;
  }

  std::vector<FileHandle> open_;
};

// The names cover four refusals: a missing file, a missing folder, a folder under the name, and a
// file without write permission. Each is checked under both sharing modes.
TEST_F(FilesTest, OpenRefusalsCarryWindowsCodes) {
  write("readonly.dbf", "x");
  fs::permissions(folder_ / "readonly.dbf", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // A directory under the file's name is refused as access denied, not as not found.
  fs::create_directory(folder_ / "folder.dbf");

  struct Case {
    std::string name;
    unsigned osCode;
  } cases[] = {
      {"missing.dbf", kOsFileNotFound},
      {"nofolder/missing.dbf", kOsPathNotFound},
      {"folder.dbf", kOsAccessDenied},
      {"readonly.dbf", kOsAccessDenied},
  };
  for (const Case& c : cases) {
    for (FileShare share : {FileShare::None, FileShare::ReadWrite}) {
      OpenResult result = keep(openExistingFile(path(c.name), share));
      EXPECT_EQ(result.handle, kNoFile) << c.name;
      EXPECT_EQ(result.error.osCode, c.osCode) << c.name;
      // Each of these refusals has its own number, so no system error goes along unmapped.
      EXPECT_EQ(result.error.unmappedError, 0) << c.name;
    }
  }
}

// Only when both opens allow read-write sharing does the second succeed. Any other pair is refused
// with kOsSharingViolation while the first handle is open.
TEST_F(FilesTest, SharingDecidesWhichSecondOpenSucceeds) {
  write("t.dbf", "data");
  struct Case {
    FileShare first;
    FileShare second;
    bool secondOpens;
  } cases[] = {
      {FileShare::None, FileShare::None, false},
      {FileShare::None, FileShare::ReadWrite, false},
      {FileShare::ReadWrite, FileShare::None, false},
      {FileShare::ReadWrite, FileShare::ReadWrite, true},
  };
  for (const Case& c : cases) {
    OpenResult first = openExistingFile(path("t.dbf"), c.first);
    ASSERT_NE(first.handle, kNoFile);
    EXPECT_EQ(first.error.osCode, 0u);
    OpenResult second = openExistingFile(path("t.dbf"), c.second);
    EXPECT_EQ(second.handle != kNoFile, c.secondOpens);
    EXPECT_EQ(second.error.osCode, c.secondOpens ? 0u : unsigned(kOsSharingViolation));
    // The second handle is kNoFile when its open was refused. Both are closed at the end of each
    // case, so the next case starts with the file free.
    closeFile(second.handle);
    closeFile(first.handle);
  }
  // Closing gives the file up again.
  EXPECT_NE(keep(openExistingFile(path("t.dbf"), FileShare::None)).handle, kNoFile);
}

TEST_F(FilesTest, PositionalReadAndWrite) {
  write("t.dbf", "");
  FileHandle file = keep(openExistingFile(path("t.dbf"), FileShare::None)).handle;
  ASSERT_NE(file, kNoFile);

  EXPECT_EQ(writeAt(file, 0, "abc", 3).count, 3u);
  // Writing at 5 into a 3-byte file leaves a gap at bytes 3 and 4. The size becomes 5 + 3 = 8, and
  // the gap reads as zero bytes.
  IoResult put = writeAt(file, 5, "xyz", 3);
  EXPECT_EQ(put.count, 3u);
  EXPECT_EQ(put.error.osCode, 0u);
  EXPECT_EQ(fileSize(file), 8u);

  char buffer[16] = {};
  IoResult got = readAt(file, 1, buffer, sizeof buffer);  // stops short at the end
  EXPECT_EQ(got.count, 7u);
  EXPECT_EQ(got.error.osCode, 0u);
  EXPECT_EQ(std::string(buffer, 7), std::string("bc\0\0xyz", 7));

  // Reading at the end (8) or far past it (100) gives a count of 0 with no error, so the end of
  // the file is not an error.
  got = readAt(file, 8, buffer, 4);
  EXPECT_EQ(got.count, 0u);
  EXPECT_EQ(got.error.osCode, 0u);
  got = readAt(file, 100, buffer, 4);
  EXPECT_EQ(got.count, 0u);
  EXPECT_EQ(got.error.osCode, 0u);

  EXPECT_EQ(flushFile(file).osCode, 0u);
}

TEST_F(FilesTest, OffsetsBeyondFourGigabytes) {
  write("big.dbf", "");
  FileHandle file = keep(openExistingFile(path("big.dbf"), FileShare::None)).handle;
  ASSERT_NE(file, kNoFile);
  // The offset is 2^32 + 3 = 4294967299, whose low 32 bits are 3. The size must be 4294967300, and
  // byte 3 must stay zero.
  const uint64_t offset = (uint64_t(1) << 32) + 3;
  ASSERT_EQ(writeAt(file, offset, "Q", 1).count, 1u);
  EXPECT_EQ(fileSize(file), offset + 1);
  char byte = 0;
  EXPECT_EQ(readAt(file, 3, &byte, 1).count, 1u);
  EXPECT_EQ(byte, '\0');  // the write did not land at the low 32 bits of its offset
  EXPECT_EQ(readAt(file, offset, &byte, 1).count, 1u);
  EXPECT_EQ(byte, 'Q');
}

TEST_F(FilesTest, WriteNextAppendsAfterSeekToEnd) {
  write("log.htm", "abc");
  FileHandle file = openExistingFile(path("log.htm"), FileShare::ReadWrite).handle;
  ASSERT_NE(file, kNoFile);
  // writeNext writes at the handle's current position. After seekToEnd that is behind "abc", and
  // each writeNext continues where the previous one stopped.
  seekToEnd(file);
  EXPECT_EQ(writeNext(file, "de").count, 2u);
  EXPECT_EQ(writeNext(file, "f").count, 1u);
  closeFile(file);
  EXPECT_EQ(read("log.htm"), "abcdef");

  // Calls on kNoFile are expected to return without effect; writeNext reports a count of 0.
  seekToEnd(kNoFile);
  IoResult nothing = writeNext(kNoFile, "x");
  EXPECT_EQ(nothing.count, 0u);
}

TEST_F(FilesTest, CreateLogEmptiesAndHoldsWithoutSharing) {
  write("log.htm", "old content");
  // createLogFile empties the existing file to size 0 and holds it without sharing. Every other
  // open of it, including another createLogFile or openLogFile, is refused while the handle stays
  // open.
  OpenResult created = keep(createLogFile(path("log.htm")));
  ASSERT_NE(created.handle, kNoFile);
  EXPECT_EQ(created.error.osCode, 0u);
  EXPECT_EQ(fileSize(created.handle), 0u);

  for (FileShare share : {FileShare::None, FileShare::ReadWrite}) {
    OpenResult second = keep(openExistingFile(path("log.htm"), share));
    EXPECT_EQ(second.handle, kNoFile);
    EXPECT_EQ(second.error.osCode, unsigned(kOsSharingViolation));
  }
  EXPECT_EQ(keep(createLogFile(path("log.htm"))).handle, kNoFile);
  EXPECT_EQ(keep(openLogFile(path("log.htm"))).handle, kNoFile);

  // A missing log is created as a regular file.
  OpenResult fresh = keep(createLogFile(path("new.htm")));
  ASSERT_NE(fresh.handle, kNoFile);
  EXPECT_EQ(fresh.error.osCode, 0u);
  EXPECT_TRUE(fs::is_regular_file(folder_ / "new.htm"));
}

TEST_F(FilesTest, CreateLogLeavesWhatItMayNotReplace) {
  write("shared.htm", "kept");
  // This handle stays open, so createLogFile meets a file that another handle holds. The other two
  // names are a directory and a read-only file. Only a nonzero code is required, not a particular
  // one.
  ASSERT_NE(keep(openLogFile(path("shared.htm"))).handle, kNoFile);
  fs::create_directory(folder_ / "ErrorLog.Htm");
  write("readonly.htm", "kept");
  fs::permissions(folder_ / "readonly.htm", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);

  for (const char* name : {"shared.htm", "ErrorLog.Htm", "readonly.htm"}) {
    OpenResult result = keep(createLogFile(path(name)));
    EXPECT_EQ(result.handle, kNoFile) << name;
    EXPECT_NE(result.error.osCode, 0u) << name;
  }
  // Each refusal leaves what was there: the contents of both files and the empty directory.
  EXPECT_EQ(read("shared.htm"), "kept");
  EXPECT_EQ(read("readonly.htm"), "kept");
  EXPECT_TRUE(fs::is_directory(folder_ / "ErrorLog.Htm"));
  EXPECT_TRUE(fs::is_empty(folder_ / "ErrorLog.Htm"));
}

TEST_F(FilesTest, LogExistsOnlyAsAFile) {
  write("t.htm", "");
  fs::create_directory(folder_ / "sub");
  // Only a regular file counts as a log; a folder or a missing name gives false.
  EXPECT_TRUE(logFileExists(path("t.htm")));
  EXPECT_FALSE(logFileExists(path("sub")));
  EXPECT_FALSE(logFileExists(path("missing.htm")));
}

TEST_F(FilesTest, CurrentFolderNamesTheProcessFolder) {
  fs::path before = fs::current_path();
  fs::current_path(folder_.root());
  std::string current = currentFolder();
  // The process folder is restored before the check. fs::equivalent compares the folders as file
  // system objects, whatever their spelling, and u8path reads the result as UTF-8.
  fs::current_path(before);
  EXPECT_TRUE(fs::equivalent(fs::u8path(current), folder_.root())) << current;
}

TEST(DriveRelativeFolder, StripsDriveAndOneSeparatorAtEachEnd) {
  struct Case {
    std::string folder;
    std::string expected;
  } cases[] = {
      {"C:\\Daten\\Bilder", "Daten\\Bilder"},
      {"C:\\Daten\\Bilder\\", "Daten\\Bilder"},
      {"D:\\", ""},
      {"D:", ""},
      {"\\\\server\\share\\Bilder", "\\server\\share\\Bilder"},
      {"\\\\server\\share", "\\server\\share"},
      {"/home/user/bilder", "home/user/bilder"},
      {"/", ""},
      {"", ""},
      {"C::x:", "x"},
      {"Daten", "Daten"},
  };
  // A drive letter and its colon go. So do one leading and one trailing separator, which is why a
  // UNC name keeps the second of its two backslashes.
  for (const Case& c : cases) EXPECT_EQ(driveRelativeFolder(c.folder), c.expected) << c.folder;

  // At most 263 bytes, cut before the separators are stripped.
  std::string longFolder = "C:\\" + std::string(259, 'a') + "\\bcd";
  // The name is 3 + 259 + 4 = 266 bytes. Cutting it to 263 leaves "C:\", 259 a's and one
  // backslash. Taking off the drive and the separators at each end then leaves the 259 a's.
  EXPECT_EQ(driveRelativeFolder(longFolder), std::string(259, 'a'));
}

#ifdef _WIN32

TEST_F(FilesTest, HiddenAndSystemFilesAreNeitherSeenNorReplaced) {
  for (DWORD attribute : {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM}) {
    write("log.htm", "kept");
    std::wstring wide = (folder_ / "log.htm").wstring();
    // A hidden or system log is reported as absent, and createLogFile refuses it with access
    // denied. The attribute stays set and the content is kept.
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), attribute));
    EXPECT_FALSE(logFileExists(path("log.htm")));
    OpenResult result = keep(createLogFile(path("log.htm")));
    EXPECT_EQ(result.handle, kNoFile);
    EXPECT_EQ(result.error.osCode, unsigned(kOsAccessDenied));
    EXPECT_EQ(GetFileAttributesW(wide.c_str()) & attribute, attribute);
    // The attribute is cleared before the content is checked, so the next round can write the file
    // again.
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(read("log.htm"), "kept");
  }
}

TEST_F(FilesTest, NamesReachTheFileSystemUnitForUnit) {
  // As the command line gives it: a character beyond U+FFFF as two surrogate units.
  std::string name = utf16UnitsToUtf8(u"K\u00e4se\U0001F600.dbf");
  OpenResult created = createLogFile(path("") + name);
  ASSERT_NE(created.handle, kNoFile);
  closeFile(created.handle);
  // Finding the file under the wide name shows that the UTF-8 of the two surrogate units reached
  // the file system as the single character U+1F600.
  EXPECT_TRUE(fs::exists(folder_ / fs::path(L"K\u00e4se\U0001F600.dbf")));
}

#else

TEST_F(FilesTest, BackslashSeparatesAndLastPartIgnoresCase) {
  fs::create_directory(folder_ / "sub");
  write("sub/Katalog.dbf", "k");
  std::string folder = path("sub");

  // A backslash works as a separator like a slash, and the last part of the name matches whatever
  // its case.
  for (const std::string& name : {folder + "\\Katalog.dbf", folder + "\\katalog.DBF", folder + "/KATALOG.dbf"}) {
    OpenResult opened = openExistingFile(name, FileShare::None);
    EXPECT_NE(opened.handle, kNoFile) << name;
    closeFile(opened.handle);
  }
}

// The folder part of a log name is not used: the log is the last part, in
// the current folder, whatever that folder is called.
TEST_F(FilesTest, LogIsTheLastNamePartInTheCurrentFolder) {
  struct Case {
    const char* name;
    const char* created;  // an existing log of other case is found, a new one takes the name's case
  } cases[] = {
      {"\\other\\folder\\ErrorLog.Htm", "ErrorLog.Htm"},
      {"\\ErrorLog.Htm", "ErrorLog.Htm"},
      {"ErrorLog.Htm", "ErrorLog.Htm"},
      {"\\a\\b/errorlog.htm", "errorlog.htm"},
  };
  // In each round the log first exists in the current folder, and the name's folder part must not
  // keep exists and open from finding it. After the file is removed, createLogFile must make it in
  // the current folder under the name's last part.
  for (const Case& c : cases) {
    write("ErrorLog.Htm", "");
    EXPECT_TRUE(logFileExists(c.name)) << c.name;
    FileHandle log = openLogFile(c.name).handle;
    ASSERT_NE(log, kNoFile) << c.name;
    writeNext(log, "x");
    closeFile(log);
    EXPECT_EQ(read("ErrorLog.Htm"), "x") << c.name;
    fs::remove(folder_ / "ErrorLog.Htm");
    OpenResult created = createLogFile(c.name);
    ASSERT_NE(created.handle, kNoFile) << c.name;
    closeFile(created.handle);
    EXPECT_TRUE(fs::is_regular_file(folder_ / c.created)) << c.name;
    fs::remove(folder_ / c.created);
  }
}

TEST_F(FilesTest, LogOfAFolderThatIsGoneIsNotWritten) {
  fs::create_directory(folder_ / "gone");
  // The current folder is deleted while the process stays in it.
  fs::current_path(folder_ / "gone");
  fs::remove(folder_ / "gone");
  // Whether a log already sat at the root is recorded first, so the final check sees that nothing
  // was created or removed there.
  bool atRoot = fs::exists("/ErrorLog.Htm");
  EXPECT_FALSE(logFileExists("\\ErrorLog.Htm"));
  EXPECT_EQ(keep(createLogFile("\\ErrorLog.Htm")).handle, kNoFile);
  EXPECT_EQ(fs::exists("/ErrorLog.Htm"), atRoot);
}

// A link is not followed, a FIFO not waited for: neither is written.
TEST_F(FilesTest, LogThatIsNoRegularFileIsLeftAlone) {
  fs::create_directory(folder_ / "elsewhere");
  write("elsewhere/target.htm", "kept");
  struct Case {
    const char* what;
    void (*make)(const fs::path& log, const fs::path& target);
  } cases[] = {
      {"link to a file", [](const fs::path& log, const fs::path& target) { fs::create_symlink(target, log); }},
      {"dangling link",
       [](const fs::path& log, const fs::path& target) { fs::create_symlink(target.string() + ".new", log); }},
      {"FIFO", [](const fs::path& log, const fs::path&) { ASSERT_EQ(mkfifo(log.c_str(), 0666), 0); }},
  };
  fs::path log = folder_ / "ErrorLog.Htm";
  fs::path target = folder_ / "elsewhere/target.htm";
  for (const Case& c : cases) {
    c.make(log, target);
    EXPECT_EQ(keep(openLogFile("ErrorLog.Htm")).handle, kNoFile) << c.what;
    EXPECT_EQ(keep(createLogFile("ErrorLog.Htm")).handle, kNoFile) << c.what;
    EXPECT_EQ(read("elsewhere/target.htm"), "kept") << c.what;
    EXPECT_FALSE(fs::exists(target.string() + ".new")) << c.what;
    // fs::remove takes away the link or FIFO itself; the target stays in place for the next case.
    fs::remove(log);
  }
}

// A file system without a lock service refuses locks as unsupported, and a
// kernel without OFD locks refuses the record lock with EINVAL: the file
// opens without them. Any other refusal still stops the open.
TEST_F(FilesTest, LocksRefusedAsUnsupportedAreDoneWithout) {
  write("t.dbf", "data");
  // The variables are static so that captureless lambdas can read them; only such lambdas convert
  // to plain function pointers.
  static int wholeFileError = 0;
  static int recordError = 0;
  // The replacement stays in force until lockCalls() is assigned the saved calls again at the end
  // of the test.
  LockCalls saved = lockCalls();
  lockCalls().wholeFile = [](int, bool) { return wholeFileError ? (errno = wholeFileError, -1) : 0; };
  lockCalls().record = [](int, bool) { return recordError ? (errno = recordError, -1) : 0; };
  struct Case {
    int wholeFile;
    int record;
    unsigned osCode;
  } cases[] = {
      {ENOLCK, ENOLCK, 0},
      {EOPNOTSUPP, 0, 0},
      {0, ENOSYS, 0},
      {0, EINVAL, 0},
      {EWOULDBLOCK, EINVAL, kOsSharingViolation},
      {ENOLCK, EWOULDBLOCK, kOsSharingViolation},
      {EWOULDBLOCK, 0, kOsSharingViolation},
      {EIO, 0, kOsIoDevice},
  };
  for (const Case& c : cases) {
    wholeFileError = c.wholeFile;
    recordError = c.record;
    // Both sharing modes must meet the same refusals, so neither mode opens the file past a lock
    // error.
    for (FileShare share : {FileShare::None, FileShare::ReadWrite}) {
      OpenResult opened = openExistingFile(path("t.dbf"), share);
      EXPECT_EQ(opened.handle != kNoFile, c.osCode == 0) << c.wholeFile << " " << c.record;
      EXPECT_EQ(opened.error.osCode, c.osCode) << c.wholeFile << " " << c.record;
      closeFile(opened.handle);
    }
  }
  lockCalls() = saved;
}

// An errno without a Windows number goes along with the general failure, for
// the trace of the error that reports it; a mapped one does not.
TEST_F(FilesTest, SystemErrorWithoutAWindowsNumberComesAlong) {
  ASSERT_EQ(mkfifo(path("fifo.dbf").c_str(), 0666), 0);
  FileHandle fifo = keep(openExistingFile(path("fifo.dbf"), FileShare::None)).handle;
  ASSERT_NE(fifo, kNoFile);
  char byte = 0;
  IoResult read = readAt(fifo, 0, &byte, 1);  // a FIFO has no offsets
  EXPECT_EQ(read.count, 0u);
  // ESPIPE has no Windows number, so it goes along as unmappedError next to the general failure.
  // EINVAL from the flush maps to kOsInvalidName and leaves unmappedError at 0.
  EXPECT_EQ(read.error.osCode, unsigned(kOsGenFailure));
  EXPECT_EQ(read.error.unmappedError, ESPIPE);
  FileError flushed = flushFile(fifo);  // EINVAL: nothing to force to disk
  EXPECT_EQ(flushed.osCode, unsigned(kOsInvalidName));
  EXPECT_EQ(flushed.unmappedError, 0);

  write("t.dbf", "data");
  LockCalls saved = lockCalls();
  // EDEADLK has no Windows number either. The calls are restored right after this open, before any
  // check.
  lockCalls().wholeFile = [](int, bool) { return errno = EDEADLK, -1; };
  OpenResult refused = openExistingFile(path("t.dbf"), FileShare::None);
  lockCalls() = saved;
  EXPECT_EQ(refused.handle, kNoFile);
  EXPECT_EQ(refused.error.osCode, unsigned(kOsGenFailure));
  EXPECT_EQ(refused.error.unmappedError, EDEADLK);
}

TEST_F(FilesTest, ExactNameWinsOverOtherCase) {
  write("x.dbf", "lower");
  write("X.DBF", "upper");
  // On a case-sensitive file system both files exist. Each name must open its own file, never the
  // one of other case.
  for (const char* name : {"x.dbf", "X.DBF"}) {
    FileHandle file = openExistingFile(path(name), FileShare::None).handle;
    ASSERT_NE(file, kNoFile);
    char buffer[5] = {};
    readAt(file, 0, buffer, 5);
    closeFile(file);
    EXPECT_EQ(std::string(buffer, 5), name[0] == 'x' ? "lower" : "upper");
  }
}

// Holds a lock of the given kind on the file in another process until released.
class LockingProcess {
 public:
  enum class Lock { FlockShared, FlockExclusive, RecordRead, RecordWrite };

  // The ready pipe carries the child's report of whether it got the lock. The release pipe stays
  // open in the parent until the destructor closes it; the child then reads end of file and exits.
  LockingProcess(const std::string& path, Lock lock) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      // The file is opened for reading and writing, which a write record lock (F_WRLCK) requires.
      int fd = ::open(path.c_str(), O_RDWR);
      bool locked = false;
      if (lock == Lock::FlockShared || lock == Lock::FlockExclusive) {
        locked = fd >= 0 && flock(fd, lock == Lock::FlockShared ? LOCK_SH : LOCK_EX) == 0;
      } else {
        // With start and length zero, the record lock covers the whole file, from offset 0 to any
        // length.
        struct flock region = {};
        region.l_type = lock == Lock::RecordRead ? F_RDLCK : F_WRLCK;
        region.l_whence = SEEK_SET;
        // F_SETLK does not wait, so a lock that is held elsewhere shows up as '0' instead of
        // blocking the child.
        locked = fd >= 0 && fcntl(fd, F_SETLK, &region) == 0;
      }
      char c = locked ? '1' : '0';
      if (::write(ready[1], &c, 1) != 1) _exit(1);
      // If the parent never releases it, the alarm ends the child after 60 seconds.
      alarm(60);
      (void)::read(release[0], &c, 1);
      _exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char c = '0';
    // A child that dies before reporting makes the read return 0, so locked_ stays false.
    locked_ = ::read(ready[0], &c, 1) == 1 && c == '1';
    ::close(ready[0]);
  }

  ~LockingProcess() {
    ::close(release_);
    // Reaps the child, which exits once the closed release pipe gives it end of file.
    if (child_ > 0) waitpid(child_, nullptr, 0);
  }

  bool locked() const { return locked_; }

 private:
  // Stays -1 when a pipe could not be made, and then the destructor does not wait.
  pid_t child_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

// Other programs lock with flock or with fcntl record locks; each kind must stop
// an open without sharing, and only a read lock lets a shared open through.
TEST_F(FilesTest, LocksOfOtherProgramsAreRespected) {
  write("t.dbf", "data");
  using Lock = LockingProcess::Lock;
  struct Case {
    Lock lock;
    bool sharedOpens;
  } cases[] = {
      {Lock::FlockShared, true},
      {Lock::FlockExclusive, false},
      {Lock::RecordRead, true},
      {Lock::RecordWrite, false},
  };
  // Every kind of lock stops an open without sharing. A shared open gets through only a shared
  // flock or a read record lock. Each LockingProcess is destroyed at the end of its round,
  // releasing the lock before the next case.
  for (const Case& c : cases) {
    LockingProcess other(path("t.dbf"), c.lock);
    ASSERT_TRUE(other.locked());
    OpenResult exclusive = openExistingFile(path("t.dbf"), FileShare::None);
    EXPECT_EQ(exclusive.handle, kNoFile) << int(c.lock);
    EXPECT_EQ(exclusive.error.osCode, unsigned(kOsSharingViolation)) << int(c.lock);
    OpenResult shared = openExistingFile(path("t.dbf"), FileShare::ReadWrite);
    EXPECT_EQ(shared.handle != kNoFile, c.sharedOpens) << int(c.lock);
    closeFile(shared.handle);
  }
}

#endif

}  // namespace
