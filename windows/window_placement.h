#pragma once

class QWidget;

// Centres the window on the desktop the first time it is shown; later
// showings leave it where it was moved to.
void centre_when_first_shown(QWidget& window);
