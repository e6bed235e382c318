// The hard CPU player: its shot forecast, when it fires, its weapon choice, and whole games in
// which its thinking must leave every piece of the game's state as it found it (only its own
// player's keys change). That a game with it replays to the byte, a recorded session shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/random.h"
#include "game/round/round.h"
#include "game/sound/sound.h"
#include "game/weapons/selection.h"
#include "game/worms/cpu_hard.h"
#include "tests/game/round/whole_game.h"
#include "tests/game/worms/game_fixture.h"

namespace {

constexpr int gun = 39, doubleGuns = 21;

class HardCpu : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        resetHardCpuPlayers();
    }
    void wall(int x0, int x1, uint8_t colour) {
        for (int y = 0; y < arenaHeight; ++y)
            for (int x = x0; x <= x1; ++x) setArenaPixel(x, y, colour);
    }
    void arm(int i, int weapon) {
        Worm& w = worms[i];
        w.currentSlot = 1;
        w.slotWeapon[1] = uint16_t(weapon);
        w.loaded[1] = 1;
        w.ammo[1] = 5;
        w.fireDelay[1] = -1;
    }
    bool fireHeld(int i) { return keyDown[options.keyBindings[i][actionFire]] != 0; }
    // A fresh scene: open air over rock from the given row, no objects, no keys, no memory.
    void openAirOverRockFrom(int row) {
        fill(openColour);
        clearPools();
        for (int k = 0; k <= keyCodeCount; ++k) keyDown[k] = 0;
        resetHardCpuPlayers();
        for (int x = 0; x < arenaWidth; ++x)
            for (int y = row; y < arenaHeight; ++y) setArenaPixel(x, y, rockColour);
    }
};

TEST_F(HardCpu, TheForecastFollowsTheShotToTheFirstWormOrTerrain) {
    struct Case {
        const char* what;
        int aim;
        int wallX;  // -1 none
        bool hits;
        int stopNear;  // x where the shot ends, within 4 pixels
    } cases[] = {
        {"straight at the worm to the right", 96, -1, true, 195},
        {"a rock wall in between stops it", 96, 150, false, 150},
        {"a dirt wall as well", 96, 170, false, 170},
        {"aimed up it misses", 64, -1, false, -1},
    };
    for (const Case& c : cases) {
        fill(openColour);
        // The wall at 150 is rock and any other is dirt, so both kinds of terrain are tried.
        if (c.wallX >= 0) wall(c.wallX, c.wallX + 5, c.wallX == 150 ? rockColour : dirtColour);
        placeWorm(0, 100, 100, 1);
        placeWorm(1, 200, 100, 0);
        const ShotForecast f = forecastShot(0, gun, c.aim, 400);
        EXPECT_EQ(f.hitsEnemy, c.hits) << c.what;
        EXPECT_FALSE(f.hitsSelf) << c.what;
        if (c.stopNear >= 0) {
            EXPECT_NEAR(f.x, c.stopNear, 4) << c.what;
        }
    }
}

TEST_F(HardCpu, TheForecastFallsWithTheWeaponsGravity) {
    // A slow shot with gravity drops below a worm straight ahead at this range.
    placeWorm(0, 100, 100, 1);
    placeWorm(1, 300, 100, 0);
    const int mortar = 1;
    EXPECT_FALSE(forecastShot(0, mortar, 96, 2000).hitsEnemy);
    // y grows downward, so this says the shot has dropped more than 10 pixels below the height it
    // was fired from.
    EXPECT_GT(forecastShot(0, mortar, 96, 2000).y, 110);
}

TEST_F(HardCpu, TheForecastDigsOnThroughTheDirtItsMagazineWouldDigAway) {
    const int laser = 29, airGun = 4;  // the air gun's hits dig nothing
    struct Case {
        const char* what;
        int weapon;
        int ammo;
        uint8_t colour;
        int thickness;
        bool through;
    } cases[] = {
        {"the laser through a thin bank of dirt", laser, 250, dirtColour, 6, true},
        {"but not through a thick one", laser, 250, dirtColour, 40, false},
        {"nor through rock", laser, 250, rockColour, 6, false},
        {"the gun with a full magazine, through a thin bank", gun, 9, dirtColour, 6, true},
        {"but not with its last shot", gun, 1, dirtColour, 6, false},
        {"a weapon whose shots dig nothing", airGun, 255, dirtColour, 2, false},
    };
    for (const Case& c : cases) {
        fill(openColour);
        wall(150, 150 + c.thickness - 1, c.colour);
        placeWorm(0, 100, 100, 1);
        placeWorm(1, 230, 100, 0);
        arm(0, c.weapon);
        worms[0].ammo[1] = int16_t(c.ammo);
        const ShotForecast f = forecastShot(0, c.weapon, 96, 400);
        EXPECT_FALSE(f.hitsEnemy) << c.what;
        EXPECT_EQ(f.hitsThroughDirt, c.through) << c.what;
        EXPECT_NEAR(f.x, 150, 4) << c.what << ": the first shot ends at the bank";
    }
}

TEST_F(HardCpu, TheForecastLeadsAMovingWorm) {
    // A shuriken takes some 30 frames over 100 pixels; a worm falling at a pixel a frame has gone
    // by then, and the aim that hits it is a lower one.
    const int shuriken = 25;
    placeWorm(0, 100, 100, 1);
    placeWorm(1, 200, 100, 0);
    EXPECT_TRUE(forecastShot(0, shuriken, 96, 400).hitsEnemy) << "at rest";
    worms[1].vy = fixedOne;
    EXPECT_FALSE(forecastShot(0, shuriken, 96, 400).hitsEnemy) << "falling, where it was";
    bool lowerHits = false;
    for (int aim = 97; aim <= 110; ++aim) lowerHits |= forecastShot(0, shuriken, aim, 400).hitsEnemy;
    EXPECT_TRUE(lowerHits) << "falling, where it will be";
}

