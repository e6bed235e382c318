// The rope: thrown with "Change" + "Jump", shortened and lengthened with the aim keys.
#pragma once

// "Change" held with the rope out: the aim keys change its length; "Change" + "Jump" throws it.
void ropeKeys(int worm);
// The hook's flight and the pull of both worms' ropes, once per frame after updateWorms.
void updateRopes();
// One worm's rope (the worm's ropeOut must be 1).
void updateRope(int worm);
