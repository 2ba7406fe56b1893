#pragma once

// Makes the pictures built into the program available; safe to call again.
void load_built_in_resources();

class QIcon;

// The program's icon, at the sizes a window's icon is drawn in (16 to 64
// pixels), each picture decoded when first drawn.
[[nodiscard]] QIcon program_icon();