TEST_F(HardCpu, ItSteersItsSteeredShotAtTheOtherWormAndLetsGo) {
    const int bioMissile = 27;
    struct Case {
        const char* what;
        int direction;  // of the shot; the other worm lies straight to the right of it (96)
        bool walkKeyHeld;
    } cases[] = {
        {"pointing away: turned with a walk key", 32, true},
        {"pointing at the other worm: every key let go", 96, false},
    };
    for (const Case& c : cases) {
        for (int k = 0; k <= keyCodeCount; ++k) keyDown[k] = 0;
        clearPools();
        resetHardCpuPlayers();
        placeWorm(0, 100, 100, 1);
        placeWorm(1, 300, 150, 0);
        arm(0, bioMissile);
        spawnShot(uint8_t(bioMissile | ownerBitOf(0)), toFixed(200), toFixed(150), 150, 0, 0, c.direction);
        ++frameCounter;
        updateHardCpuPlayer(0);
        const bool walk = keyDown[options.keyBindings[0][actionMoveLeft]] || keyDown[options.keyBindings[0][actionMoveRight]];
        EXPECT_EQ(walk, c.walkKeyHeld) << c.what;
        EXPECT_FALSE(keyDown[options.keyBindings[0][actionAimUp]]) << c.what;
        EXPECT_FALSE(fireHeld(0)) << c.what;
    }
    // A shot that flies on and on is left behind with another slot, so the controls come back.
    bool changed = false;
    for (int frame = 0; frame < 400 && !changed; ++frame) {
        ++frameCounter;
        updateHardCpuPlayer(0);
        changed = keyDown[options.keyBindings[0][actionChange]] != 0;
    }
    EXPECT_TRUE(changed);
}

TEST_F(HardCpu, ItLetsGoOfEveryKeyWhileSteeringStillHoldsItsControls) {
    // Its steered shot is gone, but the game gives the walk and aim back only once those keys are
    // all up: a worm that goes on turning toward its way would stand there for good.
    placeWorm(0, 100, 100, 1);
    placeWorm(1, 400, 100, 0);
    arm(0, gun);
    wall(150, 160, rockColour);  // no line of fire: it sets off to the left, around the rock
    for (const bool free : {false, true}) {
        worms[0].controlsFree = free ? 1 : 0;
        ++frameCounter;
        updateHardCpuPlayer(0);
        bool anyHeld = false;
        for (int a = 0; a < playerActionCount; ++a) anyHeld |= keyDown[options.keyBindings[0][a]] != 0;
        EXPECT_EQ(anyHeld, free) << (free ? "controls free" : "controls held by the steering");
    }
}

TEST_F(HardCpu, HeldFastUnderACeilingItDigsUpAndJumpsIntoTheHoleOnlyOnceAllElseFailed) {
    // A pocket at the bottom edge with dirt over it, out of the dig's reach from the floor; the
    // other worm beyond the dirt, straight above. The worm never gets anywhere here (no frame of
    // the game runs), so its ways of getting loose come one after another.
    for (int y = 0; y < arenaHeight; ++y)
        for (int x = 0; x < arenaWidth; ++x) setArenaPixel(x, y, y > 60 && y < 320 ? dirtColour : openColour);
    Worm& w = placeWorm(0, 99, 345, 1);
    w.blockedDown = 1;
    placeWorm(1, 99, 30, 0);
    arm(0, gun);
    w.loaded[1] = 0;  // nothing to fire: only the way out counts
    int firstDigAndJump = -1, ropesThrown = 0;
    auto held = [](PlayerAction a) { return keyDown[options.keyBindings[0][a]] != 0; };
    for (int frame = 1; frame <= 3000 && firstDigAndJump < 0; ++frame) {
        ++frameCounter;
        updateHardCpuPlayer(0);
        if (held(actionMoveLeft) && held(actionMoveRight) && held(actionJump) && !held(actionChange))
            firstDigAndJump = frame;
        // What the game would make of the keys, as far as the thinking looks: the walk keys turn
        // the worm, the aim keys turn its aim, a rope thrown holds in the dirt above, and the
        // jump alone lets go of it.
        if (held(actionChange) && held(actionJump) && !w.ropeOut) {
            w.ropeOut = w.ropeAnchored = 1;
            w.hookX = w.x;
            w.hookY = 318 << 16;
            ++ropesThrown;
            continue;
        }
        if (held(actionJump) && !held(actionChange)) w.ropeOut = w.ropeAnchored = 0;
        if (held(actionChange)) continue;
        const int facing = held(actionMoveLeft) == held(actionMoveRight) ? w.facing : held(actionMoveRight);
        if (facing != w.facing) w.facing = uint8_t(facing), w.aim = (128 << 16) - w.aim;
        const int towardUp = w.facing ? -(1 << 16) : 1 << 16;
        if (held(actionAimUp)) w.aim += towardUp;
        if (held(actionAimDown)) w.aim -= towardUp;
    }
    ASSERT_GT(firstDigAndJump, 0);
    // Not before the rope, the dig, the jump back and the rope along the open line have each been
    // tried, each after 60 frames held fast.
    EXPECT_GT(firstDigAndJump, 4 * 60);
    EXPECT_GT(ropesThrown, 1);
}

