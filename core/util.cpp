// Random integers from libc's rand.
#include "core/util.h"

int random(int min, int max) {
    LibcDraws draws;
    return random(draws, min, max);
}
