#include "game/worms/cpu_hard.h"

#include <algorithm>
#include <cstdlib>

#include "common/arena.h"
#include "common/fixed.h"
#include "common/stamps.h"
#include "game/round/round.h"
#include "game/startup/options.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "game/worms/keyboard.h"
#include "game/worms/worm.h"
#include "platform/pc/platform.h"

namespace {

// ---------------------------------------------------------------------------------------------
// The terrain map: the arena in cells, each with the cost of crossing it.

constexpr int cellSize = 6;
constexpr int mapColumns = (arenaWidth + cellSize - 1) / cellSize;
constexpr int mapRows = (arenaHeight + cellSize - 1) / cellSize;
constexpr int mapCells = mapColumns * mapRows;
constexpr uint8_t blockedCell = 0;
constexpr uint8_t openCost = 1;
constexpr uint8_t dirtCost = 4;        // digging through is slow, but far better than no way at all
constexpr uint8_t nearRockExtra = 1;   // a worm is two cells wide: beside rock it may not fit
constexpr uint8_t avoidedCost = 5;     // round what lies there: a poor bonus, a mine
constexpr uint8_t highestCost = 5;
// Where it was held fast: its own cell and the next on the way. The map's cells are too coarse to
// show a slot too low to crawl through or a nub of rock at its side, and at a cost like the
// others' the plan led it back in after every try at getting loose; this dear, it takes a way
// round of a few cells instead.
constexpr uint8_t heldFastCost = 30;
constexpr int rockPixelsBlocking = 8;  // of a cell's 36: a worm no longer fits past
constexpr int dirtPixelsCosting = 12;
constexpr uint16_t unreached = 0xFFFF;
// The ring of buckets that orders the cells by distance: every step (at most heldFastCost x 3)
// costs less than this.
constexpr int costBuckets = 128;
static_assert(dirtCost + nearRockExtra <= highestCost && avoidedCost <= highestCost && highestCost <= heldFastCost);
static_assert(heldFastCost * 3 < costBuckets);
constexpr int stepEntries = 8 * mapCells + 1;

// The plan is made again this often, each player on its own frames (only a player that was just
// held fast plans at once, whatever the frame).
constexpr int planInterval = 40;
constexpr int lookAheadCells = 3;
constexpr int aimSearchInterval = 2;
constexpr int aimSearchSpread = 14;
constexpr int forecastSteps = 400;
constexpr int ropeThrowCooldown = 12;
constexpr int ropeSlack = 8;
constexpr int forwardLookCells = 16;
constexpr int forwardRopeReach = 150;
constexpr int forwardRopeSpread = 28;
constexpr int ropePullFrames = 90;
constexpr int hookFlightFrames = 25;
// No real progress: the worm has not got 8 pixels from where it stood this many frames ago (its
// own jumping and bobbing on the spot do not count as getting anywhere).
constexpr int progressPixels = 8;
constexpr int stuckFrames = 60;
// Fighting from one spot is left for a while when it lasts this long: a worm that never moves is
// an easy mark, and the other may never come into the line of fire.
constexpr int standingFightFrames = 420;
// Its steered shot is turned toward the other worm for at most this long; then the keys are let go
// and another slot taken, so its controls come back whatever the shot does.
constexpr int steerFrames = 160;
constexpr int slotHysteresis = 8;
constexpr int escapeFrames = 45;
constexpr int wanderFrames = 90;
constexpr int wedgedFrames = 40;
// The rope up and over, digging up, backing off with a jump, the rope along the longest open line.
constexpr int escapeKinds = 4;
constexpr int ropeEscape = 3;
constexpr int straightUp = 64;
// A fight that does the other worm no harm for this long (a shot that misses after all, an aim
// that cannot settle) gives way to the plan for a while.
constexpr int fruitlessFight = 150;
constexpr int fightPauseFrames = 60;
constexpr int keepAwayWhileLoading = 160;
constexpr int keepAwayWhenCareful = 160;
constexpr int carefulHealth = 60;
// Loading times (percent of the weapons' own) at or below which a magazine is full again within
// about a second: the other's fire hardly ever stops.
constexpr int quickLoading = 25;
// Held this long with rock all round it (a blast can throw a worm into the middle of rock, where
// it cannot walk, jump, dig or pull itself out on the rope), it fires into the rock beside it
// until it dies and comes back elsewhere.
constexpr int heldInRockFrames = 300;
// In Deathmatch, within this of one of the other's bombs (either way on each axis) it makes for a
// point this far away from it; a bomb lying still counts only when it goes off within this many
// frames, or lies this close.
constexpr int blastKeepAway = 120;
constexpr int blastFleeReach = 100;
constexpr int blastFuseNear = 300;
constexpr int mineNear = 40;

struct Field {
    uint16_t distance[mapCells];
    int goalCell;
    bool valid;
};

struct Memory {
    Field field;
    uint16_t plannedAt;
    uint16_t lastFrame;
    int bestAim;  // -1: no aim found that hits
    uint16_t aimFoundAt;
    int ropeFrames;
    int ropeCooldown;
    int stuckX, stuckY, stuckCount;  // where it last made progress, and the frames since
    int stillFrames;                 // the same frames, not started again by a try at getting loose
    int wanderLeft, wanderX, wanderY;  // frames left of heading for an open point off the plan
    int steerCount;                  // frames its steered shot has flown
    int escapeLeft, escapeKind, escapes;
    int escapesHere;  // escapes tried since it last got anywhere
    uint8_t avoid[mapCells];  // cells where it was held fast: the plan goes round them
    int fightFrames;      // frames aimed at the other worm since its health last fell
    int otherHealth;
    int fightPause;       // frames left of going on with the plan instead
    bool started;
    bool ropeForward;  // the rope out was thrown ahead along the way, to swing there
};

uint8_t cellCost[mapCells];
Memory memory[2];

int stepCell[stepEntries];
int stepNext[stepEntries];

int cellOf(int x, int y) {
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x >= arenaWidth) x = arenaWidth - 1;
    if (y >= arenaHeight) y = arenaHeight - 1;
    return (y / cellSize) * mapColumns + x / cellSize;
}
int cellCentreX(int cell) { return (cell % mapColumns) * cellSize + cellSize / 2; }
int cellCentreY(int cell) {
    const int y = (cell / mapColumns) * cellSize + cellSize / 2;
    return y < arenaHeight ? y : arenaHeight - 1;
}

void measureTerrain() {
    // One look-up a pixel, the counts of a cell's rock and dirt packed in one sum (rock counts
    // 64, dirt 1; a cell has 36 pixels): the whole arena is read at every plan, and this keeps
    // one frame's thinking short.
    uint8_t weight[256];
    for (int c = 0; c < 256; ++c)
        weight[c] = rockSet.contains(uint8_t(c)) ? 64 : diggableSet.contains(uint8_t(c)) ? 1 : 0;
    static uint16_t sums[mapCells];
    for (uint16_t& sum : sums) sum = 0;
    for (int y = 0; y < arenaHeight; ++y) {
        const uint8_t* line = arena.rows[y];
        uint16_t* rowSums = sums + (y / cellSize) * mapColumns;
        for (int column = 0, x = 0; column < mapColumns; ++column) {
            uint16_t sum = 0;
            for (const int end = std::min(x + cellSize, arenaWidth); x < end; ++x) sum = uint16_t(sum + weight[line[x]]);
            rowSums[column] = uint16_t(rowSums[column] + sum);
        }
    }
    // The cells of the last row reach past the bottom edge, which is as solid to a worm as rock:
    // counted as open, its thin strip of dirt under rock looked like a way along the floor that no
    // worm fits through.
    constexpr int rowsPastBottom = mapRows * cellSize - arenaHeight;
    for (int column = 0; column < mapColumns; ++column) {
        uint16_t& sum = sums[(mapRows - 1) * mapColumns + column];
        sum = uint16_t(sum + 64 * rowsPastBottom * cellSize);
    }
    for (int row = 0; row < mapRows; ++row) {
        for (int column = 0; column < mapColumns; ++column) {
            const int sum = sums[row * mapColumns + column];
            const int rock = sum / 64, dirt = sum % 64;
            uint8_t cost = openCost;
            if (rock >= rockPixelsBlocking) cost = blockedCell;
            else if (dirt >= dirtPixelsCosting) cost = dirtCost;
            cellCost[row * mapColumns + column] = cost;
        }
    }
    for (int row = 0; row < mapRows; ++row)
        for (int column = 0; column < mapColumns; ++column) {
            uint8_t& cost = cellCost[row * mapColumns + column];
            if (cost == blockedCell) continue;
            bool nearRock = false;
            for (int ny = row - 1; ny <= row + 1; ++ny)
                for (int nx = column - 1; nx <= column + 1; ++nx)
                    if (nx >= 0 && ny >= 0 && nx < mapColumns && ny < mapRows && cellCost[ny * mapColumns + nx] == blockedCell)
                        nearRock = true;
            if (nearRock) cost = uint8_t(cost + nearRockExtra);
        }
}

