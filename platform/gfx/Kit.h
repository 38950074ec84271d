#pragma once
// Start and stop of the kit. Pictures are always drawn with their colour indices unchanged, so
// there is no palette matching to configure.

namespace gfx {

// Answers true when the kit can draw: its font engine starts and the default face loads.
bool Startup();
void Shutdown();
bool IsStarted();

}  // namespace gfx
