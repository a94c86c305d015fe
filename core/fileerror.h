// The one shape of a file failure in an error line, for every program: "cannot read PATH: reason"
// or "cannot write PATH: reason", the OS reason, and a hint in parentheses where one helps. Paths
// are shown printable (core/printable.h): callers hand them over as they are.
#pragma once

#include <string>

namespace qm {

std::string readFailure(const std::string& path, int error);
std::string writeFailure(const std::string& path, int error);

}  // namespace qm
