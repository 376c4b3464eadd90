#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ErrorSys.h"
#include "runtime/files.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

const std::string kHead =
    "<HTML><HEAD><TITLE>App Errorlog File</TITLE></HEAD><style> body{ font-family: sans-serif;background-color: "
    "#ffffff;font-size: 75%;color: #000000;}h1{font-family: sans-serif;font-size: 150%;color: #0000cc;font-weight: "
    "bold;background-color: #f0f0f0;}.updated{font-family: sans-serif;color: #cc0000;font-size: 110%;}.normaltext{"
    "font-family: sans-serif;font-size: 100%;color: #000000;font-weight: normal;text-transform: none;"
    "text-decoration: none;}</style><BODY>\r\n"
    "<H1 Align=Center>App Errorlog File</H1><BR>\r\n"
    "<HR>\r\n";

// The entry of a one-argument run, as the handler hands its lines over.
const char* const kEntryTexts[] = {
    "<p class=\"updated\">Date:01.02.2025  Time: 14:05:09",
    "Error BASE/2022  Argument error: ALLTRIM</p>",
    "Called from ALLTRIM(0)\r\n",
    "Called from MAIN(28)\r\n",
};

const std::string kEntry =
    "<p class=\"updated\">Date:01.02.2025  Time: 14:05:09<BR>\r\n"
    "Error BASE/2022  Argument error: ALLTRIM</p><BR>\r\n"
    "Called from ALLTRIM(0)\r\n"
    "<BR>\r\n"
    "Called from MAIN(28)\r\n"
    "<BR>\r\n"
    "<HR>\r\n";

// The log is a file of the current folder: each test runs in its folder.
class ErrorLogTest : public test_support::TempFolderTest {
 protected:
  void SetUp() override { folder_.enter(); }

  void TearDown() override { closeAll(); }

  // Writes one entry the way the handler does; the handle stays open, as the
  // handler never closes it.
  runtime::FileHandle writeEntry() {
    runtime::FileHandle log = HTML_ERRORLOG();
    open_.push_back(log);
    for (const char* text : kEntryTexts) EXPECT_TRUE(HTML_LINETEXT(log, text));
    EXPECT_TRUE(HTML_LINE(log));
    return log;
  }

  void writeFile(const std::string& bytes) const { write("ErrorLog.Htm", bytes); }
  std::string readLog() const { return read("ErrorLog.Htm"); }

  void closeAll() {
    for (runtime::FileHandle log : open_) runtime::closeFile(log);
    open_.clear();
  }

  std::vector<runtime::FileHandle> open_;
};

TEST_F(ErrorLogTest, NewLogHoldsHeadThenEntry) {
  ASSERT_EQ(kHead.size(), 512u);
  EXPECT_NE(writeEntry(), runtime::kNoFile);
  closeAll();
  EXPECT_EQ(readLog(), kHead + kEntry);
}

TEST_F(ErrorLogTest, LaterEntriesAreAppendedWithoutHead) {
  writeEntry();
  closeAll();
  writeEntry();
  closeAll();
  EXPECT_EQ(readLog(), kHead + kEntry + kEntry);
}

TEST_F(ErrorLogTest, ExistingContentIsKeptAndContinued) {
  struct Case {
    std::string existing;
  } cases[] = {
      {""},                                        // an empty file gets the entry alone
      {"<HR>\r\nno line end"},                     // the entry continues the last line
      {"<HTML><BODY>done</BODY></HTML>\r\n"},      // closing tags change nothing
  };
  for (const Case& c : cases) {
    writeFile(c.existing);
    writeEntry();
    closeAll();
    EXPECT_EQ(readLog(), c.existing + kEntry);
  }
}

TEST_F(ErrorLogTest, LogThatCannotBeWrittenStaysUnchanged) {
  writeFile("kept");
  fs::permissions(folder_ / "ErrorLog.Htm", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(writeEntry(), runtime::kNoFile);
  HTML_END(runtime::kNoFile);
  EXPECT_EQ(readLog(), "kept");
}

TEST_F(ErrorLogTest, FolderNamedLikeTheLogStaysUnchanged) {
  fs::create_directory(folder_ / "ErrorLog.Htm");
  EXPECT_EQ(writeEntry(), runtime::kNoFile);
  EXPECT_TRUE(fs::is_directory(folder_ / "ErrorLog.Htm"));
  EXPECT_TRUE(fs::is_empty(folder_ / "ErrorLog.Htm"));
}

// A log this run created is held without sharing: a second error while the
// first is still reported gets no entry. A log opened for appending is shared.
TEST_F(ErrorLogTest, SecondOpenOnlyOfAnAppendedLog) {
  writeEntry();
  EXPECT_EQ(HTML_ERRORLOG(), runtime::kNoFile);
  closeAll();
  EXPECT_EQ(readLog(), kHead + kEntry);

  writeEntry();
  writeEntry();
  closeAll();
  EXPECT_EQ(readLog(), kHead + kEntry + kEntry + kEntry);
}

TEST_F(ErrorLogTest, TextLinesLoseOnlyTrailingBlanks) {
  struct Case {
    std::string text;
    std::string line;
  } cases[] = {
      {"", "<BR>\r\n"},
      {"  x  ", "  x<BR>\r\n"},
      {"x  \r\n", "x  \r\n<BR>\r\n"},
      {"x\t", "x\t<BR>\r\n"},
      {"a\r\nb", "a\r\nb<BR>\r\n"},
      {"K\xC3\xA4se <&>", "K\xC3\xA4se <&><BR>\r\n"},
  };
  writeFile("");
  runtime::FileHandle log = HTML_ERRORLOG();
  open_.push_back(log);
  std::string expected;
  for (const Case& c : cases) {
    HTML_LINETEXT(log, c.text);
    expected += c.line;
  }
  closeAll();
  EXPECT_EQ(readLog(), expected);
}

// At the root of a drive the name has one leading backslash; two would begin
// a network path.
TEST_F(ErrorLogTest, LogNameAtTheRoot) {
  EXPECT_EQ(errorLogName(), "\\" + runtime::CURDIR() + "\\ErrorLog.Htm");
  fs::current_path(folder_.root().root_path());
  EXPECT_EQ(errorLogName(), "\\ErrorLog.Htm");
}

TEST_F(ErrorLogTest, EndClosesTheDocumentAndTheHandle) {
  writeFile("");
  HTML_END(HTML_ERRORLOG());
  EXPECT_EQ(readLog(), "</BODY></HTML>");
  // The handle is gone: an exclusive open succeeds again.
  runtime::OpenResult again = runtime::openExistingFile(errorLogName(), runtime::FileShare::None);
  EXPECT_NE(again.handle, runtime::kNoFile);
  runtime::closeFile(again.handle);
}

}  // namespace