TEST_F(HardCpu, OnTheRopeItThrowsAgainUpAShaftAndLetsGoOfAHookOffItsWay) {
    // A shaft of open air in rock, 40 pixels wide, closed at the top, with a tunnel to the right
    // at the worm's height. The worm hangs from its rope with nothing loaded to fire; the other
    // worm (its goal) is high up the shaft, or along the tunnel.
    struct Case {
        const char* what;
        int hookX, hookY, otherX, otherY;
        bool throwsAgain;  // Change and Jump: a new throw from where it hangs
        bool letsGo;       // Jump alone
    } cases[] = {
        {"just under its hook, the way on up: thrown again, not let go to fall back down", 100, 192, 112, 40, true, false},
        {"its hook up to the left, the way to the right: let go", 84, 150, 300, 200, false, true},
    };
    for (const Case& c : cases) {
        for (int k = 0; k <= keyCodeCount; ++k) keyDown[k] = 0;
        resetHardCpuPlayers();
        for (int y = 0; y < arenaHeight; ++y)
            for (int x = 0; x < arenaWidth; ++x) {
                const bool shaft = y >= 20 && x >= 80 && x < 120, tunnel = y >= 185 && y < 215 && x >= 80 && x < 400;
                setArenaPixel(x, y, shaft || tunnel ? openColour : rockColour);
            }
        Worm& w = placeWorm(0, 100, 200, 1);
        w.aim = 70 << 16;
        w.ropeOut = w.ropeAnchored = 1;
        w.hookX = toFixed(c.hookX);
        w.hookY = toFixed(c.hookY);
        placeWorm(1, c.otherX, c.otherY, 0);
        arm(0, gun);
        w.loaded[1] = 0;
        bool threw = false, letGo = false;
        for (int frame = 0; frame < 4 && !threw && !letGo; ++frame) {
            ++frameCounter;
            updateHardCpuPlayer(0);
            const bool change = keyDown[options.keyBindings[0][actionChange]] != 0;
            const bool jump = keyDown[options.keyBindings[0][actionJump]] != 0;
            threw = change && jump;
            letGo = jump && !change;
        }
        EXPECT_EQ(threw, c.throwsAgain) << c.what;
        EXPECT_EQ(letGo, c.letsGo) << c.what;
    }
}

TEST_F(HardCpu, HeldAtItsSideUnderALowCeilingItDigsTheNubAwayLevel) {
    // Open air to the right, where the other worm is, level with it; a nub of dirt right above
    // its head and at its right side holds it (as the game's probes report), closer than its look
    // at the ground ahead reaches. It never gets anywhere here, so its time held fast runs.
    for (int y = 0; y < arenaHeight; ++y)
        for (int x = 0; x < arenaWidth; ++x) setArenaPixel(x, y, x < 97 || (y >= 95 && y <= 96 && x <= 101) ? dirtColour : openColour);
    Worm& w = placeWorm(0, 100, 100, 1);
    w.blockedUp = 3, w.blockedRight = 1, w.blockedDown = 3;
    placeWorm(1, 300, 100, 0);
    arm(0, gun);
    w.loaded[1] = 0;
    auto held = [](PlayerAction a) { return keyDown[options.keyBindings[0][a]] != 0; };
    int firstDig = -1;
    for (int frame = 1; frame < 60 && firstDig < 0; ++frame) {
        ++frameCounter;
        updateHardCpuPlayer(0);
        if (held(actionMoveLeft) && held(actionMoveRight)) firstDig = frame;
    }
    // Not at once (a step along a low tunnel is no reason to dig), but before its first try at
    // getting loose.
    EXPECT_GT(firstDig, 40);
}

TEST_F(HardCpu, HeldFastInACellTheMapCountsAsRockItStepsBackOntoTheMapOnceAllElseFailed) {
    // Open air, the other worm (its goal) far to the left; a thin ceiling of rock just over the
    // worm's head fills enough of its cell for the map to count the cell as rock, so the plan does
    // not reach it. It never gets anywhere here (no frame of the game runs): pushing on toward the
    // goal gets it nowhere, so once every way of getting loose has been tried it walks into the
    // reached cell beside it away from the goal (back onto the map) instead.
    for (int y = 0; y < arenaHeight; ++y)
        for (int x = 0; x < arenaWidth; ++x) setArenaPixel(x, y, x >= 294 && x <= 299 && y >= 96 && y <= 97 ? rockColour : openColour);
    Worm& w = placeWorm(0, 297, 101, 0);
    w.blockedUp = 3, w.blockedLeft = 1, w.blockedDown = 3;
    placeWorm(1, 20, 101, 1);
    arm(0, gun);
    w.loaded[1] = 0;  // nothing to fire: only the way out counts
    auto held = [](PlayerAction a) { return keyDown[options.keyBindings[0][a]] != 0; };
    int towardGoal = 0, awayFromGoal = 0;
    for (int frame = 1; frame <= 1500; ++frame) {
        ++frameCounter;
        updateHardCpuPlayer(0);
        if (frame <= 6 * 60) continue;  // the ways of getting loose, one after another
        towardGoal += held(actionMoveLeft) && !held(actionMoveRight);
        awayFromGoal += held(actionMoveRight) && !held(actionMoveLeft);
    }
    EXPECT_GT(awayFromGoal, towardGoal);
}

