// The file-size limit (ulimit -f, prlimit --fsize) met as a failed write, not as the end of the
// process: without this, the write past the limit ends the program with SIGXFSZ, without a word,
// its temporaries left behind and a status that nothing takes for a failed write.
#pragma once

namespace qm {

// From here on a write past the limit fails with EFBIG ("File too large"), which the writer
// reports as it reports any other failed write. The programs this process starts (the mod script)
// keep the default. Every program calls it first in its main.
void failWritesPastTheSizeLimit();

}  // namespace qm
