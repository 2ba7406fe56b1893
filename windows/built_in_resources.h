#pragma once

// Makes the pictures built into the program available; safe to call again.
void load_built_in_resources();

class QIcon;

// The program's icon, at every size it is drawn in.
[[nodiscard]] QIcon program_icon();
