/* Test shim, loaded with LD_PRELOAD: time() returns the seconds in TEST_CLOCK_SECONDS, so tests
   choose the generator's seed. Without the variable the real clock is used. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>

time_t time(time_t* stored) {
    const char* seconds = getenv("TEST_CLOCK_SECONDS");
    time_t now;
    if (seconds) {
        now = (time_t)strtoll(seconds, NULL, 10);
    } else {
        time_t (*real)(time_t*) = (time_t (*)(time_t*))dlsym(RTLD_NEXT, "time");
        now = real(NULL);
    }
    if (stored)
        *stored = now;
    return now;
}