// Distances from the goal cell to every cell, over the cells a worm can cross (integer costs below
// costBuckets, so a ring of buckets orders the cells); a cell with a cost in avoid costs that
// instead of its own.
void measureDistances(Field& f, int goalCell, const uint8_t* avoid) {
    for (uint16_t& d : f.distance) d = unreached;
    int head[costBuckets];
    for (int& h : head) h = -1;
    int used = 0, pending = 0;
    auto push = [&](int cell, int d) {
        if (used >= stepEntries) return;
        stepCell[used] = cell;
        stepNext[used] = head[d % costBuckets];
        head[d % costBuckets] = used++;
        ++pending;
    };
    f.distance[goalCell] = 0;
    push(goalCell, 0);
    for (int current = 0; pending > 0; ++current) {
        int& bucket = head[current % costBuckets];
        while (bucket != -1) {
            const int entry = bucket;
            bucket = stepNext[entry];
            --pending;
            const int cell = stepCell[entry];
            if (f.distance[cell] != current) continue;
            const int cx = cell % mapColumns, cy = cell / mapColumns;
            for (int ny = cy - 1; ny <= cy + 1; ++ny) {
                for (int nx = cx - 1; nx <= cx + 1; ++nx) {
                    if ((nx == cx && ny == cy) || nx < 0 || ny < 0 || nx >= mapColumns || ny >= mapRows) continue;
                    const int next = ny * mapColumns + nx;
                    uint8_t cost = cellCost[next];
                    if (cost == blockedCell) continue;
                    if (avoid[next]) cost = avoid[next];
                    const bool diagonal = nx != cx && ny != cy;
                    // No corner cut between two cells of rock.
                    if (diagonal && (cellCost[cy * mapColumns + nx] == blockedCell ||
                                     cellCost[ny * mapColumns + cx] == blockedCell))
                        continue;
                    const int d = current + cost * (diagonal ? 3 : 2);
                    if (d < f.distance[next]) {
                        f.distance[next] = uint16_t(d);
                        push(next, d);
                    }
                }
            }
        }
    }
    f.goalCell = goalCell;
    f.valid = true;
}

// The cell steps cells on down the distances from cell (fewer where they stop going down).
int cellDownTheWay(const Field& f, int cell, int steps) {
    for (int step = 0; step < steps; ++step) {
        const int cx = cell % mapColumns, cy = cell / mapColumns;
        int best = cell;
        uint16_t bestDistance = f.distance[cell];
        for (int ny = cy - 1; ny <= cy + 1; ++ny)
            for (int nx = cx - 1; nx <= cx + 1; ++nx) {
                if (nx < 0 || ny < 0 || nx >= mapColumns || ny >= mapRows) continue;
                const int next = ny * mapColumns + nx;
                if (f.distance[next] < bestDistance) best = next, bestDistance = f.distance[next];
            }
        if (best == cell) break;
        cell = best;
    }
    return cell;
}

// The point a few cells down the distances from (x, y), or the goal itself when the worm's cell is
// not reached (shut in by rock, or the goal is).
void nextWaypoint(const Field& f, int x, int y, int goalX, int goalY, int& wx, int& wy) {
    if (!f.valid) {
        wx = goalX, wy = goalY;
        return;
    }
    const int cell = cellDownTheWay(f, cellOf(x, y), lookAheadCells);
    if (f.distance[cell] == unreached || cell == f.goalCell) {
        wx = goalX, wy = goalY;
        return;
    }
    wx = cellCentreX(cell);
    wy = cellCentreY(cell);
}

