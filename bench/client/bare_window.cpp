// The yardstick for the viewer's start-up: the least a GLUT program does to show one frame of the
// same window, after the same mod script call. It paints the whole window in one known colour.
#include <GL/glut.h>

#include <cstdlib>

namespace qm {

namespace {

void paint() {
    glClearColor(1.0f, 128.0f / 255.0f, 0.0f, 1.0f); // FF8000, for the timer to look for
    glClear(GL_COLOR_BUFFER_BIT);
    glFlush();
}

} // namespace

}  // namespace qm

using namespace qm;

int main(int argc, char** argv) {
    (void)std::system("lua builtin/init.lua");
    glutInit(&argc, argv);
    glutInitWindowSize(750, 750);
    glutCreateWindow("Quillonmarsh");
    glutDisplayFunc(paint);
    glutMainLoop();
    return 0;
}