TEST_F(HardCpu, HeldFastWhereTheMapShowsAWayItTakesAWayRound) {
    // A corridor of open cells in rock, the other worm (its goal) far along it to the right, and a
    // loop below it just ahead of the worm: down a shaft behind it, along a lower corridor and up
    // again a few cells on. The map shows the corridor open, but the worm never gets anywhere
    // there (no frame of the game runs, as against a nub of rock too small for the map in a slot
    // exactly a worm tall). Once held fast it keeps off its own cell and the next one ahead, so
    // the plan goes round by the loop, down the shaft behind it; keeping off only the point it
    // headed for, three cells on, the plan led it back the same way after every try.
    auto openCells = [&](int column0, int column1, int row0, int row1) {
        for (int y = row0 * 6; y < row1 * 6 + 6; ++y)
            for (int x = column0 * 6; x < column1 * 6 + 6; ++x) setArenaPixel(x, y, openColour);
    };
    fill(rockColour);
    openCells(20, 70, 16, 16);
    openCells(34, 39, 18, 18);
    openCells(34, 34, 16, 18);
    openCells(39, 39, 16, 18);
    Worm& w = placeWorm(0, 219, 99, 1);
    w.blockedUp = 3, w.blockedDown = 3, w.blockedRight = 1;
    placeWorm(1, 400, 99, 0);
    arm(0, gun);
    w.loaded[1] = 0;  // nothing to fire: only the way counts
    auto held = [](PlayerAction a) { return keyDown[options.keyBindings[0][a]] != 0; };
    int ahead = 0, back = 0;
    for (int frame = 1; frame <= 121; ++frame) {
        ++frameCounter;
        updateHardCpuPlayer(0);
        // Held fast from frame 61, a way of getting loose for 45 frames, then the plan again
        // until it is held fast once more.
        if (frame <= 61 + 45) continue;
        ahead += held(actionMoveRight) && !held(actionMoveLeft);
        back += held(actionMoveLeft) && !held(actionMoveRight);
    }
    EXPECT_GT(back, 10);
    EXPECT_EQ(ahead, 0);
}

TEST_F(HardCpu, HeldFastForLongItGoesOnTryingEveryWayOfGettingLoose) {
    // A corridor one worm high between rock, the other worm (its goal) far along it to the left
    // and rock close on the right. It never gets anywhere here (no frame of the game runs), so
    // after the four ways of getting loose every other try heads off along the longest open line
    // (here the corridor, toward the goal), and the tries between go on round all four ways: the
    // jump back, away from the goal, among them. Tried in turn with the tries off the plan, they
    // had been the same two of the four for good (never the jump back from a fresh start, and
    // never the dig after an odd number of tries before).
    for (int y = 0; y < arenaHeight; ++y)
        for (int x = 0; x < arenaWidth; ++x)
            setArenaPixel(x, y, y <= 92 || y >= 106 || x >= 254 ? rockColour : openColour);
    Worm& w = placeWorm(0, 250, 101, 0);
    w.blockedDown = 3, w.blockedRight = 3;
    placeWorm(1, 20, 101, 1);
    arm(0, gun);
    w.loaded[1] = 0;  // nothing to fire: only the way out counts
    auto held = [](PlayerAction a) { return keyDown[options.keyBindings[0][a]] != 0; };
    int jumpsBack = 0;
    for (int frame = 1; frame <= 1500; ++frame) {
        ++frameCounter;
        updateHardCpuPlayer(0);
        if (frame <= 5 * 60) continue;  // the four ways of getting loose, one after another
        jumpsBack += held(actionMoveRight) && held(actionJump) && !held(actionMoveLeft);
    }
    EXPECT_GT(jumpsBack, 0);
}

TEST_F(HardCpu, HeldFastItHeadsOffAlongTheLongestLineItFitsAlong) {
    // A room in rock with the worm at its right wall, and from that wall a slot too low for a worm
    // (5 pixels) running on to the right for 120 pixels, toward the other worm (its goal). It never
    // gets anywhere here (no frame of the game runs); once the four ways of getting loose have
    // failed it heads off along the longest open line: back across the room, where it fits, not
    // along the slot, whose line of open pixels is the longer.
    fill(rockColour);
    for (int y = 90; y <= 105; ++y)
        for (int x = 150; x <= 210; ++x) setArenaPixel(x, y, openColour);
    for (int y = 98; y <= 102; ++y)
        for (int x = 211; x <= 330; ++x) setArenaPixel(x, y, openColour);
    Worm& w = placeWorm(0, 205, 101, 1);
    w.blockedDown = 3, w.blockedRight = 3;
    placeWorm(1, 400, 100, 0);
    arm(0, gun);
    w.loaded[1] = 0;  // nothing to fire: only the way out counts
    auto held = [](PlayerAction a) { return keyDown[options.keyBindings[0][a]] != 0; };
    int along = 0, across = 0;
    for (int frame = 1; frame <= 5 * 61 + 80; ++frame) {
        ++frameCounter;
        updateHardCpuPlayer(0);
        if (frame <= 5 * 61) continue;  // the four ways of getting loose, one after another
        along += held(actionMoveRight) && !held(actionMoveLeft);
        across += held(actionMoveLeft) && !held(actionMoveRight);
    }
    EXPECT_GT(across, 40);
    EXPECT_LT(along, 5);
}

