#pragma once

class QWidget;

// Shows a window and returns once it is on the screen and painted. Work that holds the
// thread may follow at once: the window does not wait for it to be drawn.
void showPainted(QWidget *window);
