// Facts about the running platform that the engine asks for at start.
#pragma once

namespace kniga {

// Bits per pixel of the screen, or the simulated depth chosen on the command
// line.
int ScreenColorBits();
void SetSimulatedColorBits(int bits);

}  // namespace kniga