// Held fast in a cell the plan does not reach (enough rock in it that the map counts it as rock),
// every way of getting loose tried: the plan's fallback, the goal itself in a straight line, is
// where it has pushed in vain all along (a nub of rock too small for the map, under a ceiling too
// low to climb it). The reached cell beside it farthest along the distances, away from that nub,
// takes it back onto the map, from where the plan leads on; false when the worm's cell is reached
// or none beside it is.
bool backOntoTheMap(const Field& f, int x, int y, int& wx, int& wy) {
    const int cell = cellOf(x, y);
    if (!f.valid || f.distance[cell] != unreached) return false;
    const int cx = cell % mapColumns, cy = cell / mapColumns;
    int best = -1;
    for (int ny = cy - 1; ny <= cy + 1; ++ny)
        for (int nx = cx - 1; nx <= cx + 1; ++nx) {
            if (nx < 0 || ny < 0 || nx >= mapColumns || ny >= mapRows) continue;
            const int next = ny * mapColumns + nx;
            if (f.distance[next] != unreached && (best < 0 || f.distance[next] > f.distance[best])) best = next;
        }
    if (best < 0) return false;
    wx = cellCentreX(best);
    wy = cellCentreY(best);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Directions, keys and the aim.

// The direction index nearest to (dx, dy), avoiding 0 (straight down has no facing).
int directionTo(int dx, int dy) {
    int best = 1;
    int64_t bestDot = INT64_MIN;
    for (int a = 1; a < directionCount; ++a) {
        const int64_t dot = int64_t(directionVectors[a].x) * dx + int64_t(directionVectors[a].y) * dy;
        if (dot > bestDot) bestDot = dot, best = a;
    }
    return best;
}

struct Keys {
    bool held[playerActionCount];
};

void press(Keys& k, PlayerAction a) { k.held[a] = true; }

// Turns the worm to the side of direction a (walking one frame that way) or moves its aim toward
// a, letting it coast to a stop: the aim keeps turning by its speed for about six frames after the
// keys are let go.
void steerAim(const Worm& w, int a, Keys& k) {
    if (a > straightUp && w.facing == 0) {
        press(k, actionMoveRight);
        return;
    }
    if (a < straightUp && w.facing == 1) {
        press(k, actionMoveLeft);
        return;
    }
    const double coast = double(w.aimSpeed) / 65536.0 * 5.9;
    const double ahead = double(w.aim) / 65536.0 + coast;
    const double miss = double(a) + 0.5 - ahead;
    if (miss > -1.0 && miss < 1.0) return;
    // Facing right, Up turns the aim toward 64 (smaller); facing left, toward 64 (larger).
    const bool larger = miss > 0;
    press(k, (w.facing == 1) == larger ? actionAimDown : actionAimUp);
}

int currentWeapon(const Worm& w) {
    if (w.currentSlot < 1 || w.currentSlot > slotCount) return 0;
    const int weapon = w.slotWeapon[w.currentSlot];
    return weapon >= 1 && weapon <= weaponCount ? weapon : 0;
}

// Whether (x, y) lies close enough to a worm for its sprite test to matter (the sprite spans
// 7 columns and 5 rows either side of the worm's pixel).
bool nearWorm(int worm, int radius, int x, int y) {
    const Worm& w = worms[worm];
    return std::abs(x - wormPixelX(w)) <= 8 + radius && std::abs(y - wormPixelY(w)) <= 10 + radius;
}

bool solidAt(int x, int y) { return !isInsideArena(x, y) || solidSet.contains(arenaPixel(x, y)); }

// What lies along direction a from the worm, 4 to 9 pixels out: 0 nothing, 1 dirt, 2 rock.
int terrainAhead(const Worm& w, int a) {
    const DirectionVector& d = directionVectors[a & (directionCount - 1)];
    int found = 0;
    for (int r = 4; r <= 9; ++r) {
        const int x = fixedInt(wrapAdd(w.x, wrapMul(d.x, r))), y = fixedInt(wrapAdd(w.y, wrapMul(d.y, r)));
        if (!isInsideArena(x, y) || rockSet.contains(arenaPixel(x, y))) return 2;
        if (diggableSet.contains(arenaPixel(x, y))) found = 1;
    }
    return found;
}

// ---------------------------------------------------------------------------------------------
// Goals by game type.

// With its last life in Deathmatch (a death ends the game) it keeps its distance and its own
// blasts further off.
bool lastLife(const Worm& w) { return options.gameType == gameDeathmatch && w.lives <= 1; }

// The blast a weapon's shot makes where it ends (kind 0, none, for a kind beyond the table).
const ExplosionType& impactExplosionOf(const WeaponType& t) {
    return explosionTable[t.impactExplosion <= explosionKindCount ? t.impactExplosion : 0];
}

// "LASER RIFLE": eight pellets of 50 a shot, one shot a load. With quick loading it loads again
// within a frame or two, so its hits kill at once, where the laser takes some 50 frames of hits
// and the guns a second or more. In the flag games each kill is the leave to take the flag, and
// every frame the other lives it fires at us: there it is the favourite. (In Deathmatch the
// laser's tunnels to a worm behind dirt are worth more.)
constexpr int laserRifle = 3;
bool quickFlagGame() {
    return (options.gameType == gameCaptureTheFlag || options.gameType == gameSimpleCtf) &&
           options.loadingTimes <= quickLoading;
}

struct Goal {
    int x, y;
    bool fight;  // shoot at the other worm when a shot would hit
};

bool findFlag(int kind, int& x, int& y) {
    for (const Fragment& f : fragments) {
        if ((f.type & 0x7F) != kind) continue;
        x = fixedInt(f.x);
        y = fixedInt(f.y);
        return true;
    }
    return false;
}

// A point away from the other worm: the far side of the arena from it, kept inside.
void fleePoint(const Worm& other, int& x, int& y) {
    const int ox = wormPixelX(other), oy = wormPixelY(other);
    x = ox < arenaWidth / 2 ? arenaWidth - 30 : 30;
    y = oy < arenaHeight / 2 ? arenaHeight - 40 : 40;
}

// A point reach pixels on from the worm, straight away from (fromX, fromY), kept inside.
void awayPoint(const Worm& w, int fromX, int fromY, int reach, int& x, int& y) {
    const int me = wormPixelX(w), my = wormPixelY(w);
    const int dx = me - fromX, dy = my - fromY;
    const int d = std::max(1, distance(0, 0, dx, dy));
    x = std::clamp(me + dx * reach / d, 20, arenaWidth - 20);
    y = std::clamp(my + dy * reach / d, 20, arenaHeight - 20);
}

// Lying still, or nearly: a mine, a trap, a bomb on its fuse, fire or poison on the ground.
bool liesInWait(int32_t vx, int32_t vy) { return std::abs(vx) < fixedOne / 2 && std::abs(vy) < fixedOne / 2; }

// The nearest of the other worm's shots within reach (either way on each axis) that bursts or
// scatters where it ends, flying or lying there; false when none is. Most of what kills it in
// Deathmatch is the other's bombs, lobbed at it or lying near it until they go off, and the
// fireballs, droplets and shrapnel they throw about.
bool blastNear(int i, int reach, int& bx, int& by) {
    const Worm& w = worms[i];
    const int x = wormPixelX(w), y = wormPixelY(w);
    const uint8_t theirs = ownerBitOf(1 - i);
    int best = reach + 1;
    for (const Shot& s : shots) {
        const int weapon = typeKind(s.type);
        if (s.type == 0 || (s.type & ownerBit) != theirs || weapon < 1 || weapon > weaponCount) continue;
        const WeaponType& t = weaponTable[weapon];
        const ExplosionType& e = impactExplosionOf(t);
        if (t.impactFragments == 0 && e.damage == 0) continue;
        const int sx = fixedInt(s.x), sy = fixedInt(s.y);
        const int d = std::max(std::abs(sx - x), std::abs(sy - y));
        // One lying still that goes off only when touched, or not for long yet, is no danger
        // unless close: the plan goes round it, and keeping away from it would hold the worm
        // off for good.
        if (liesInWait(s.vx, s.vy) && (t.timer <= 0 || s.timer > blastFuseNear) && d > mineNear) continue;
        if (d < best) best = d, bx = sx, by = sy;
    }
    return best <= reach;
}

// In Deathmatch it keeps away from the other's bombs, fighting as it goes; else it hunts.
Goal deathmatchGoal(int i, Goal hunt) {
    int bx = 0, by = 0;
    if (!blastNear(i, blastKeepAway, bx, by)) return hunt;
    Goal g{0, 0, true};
    awayPoint(worms[i], bx, by, blastFleeReach, g.x, g.y);
    return g;
}

// In the flag games with quick loading, a kill costs no more than a shot with the laser rifle in
// hand, and the other, firing all the time within its reach, kills us there far more often than
// its shots miss: shot on the way, even with the leave to take the flag in hand or the flag
// carried, it is out of the way until it comes back. With slower weapons in hand a fight holds
// it up longer than the other's fire costs.
constexpr int quickFightReach = 150;
bool quickFight(const Worm& w, int apart) { return apart < quickFightReach && currentWeapon(w) == laserRifle; }

Goal chooseGoal(int i) {
    const Worm& w = worms[i];
    const Worm& other = worms[1 - i];
    const int me = wormPixelX(w), my = wormPixelY(w);
    const int ox = wormPixelX(other), oy = wormPixelY(other);
    const int apart = distance(me, my, ox, oy);
    Goal hunt{ox, oy, true};
    // Reloading with the other close by: keep away until there is something to fire (it fires
    // at whatever comes within its range).
    const bool reloading = w.currentSlot >= 1 && w.currentSlot <= slotCount && w.loaded[w.currentSlot] != 1;
    // On its last life, or hurt, it keeps out of the other's reach all the time, firing from afar.
    const bool careful = lastLife(w) || (options.gameType == gameDeathmatch && w.health < carefulHealth);
    const int keepAway = careful ? keepAwayWhenCareful : reloading ? keepAwayWhileLoading : 0;
    if (other.alive && apart < keepAway && !w.carryingFlag && !(options.gameType == gameOfTag && itWorm != i)) {
        Goal g{0, 0, !reloading};
        fleePoint(other, g.x, g.y);
        return g;
    }
    switch (options.gameType) {
    case gameOfTag: {
        // The marked worm's clock runs: while it is us, the other must die; while it is the other,
        // keep away and keep it alive. Its clock runs only while both are alive, and killing it
        // leaves it marked, so a shot at it would only hold back the end of the game.
        if (itWorm != 1 - i) return hunt;
        Goal g{0, 0, false};
        fleePoint(other, g.x, g.y);
        return g;
    }
    case gameCaptureTheFlag:
    case gameSimpleCtf: {
        // In "Capture the Flag" the other's flag may be taken only while the other was the last
        // to die: with that leave in hand, killing it again wins nothing but its time to come
        // back, and a fight costs ours, so the flag is fetched and brought home without one.
        const bool leaveInHand = options.gameType == gameCaptureTheFlag && itWorm == 1 - i;
        if (w.carryingFlag) {
            // Home with it, stopping to fight (in "Simple CtF") only when the other is upon us
            // (with quick loading, see quickFight).
            const FlagBase& home = flagBases[i];
            return Goal{home.x, fixedInt(home.y), quickFlagGame() ? quickFight(w, apart) : !leaveInHand && apart < 40};
        }
        // Our flag in the other's hands: it must die to drop it.
        if (other.carryingFlag) return hunt;
        // In "Capture the Flag" its flag can only be taken while it was the last to die: until
        // then go and kill it, rather than wait by the flag for a worm that may never come (or
        // never die there); once it may be taken, fetch it (in "Simple CtF" fighting whenever
        // the other is near).
        if (options.gameType == gameCaptureTheFlag && itWorm != 1 - i) return hunt;
        Goal g{ox, oy, true};
        const int theirFlag = i == 0 ? fragmentSecondWormFlag : fragmentFirstWormFlag;
        if (findFlag(theirFlag, g.x, g.y)) g.fight = quickFlagGame() ? quickFight(w, apart) : !leaveInHand && apart < 110;
        return g;
    }
    default:
        return deathmatchGoal(i, hunt);
    }
}

// ---------------------------------------------------------------------------------------------
// Shooting.

// A shot that hits the other worm, straight or through dirt it digs, without its blast (where it
// first meets the dirt, or the worm) reaching us.
bool safeHit(int i, int weapon, const ShotForecast& f) {
    if (!(f.hitsEnemy || f.hitsThroughDirt) || f.hitsSelf) return false;
    const WeaponType& t = weaponTable[weapon];
    const ExplosionType& e = impactExplosionOf(t);
    if (e.damage == 0 && t.impactFragments == 0) return true;
    const Worm& w = worms[i];
    const int margin = lastLife(w) ? 24 : 10;
    return distance(wormPixelX(w), wormPixelY(w), f.x, f.y) > e.radius + margin;
}

// The aim nearest the present one whose shot hits safely, searched around the straight line to
// the other worm; -1 when none does. A straight hit is worth more than one through dirt.
int findHittingAim(int i, int weapon) {
    const Worm& w = worms[i];
    const Worm& other = worms[1 - i];
    const int straight = directionTo(wormPixelX(other) - wormPixelX(w), wormPixelY(other) - wormPixelY(w));
    const int aim = fixedInt(w.aim);
    int best = -1, bestTurn = 1 << 30;
    for (int offset = -aimSearchSpread; offset <= aimSearchSpread; ++offset) {
        const int a = straight + offset;
        if (a < 1 || a > directionCount - 1) continue;
        const ShotForecast f = forecastShot(i, weapon, a, forecastSteps);
        if (!safeHit(i, weapon, f)) continue;
        // Turning about costs the walk step and the mirrored aim.
        const bool otherSide = (a > straightUp) != (w.facing == 1) && a != straightUp;
        const int turn = std::abs(a - (otherSide ? directionCount - aim : aim)) + (otherSide ? 8 : 0) +
                         (f.hitsEnemy ? 0 : 6 + f.dirtCrossed);
        if (turn < bestTurn) bestTurn = turn, best = a;
    }
    return best;
}

// ---------------------------------------------------------------------------------------------
// Weapons in hand: which slot to fire from, and the steered shots.

// How much the player wants a weapon in its hand, 0 for one it never fires: its favourites (the
// weapons of its own choice, whose hits count and whose blasts cannot hurt it close up) first;
// then the other quick, straight shots by the harm they do; lobbed and timed ones little; none
// that it cannot aim (steered shots fly slowly and take its controls while they do), that hurts
// only itself, or that shoots nothing.
int weaponWorth(int weapon) {
    if (weapon == laserRifle && quickFlagGame()) return 110;
    static const uint8_t favourites[] = {37, 29, 39, 21, 20, 15, 3};
    for (int n = 0; n < int(sizeof favourites); ++n)
        if (favourites[n] == weapon) return 100 - 4 * n;
    if (weapon < 1 || weapon > weaponCount) return 0;
    const WeaponType& t = weaponTable[weapon];
    // "TELEPORTER", "KAMIKAZE", "BIO GEL", "BONUS TRAP", "DRILL": no weapon against the other.
    if (weapon == 8 || weapon == 11 || weapon == 14 || weapon == 35 || weapon == 5) return 0;
    if (t.shotsPerFire == 0) return 0;
    if (t.behaviour == behaviourSteerable || t.speed < 100) return 5;  // when there is nothing else
    const ExplosionType& e = impactExplosionOf(t);
    const int harm = t.hitDamage * t.shotsPerFire + e.damage;
    int worth = harm >= 40 ? 50 : harm >= 15 ? 40 : 25;
    if (t.gravity > 500 || t.bounce > 0 || (t.timer > 0 && t.timer < 300)) worth -= 15;
    return worth;
}

// A weapon bonus goes into the slot in hand when the worm touches it (5 pixels either way, a few
// more below): one this close may be touched within a few frames, and with the laser rifle in hand
// (see weaponWorth) another slot is taken first.
constexpr int bonusNearPixels = 16;
bool weaponBonusNear(const Worm& w) {
    const int x = wormPixelX(w), y = wormPixelY(w);
    for (int b = 1; b <= options.maxBonuses && b <= bonusSlots; ++b) {
        const Bonus& bonus = bonuses[b];
        if (bonus.kind == bonusWeapon && std::abs(bonus.x - x) < bonusNearPixels && std::abs(fixedInt(bonus.y) - y) < bonusNearPixels)
            return true;
    }
    return false;
}

// The slot it wants to fire from: the most wanted weapon, loaded ones first, keeping the present
// one unless another is clearly better.
int chooseSlot(const Worm& w) {
    const bool guardRifle = quickFlagGame() && weaponBonusNear(w);
    auto worth = [&](int slot) {
        const int v = guardRifle && w.slotWeapon[slot] == laserRifle ? 1 : weaponWorth(w.slotWeapon[slot]);
        return w.loaded[slot] == 1 ? 2 * v : v;
    };
    int best = w.currentSlot, bestWorth = worth(w.currentSlot) + slotHysteresis;
    for (int slot = 1; slot <= slotCount; ++slot)
        if (worth(slot) > bestWorth) best = slot, bestWorth = worth(slot);
    return best;
}

// Change with a walk key, toward the slot wanted by the shorter way round (the first frame of
// Change only readies the keys).
void changeSlot(const Worm& w, int slot, Keys& k) {
    press(k, actionChange);
    const int up = (slot - w.currentSlot + slotCount) % slotCount;
    press(k, up <= slotCount / 2 ? actionMoveRight : actionMoveLeft);
}

// The first of its own shots of the steerable weapon in hand, or -1.
int ownSteeredShot(int i, int weapon) {
    if (weapon == 0 || weaponTable[weapon].behaviour != behaviourSteerable) return -1;
    const uint8_t type = uint8_t(weapon | ownerBitOf(i));
    for (int n = 0; n < shotSlots; ++n)
        if (shots[n].type == type) return n;
    return -1;
}

// Turns the shot toward the other worm with the walk keys and lets go when it points there.
void steerShot(int i, const Shot& shot, Keys& k) {
    const Worm& other = worms[1 - i];
    const int want = directionTo(wormPixelX(other) - fixedInt(shot.x), wormPixelY(other) - fixedInt(shot.y));
    int turn = want - shot.frame;
    if (turn > directionCount / 2) turn -= directionCount;
    if (turn < -directionCount / 2) turn += directionCount;
    if (turn > 2) press(k, actionMoveRight);
    else if (turn < -2) press(k, actionMoveLeft);
}

// ---------------------------------------------------------------------------------------------
// Getting about: walking, jumping, digging and the rope.

// Throws the rope along direction a once the aim is there, or within slack directions of it
// (turning and aiming until then): the aim turns a direction a frame at best, and a rope thrown a
// little off catches as well.
void throwRope(const Worm& w, int a, Keys& k, int slack = 0) {
    Keys aimKeys{};
    steerAim(w, a, aimKeys);
    const bool facing = !aimKeys.held[actionMoveLeft] && !aimKeys.held[actionMoveRight];
    const bool aimed = (!aimKeys.held[actionAimUp] && !aimKeys.held[actionAimDown]) || std::abs(fixedInt(w.aim) - a) <= slack;
    if (facing && aimed) {
        press(k, actionChange);
        press(k, actionJump);
    } else {
        k = aimKeys;
    }
}

// The direction (never straight down) with the longest run of open pixels from the worm, on the
// side of the way to go when two are as long: where a rope pulls a wedged worm out. Open as far as
// a worm fits: 3 pixels above and below each point as well (along a slot too low to crawl
// through, under a ledge at its head, a line of open pixels led it back into the same wedge).
int openestDirection(const Worm& w, int towardX, int* longestRun = nullptr) {
    int best = straightUp, bestRun = -1;
    for (int a = 8; a < directionCount; a += 8) {
        const DirectionVector& d = directionVectors[a];
        int run = 0;
        while (run < 120) {
            const int px = fixedInt(wrapAdd(w.x, wrapMul(d.x, run + 6))), py = fixedInt(wrapAdd(w.y, wrapMul(d.y, run + 6)));
            if (solidAt(px, py) || solidAt(px, py - 3) || solidAt(px, py + 3)) break;
            run += 2;
        }
        const bool wanted = (a > straightUp) == (towardX >= 0);
        if (run * 2 + wanted > bestRun) bestRun = run * 2 + wanted, best = a;
    }
    if (longestRun) *longestRun = bestRun / 2;
    return best;
}

// Where a rope thrown along direction a from the worm would catch (a straight line: over the
// reach worth swinging from, the hook's fall is a few pixels); false when nothing is in reach, or
// it would catch too close to pull the worm anywhere.
bool ropeCatch(const Worm& w, int a, int reach, int& cx, int& cy) {
    const DirectionVector& d = directionVectors[a & (directionCount - 1)];
    for (int r = 6; r <= reach; r += 3) {
        const int px = fixedInt(wrapAdd(w.x, wrapMul(d.x, r))), py = fixedInt(wrapAdd(w.y, wrapMul(d.y, r)));
        if (solidAt(px, py)) {
            cx = px, cy = py;
            return r > 24;
        }
    }
    return false;
}

// A long way on along open ground: the rope thrown up ahead, to catch on a ceiling or wall the way
// goes past, pulls the worm along far faster than it walks (a walk on the ground makes under a
// pixel a frame).
bool forwardRopeThrow(const Worm& w, const Field& f, int& throwAt) {
    const int x = wormPixelX(w), y = wormPixelY(w);
    if (!f.valid || f.distance[cellOf(x, y)] == unreached) return false;
    const int far = cellDownTheWay(f, cellOf(x, y), forwardLookCells);
    const int fdx = cellCentreX(far) - x, fdy = cellCentreY(far) - y;
    if (std::abs(fdx) < forwardRopeReach / 3 || fdy > std::abs(fdx)) return false;
    // Aimed as far above the point as it lies ahead, within the spread either side of straight up.
    const int a = std::clamp(directionTo(fdx, fdy - std::abs(fdx)), straightUp - forwardRopeSpread, straightUp + forwardRopeSpread);
    int cx, cy;
    if (!ropeCatch(w, a, forwardRopeReach, cx, cy)) return false;
    if ((cx - x) * (fdx > 0 ? 1 : -1) < forwardRopeReach / 5 || cy > y - 10) return false;
    throwAt = a;
    return true;
}

// The way goes up from here: the direction to throw the rope toward it, if it would catch well
// above.
bool upwardThrow(const Worm& w, int dx, int dy, int& throwAt) {
    if (dy > -6) return false;
    const int a = std::clamp(directionTo(dx, dy), straightUp - 16, straightUp + 16);
    int cx, cy;
    if (!ropeCatch(w, a, forwardRopeReach, cx, cy) || cy > wormPixelY(w) - 16) return false;
    throwAt = a;
    return true;
}

// Direction a, or where rock lies along it close ahead (no dig takes it away), the nearest
// direction within a quarter turn with dirt there to dig instead: a bump of rock the map's cells
// are too coarse to show otherwise holds the worm against it for good.
int aroundRock(const Worm& w, int a) {
    if (terrainAhead(w, a) != 2) return a;
    for (int turn = 8; turn <= 32; turn += 8)
        for (const int b : {a - turn, a + turn})
            if (b >= 1 && b < directionCount && terrainAhead(w, b) == 1) return b;
    return a;
}

void moveToward(int i, Memory& m, int wx, int wy, Keys& k) {
    const Worm& w = worms[i];
    const int x = wormPixelX(w), y = wormPixelY(w);
    const int dx = wx - x, dy = wy - y;
    const int way = directionTo(dx, dy);

    // Once every way of getting loose has failed, the ones on foot are not cut short by the rope
    // (which here only hangs it under the same ceiling again and again).
    const bool onFootAtLast = m.escapeLeft > 0 && (m.escapeKind == 1 || m.escapeKind == 2) &&
                              m.escapesHere > escapeKinds;
    if (w.ropeOut) {
        ++m.ropeFrames;
        const int hx = fixedInt(w.hookX), hy = fixedInt(w.hookY);
        // A rope thrown to get loose pulls wherever it holds.
        const bool loosening = m.escapeLeft > 0 && m.escapeKind == ropeEscape;
        if (m.escapeLeft > 0) --m.escapeLeft;
        // A rope thrown ahead pulls while the hook is still ahead and above.
        const bool ahead = m.ropeForward && (hx - x) * (dx >= 0 ? 1 : -1) > 6 && hy < y;
        // A hook off to the other side of the way swings the worm away from it.
        const bool onTheWay = std::abs(hx - x) < 12 || (hx - x) * dx > 0;
        const bool useful = ((hy < y - 3 && dy < 6 && onTheWay) || loosening || ahead) && distance(x, y, hx, hy) > 12;
        int again = -1;
        const bool climbing = !onFootAtLast && m.escapeLeft == 0 && upwardThrow(w, dx, dy, again);
        if (onFootAtLast || (w.ropeAnchored && (!useful || m.ropeFrames > ropePullFrames)) ||
            (!w.ropeAnchored && m.ropeFrames > hookFlightFrames)) {
            // Hanging where the way goes on up: thrown again from there, rather than let go of
            // and fallen back down.
            if (climbing && w.ropeAnchored) {
                throwRope(w, again, k, ropeSlack);
                if (k.held[actionChange]) m.ropeFrames = 0, m.ropeForward = false;
                return;
            }
            press(k, actionJump);  // lets go
            m.ropeCooldown = ropeThrowCooldown;
            return;
        }
        if (w.ropeAnchored) {
            if (climbing && (frameCounter & 1)) {
                // The gun turned ready for the next throw (the aim keys turn the gun while
                // Change is up).
                Keys aimKeys{};
                steerAim(w, again, aimKeys);
                if (aimKeys.held[actionAimUp]) press(k, actionAimUp);
                if (aimKeys.held[actionAimDown]) press(k, actionAimDown);
                return;
            }
            press(k, actionChange);
            press(k, actionAimUp);  // shorter: the rope pulls us up to the hook
        }
        return;
    }
    m.ropeFrames = 0;
    m.ropeForward = false;
    if (m.ropeCooldown > 0) --m.ropeCooldown;

    // Rock close ahead along the way: dug round where dirt lies beside it.
    const int digWay = aroundRock(w, way);
    const int ahead = terrainAhead(w, digWay);
    // Far above: throw the rope that way, if the way is open.
    if (dy < -10 && std::abs(dx) < 3 * -dy && ahead == 0 && m.ropeCooldown == 0 && w.blockedUp == 0 && !onFootAtLast) {
        int throwAt = way;
        if (throwAt < straightUp - 16) throwAt = straightUp - 16;
        if (throwAt > straightUp + 16) throwAt = straightUp + 16;
        throwRope(w, throwAt, k, ropeSlack);
        return;
    }
    if (m.escapeLeft == 0 && m.ropeCooldown == 0 && !onFootAtLast && w.blockedUp == 0) {
        int throwAt;
        if (forwardRopeThrow(w, m.field, throwAt)) {
            throwRope(w, throwAt, k, ropeSlack);
            if (k.held[actionChange]) m.ropeForward = true;
            return;
        }
    }
    // Held fast: the rope up and over to the side of the way, digging upward that way, or
    // backing off with a jump, in turn.
    if (m.escapeLeft > 0) {
        --m.escapeLeft;
        const int upAndOver = dx >= 0 ? straightUp + 20 : straightUp - 20;
        if (m.escapeKind == 0 && m.ropeCooldown == 0) {
            throwRope(w, upAndOver, k);
            return;
        }
        if (m.escapeKind == ropeEscape && m.ropeCooldown == 0) {
            throwRope(w, openestDirection(w, dx), k);
            return;
        }
        if (m.escapeKind == 1) {
            // Once every way has failed, it digs toward the way itself and jumps into the hole
            // (dirt out of reach of the dig from the floor); sooner, a jump would only throw the
            // dig off where it works.
            // Half the time level toward the way: a nub of dirt at its side holds it as fast as
            // a ceiling.
            const int level = dx >= 0 ? straightUp + 32 : straightUp - 32;
            steerAim(w, aroundRock(w, onFootAtLast ? way : (m.escapeLeft & 16) ? level : upAndOver), k);
            if (!k.held[actionMoveLeft] && !k.held[actionMoveRight] && (frameCounter & 1)) {
                press(k, actionMoveLeft);
                press(k, actionMoveRight);
            }
            if (onFootAtLast && w.blockedDown > 0 && (frameCounter & 8)) press(k, actionJump);
            return;
        }
        if (m.escapeKind == 2) {
            press(k, dx >= 0 ? actionMoveLeft : actionMoveRight);
            if (w.blockedDown > 0) press(k, actionJump);
            return;
        }
    }
    // Held at its side for a while with a ceiling too low to step up under: a nub of dirt closer
    // than the look ahead reaches, dug away level.
    const bool wedged = (dx < 0 ? w.blockedLeft : w.blockedRight) > 0 && w.blockedUp >= 2 && ahead != 1 &&
                        m.stuckCount > wedgedFrames;
    if (ahead == 1 || wedged) {
        // Dirt in the way: aim along it and dig, stepping into the tunnel between digs.
        const int digAt = wedged ? (dx < 0 ? straightUp - 32 : straightUp + 32) : digWay;
        Keys aimKeys{};
        steerAim(w, digAt, aimKeys);
        if (aimKeys.held[actionMoveLeft] || aimKeys.held[actionMoveRight]) {
            k = aimKeys;
            return;
        }
        k = aimKeys;
        const bool left = digAt == way || wedged ? dx < 0 : digAt < straightUp;
        if (frameCounter & 1) {
            press(k, actionMoveLeft);
            press(k, actionMoveRight);
        } else {
            press(k, left ? actionMoveLeft : actionMoveRight);
        }
        return;
    }
    if (std::abs(dx) > 1) press(k, dx < 0 ? actionMoveLeft : actionMoveRight);
    const bool wall = (dx < 0 && w.blockedLeft > 0) || (dx > 0 && w.blockedRight > 0);
    if (w.blockedDown > 0 && (dy < -5 || wall) && !(frameCounter & 4)) press(k, actionJump);
    // Keep the gun level when walking, ready to shoot or dig.
    if (!k.held[actionJump]) {
        Keys aimKeys{};
        steerAim(w, way, aimKeys);
        if (aimKeys.held[actionAimUp]) press(k, actionAimUp);
        if (aimKeys.held[actionAimDown]) press(k, actionAimDown);
    }
}

// The cells the plan keeps off: where it was held fast, around weapon bonuses worth less than
// the weapon in hand (a bonus replaces that one), and, in the flag games, around what lies in wait
// on the ground.
uint8_t plannedAvoid[mapCells];
void avoidAround(int x, int y, int ring = 1) {
    const int cell = cellOf(x, y);
    const int cx = cell % mapColumns, cy = cell / mapColumns;
    for (int ny = cy - ring; ny <= cy + ring; ++ny)
        for (int nx = cx - ring; nx <= cx + ring; ++nx)
            if (nx >= 0 && ny >= 0 && nx < mapColumns && ny < mapRows && !plannedAvoid[ny * mapColumns + nx])
                plannedAvoid[ny * mapColumns + nx] = avoidedCost;
}

// Lying still (or nearly), and harmful to touch: a mine or a trap, whoever laid it (they go off
// under either worm, and a mine never runs out by itself), fire or poison left on the ground. A
// shot in flight is gone from where it is by the time the worm gets there.
// In "Capture the Flag" the plan keeps two cells off it: a worm reaches 6 pixels to either side of
// its centre and never keeps to the middle of the cells it goes through (it falls, jumps and swings
// on the rope), so from the cell beside one it still touched it (killer mines, their shrapnel and
// blast were a quarter of the harm this player took there at loading 0). A death there costs the
// flag and the leave to take one, which only a kill gives back; in "Simple CtF" it costs only the
// flag, and the longer ways round cost more than they save: one cell off.
int lyingInWaitRing() { return options.gameType == gameCaptureTheFlag ? 2 : 1; }
void avoidWhatLiesInWait() {
    for (const Shot& s : shots) {
        const int weapon = s.type & 0x7F;
        if (s.type == 0 || weapon < 1 || weapon > weaponCount || !liesInWait(s.vx, s.vy)) continue;
        const WeaponType& t = weaponTable[weapon];
        if (t.wormHitChance == 0 || (t.hitDamage == 0 && t.explodesOnWormHit != 1)) continue;
        avoidAround(fixedInt(s.x), fixedInt(s.y), lyingInWaitRing());
    }
    for (const Fragment& f : fragments) {
        const int kind = f.type & 0x7F;
        if (f.type == 0 || kind < 1 || kind > fragmentKindCount || !liesInWait(f.vx, f.vy)) continue;
        const FragmentType& t = fragmentTable[kind];
        if (t.hitDamage == 0 && t.explodesOnWormHit != 1) continue;
        avoidAround(fixedInt(f.x), fixedInt(f.y), lyingInWaitRing());
    }
}

const uint8_t* plannedAvoidance(const Worm& w, const Memory& m) {
    for (int c = 0; c < mapCells; ++c) plannedAvoid[c] = m.avoid[c] ? heldFastCost : 0;
    const int inHand = weaponWorth(currentWeapon(w));
    for (int b = 1; b <= options.maxBonuses && b <= bonusSlots; ++b) {
        const Bonus& bonus = bonuses[b];
        if (bonus.kind != bonusWeapon || weaponWorth(bonus.weapon) > inHand) continue;
        avoidAround(bonus.x, fixedInt(bonus.y));
    }
    // The flag games lead along the same ways again and again, to the flag and home with it, and
    // with quick loading the original CPU player, firing all the time, lays dozens of mines there
    // (with slower loading they are few, and the way round costs more than they do).
    if (quickFlagGame()) avoidWhatLiesInWait();
    // In Deathmatch the bombs, mines and fire lying about (whoever laid them) are gone round as well.
    if (options.gameType == gameDeathmatch) avoidWhatLiesInWait();
    return plannedAvoid;
}

// Rock (or the arena's edge) at two of the game's probe points or more on every side of the
// worm where it stands: no walk, jump, dig or rope pull moves it by a pixel, whatever it tries.
bool heldInRock(const Worm& w) {
    const int x = wormPixelX(w), y = wormPixelY(w);
    auto rock = [](int px, int py) { return !isInsideArena(px, py) || rockSet.contains(arenaPixel(px, py)); };
    int up = 0, down = 0, left = 0, right = 0;
    for (int d = -1; d <= 1; ++d) up += rock(x + d, y - 4), down += rock(x + d, y + 4);
    for (int d = -3; d <= 3; ++d) left += rock(x - 1, y + d), right += rock(x + 1, y + d);
    return up >= 2 && down >= 2 && left >= 2 && right >= 2;
}

// Where a shot fired along direction a starts, and how fast, as the game launches it.
struct Launch {
    int32_t x, y, vx, vy;
};
Launch launchOf(const Worm& w, const WeaponType& t, int a) {
    const DirectionVector& d = directionVectors[a & (directionCount - 1)];
    const int reach = t.hitRadius + 5;
    return {wrapAdd(w.x, wrapMul(d.x, reach)), wrapSub(wrapAdd(w.y, wrapMul(d.y, reach)), fixedOne),
            wrapMul(d.x, t.speed) / 100, wrapMul(d.y, t.speed) / 100};
}

// What one fire of a weapon along direction a takes from the worm that fires it, its shots
// followed over the ground as the game moves them until they end: each hurts it where it lands on
// its own body, and its blast where it ends (as the game hurts worms; the spread left out).
int harmToItself(int i, int weapon, int a) {
    const Worm& w = worms[i];
    const WeaponType& t = weaponTable[weapon];
    auto [x, y, vx, vy] = launchOf(w, t, a);
    const ExplosionType& e = impactExplosionOf(t);
    auto blastHarm = [&](int px, int py) {
        const int r = e.radius, sx = r - std::abs(wormPixelX(w) - px), sy = r - std::abs(wormPixelY(w) - py);
        return sx > 0 && sy > 0 ? (sx + sy) / 2 * e.damage / r : 0;
    };
    int harm = 0;
    // Followed this many steps: one still going after them seldom ends within its blast's reach
    // of the worm (and a harm missed here only leaves that aim unchosen).
    for (int step = 0; step < 24 && t.bounce == 0; ++step) {
        x = wrapAdd(x, vx);
        y = wrapAdd(y, vy);
        const int px = fixedInt(x), py = fixedInt(y);
        const bool ground = solidAt(fixedInt(wrapAdd(x, vx)), fixedInt(wrapAdd(y, vy)));
        bool ends = ground && t.explodesOnTerrain == 1;
        if (nearWorm(i, t.hitRadius, px, py) && wormHitTest(i, t.hitRadius, px, py)) {
            harm += t.hitDamage;
            if (t.wormHitChance > 0) {
                if (t.explodesOnWormHit != 1) break;  // gone without a blast
                ends = true;
            }
        }
        // Stopped dead on the ground, a timed shot goes off where it lies.
        if (ends || (ground && t.timer > 0)) {
            harm += blastHarm(px, py);
            break;
        }
        if (ground) break;
        vy = wrapAdd(vy, t.gravity);
    }
    return harm * t.shotsPerFire;
}

// Held in rock: the only ways out the game leaves are a push hard enough to carry the worm out
// (no blast or hit comes near that) and a new life, so it fires into the ground beside it where
// its own shots hurt it fastest, from the loaded slot that does, until it dies and comes back.
// False when nothing loaded can hurt it there (it waits for the loading, trying what it tries
// anyway).
bool blastOutOfRock(int i, Keys& k) {
    const Worm& w = worms[i];
    int bestSlot = 0, bestAim = 0, bestRate = 0;
    for (int slot = 1; slot <= slotCount; ++slot) {
        const int weapon = w.slotWeapon[slot];
        if (w.loaded[slot] != 1 || weapon < 1 || weapon > weaponCount || weaponTable[weapon].shotsPerFire <= 0) continue;
        int harm[directionCount + 1] = {};
        for (int a = 1; a < directionCount; ++a) harm[a] = harmToItself(i, weapon, a);
        // The aim settles within a direction of the one wanted: the neighbours count as well.
        for (int a = 1; a < directionCount; ++a) {
            const int rate = (2 * harm[a] + harm[a - 1] + harm[a + 1]) * 64 / (weaponTable[weapon].shotDelay + 1);
            if (harm[a] > 0 && rate > bestRate) bestSlot = slot, bestAim = a, bestRate = rate;
        }
    }
    if (bestSlot == 0) return false;
    if (w.ropeOut) {
        press(k, actionJump);  // lets go
        return true;
    }
    if (bestSlot != w.currentSlot) {
        if (w.loaded[w.currentSlot] == 1 || options.loadChange) changeSlot(w, bestSlot, k);
        return true;
    }
    steerAim(w, bestAim, k);
    const bool turning = k.held[actionMoveLeft] || k.held[actionMoveRight];
    if (!turning && w.fireDelay[w.currentSlot] < 0 && harmToItself(i, w.slotWeapon[bestSlot], fixedInt(w.aim)) > 0)
        press(k, actionFire);
    return true;
}

void writeKeys(int i, const Keys& k) {
    for (int a = 0; a < playerActionCount; ++a)
        keyDown[boundKey(i, PlayerAction(a))] = k.held[a] ? 1 : 0;
}

}  // namespace

