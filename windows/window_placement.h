#pragma once

#include <QSize>

#include "settings/settings.h"

class QWidget;

// Centres the window on the desktop the first time it is shown, shrunk to
// the desktop first when larger; later showings leave it where it was moved to.
void centre_when_first_shown(QWidget& window);

// Moves and sizes the window as the settings say, each value they lack
// leaving the window's own; a size below minimum is grown to it, one larger
// than the screen (with the window's frame) is shrunk onto it, and a place
// whose title bar lies on no screen is moved onto the nearest one.
void place_window(QWidget& window, const settings::WindowBounds& saved, QSize minimum);
