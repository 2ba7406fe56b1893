#pragma once

// Makes the pictures built into the program available; safe to call again.
void load_built_in_resources();