namespace {

// How much dirt the shots left in the slot would dig away if all fired along one line: shots whose
// impact or blast digs a hole take a few pixels each; the laser's beam, fired on and on, cuts
// through far more.
int dirtDiggable(const Worm& w, int weapon) {
    const WeaponType& t = weaponTable[weapon];
    const ExplosionType& e = impactExplosionOf(t);
    const int hole = t.impactHole ? t.impactHole : e.hole;
    if (hole == 0 || hole > holeKindCount || !(holeTable[hole].mode & 1)) return 0;
    if (weapon == 29) return 24;
    const int shotsLeft = w.currentSlot >= 1 && w.currentSlot <= slotCount ? w.ammo[w.currentSlot] : 0;
    const int pixels = 2 * shotsLeft * (t.shotsPerFire > 0 ? t.shotsPerFire : 1);
    return pixels < 12 ? pixels : 12;
}

}  // namespace

ShotForecast forecastShot(int i, int weapon, int aim, int maxSteps) {
    const Worm& w = worms[i];
    const Worm& other = worms[1 - i];
    const WeaponType& t = weaponTable[weapon];
    auto [x, y, vx, vy] = launchOf(w, t, aim);
    if (t.timer > 0 && t.timer < maxSteps) maxSteps = t.timer;
    // Fast shots take eight steps a frame and the laser's beam all of them at once: the other worm
    // moves on by the frames the shot needs to get there.
    const int stepsPerFrame = weapon == 29 ? 1 << 20 : t.behaviour == behaviourFast ? 8 : 1;
    const int64_t leadX = other.vx, leadY = other.vy;
    int dirtLeft = dirtDiggable(w, weapon);
    ShotForecast f{false, false, false, fixedInt(x), fixedInt(y), 0};
    bool inDirt = false;
    for (int step = 0; step < maxSteps; ++step) {
        x = wrapAdd(x, vx);
        y = wrapAdd(y, vy);
        if (t.bounce > 0) {
            const int nx = fixedInt(wrapAdd(x, vx)), ny = fixedInt(wrapAdd(y, vy));
            if (solidAt(nx, fixedInt(y))) {
                vx = t.bounce == 100 ? -vx : -(wrapMul(vx, t.bounce) / 100);
                vy = wrapMul(vy, 4) / 5;
            }
            if (solidAt(fixedInt(x), ny) || ny == arenaHeight - 1) {
                vy = t.bounce == 100 ? -vy : -(wrapMul(vy, t.bounce) / 100);
                vx = wrapMul(vx, 4) / 5;
            }
        }
        if (t.speedFactor != 100) {
            vx = wrapMul(vx, t.speedFactor) / 100;
            vy = wrapMul(vy, t.speedFactor) / 100;
        }
        const int px = fixedInt(x), py = fixedInt(y);
        if (!isInsideArena(px, py)) return f;
        if (!inDirt) f.x = px, f.y = py;
        const int nx = fixedInt(wrapAdd(x, vx)), ny = fixedInt(wrapAdd(y, vy));
        if ((solidAt(nx, ny) || ny >= arenaHeight - 1) && t.bounce == 0) {
            // Dirt ahead: the first shot ends here, and the ones after dig on, while the magazine
            // lasts; rock and the arena's edge end every one of them.
            // A step of a fast shot passes over several pixels of it at once.
            const int32_t fastest = std::max(std::abs(vx), std::abs(vy));
            const int stepPixels = fastest >> 16 > 1 ? fastest >> 16 : 1;
            if (!isInsideArena(nx, ny) || ny >= arenaHeight - 1 || !diggableSet.contains(arenaPixel(nx, ny)) ||
                dirtLeft < stepPixels)
                return f;
            dirtLeft -= stepPixels;
            f.dirtCrossed += stepPixels;
            inDirt = true;
        } else if (!solidAt(nx, ny)) {
            vy = wrapAdd(vy, t.gravity);
        }
        const int frames = step / stepsPerFrame;
        const int tx = px - int((leadX * frames) >> 16), ty = py - int((leadY * frames) >> 16);
        if (nearWorm(1 - i, t.hitRadius, tx, ty) && wormHitTest(1 - i, t.hitRadius, tx, ty)) {
            if (inDirt) f.hitsThroughDirt = true;
            else f.hitsEnemy = true;
            return f;
        }
        if (!inDirt && nearWorm(i, t.hitRadius, px, py) && wormHitTest(i, t.hitRadius, px, py)) {
            f.hitsSelf = true;
            return f;
        }
    }
    return f;
}