TEST_F(HardCpu, ItFiresFromTheSlotOfItsBestLoadedWeapon) {
    struct Case {
        const char* what;
        int inHand;  // slot 1, loaded
        int slot2;
        bool slot2Loaded;
        bool changes;
    } cases[] = {
        {"a teleporter from a bonus in hand, the gun in slot 2", 8, gun, true, true},
        {"the gun in hand", gun, 1, true, false},
        {"the gun in slot 2 still loading: the rifle in hand is kept", 20, gun, false, false},
    };
    for (const Case& c : cases) {
        for (int k = 0; k <= keyCodeCount; ++k) keyDown[k] = 0;
        resetHardCpuPlayers();
        placeWorm(0, 100, 100, 1);
        placeWorm(1, 300, 100, 0);
        arm(0, c.inHand);
        for (int s = 2; s <= slotCount; ++s) {
            worms[0].slotWeapon[s] = 8;  // teleporters in the others
            worms[0].loaded[s] = 1;
        }
        worms[0].slotWeapon[2] = uint16_t(c.slot2);
        worms[0].loaded[2] = c.slot2Loaded ? 1 : 0;
        ++frameCounter;
        updateHardCpuPlayer(0);
        EXPECT_EQ(keyDown[options.keyBindings[0][actionChange]] != 0, c.changes) << c.what;
        if (c.changes) {
            EXPECT_TRUE(keyDown[options.keyBindings[0][actionMoveRight]]) << c.what << ": the short way";
        }
    }
}

TEST_F(HardCpu, ItFiresOnlyWhenTheShotHitsAndItsBlastCannotReachItself) {
    struct Case {
        const char* what;
        int weapon;
        int otherX;
        int wallX;
        bool fires;
    } cases[] = {
        {"in the open with a clear line", gun, 160, -1, true},
        {"rock in the way", gun, 160, 130, false},
        {"so close that the gun's blast would hurt it", gun, 112, -1, false},
        {"as close with guns whose blasts hurt nobody", doubleGuns, 112, -1, true},
    };
    for (const Case& c : cases) {
        fill(openColour);
        for (int k = 0; k <= keyCodeCount; ++k) keyDown[k] = 0;
        resetHardCpuPlayers();
        if (c.wallX >= 0) wall(c.wallX, c.wallX + 5, rockColour);
        // Standing on a floor, the other worm level with it to the right.
        for (int x = 0; x < arenaWidth; ++x)
            for (int y = 112; y < arenaHeight; ++y) setArenaPixel(x, y, rockColour);
        placeWorm(0, 100, 100, 1);
        placeWorm(1, c.otherX, 100, 0);
        arm(0, c.weapon);
        bool fired = false;
        // Aiming may take a few frames; it fires as soon as the aim is on.
        for (int frame = 0; frame < 20 && !fired; ++frame) {
            ++frameCounter;
            updateHardCpuPlayer(0);
            fired = fireHeld(0);
        }
        EXPECT_EQ(fired, c.fires) << c.what;
    }
}

TEST_F(HardCpu, InDeathmatchItBacksAwayFromTheOthersBombs) {
    // Deathmatch, open air over rock, nothing in hand it would fire: it hunts the other worm far
    // off to the right, unless one of the other's bombs lies near it (on a fuse, or a mine close
    // by); then it walks off to the left.
    constexpr int chemicalBomb = 34, killerMine = 18, teleporter = 8;
    struct Case {
        const char* what;
        int weapon;  // 0 none
        int owner;
        int x;  // where it lies, level with the worm at 250
        bool backsAway;
    } cases[] = {
        {"nothing there: it goes to the other", 0, 1, 0, false},
        {"the other's bomb on its fuse ahead: it backs away", chemicalBomb, 1, 300, true},
        {"its own bomb there: it goes on", chemicalBomb, 0, 300, false},
        {"the other's mine close by: it backs away", killerMine, 1, 285, true},
        {"the other's mine farther off: gone round, not run from", killerMine, 1, 300, false},
    };
    for (const Case& c : cases) {
        openAirOverRockFrom(112);
        options.gameType = gameDeathmatch;
        Worm& w = placeWorm(0, 250, 100, 1);
        w.blockedDown = 1;
        placeWorm(1, 450, 100, 0);
        arm(0, teleporter);
        for (int s = 2; s <= slotCount; ++s) w.slotWeapon[s] = teleporter, w.loaded[s] = 1;
        if (c.weapon) {
            const int slot = spawnShot(uint8_t(c.weapon | ownerBitOf(c.owner)), c.x << 16, 100 << 16, 0, 0, 0, 0);
            ASSERT_GE(slot, 0) << c.what;
            shots[slot].vx = shots[slot].vy = 0;
        }
        int right = 0, left = 0;
        constexpr int frames = 12;
        for (int frame = 0; frame < frames; ++frame) {
            ++frameCounter;
            updateHardCpuPlayer(0);
            const auto held = [](PlayerAction a) { return keyDown[options.keyBindings[0][a]] != 0; };
            right += held(actionMoveRight) && !held(actionMoveLeft);
            left += held(actionMoveLeft) && !held(actionMoveRight);
        }
        // On its way to the other it walks, or first aims and throws its rope ahead (the top edge
        // holds it): never back to the left.
        if (c.backsAway) {
            EXPECT_GE(left, frames - 1) << c.what;
            EXPECT_EQ(right, 0) << c.what;
        } else {
            EXPECT_EQ(left, 0) << c.what;
        }
    }
}

