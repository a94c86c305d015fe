// The map window, in immediate-mode OpenGL through GLUT's default single-buffered window.
#include "viewer/graphics.h"

#include "core/map.h"
#include "core/node.h"

#include <GL/glut.h>

namespace qm {

Map* map = nullptr;

namespace {

// The window's side when it is made, which is the size the GL takes when the context is bound.
constexpr int CREATED_SIDE = MAP_SIZE * CELL_PIXELS;

// The window's size as the last reshape gave it, and whether a paint has been flushed yet.
int windowWidth = CREATED_SIDE;
int windowHeight = CREATED_SIDE;
bool flushedOnce = false;

} // namespace

Graphics::Graphics(int* argc, char** argv, Map* shown) {
    map = shown;
    glutInit(argc, argv);
    glutInitWindowSize(CREATED_SIDE, CREATED_SIDE);
    glutCreateWindow(WINDOW_TITLE);
    glutDisplayFunc(drawMap);
    glutReshapeFunc(reshape);
    glutMainLoop();
}

void Graphics::reshape(int width, int height) {
    windowWidth = width;
    windowHeight = height;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glScalef(1, -1, 1);
    glTranslatef(0, static_cast<float>(-height), 0);
}

void Graphics::drawMap() {
    // A software GL takes the window's size when the context is bound, and again only after a
    // flush of what was drawn: a window resized before its first paint would be painted into a
    // buffer of the size it was made at, the picture shifted by the difference. A flushed clear
    // first makes the GL take the present size; the window shows nothing of ours yet.
    if (!flushedOnce && (windowWidth != CREATED_SIDE || windowHeight != CREATED_SIDE)) {
        glClear(GL_COLOR_BUFFER_BIT);
        glFlush();
    }
    flushedOnce = true;
    glClear(GL_COLOR_BUFFER_BIT);
    for (int x = 0; x < MAP_SIZE; x++) {
        for (int y = 0; y < MAP_SIZE; y++) {
            // A cell that a short or damaged map file never reached shows the background.
            if (const Node* node = map->getNode(x, y))
                drawRectangle(x * CELL_PIXELS, y * CELL_PIXELS, CELL_PIXELS, CELL_PIXELS, node->red, node->green,
                              node->blue);
        }
    }
    glFlush();
}

void Graphics::drawRectangle(int x, int y, int width, int height, float red, float green, float blue) {
    glBegin(GL_POLYGON);
    glColor3f(red, green, blue);
    glVertex2i(x, y);
    glColor3f(red, green, blue);
    glVertex2i(x + width, y);
    glColor3f(red, green, blue);
    glVertex2i(x + width, y + height);
    glColor3f(red, green, blue);
    glVertex2i(x, y + height);
    glEnd();
}

}  // namespace qm
