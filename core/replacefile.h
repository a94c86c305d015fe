// Replacing a file as a whole: readers see the old content or the new, never a torn file,
// and a failed write leaves the old file as it was.
#pragma once

#include <string>

// Writes `content` to a fresh temporary file beside `path`, flushes it to disk and renames it
// over `path`. Returns 0, or the errno value of the step that failed (the temporary is removed).
int replaceFile(const std::string& path, const std::string& content);

// Why a write to `path` failed, for an error line: the OS reason, and a hint where one helps.
std::string writeFailure(const std::string& path, int error);
