#pragma once
// Tool windows open inside the screen of their main window, however small
// the screen (1024 x 600 netbooks) and wherever the main window stands.

class QWidget;

namespace qm {

// Shrinks the window to the available screen area and moves it inside; a
// tool window not yet shown goes where the user last closed one of its
// title, else beside its main window (right, else left, else over the
// main window's right part).
void placeInsideScreen(QWidget& window);

}  // namespace qm
