// One input at a time through the file readers, checking what must hold for any input at all.
// Shared by the fuzz programs and by the test that replays their corpora.
#pragma once

#include <string>

namespace qm {

// Each case writes its input to the fixed files below the current directory, which must hold the
// directories "tmp" and "world", runs the real readers over them into a registry of the case's
// own, and returns "" when every property held, or one line saying which failed.

// The input as the node list "tmp/nodelist", read by registerNodes.
std::string nodeListCase(const std::string& input);
// The input as the map file "world/map", read by loadMap under a registry of ten nodes.
std::string mapCase(const std::string& input);
// A node list, a NUL byte, then a map file: registered, loaded, and every cell drawn as the viewer does.
std::string worldCase(const std::string& input);

}  // namespace qm
