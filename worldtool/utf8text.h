// Bytes from outside, such as a node's name, as UTF-8 text that a font can draw.
#pragma once

#include <string>

namespace qm {

// The bytes as valid UTF-8 text of one line: each character kept as it is, except that each
// maximal run of bytes that begins no character or breaks one off (as a browser's UTF-8 decoder
// counts them, so that the world page shows the same), each control character (U+0000 to U+001F,
// U+007F to U+009F) and the line and paragraph separators (U+2028, U+2029) become U+FFFD, the
// replacement character.
std::string drawableUtf8(const std::string& bytes);

}  // namespace qm