TEST_F(HardCpu, ItHoldsItsFireWhereAKillWinsNothing) {
    // The other worm stands in the open in its line of fire. In "Capture the Flag" after the other
    // died last, the other's flag (lying far the other way) may be taken, and killing it again
    // wins nothing: it fetches the flag. In Game of Tag with the other marked, the marked clock
    // runs only while both live and a kill leaves the other marked: it keeps away. Otherwise it
    // shoots.
    struct Case {
        const char* what;
        uint8_t type;
        uint8_t it;  // the worm that died last
        bool fires;
    } cases[] = {
        {"Capture the Flag, the other died last: off to the flag", gameCaptureTheFlag, 1, false},
        {"Capture the Flag, it died last itself: the other must die", gameCaptureTheFlag, 0, true},
        {"Simple CtF: the flag may always be taken, and it fights near", gameSimpleCtf, 1, true},
        {"Game of Tag, the other marked: kept alive", gameOfTag, 1, false},
        {"Game of Tag, marked itself: the other must die", gameOfTag, 0, true},
    };
    for (const Case& c : cases) {
        openAirOverRockFrom(106);
        options.gameType = c.type;
        itWorm = c.it;
        placeWorm(0, 200, 100, 1);
        placeWorm(1, 260, 100, 0);
        arm(0, doubleGuns);
        const bool flagGame = c.type == gameCaptureTheFlag || c.type == gameSimpleCtf;
        if (flagGame) {
            ASSERT_GE(spawnFragmentWithVelocity(fragmentSecondWormFlag, 0, 30, 100, 0, 0), 0);
        }
        bool fired = false, walkedLeft = false;
        for (int frame = 0; frame < 30; ++frame) {
            ++frameCounter;
            updateHardCpuPlayer(0);
            fired |= fireHeld(0);
            walkedLeft |= keyDown[options.keyBindings[0][actionMoveLeft]] && !keyDown[options.keyBindings[0][actionMoveRight]];
        }
        EXPECT_EQ(fired, c.fires) << c.what;
        if (!c.fires) {
            EXPECT_TRUE(walkedLeft) << c.what << ": to the flag, or away from the other";
        }
    }
}

TEST_F(HardCpu, WithQuickLoadingInCaptureTheFlagItKillsOnItsWayWithTheLaserRifle) {
    // "Capture the Flag", the other died last: its flag (lying far the other way) may be taken.
    // With loading times 0 the laser rifle loads again at once and one hit kills: it comes first,
    // and it shoots the other on its way; a weapon bonus beside it would take the slot in hand, so
    // it takes another first. With slower loading, or a slower weapon, it goes on to the flag.
    const int laserRifle = 3;
    struct Case {
        const char* what;
        uint16_t loading;
        int inHand;
        bool bonusBeside;
        bool fires, changes;
    } cases[] = {
        {"loading 0, the rifle: the other shot on the way", 0, laserRifle, false, true, false},
        {"loading 0, the double guns: off to the flag", 0, doubleGuns, false, false, false},
        {"loading 100: the gun taken instead, and off to the flag", 100, laserRifle, false, false, true},
        {"loading 0, the rifle, a bonus beside it: another slot first", 0, laserRifle, true, false, true},
    };
    for (const Case& c : cases) {
        openAirOverRockFrom(106);
        options.gameType = gameCaptureTheFlag;
        options.loadingTimes = c.loading;
        options.maxBonuses = c.bonusBeside ? 1 : 0;
        itWorm = 1;
        placeWorm(0, 200, 100, 1);
        placeWorm(1, 260, 100, 0);
        arm(0, c.inHand);
        for (int s = 2; s <= slotCount; ++s) {
            worms[0].slotWeapon[s] = 8;  // teleporters in the others, never fired
            worms[0].loaded[s] = 1;
        }
        worms[0].slotWeapon[2] = gun;
        if (c.bonusBeside) bonuses[1] = Bonus{206, 100 << 16, 0, 1000, bonusWeapon, 8};
        ASSERT_GE(spawnFragmentWithVelocity(fragmentSecondWormFlag, 0, 30, 100, 0, 0), 0);
        uint8_t preferred[weaponCount];
        ASSERT_GE(hardCpuWeaponPreferences(preferred), 1);
        EXPECT_EQ(preferred[0] == laserRifle, c.loading == 0) << c.what << ": its first weapon";
        bool fired = false, changed = false;
        for (int frame = 0; frame < 30; ++frame) {
            ++frameCounter;
            updateHardCpuPlayer(0);
            fired |= fireHeld(0);
            changed |= keyDown[options.keyBindings[0][actionChange]] && !worms[0].ropeOut;
            if (c.bonusBeside) break;
        }
        EXPECT_EQ(fired, c.fires) << c.what;
        EXPECT_EQ(changed, c.changes) << c.what;
    }
}