void resetHardCpuPlayers() {
    for (Memory& m : memory) m = Memory{};
}

int hardCpuWeaponPreferences(uint8_t* weapons) {
    // Weapons whose hits count and whose blasts cannot hurt the one who fires them close up;
    // in much dirt, and in the flag games (which are won on the way, through whatever lies
    // there), the laser first: its beam digs a harmless tunnel to the other worm.
    int dirt = 0;
    for (int y = 0; y < arenaHeight; y += 2)
        for (int x = 0; x < arenaWidth; x += 2) dirt += diggableSet.contains(arenaPixel(x, y));
    const bool earthy = dirt * 4 * 2 > arenaWidth * arenaHeight;  // a pixel in four counted: half is dirt
    // "GUN", "DOUBLE GUNS", "RAILGUN", "LASER", "ASSAULT RIFLE", "MINIGUN", "LASER RIFLE".
    static const uint8_t open[] = {39, 21, 37, 29, 20, 15, 3};
    static const uint8_t earthyArena[] = {29, 39, 21, 37, 20, 15, 3};
    static const uint8_t flags[] = {29, 21, 39, 37, 20, 15, 3};
    static const uint8_t quickFlags[] = {laserRifle, 29, 21, 39, 37, 20, 15};
    const uint8_t* list = quickFlagGame() ? quickFlags : options.gameType >= gameCaptureTheFlag ? flags : earthy ? earthyArena : open;
    const int count = int(sizeof open);
    for (int n = 0; n < count; ++n) weapons[n] = list[n];
    return count;
}

