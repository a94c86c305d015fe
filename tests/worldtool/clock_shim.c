/* Test shim, preloaded into server: time() reads the clock value from WORLDTOOL_TEST_CLOCK, so
   that a run's seed is known in advance. */
#include <stdlib.h>
#include <time.h>

time_t time(time_t* stored) {
    const char* value = getenv("WORLDTOOL_TEST_CLOCK");
    time_t now = value ? (time_t)strtoll(value, NULL, 10) : 0;
    if (stored)
        *stored = now;
    return now;
}
