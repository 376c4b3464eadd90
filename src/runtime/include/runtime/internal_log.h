#pragma once
// The internal-error log: a file of the current folder that the runtime
// layer appends its unrecoverable failures to.
#include <string>

namespace runtime {

// Appends the text to the log named kInternalErrorLogName (errors.h),
// creating it when it is missing. Only a regular file is written; a log that
// cannot be written is left as it is, unreported.
void appendInternalLog(const std::string& text);

}  // namespace runtime
