// The map window, in immediate-mode OpenGL through GLUT's default single-buffered window.
#include "viewer/graphics.h"

#include "core/map.h"
#include "core/node.h"

#include <GL/glut.h>

Map* map = nullptr;

Graphics::Graphics(int* argc, char** argv, Map* shown) {
    map = shown;
    glutInit(argc, argv);
    glutInitWindowSize(MAP_SIZE * CELL_PIXELS, MAP_SIZE * CELL_PIXELS);
    glutCreateWindow(WINDOW_TITLE);
    glutDisplayFunc(drawMap);
    glutReshapeFunc(reshape);
    glutMainLoop();
}

void Graphics::reshape(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glScalef(1, -1, 1);
    glTranslatef(0, static_cast<float>(-height), 0);
}

void Graphics::drawMap() {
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
