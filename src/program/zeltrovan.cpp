// The main module: checks of the arguments and the table, the walk that
// re-points every stored path to the new folder, and the end of the run.
#include "zeltrovan.h"

#include "runtime/call_stack.h"
#include "runtime/clock.h"
#include "runtime/console.h"
#include "runtime/errors.h"
#include "runtime/field_macro.h"
#include "runtime/files.h"
#include "runtime/gui_kit.h"
#include "runtime/settings.h"
#include "runtime/strings.h"
#include "runtime/table/table.h"

using namespace runtime;

namespace {

const char kUsage[] = "Aufruf : <DBF-Datei> <Feldname> <neuer Pfad> ";

MaybeString argument(const std::vector<std::string>& arguments, size_t index) {
  if (index < arguments.size()) return arguments[index];
  return std::nullopt;
}

// The field named by the user's text, read as an expression into value: an
// identifier reaches the field; NIL and digits yield no text; anything else
// is a syntax error.
void readFieldByName(const CompiledFieldName& compiled, MaybeString& value) {
  switch (compiled.kind) {
    case CompiledFieldName::Kind::Identifier:
      fieldGet(compiled.name, value);
      return;
    case CompiledFieldName::Kind::Invalid:
      launchError(syntaxError("&"));
      break;
    case CompiledFieldName::Kind::Nil:
    case CompiledFieldName::Kind::Number:
      break;
  }
  value.reset();
}

void assignFieldByName(const CompiledFieldName& compiled, std::string_view value) {
  if (compiled.kind == CompiledFieldName::Kind::Identifier) fieldPut(compiled.name, value);
}

std::string trialOpenReason(const std::string& tableName) {
  return "Die Datei " + tableName + " ist nicht vorhanden oder bereits geoeffnet.";
}

}  // namespace

void rewritePaths(ProcFrame& frame, const CompiledFieldName& field, const std::string& newFolder) {
  // The change line is old path, " > " and new path; the new path is the new
  // folder and the file name, so the line is built in one go and the new
  // path is its end: about 100 instructions per record fewer than a new
  // path of its own (see bench/README.md).
  const std::string arrowAndFolder = " > " + newFolder;
  // Kept across records, so that the walk allocates nothing for them once
  // they have grown to the longest path and line: about 760 instructions
  // per record fewer than new strings for every record (see
  // bench/README.md). The field's text is trimmed and its slashes turned in
  // place.
  MaybeString fieldText;
  std::string MDATEI;
  std::string changeLine;
  frame.line(39);
  DBGOTOP();
  for (;;) {
    frame.line(40);
    if (DBEOF()) break;
    frame.line(41);
    readFieldByName(field, fieldText);
    allTrim(fieldText);
    std::string& MDATEIORI = *fieldText;
    charRepl('/', '\\', MDATEIORI);
    frame.line(42);
    const size_t MANZAHL_TOKEN = NUMTOKEN(MDATEIORI, '\\');
    frame.line(43);
    token(MDATEIORI, '\\', MANZAHL_TOKEN, MDATEI);
    frame.line(44);
    if (MANZAHL_TOKEN != 0) {
      changeLine.assign(MDATEIORI).append(arrowAndFolder).append(MDATEI);
      const size_t newPathSize = newFolder.size() + MDATEI.size();
      const std::string_view newPath = std::string_view(changeLine).substr(changeLine.size() - newPathSize);
      frame.line(45);
      assignFieldByName(field, newPath);
      frame.line(46);
      QOUT(changeLine);
      frame.line(47);
      QOUT();
    }
    frame.line(49);
    DBSKIP();
  }
}

void MAIN(const std::vector<std::string>& arguments) {
  ProcFrame frame("MAIN", 10);
  const size_t PCOUNT = arguments.size();
  std::string MTABELLE = argument(arguments, 0).value_or("");
  const MaybeString MFELDNAME = argument(arguments, 1);
  MaybeString MPRAEFIXNEU = argument(arguments, 2);

  if (PCOUNT == 0) {
    frame.line(11);
    PENDE(kUsage);
  }
  frame.line(13);
  if (PCOUNT == 2) {
    frame.line(14);
    MPRAEFIXNEU = "";
  }
  frame.line(16);
  SETCENTURY("on");
  frame.line(17);
  setDateFormat("dd.mm.yyyy");

  frame.line(18);
  if (doesNotBeginWith(UPPER(RIGHT(MTABELLE, 4)), ".DBF")) {
    frame.line(19);
    MTABELLE = ALLTRIM(MTABELLE) + ".DBF";
  }

  frame.line(21);
  OpenResult MFHNR = openExistingFile(MTABELLE, FileShare::None);
  frame.line(22);
  if (MFHNR.handle == kNoFile) {
    frame.line(23);
    PENDE(trialOpenReason(MTABELLE));
  }
  frame.line(25);
  closeFile(MFHNR.handle);

  frame.line(27);
  if (doesNotBeginWith(RIGHT(MPRAEFIXNEU, 1), "\\")) {
    frame.line(28);
    MPRAEFIXNEU = ALLTRIM(MPRAEFIXNEU) + "\\";
  }
  const std::string newFolder = MPRAEFIXNEU.value_or("");
  const std::string fieldName = MFELDNAME.value_or("");

  frame.line(31);
  const bool opened = DBUSEAREA(false, std::nullopt, MTABELLE, std::nullopt, std::nullopt, false);

  frame.line(32);
  // An open that failed quietly means another program holds the table or
  // its memo file: say so, rather than that the field is missing.
  if (!opened) PENDE(trialOpenReason(MTABELLE));
  if (FIELDPOS(fieldName) < 1) {
    frame.line(33);
    PENDE("Das Feld " + fieldName + " existiert nicht.");
  }
  frame.line(35);
  if (doesNotBeginWith(FIELDTYPE(FIELDPOS(fieldName)), "C")) {
    frame.line(36);
    PENDE("Das Feld " + fieldName + " ist kein Textfeld.");
  }

  // The name does not change during the walk, so it is compiled once.
  rewritePaths(frame, compileFieldName(fieldName), newFolder);

  frame.line(51);
  DBCOMMITALL();
  frame.line(52);
  PENDE();
}

namespace {

[[noreturn]] void endRun(const MaybeString& MGRUND) {
  ProcFrame frame("PENDE", 57);
  SET_CONSOLE("on");
  frame.line(58);
  QOUT();
  frame.line(59);
  if (MGRUND) {
    frame.line(60);
    QOUT(*MGRUND);
    frame.line(61);
    MILLISEC(5000);
  } else {
    frame.line(64);
    QOUT("OK, fertig!");
  }
  frame.line(67);
  QOUT();
  frame.line(68);
  QOUT();
  frame.line(69);
  RELEASEALLWINDOWS();
}

}  // namespace

void PENDE() { endRun(std::nullopt); }

void PENDE(const std::string& reason) { endRun(reason); }
