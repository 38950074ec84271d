#pragma once
// Start and stop of the graphics kit, each under the graphics lock.

// 0, or 25 (RC_IMAGE_INIT_FAILED) when the kit cannot start.
int InitGraphics();
void ShutdownGraphics();
