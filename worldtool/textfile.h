// Reading a whole file into memory, for maps and node lists at any path.
#pragma once

#include <string>

// Reads all of `path` into `content`. Returns 0, or the errno value of the failure.
int readTextFile(const std::string& path, std::string& content);

// The error line for a file that could not be read: the path and the OS reason.
std::string readFailure(const std::string& path, int error);
