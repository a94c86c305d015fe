// Base64 (RFC 4648, with padding), for bytes carried inside text such as a page's JSON.
#pragma once

#include <string>

namespace qm {

std::string base64(const std::string& bytes);

}  // namespace qm