void updateHardCpuPlayer(int i) {
    Memory& m = memory[i];
    // A new game starts its frame count again at 1: what was planned belongs to the old arena. The
    // count also goes from 65535 to 0 in a long game, which is no new game.
    const bool nextFrame = frameCounter == uint16_t(m.lastFrame + 1);
    if (!m.started || (!nextFrame && (frameCounter < m.lastFrame || frameCounter == 1))) {
        m = Memory{};
        m.started = true;
        m.bestAim = -1;
    }
    m.lastFrame = frameCounter;

    const Worm& w = worms[i];
    Keys k{};
    if (!w.alive) {
        // Fire asks for the respawn; pressing it on alternate frames reads as fresh presses.
        if (frameCounter & 1) press(k, actionFire);
        m.stuckCount = m.stillFrames = m.wanderLeft = 0;
        m.stuckX = -1000;
        writeKeys(i, k);
        return;
    }

    const Goal goal = chooseGoal(i);
    const int x = wormPixelX(w), y = wormPixelY(w);

    if (!m.field.valid || uint16_t(frameCounter - m.plannedAt) >= planInterval) {
        // Each player plans on its own frames, so one frame never carries both plans.
        if (!m.field.valid || (frameCounter + i * planInterval / 2) % planInterval == 0) {
            measureTerrain();
            measureDistances(m.field, cellOf(goal.x, goal.y), plannedAvoidance(w, m));
            m.plannedAt = frameCounter;
        }
    }

    // Progress: getting 8 pixels from where it last stood, whatever it is doing.
    if (std::abs(x - m.stuckX) >= progressPixels || std::abs(y - m.stuckY) >= progressPixels) {
        m.stuckX = x, m.stuckY = y, m.stuckCount = m.stillFrames = 0, m.escapesHere = 0;
    } else {
        ++m.stuckCount;
        ++m.stillFrames;
    }

    const int weapon = currentWeapon(w);
    if (weapon == 0) {
        // No slot in hand yet (the weapon selection is still to come): only the way to go.
        int wx, wy;
        nextWaypoint(m.field, x, y, goal.x, goal.y, wx, wy);
        moveToward(i, m, wx, wy, k);
        writeKeys(i, k);
        return;
    }
    // Its steered shot in flight: turned toward the other worm, then let go of, so the controls
    // come back the moment the shot is gone; one that flies on too long is left behind by taking
    // another slot (only the weapon in hand steers its shots).
    const int steered = ownSteeredShot(i, weapon);
    if (steered >= 0) {
        if (++m.steerCount <= steerFrames) {
            steerShot(i, shots[steered], k);
        } else if (w.loaded[w.currentSlot] == 1 || options.loadChange) {
            changeSlot(w, w.currentSlot % slotCount + 1, k);
        }
        writeKeys(i, k);
        return;
    }
    m.steerCount = 0;
    // Steering a shot takes the walk and aim controls, and they come back only once the walk and
    // aim keys are all let go: held on and on (turning toward a way it cannot face yet), the worm
    // would stand there for good.
    if (!w.controlsFree) {
        writeKeys(i, k);
        return;
    }

    // On its last life in Deathmatch a death ends the game: held there, it waits for the frame cap.
    if (m.stillFrames >= heldInRockFrames && !lastLife(w) && heldInRock(w) && blastOutOfRock(i, k)) {
        writeKeys(i, k);
        return;
    }

    // The slot to fire from, chosen again each time: a bonus that put a poor weapon in hand, or
    // an empty magazine, does not leave it there.
    const bool canChange = w.loaded[w.currentSlot] == 1 || options.loadChange;
    if (canChange && !w.ropeOut && m.escapeLeft == 0) {
        const int slot = chooseSlot(w);
        if (slot != w.currentSlot) {
            changeSlot(w, slot, k);
            writeKeys(i, k);
            return;
        }
    }

    const bool ready = w.loaded[w.currentSlot] == 1 && weaponTable[weapon].shotsPerFire > 0 &&
                       weaponWorth(weapon) > 0;
    const Worm& other = worms[1 - i];
    if (other.health < m.otherHealth || !other.alive) m.fightFrames = 0;
    m.otherHealth = other.health;
    if (m.fightPause > 0) --m.fightPause;
    if (goal.fight && ready && m.fightPause == 0) {
        if (uint16_t(frameCounter - m.aimFoundAt) >= aimSearchInterval || m.bestAim < 0) {
            m.bestAim = findHittingAim(i, weapon);
            m.aimFoundAt = frameCounter;
        }
    } else {
        m.bestAim = -1;
    }

    // Hanging from its rope it fires as well as standing (the rope pulls on meanwhile); only a rope
    // still in flight keeps it from fighting.
    if (m.bestAim >= 0 && (!w.ropeOut || w.ropeAnchored)) {
        if (++m.fightFrames > fruitlessFight || m.stillFrames > standingFightFrames) {
            m.fightFrames = 0;
            m.fightPause = fightPauseFrames;
        }
        steerAim(w, m.bestAim, k);
        const bool turning = k.held[actionMoveLeft] || k.held[actionMoveRight];
        if (!turning && w.fireDelay[w.currentSlot] < 0 &&
            safeHit(i, weapon, forecastShot(i, weapon, fixedInt(w.aim), forecastSteps)))
            press(k, actionFire);
        writeKeys(i, k);
        return;
    }

    int wx, wy;
    if (m.escapesHere <= escapeKinds || !backOntoTheMap(m.field, x, y, wx, wy)) nextWaypoint(m.field, x, y, goal.x, goal.y, wx, wy);
    if (m.wanderLeft > 0) {
        --m.wanderLeft;
        if (distance(x, y, m.wanderX, m.wanderY) < progressPixels) m.wanderLeft = 0;
        wx = m.wanderX, wy = m.wanderY;
    }
    // Held in one place for long: the walk and the dig do not get past what is there (bobbing on
    // the spot with its own jumps is no progress either).
    if (m.stuckCount > stuckFrames && m.escapeLeft == 0) {
        // The plan led into something the map does not show, in its own cell or the next on the
        // way (the point it headed for lies beyond, often on open ground): keep off them from now
        // on, plan again at once, and try one way of getting loose. Where its cell is not reached
        // at all, stepping back onto the map gets it loose instead.
        const int here = cellOf(x, y);
        m.avoid[here] = 1;
        if (m.field.valid && m.field.distance[here] != unreached) m.avoid[cellDownTheWay(m.field, here, 1)] = 1;
        m.field.valid = false;
        m.stuckCount = 0;
        m.escapeLeft = escapeFrames;
        m.escapeKind = m.escapes++ % escapeKinds;
        ++m.escapesHere;
        // Every way of getting loose tried, and the plan leads back into the same corner: every
        // other try, off the plan to the far end of the longest open line from here, and the plan
        // taken up again from there.
        if (m.escapesHere > escapeKinds && m.escapesHere % 2 == 1) {
            int run = 0;
            const DirectionVector& d = directionVectors[openestDirection(w, wx - x, &run)];
            m.escapeLeft = 0;
            // No way of getting loose is used up by it: with every other try a wander, the ways
            // tried in one corner would otherwise be the same two of the four for good (the dig
            // never again, say, with dirt a shot left in the worm's body holding it).
            --m.escapes;
            m.wanderLeft = wanderFrames;
            m.wanderX = fixedInt(wrapAdd(w.x, wrapMul(d.x, run)));
            m.wanderY = fixedInt(wrapAdd(w.y, wrapMul(d.y, run)));
        }
    }
    moveToward(i, m, wx, wy, k);
    writeKeys(i, k);
}

namespace {
// What each computer player remembers from frame to frame: part of a round's state.
[[gnu::constructor]] void keepPlansInRoundState() { platform::keepInRoundState("the Hard CPU's memory", memory); }
}  // namespace