TEST_F(HardCpu, OnItsWayToTheFlagItGoesOverAMineLyingOnTheGround) {
    // Loading times 0, open air over rock; the other's flag straight to the right, near enough to
    // be walked to (a longer way is swung along on the rope), and the other dead last, so the flag
    // may be taken. Just ahead on the way a mine lies still, or flies past.
    // A mine lying there is gone round: the worm stops short and turns its aim up, to go over it
    // on the rope; one in flight is not in the way, and the worm walks on. One lying on the floor
    // two cells below its way is still within a worm's reach of it (a worm is 13 pixels wide, and
    // falls and bobs as it goes): the way keeps a cell higher there, and the worm jumps over it.
    enum Way { walksOn, ropeOver, jumpsOver };
    struct Case {
        const char* what;
        bool mine;
        int mineY;
        int32_t mineSpeed;
        Way way;
    } cases[] = {
        {"nothing in the way: it walks on", false, 100, 0, walksOn},
        {"a mine lying ahead: over it", true, 100, 0, ropeOver},
        {"a mine flying past: it walks on", true, 100, 3 << 16, walksOn},
        {"a mine lying on the floor two cells below its way: it jumps over it", true, 111, 0, jumpsOver},
    };
    constexpr int killerMine = 18;
    for (const Case& c : cases) {
        openAirOverRockFrom(112);
        options.gameType = gameCaptureTheFlag;
        options.loadingTimes = 0;
        itWorm = 1;
        Worm& w = placeWorm(0, 214, 100, 1);
        w.blockedDown = 1;
        placeWorm(1, 60, 30, 0).alive = 0;
        arm(0, gun);
        w.loaded[1] = 0;  // nothing to fire: only the way counts
        ASSERT_GE(spawnFragmentWithVelocity(fragmentSecondWormFlag, 0, 250, 100, 0, 0), 0);
        if (c.mine) {
            const int slot = spawnShot(killerMine, 234 << 16, c.mineY << 16, 0, 0, 0, 0);
            shots[slot].vx = c.mineSpeed;
            shots[slot].vy = 0;
        }
        int walking = 0, aimingUp = 0, jumping = 0;
        constexpr int frames = 12;
        for (int frame = 0; frame < frames; ++frame) {
            ++frameCounter;
            updateHardCpuPlayer(0);
            const auto held = [](PlayerAction a) { return keyDown[options.keyBindings[0][a]] != 0; };
            walking += held(actionMoveRight) && !held(actionMoveLeft);
            aimingUp += held(actionAimUp) && !held(actionMoveRight) && !held(actionChange);
            jumping += held(actionJump);
        }
        if (c.way == ropeOver) {
            EXPECT_EQ(walking, 0) << c.what;
            EXPECT_EQ(aimingUp, frames) << c.what;
        } else {
            EXPECT_EQ(walking, frames) << c.what;
            if (c.way == jumpsOver) {
                EXPECT_GT(jumping, 0) << c.what;
            } else {
                EXPECT_EQ(jumping, 0) << c.what;
            }
        }
    }
}

TEST_F(HardCpu, ADeadWormAsksToRespawn) {
    placeWorm(0, 100, 100, 1).alive = 0;
    int presses = 0;
    for (int frame = 0; frame < 10; ++frame) {
        ++frameCounter;
        updateHardCpuPlayer(0);
        presses += fireHeld(0);
    }
    // The key must be down in half of the frames. Held without a break it would count 10, with no
    // new press after the first.
    EXPECT_EQ(presses, 5);
}

TEST_F(HardCpu, ItsFirstWeaponSuitsTheGameTypeAndTheArena) {
    const int laser = 29;
    struct Case {
        const char* what;
        uint8_t type;
        uint8_t colour;
        int first;
    } cases[] = {
        {"Deathmatch in the open: the gun", gameDeathmatch, openColour, gun},
        {"Deathmatch in dirt: the laser, whose beam digs its way", gameDeathmatch, dirtColour, laser},
        {"Game of Tag in dirt as well", gameOfTag, dirtColour, laser},
        {"the flag games: the laser", gameCaptureTheFlag, dirtColour, laser},
        {"in the open as well", gameSimpleCtf, openColour, laser},
    };
    for (const Case& c : cases) {
        fill(c.colour);
        options.gameType = c.type;
        uint8_t preferred[weaponCount];
        // The list is written best first and its length returned. The test stops if it is empty,
        // since preferred[0] would then hold no defined value.
        ASSERT_GE(hardCpuWeaponPreferences(preferred), 1);
        EXPECT_EQ(preferred[0], c.first) << c.what;
    }
}

TEST_F(HardCpu, ItsSlotsTakeItsPreferredWeaponsThatTheOptionsAllow) {
    options.cpuControlled[0] = controllerHardCpu;
    uint8_t preferred[weaponCount];
    const int count = hardCpuWeaponPreferences(preferred);
    ASSERT_GE(count, slotCount);
    // Weapon numbers start at 1 and the availability array at 0, hence the - 1. With the first
    // choice banned, slot 1 gets preferred[1], slot 2 gets preferred[2], and so on.
    options.weaponAvailability[preferred[0] - 1] = availabilityBanned;
    prepareSelection();
    for (int s = 1; s <= slotCount; ++s) {
        EXPECT_EQ(worms[0].slotWeapon[s], preferred[s]) << "slot " << s << ": the banned first choice is skipped";
        // The stored choice is a position in the alphabetical menu, not a weapon number, so it
        // must be translated through weaponMenuOrder. It has to agree with the slot, or the menu
        // would show another weapon than the worm carries.
        EXPECT_EQ(weaponMenuOrder[options.weaponChoice[0][s - 1]], preferred[s]);
    }
    // With a single weapon in the menu every slot holds it.
    for (uint8_t& a : options.weaponAvailability) a = availabilityBanned;
    options.weaponAvailability[40 - 1] = availableInMenu;
    prepareSelection();
    for (int s = 1; s <= slotCount; ++s) EXPECT_EQ(worms[0].slotWeapon[s], 40);
}

// Everything a frame of the game reads or writes, apart from the keys.
struct GameState {
    uint32_t seed;
    std::vector<uint8_t> bytes;

