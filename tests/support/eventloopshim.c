/* Test shim, loaded with LD_PRELOAD into the viewer: stops it with SIGSTOP as GLUT's event loop
   begins, its window made, mapped and bound to the GL, and not one event handled yet, so that a
   test can change the window (resize it, cover it) before the viewer sees any of it, then let it
   go on with SIGCONT. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>

void glutMainLoop(void) {
    raise(SIGSTOP);
    void (*loop)(void) = (void (*)(void))dlsym(RTLD_NEXT, "glutMainLoop");
    loop();
}
