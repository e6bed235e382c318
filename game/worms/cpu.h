// The CPU player: sets its worm's bound keys in keyDown for the next frame.
#pragma once

void cpuPlayerStep(int worm);
