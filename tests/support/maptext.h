// Map file texts for tests, laid out as the writer lays them: line x holds column x, each token
// followed by one space, each line by a line feed.
#pragma once

#include <functional>
#include <string>

namespace qm {

// A map file whose cell (x, y) holds the token `token(x, y)`.
std::string mapText(const std::function<std::string(int x, int y)>& token);
// A map file whose cell (x, y) holds the id `id(x, y)`.
std::string mapText(const std::function<int(int x, int y)>& id);

// `piece` written `times` times in a row.
std::string repeat(const std::string& piece, int times);

}  // namespace qm