    // Copies the state into one flat run of bytes, in a fixed order, so two snapshots can be
    // compared as a whole. State added to the game has to be added here too, or a change to it
    // goes unnoticed.
    static GameState take() {
        GameState s{randomSeed, {}};
        auto add = [&s](const void* p, size_t n) {
            const uint8_t* b = static_cast<const uint8_t*>(p);
            s.bytes.insert(s.bytes.end(), b, b + n);
        };
        add(worms, sizeof worms);
        add(shots, sizeof shots);
        add(fragments, sizeof fragments);
        add(bloodDrops, sizeof bloodDrops);
        add(explosions, sizeof explosions);
        add(&bonuses, sizeof bonuses);
        add(flagBases, sizeof flagBases);
        add(&itWorm, 1);
        add(&itChanged, 1);
        add(&frameCounter, sizeof frameCounter);
        for (int y = 0; y < arenaHeight; ++y) add(arena.rows[y], arenaWidth);
        // Which sounds are playing is part of the state because random draws can depend on busy
        // voices.
        for (int tag = 0; tag < 256; ++tag) s.bytes.push_back(isSoundPlaying(uint8_t(tag)) ? 1 : 0);
        return s;
    }
    bool operator==(const GameState& o) const { return seed == o.seed && bytes == o.bytes; }
};

// Plays whole games of the hard CPU player against the ordinary one, with the game type as the
// parameter. The options must be set before startGame, which begins the game from them, and the
// fixed seed 4242 starts each type from the same random state.
class HardCpuGames : public ::testing::TestWithParam<uint8_t> {
protected:
    static void SetUpTestSuite() { whole_game::prepareMachineOnce(); }
    void SetUp() override {
        options = defaultOptions;
        options.gameType = GetParam();
        options.cpuControlled[0] = controllerHardCpu;
        options.cpuControlled[1] = controllerCpu;
        options.startLives = 50;
        resetHardCpuPlayers();
        whole_game::startGame(4242, [] { selectWeapons(); });
    }
};

TEST_P(HardCpuGames, ItsThinkingChangesNothingButItsOwnKeys) {
    int checked = 0;
    for (int frame = 0; frame < 4000; ++frame) {
        // Think once more than the game asks, and compare the game before and after.
        const GameState before = GameState::take();
        // The keys are kept apart from GameState because the player is allowed to change some of
        // them.
        uint8_t keys[keyCodeCount + 1];
        for (int k = 0; k <= keyCodeCount; ++k) keys[k] = keyDown[k];
        updateHardCpuPlayer(0);
        ASSERT_TRUE(GameState::take() == before) << "frame " << frame;
        for (int k = 0; k <= keyCodeCount; ++k) {
            bool own = false;
            // A key belongs to the player if any of its actions is bound to it.
            for (int a = 0; a < playerActionCount; ++a) own |= options.keyBindings[0][a] == k;
            if (!own) {
                ASSERT_EQ(keyDown[k], keys[k]) << "key " << k << ", frame " << frame;
            }
            // Puts back its own keys too, so the extra thinking leaves no trace in the frame that
            // runs next.
            keyDown[k] = keys[k];
        }
        ++checked;
        if (!runOneFrame(false)) break;
    }
    // A game that ended after a few frames would prove little, so more than 1000 must have been
    // compared.
    EXPECT_GT(checked, 1000);
}

INSTANTIATE_TEST_SUITE_P(EveryType, HardCpuGames, ::testing::Values(uint8_t(0), uint8_t(1), uint8_t(2), uint8_t(3)));

TEST(HardCpuInRock, ThrownIntoRockItFiresIntoItUntilItComesBackElsewhere) {
    // A blast can throw a worm into the middle of rock, where no walk, jump, dig or rope moves
    // it. Here it is set in a block of rock, the gun in hand and the laser in another slot; the
    // other worm stands still far off and never fires.
    whole_game::prepareMachineOnce();
    options = defaultOptions;
    options.gameType = gameCaptureTheFlag;
    options.cpuControlled[0] = controllerHardCpu;
    options.cpuControlled[1] = controllerHuman;
    resetHardCpuPlayers();
    whole_game::startGame(4242);
    for (int frame = 0; frame < 300 && !(worms[0].alive && worms[1].alive); ++frame) ASSERT_TRUE(runOneFrame(false));
    ASSERT_TRUE(worms[0].alive && worms[1].alive);
    int rock = 0;
    while (rock < 256 && !rockSet.contains(uint8_t(rock))) ++rock;
    ASSERT_LT(rock, 256);
    Worm& w = worms[0];
    const int x = wormPixelX(worms[1]) < arenaWidth / 2 ? arenaWidth - 100 : 100, y = arenaHeight / 2;
    w.x = toFixed(x), w.y = toFixed(y);
    for (int py = y - 20; py <= y + 20; ++py)
        for (int px = x - 20; px <= x + 20; ++px)
            if (isInsideArena(px, py)) setArenaPixel(px, py, uint8_t(rock));
    w.vx = w.vy = 0;
    w.ropeOut = w.ropeAnchored = 0;
    const uint16_t weapons[slotCount] = {gun, doubleGuns, 29, gun, doubleGuns};  // 29: the laser
    for (int s = 1; s <= slotCount; ++s) {
        w.slotWeapon[s] = weapons[s - 1];
        w.loaded[s] = 1;
        w.ammo[s] = int16_t(weaponTable[weapons[s - 1]].magazineSize);
        w.fireDelay[s] = -1;
    }
    w.currentSlot = 1;
    bool died = false, outside = false;
    int frame = 0;
    for (; frame < 1000 && !outside; ++frame) {
        ASSERT_TRUE(runOneFrame(false));
        died |= !w.alive;
        outside = died && w.alive && (std::abs(wormPixelX(w) - x) > 20 || std::abs(wormPixelY(w) - y) > 20);
    }
    EXPECT_TRUE(died);
    // Within the 1,000 frames a Hard worm may go without getting anywhere.
    EXPECT_TRUE(outside) << "still held at " << wormPixelX(w) << "," << wormPixelY(w) << " after " << frame << " frames";
}


}  // namespace
