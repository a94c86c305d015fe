// The map window: one 750 x 750 GLUT window in which every cell is a 15 x 15 pixel square in
// its node's colour, column 0 at the left edge and row 0 at the top.
#pragma once

namespace qm {

class Map;

constexpr const char* WINDOW_TITLE = "Quillonmarsh";

// The map the window shows; GLUT's callbacks take no context, so it reaches them through here.
extern Map* map;

class Graphics {
public:
    // Opens the window and runs GLUT's event loop, which does not return while the window exists.
    Graphics(int* argc, char** argv, Map* shown);

    // Display callback: paints all 2,500 cells. A window resized before its first paint gets a
    // flushed clear first, so that the GL paints it at its present size.
    static void drawMap();
    // Reshape callback: one unit a pixel, origin at the top-left corner, nothing stretched.
    static void reshape(int width, int height);
    static void drawRectangle(int x, int y, int width, int height, float red, float green, float blue);
};

}  // namespace qm
