/*
 * Holds the numbers that make each weapon, fragment, explosion, hole and bonus behave differently,
 * and scales two groups of them by the player's options. The rows point at one another by number:
 * a weapon names the explosion, hole and fragment kind of its impact, and fragments and explosions
 * name further kinds in turn, so a row's position is its identity. In the tables of kinds, row 0
 * is a blank that lets a kind index directly and lets 0 stand for none; the direction table uses
 * entry 0 as a real direction. The constant tables never change, while the scaled arrays stay zero
 * until computeLoadingTimes and computeBloodCounts have run, which has to happen after the options
 * are set and again whenever they change.
 */
#include "game/weapons/tables.h"

#include "game/startup/options.h"

// Indexed by weapon number, in the same order as weaponTable, so a name and its row have to move
// together. The numbers are also fixed outside this array: shot.cpp gives number 29, "LASER" here,
// its own step limit, and a name inserted earlier would pair that limit with another weapon's
// label. The entries point at string literals, which last for the whole run and must be neither
// written to nor freed. One name too many fails to compile, but one too few leaves a null pointer
// in the last place.
const char* const weaponNames[weaponCount + 1] = {
    "",
    "MORTAR",        "BLOOD SEEKER",  "LASER RIFLE",   "AIR GUN",       "DRILL",
    "R LAUNCHER",    "GAUSS GUN",     "TELEPORTER",    "DYNAMITE",      "FLAMETHROWER",
    "KAMIKAZE",      "LARPA",         "CRACKLER",      "BIO GEL",       "MINIGUN",
    "COW LAUNCHER",  "SHELL TRAP",    "KILLER MINE",   "RB SHOTGUN",    "ASSAULT RIFLE",
    "DOUBLE GUNS",   "VOX",           "NUKE",          "FRAG GRENADE",  "SHURIKEN",
    "KNIFE",         "BIO MISSILE",   "BANNANA BOMB",  "LASER",         "SPIKE SHOOTER",
    "MOLOTOV",       "NUCLEARSTRIKE", "STRIKEMISSILE", "CHEMICAL BOMB", "BONUS TRAP",
    "JET PACK",      "RAILGUN",       "DOUBLESHOTGUN", "GUN",           "SLIMEBALL",
};

// Maps a place in the list to a weapon number, not the other way round: place 1 holds 4, "AIR
// GUN", and place 40 holds 22, "VOX". Places 1 to 40 hold each weapon number exactly once, in the
// alphabetical order of weaponNames, with a space sorting before any letter, so "R LAUNCHER" (6)
// comes before "RAILGUN" (37). The order is written out by hand and not sorted at run time, so
// renaming or adding a weapon means moving its number here too; a repeated number would list one
// weapon twice and leave another out.
const uint8_t weaponMenuOrder[weaponCount + 1] = {
    0,  4, 20, 28, 14, 27, 2, 35, 34, 16, 13, 21, 38, 5, 9, 10, 24, 7, 39, 36, 11, 18, 26, 12, 29, 3, 15, 31, 1, 32, 23, 6, 37, 19, 17, 25, 40, 30, 33, 8, 22,
};

// Fields interact in updateShot. A positive bounce wins over explodesOnTerrain, so weapon 10
// (bounce 1) does not end on ground although its flag is 1. wormHitChance is one in N: 1 ends the
// shot at every hit, 0 at none, and explodesOnWormHit then picks impact or silent removal. A
// positive timer ends the shot once its counter drops below zero, so a counter at 2 lasts three
// steps. speedFactor 100 means no change. The rows are constants, ready before shot.cpp derives
// mayStepOnlyMoving from them at start-up; values computed at run time could be read too early.
const WeaponType weaponTable[weaponCount + 1] = {
    {},
    // 1 "MORTAR"
    {.hitRadius = 3, .inheritsWormVelocity = 0, .pushPercent = 5, .gravity = 80, .castsShadow = 1,
     .laserSight = 0, .fireSound = 4, .fireSoundLoops = 0, .impactSound = 0, .speed = 65,
     .thrust = 8, .spread = 2000, .shotsPerFire = 1, .recoil = 75, .speedFactor = 100,
     .shotDelay = 50, .loadingTime = 300, .magazineSize = 2, .impactExplosion = 1, .impactHole = 0,
     .shellChance = 0, .shellEjectDelay = 28, .reloadSound = 1, .explodesOnWormHit = 1,
     .explodesOnTerrain = 1, .wormHitChance = 1, .muzzleFlashTime = 15, .pushesObjects = 1,
     .pushedByExplosions = 1, .bounce = 0, .timer = 0, .timerRandom = 0, .hitDamage = 20,
     .bloodOnHit = 0, .sprite = -1, .animFrames = 0, .animFollowsMotion = 0, .behaviour = 4,
     .colour = 113, .impactFragments = 15, .impactFragmentColour = 0, .impactFragmentType = 17,
     .impactFragmentsKeepVelocity = 1, .trailExplosion = 7, .trailExplosionInterval = 1,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 2 "BLOOD SEEKER"
    {.hitRadius = 0, .inheritsWormVelocity = 1, .pushPercent = 68, .gravity = 0, .castsShadow = 1,
     .laserSight = 0, .fireSound = 2, .fireSoundLoops = 0, .impactSound = 0, .speed = 255,
     .thrust = 0, .spread = 0, .shotsPerFire = 1, .recoil = 0, .speedFactor = 100, .shotDelay = 30,
     .loadingTime = 200, .magazineSize = 6, .impactExplosion = 0, .impactHole = 0, .shellChance = 4,
     .shellEjectDelay = 1, .reloadSound = 1, .explodesOnWormHit = 0, .explodesOnTerrain = 1,
     .wormHitChance = 0, .muzzleFlashTime = 0, .pushesObjects = 0, .pushedByExplosions = 0,
     .bounce = 0, .timer = 0, .timerRandom = 0, .hitDamage = 12, .bloodOnHit = 1, .sprite = 30,
     .animFrames = 12, .animFollowsMotion = 1, .behaviour = 1, .colour = 0, .impactFragments = 1,
     .impactFragmentColour = 0, .impactFragmentType = 18, .impactFragmentsKeepVelocity = 0,
     .trailExplosion = 0, .trailExplosionInterval = 0, .trailFragmentsKeepVelocity = 0,
     .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 3 "LASER RIFLE"
    {.hitRadius = 0, .inheritsWormVelocity = 0, .pushPercent = 0, .gravity = 0, .castsShadow = 1,
     .laserSight = 1, .fireSound = 4, .fireSoundLoops = 0, .impactSound = 0, .speed = 250,
     .thrust = 0, .spread = 1000, .shotsPerFire = 8, .recoil = 0, .speedFactor = 100,
     .shotDelay = 0, .loadingTime = 210, .magazineSize = 1, .impactExplosion = 9, .impactHole = 0,
     .shellChance = 1, .shellEjectDelay = 1, .reloadSound = 1, .explodesOnWormHit = 0,
     .explodesOnTerrain = 1, .wormHitChance = 1, .muzzleFlashTime = 3, .pushesObjects = 1,
     .pushedByExplosions = 0, .bounce = 0, .timer = 0, .timerRandom = 0, .hitDamage = 50,
     .bloodOnHit = 3, .sprite = -1, .animFrames = 0, .animFollowsMotion = 0, .behaviour = 4,
     .colour = 105, .impactFragments = 0, .impactFragmentColour = 0, .impactFragmentType = 0,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 7, .trailExplosionInterval = 1,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 4 "AIR GUN"
    {.hitRadius = 1, .inheritsWormVelocity = 1, .pushPercent = 80, .gravity = 0, .castsShadow = 0,
     .laserSight = 0, .fireSound = 0, .fireSoundLoops = 0, .impactSound = 0, .speed = 200,
     .thrust = 0, .spread = 32767, .shotsPerFire = 1, .recoil = 0, .speedFactor = 100,
     .shotDelay = 0, .loadingTime = 90, .magazineSize = 255, .impactExplosion = 0, .impactHole = 0,
     .shellChance = 0, .shellEjectDelay = 1, .reloadSound = 1, .explodesOnWormHit = 0,
     .explodesOnTerrain = 1, .wormHitChance = 1, .muzzleFlashTime = 0, .pushesObjects = 1,
     .pushedByExplosions = 0, .bounce = 0, .timer = 30, .timerRandom = 5, .hitDamage = 2,
     .bloodOnHit = 0, .sprite = -1, .animFrames = 0, .animFollowsMotion = 0, .behaviour = 0,
     .colour = 9, .impactFragments = 0, .impactFragmentColour = 0, .impactFragmentType = 0,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 0, .trailExplosionInterval = 0,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 5 "DRILL"
    {.hitRadius = 0, .inheritsWormVelocity = 1, .pushPercent = 0, .gravity = 0, .castsShadow = 1,
     .laserSight = 0, .fireSound = 6, .fireSoundLoops = 1, .impactSound = 0, .speed = 1,
     .thrust = 0, .spread = 15000, .shotsPerFire = 1, .recoil = 0, .speedFactor = 100,
     .shotDelay = 0, .loadingTime = 0, .magazineSize = 255, .impactExplosion = 0, .impactHole = 1,
     .shellChance = 0, .shellEjectDelay = 1, .reloadSound = 1, .explodesOnWormHit = 0,
     .explodesOnTerrain = 1, .wormHitChance = 0, .muzzleFlashTime = 0, .pushesObjects = 0,
     .pushedByExplosions = 0, .bounce = 0, .timer = 2, .timerRandom = 0, .hitDamage = 1,
     .bloodOnHit = 0, .sprite = 113, .animFrames = 0, .animFollowsMotion = 1, .behaviour = 1,
     .colour = 0, .impactFragments = 0, .impactFragmentColour = 0, .impactFragmentType = 0,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 0, .trailExplosionInterval = 0,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 6 "R LAUNCHER"
    {.hitRadius = 1, .inheritsWormVelocity = 0, .pushPercent = 40, .gravity = 0, .castsShadow = 1,
     .laserSight = 0, .fireSound = 4, .fireSoundLoops = 0, .impactSound = 0, .speed = 150,
     .thrust = 0, .spread = 0, .shotsPerFire = 1, .recoil = 20, .speedFactor = 102, .shotDelay = 24,
     .loadingTime = 380, .magazineSize = 4, .impactExplosion = 2, .impactHole = 0, .shellChance = 0,
     .shellEjectDelay = 1, .reloadSound = 0, .explodesOnWormHit = 1, .explodesOnTerrain = 1,
     .wormHitChance = 1, .muzzleFlashTime = 7, .pushesObjects = 1, .pushedByExplosions = 0,
     .bounce = 0, .timer = 0, .timerRandom = 0, .hitDamage = 4, .bloodOnHit = 6, .sprite = 17,
     .animFrames = 0, .animFollowsMotion = 0, .behaviour = 3, .colour = 0, .impactFragments = 25,
     .impactFragmentColour = 0, .impactFragmentType = 13, .impactFragmentsKeepVelocity = 0,
     .trailExplosion = 4, .trailExplosionInterval = 3, .trailFragmentsKeepVelocity = 0,
     .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 7 "GAUSS GUN"
    {.hitRadius = 1, .inheritsWormVelocity = 0, .pushPercent = 15, .gravity = 10, .castsShadow = 1,
     .laserSight = 0, .fireSound = 11, .fireSoundLoops = 0, .impactSound = 0, .speed = 300,
     .thrust = 0, .spread = 0, .shotsPerFire = 5, .recoil = 50, .speedFactor = 100, .shotDelay = 50,
     .loadingTime = 250, .magazineSize = 5, .impactExplosion = 2, .impactHole = 0, .shellChance = 1,
     .shellEjectDelay = 1, .reloadSound = 0, .explodesOnWormHit = 1, .explodesOnTerrain = 1,
     .wormHitChance = 1, .muzzleFlashTime = 10, .pushesObjects = 0, .pushedByExplosions = 0,
     .bounce = 0, .timer = 0, .timerRandom = 0, .hitDamage = 10, .bloodOnHit = 0, .sprite = 86,
     .animFrames = 0, .animFollowsMotion = 0, .behaviour = 4, .colour = 0, .impactFragments = 1,
     .impactFragmentColour = 75, .impactFragmentType = 4, .impactFragmentsKeepVelocity = 0,
     .trailExplosion = 0, .trailExplosionInterval = 0, .trailFragmentsKeepVelocity = 0,
     .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 8 "TELEPORTER"
    {.hitRadius = 10, .inheritsWormVelocity = 1, .pushPercent = 150, .gravity = 2000,
     .castsShadow = 0, .laserSight = 0, .fireSound = 0, .fireSoundLoops = 0, .impactSound = 0,
     .speed = 0, .thrust = 0, .spread = 32500, .shotsPerFire = 5, .recoil = 80, .speedFactor = 100,
     .shotDelay = 2, .loadingTime = 185, .magazineSize = 15, .impactExplosion = 5, .impactHole = 0,
     .shellChance = 0, .shellEjectDelay = 1, .reloadSound = 1, .explodesOnWormHit = 1,
     .explodesOnTerrain = 0, .wormHitChance = 1, .muzzleFlashTime = 0, .pushesObjects = 0,
     .pushedByExplosions = 0, .bounce = 0, .timer = 40, .timerRandom = 0, .hitDamage = 0,
     .bloodOnHit = 0, .sprite = -1, .animFrames = 0, .animFollowsMotion = 0, .behaviour = 0,
     .colour = 9, .impactFragments = 0, .impactFragmentColour = 0, .impactFragmentType = 0,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 8, .trailExplosionInterval = 40,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 9 "DYNAMITE"
    {.hitRadius = 0, .inheritsWormVelocity = 1, .pushPercent = 0, .gravity = 1000, .castsShadow = 1,
     .laserSight = 0, .fireSound = 6, .fireSoundLoops = 0, .impactSound = 9, .speed = 150,
     .thrust = 0, .spread = 16000, .shotsPerFire = 1, .recoil = 0, .speedFactor = 100,
     .shotDelay = 20, .loadingTime = 180, .magazineSize = 2, .impactExplosion = 1, .impactHole = 1,
     .shellChance = 0, .shellEjectDelay = 1, .reloadSound = 1, .explodesOnWormHit = 0,
     .explodesOnTerrain = 0, .wormHitChance = 0, .muzzleFlashTime = 0, .pushesObjects = 0,
     .pushedByExplosions = 1, .bounce = 30, .timer = 118, .timerRandom = 20, .hitDamage = 0,
     .bloodOnHit = 0, .sprite = 88, .animFrames = 3, .animFollowsMotion = 1, .behaviour = 0,
     .colour = 0, .impactFragments = 255, .impactFragmentColour = 68, .impactFragmentType = 6,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 7, .trailExplosionInterval = 1,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 10 "FLAMETHROWER"
    {.hitRadius = 1, .inheritsWormVelocity = 1, .pushPercent = 0, .gravity = -300, .castsShadow = 1,
     .laserSight = 0, .fireSound = 0, .fireSoundLoops = 0, .impactSound = 0, .speed = 140,
     .thrust = 1, .spread = 10000, .shotsPerFire = 4, .recoil = 0, .speedFactor = 100,
     .shotDelay = 2, .loadingTime = 200, .magazineSize = 120, .impactExplosion = 0, .impactHole = 2,
     .shellChance = 0, .shellEjectDelay = 1, .reloadSound = 0, .explodesOnWormHit = 0,
     .explodesOnTerrain = 1, .wormHitChance = 1, .muzzleFlashTime = 0, .pushesObjects = 0,
     .pushedByExplosions = 0, .bounce = 1, .timer = 80, .timerRandom = 5, .hitDamage = 2,
     .bloodOnHit = 0, .sprite = 49, .animFrames = 5, .animFollowsMotion = 0, .behaviour = 0,
     .colour = 0, .impactFragments = 0, .impactFragmentColour = 0, .impactFragmentType = 0,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 0, .trailExplosionInterval = 0,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 11 "KAMIKAZE"
    {.hitRadius = 1, .inheritsWormVelocity = 1, .pushPercent = 0, .gravity = 1000, .castsShadow = 0,
     .laserSight = 0, .fireSound = 17, .fireSoundLoops = 1, .impactSound = 17, .speed = 0,
     .thrust = 0, .spread = 32767, .shotsPerFire = 50, .recoil = 0, .speedFactor = 100,
     .shotDelay = 0, .loadingTime = 366, .magazineSize = 1, .impactExplosion = 1, .impactHole = 1,
     .shellChance = 0, .shellEjectDelay = 1, .reloadSound = 0, .explodesOnWormHit = 1,
     .explodesOnTerrain = 1, .wormHitChance = 1, .muzzleFlashTime = 0, .pushesObjects = 0,
     .pushedByExplosions = 0, .bounce = 0, .timer = 1, .timerRandom = 1, .hitDamage = 200,
     .bloodOnHit = 0, .sprite = -1, .animFrames = 0, .animFollowsMotion = 0, .behaviour = 0,
     .colour = 68, .impactFragments = 255, .impactFragmentColour = 0, .impactFragmentType = 24,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 0, .trailExplosionInterval = 0,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 12 "LARPA"
    {.hitRadius = 1, .inheritsWormVelocity = 1, .pushPercent = 20, .gravity = 200, .castsShadow = 1,
     .laserSight = 0, .fireSound = 7, .fireSoundLoops = 0, .impactSound = 0, .speed = 180,
     .thrust = 0, .spread = 0, .shotsPerFire = 1, .recoil = 5, .speedFactor = 100, .shotDelay = 20,
     .loadingTime = 380, .magazineSize = 5, .impactExplosion = 2, .impactHole = 0, .shellChance = 0,
     .shellEjectDelay = 1, .reloadSound = 1, .explodesOnWormHit = 1, .explodesOnTerrain = 1,
     .wormHitChance = 1, .muzzleFlashTime = 7, .pushesObjects = 0, .pushedByExplosions = 0,
     .bounce = 0, .timer = 0, .timerRandom = 0, .hitDamage = 0, .bloodOnHit = 1, .sprite = 30,
     .animFrames = 0, .animFollowsMotion = 0, .behaviour = 1, .colour = 0, .impactFragments = 20,
     .impactFragmentColour = 67, .impactFragmentType = 4, .impactFragmentsKeepVelocity = 0,
     .trailExplosion = 0, .trailExplosionInterval = 0, .trailFragmentsKeepVelocity = 1,
     .trailFragmentType = 6, .trailFragmentInterval = 1},
    // 13 "CRACKLER"
    {.hitRadius = 0, .inheritsWormVelocity = 1, .pushPercent = 0, .gravity = 0, .castsShadow = 1,
     .laserSight = 0, .fireSound = 6, .fireSoundLoops = 0, .impactSound = 0, .speed = 140,
     .thrust = 0, .spread = 0, .shotsPerFire = 2, .recoil = 30, .speedFactor = 99, .shotDelay = 50,
     .loadingTime = 600, .magazineSize = 1, .impactExplosion = 1, .impactHole = 0, .shellChance = 0,
     .shellEjectDelay = 1, .reloadSound = 1, .explodesOnWormHit = 0, .explodesOnTerrain = 0,
     .wormHitChance = 0, .muzzleFlashTime = 0, .pushesObjects = 1, .pushedByExplosions = 1,
     .bounce = 0, .timer = 533, .timerRandom = 50, .hitDamage = 0, .bloodOnHit = 0, .sprite = 70,
     .animFrames = 0, .animFollowsMotion = 1, .behaviour = 0, .colour = 38, .impactFragments = 255,
     .impactFragmentColour = 35, .impactFragmentType = 23, .impactFragmentsKeepVelocity = 0,
     .trailExplosion = 0, .trailExplosionInterval = 0, .trailFragmentsKeepVelocity = 0,
     .trailFragmentType = 23, .trailFragmentInterval = 1},
    // 14 "BIO GEL"
    {.hitRadius = 2, .inheritsWormVelocity = 1, .pushPercent = 15, .gravity = 1500,
     .castsShadow = 0, .laserSight = 0, .fireSound = 14, .fireSoundLoops = 1, .impactSound = 0,
     .speed = 180, .thrust = 0, .spread = 10000, .shotsPerFire = 30, .recoil = 2,
     .speedFactor = 100, .shotDelay = 0, .loadingTime = 225, .magazineSize = 1,
     .impactExplosion = 6, .impactHole = 3, .shellChance = 0, .shellEjectDelay = 1,
     .reloadSound = 0, .explodesOnWormHit = 0, .explodesOnTerrain = 0, .wormHitChance = 1,
     .muzzleFlashTime = 0, .pushesObjects = 1, .pushedByExplosions = 0, .bounce = 0, .timer = 600,
     .timerRandom = 100, .hitDamage = 5, .bloodOnHit = 0, .sprite = -1, .animFrames = 0,
     .animFollowsMotion = 0, .behaviour = 0, .colour = 54, .impactFragments = 1,
     .impactFragmentColour = 52, .impactFragmentType = 3, .impactFragmentsKeepVelocity = 0,
     .trailExplosion = 0, .trailExplosionInterval = 0, .trailFragmentsKeepVelocity = 0,
     .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 15 "MINIGUN"
    {.hitRadius = 0, .inheritsWormVelocity = 1, .pushPercent = 5, .gravity = 300, .castsShadow = 1,
     .laserSight = 0, .fireSound = 2, .fireSoundLoops = 0, .impactSound = 0, .speed = 400,
     .thrust = 0, .spread = 5000, .shotsPerFire = 3, .recoil = 1, .speedFactor = 100,
     .shotDelay = 2, .loadingTime = 300, .magazineSize = 80, .impactExplosion = 3, .impactHole = 0,
     .shellChance = 4, .shellEjectDelay = 1, .reloadSound = 1, .explodesOnWormHit = 0,
     .explodesOnTerrain = 1, .wormHitChance = 1, .muzzleFlashTime = 6, .pushesObjects = 0,
     .pushedByExplosions = 0, .bounce = 0, .timer = 0, .timerRandom = 0, .hitDamage = 3,
     .bloodOnHit = 1, .sprite = -1, .animFrames = 0, .animFollowsMotion = 0, .behaviour = 0,
     .colour = 68, .impactFragments = 0, .impactFragmentColour = 0, .impactFragmentType = 0,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 0, .trailExplosionInterval = 0,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 16 "COW LAUNCHER"
    {.hitRadius = 3, .inheritsWormVelocity = 1, .pushPercent = 5, .gravity = 6000, .castsShadow = 1,
     .laserSight = 0, .fireSound = 6, .fireSoundLoops = 0, .impactSound = 5, .speed = 170,
     .thrust = 0, .spread = 0, .shotsPerFire = 1, .recoil = 10, .speedFactor = 100, .shotDelay = 40,
     .loadingTime = 480, .magazineSize = 4, .impactExplosion = 1, .impactHole = 0, .shellChance = 0,
     .shellEjectDelay = 1, .reloadSound = 0, .explodesOnWormHit = 1, .explodesOnTerrain = 0,
     .wormHitChance = 1, .muzzleFlashTime = 0, .pushesObjects = 0, .pushedByExplosions = 0,
     .bounce = 100, .timer = 650, .timerRandom = 100, .hitDamage = 1, .bloodOnHit = 0,
     .sprite = 126, .animFrames = 2, .animFollowsMotion = 1, .behaviour = 0, .colour = 0,
     .impactFragments = 20, .impactFragmentColour = 75, .impactFragmentType = 13,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 0, .trailExplosionInterval = 0,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 17 "SHELL TRAP"
    {.hitRadius = 2, .inheritsWormVelocity = 1, .pushPercent = 60, .gravity = 1000,
     .castsShadow = 1, .laserSight = 0, .fireSound = 6, .fireSoundLoops = 0, .impactSound = 0,
     .speed = 95, .thrust = 0, .spread = 8000, .shotsPerFire = 4, .recoil = 0, .speedFactor = 100,
     .shotDelay = 60, .loadingTime = 200, .magazineSize = 2, .impactExplosion = 3, .impactHole = 0,
     .shellChance = 0, .shellEjectDelay = 28, .reloadSound = 1, .explodesOnWormHit = 1,
     .explodesOnTerrain = 0, .wormHitChance = 1, .muzzleFlashTime = 0, .pushesObjects = 1,
     .pushedByExplosions = 1, .bounce = 0, .timer = 6000, .timerRandom = 150, .hitDamage = 7,
     .bloodOnHit = 0, .sprite = 45, .animFrames = 3, .animFollowsMotion = 1, .behaviour = 0,
     .colour = 0, .impactFragments = 10, .impactFragmentColour = 67, .impactFragmentType = 4,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 0, .trailExplosionInterval = 0,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 18 "KILLER MINE"
    {.hitRadius = 2, .inheritsWormVelocity = 1, .pushPercent = 50, .gravity = 1000,
     .castsShadow = 1, .laserSight = 0, .fireSound = 6, .fireSoundLoops = 0, .impactSound = 0,
     .speed = 95, .thrust = 0, .spread = 8000, .shotsPerFire = 1, .recoil = 0, .speedFactor = 100,
     .shotDelay = 0, .loadingTime = 220, .magazineSize = 1, .impactExplosion = 1, .impactHole = 0,
     .shellChance = 0, .shellEjectDelay = 1, .reloadSound = 1, .explodesOnWormHit = 1,
     .explodesOnTerrain = 0, .wormHitChance = 1, .muzzleFlashTime = 0, .pushesObjects = 0,
     .pushedByExplosions = 1, .bounce = 40, .timer = 0, .timerRandom = 0, .hitDamage = 35,
     .bloodOnHit = 0, .sprite = 63, .animFrames = 3, .animFollowsMotion = 1, .behaviour = 0,
     .colour = 0, .impactFragments = 35, .impactFragmentColour = 67, .impactFragmentType = 6,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 0, .trailExplosionInterval = 0,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 19 "RB SHOTGUN"
    {.hitRadius = 0, .inheritsWormVelocity = 1, .pushPercent = 3, .gravity = 700, .castsShadow = 1,
     .laserSight = 0, .fireSound = 1, .fireSoundLoops = 0, .impactSound = 0, .speed = 250,
     .thrust = 0, .spread = 8000, .shotsPerFire = 35, .recoil = 170, .speedFactor = 100,
     .shotDelay = 50, .loadingTime = 299, .magazineSize = 4, .impactExplosion = 7, .impactHole = 0,
     .shellChance = 1, .shellEjectDelay = 1, .reloadSound = 1, .explodesOnWormHit = 0,
     .explodesOnTerrain = 0, .wormHitChance = 1, .muzzleFlashTime = 10, .pushesObjects = 0,
     .pushedByExplosions = 0, .bounce = 85, .timer = 133, .timerRandom = 20, .hitDamage = 3,
     .bloodOnHit = 0, .sprite = -1, .animFrames = 0, .animFollowsMotion = 0, .behaviour = 0,
     .colour = 75, .impactFragments = 0, .impactFragmentColour = 0, .impactFragmentType = 0,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 0, .trailExplosionInterval = 0,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 20 "ASSAULT RIFLE"
    {.hitRadius = 1, .inheritsWormVelocity = 0, .pushPercent = 4, .gravity = 20, .castsShadow = 1,
     .laserSight = 1, .fireSound = 3, .fireSoundLoops = 0, .impactSound = 8, .speed = 400,
     .thrust = 0, .spread = 100, .shotsPerFire = 2, .recoil = 1, .speedFactor = 100,
     .shotDelay = 30, .loadingTime = 250, .magazineSize = 5, .impactExplosion = 4, .impactHole = 4,
     .shellChance = 1, .shellEjectDelay = 1, .reloadSound = 0, .explodesOnWormHit = 0,
     .explodesOnTerrain = 1, .wormHitChance = 0, .muzzleFlashTime = 5, .pushesObjects = 1,
     .pushedByExplosions = 0, .bounce = 0, .timer = 0, .timerRandom = 0, .hitDamage = 14,
     .bloodOnHit = 3, .sprite = -1, .animFrames = 0, .animFollowsMotion = 0, .behaviour = 4,
     .colour = 67, .impactFragments = 5, .impactFragmentColour = 0, .impactFragmentType = 3,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 0, .trailExplosionInterval = 0,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 21 "DOUBLE GUNS"
    {.hitRadius = 0, .inheritsWormVelocity = 1, .pushPercent = 0, .gravity = 100, .castsShadow = 1,
     .laserSight = 1, .fireSound = 2, .fireSoundLoops = 0, .impactSound = 0, .speed = 300,
     .thrust = 0, .spread = 12000, .shotsPerFire = 2, .recoil = 1, .speedFactor = 100,
     .shotDelay = 15, .loadingTime = 210, .magazineSize = 20, .impactExplosion = 10,
     .impactHole = 0, .shellChance = 1, .shellEjectDelay = 1, .reloadSound = 1,
     .explodesOnWormHit = 1, .explodesOnTerrain = 1, .wormHitChance = 1, .muzzleFlashTime = 6,
     .pushesObjects = 0, .pushedByExplosions = 1, .bounce = 0, .timer = 0, .timerRandom = 0,
     .hitDamage = 30, .bloodOnHit = 1, .sprite = -1, .animFrames = 0, .animFollowsMotion = 0,
     .behaviour = 0, .colour = 68, .impactFragments = 0, .impactFragmentColour = 0,
     .impactFragmentType = 0, .impactFragmentsKeepVelocity = 0, .trailExplosion = 0,
     .trailExplosionInterval = 0, .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0,
     .trailFragmentInterval = 0},
    // 22 "VOX"
    {.hitRadius = 2, .inheritsWormVelocity = 0, .pushPercent = 25, .gravity = 0, .castsShadow = 1,
     .laserSight = 0, .fireSound = 30, .fireSoundLoops = 0, .impactSound = 0, .speed = 50,
     .thrust = 0, .spread = 0, .shotsPerFire = 2, .recoil = 100, .speedFactor = 100,
     .shotDelay = 10, .loadingTime = 275, .magazineSize = 4, .impactExplosion = 3, .impactHole = 1,
     .shellChance = 1, .shellEjectDelay = 1, .reloadSound = 1, .explodesOnWormHit = 1,
     .explodesOnTerrain = 0, .wormHitChance = 1, .muzzleFlashTime = 5, .pushesObjects = 0,
     .pushedByExplosions = 0, .bounce = 100, .timer = 6000, .timerRandom = 1000, .hitDamage = 15,
     .bloodOnHit = 1, .sprite = 70, .animFrames = 0, .animFollowsMotion = 0, .behaviour = 4,
     .colour = 104, .impactFragments = 0, .impactFragmentColour = 0, .impactFragmentType = 0,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 7, .trailExplosionInterval = 1,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 23 "NUKE"
    {.hitRadius = 0, .inheritsWormVelocity = 1, .pushPercent = 0, .gravity = 1000, .castsShadow = 1,
     .laserSight = 0, .fireSound = 6, .fireSoundLoops = 0, .impactSound = 4, .speed = 180,
     .thrust = 0, .spread = 20000, .shotsPerFire = 1, .recoil = 0, .speedFactor = 100,
     .shotDelay = 0, .loadingTime = 500, .magazineSize = 1, .impactExplosion = 1, .impactHole = 1,
     .shellChance = 0, .shellEjectDelay = 1, .reloadSound = 0, .explodesOnWormHit = 0,
     .explodesOnTerrain = 0, .wormHitChance = 0, .muzzleFlashTime = 0, .pushesObjects = 0,
     .pushedByExplosions = 1, .bounce = 65, .timer = 150, .timerRandom = 20, .hitDamage = 0,
     .bloodOnHit = 0, .sprite = 129, .animFrames = 0, .animFollowsMotion = 0, .behaviour = 0,
     .colour = 0, .impactFragments = 255, .impactFragmentColour = 0, .impactFragmentType = 10,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 0, .trailExplosionInterval = 0,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 24 "FRAG GRENADE"
    {.hitRadius = 2, .inheritsWormVelocity = 1, .pushPercent = 0, .gravity = 1300, .castsShadow = 1,
     .laserSight = 0, .fireSound = 6, .fireSoundLoops = 0, .impactSound = 0, .speed = 170,
     .thrust = 0, .spread = 7000, .shotsPerFire = 1, .recoil = 0, .speedFactor = 100,
     .shotDelay = 30, .loadingTime = 360, .magazineSize = 2, .impactExplosion = 1, .impactHole = 1,
     .shellChance = 0, .shellEjectDelay = 1, .reloadSound = 1, .explodesOnWormHit = 1,
     .explodesOnTerrain = 0, .wormHitChance = 1, .muzzleFlashTime = 0, .pushesObjects = 0,
     .pushedByExplosions = 1, .bounce = 50, .timer = 200, .timerRandom = 15, .hitDamage = 67,
     .bloodOnHit = 0, .sprite = 96, .animFrames = 3, .animFollowsMotion = 1, .behaviour = 0,
     .colour = 0, .impactFragments = 35, .impactFragmentColour = 0, .impactFragmentType = 9,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 0, .trailExplosionInterval = 0,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 25 "SHURIKEN"
    {.hitRadius = 2, .inheritsWormVelocity = 1, .pushPercent = 10, .gravity = 0, .castsShadow = 1,
     .laserSight = 0, .fireSound = 6, .fireSoundLoops = 0, .impactSound = 0, .speed = 320,
     .thrust = 2, .spread = 11000, .shotsPerFire = 2, .recoil = 0, .speedFactor = 100,
     .shotDelay = 15, .loadingTime = 200, .magazineSize = 6, .impactExplosion = 3, .impactHole = 0,
     .shellChance = 0, .shellEjectDelay = 1, .reloadSound = 0, .explodesOnWormHit = 0,
     .explodesOnTerrain = 0, .wormHitChance = 1, .muzzleFlashTime = 0, .pushesObjects = 0,
     .pushedByExplosions = 1, .bounce = 0, .timer = 700, .timerRandom = 50, .hitDamage = 20,
     .bloodOnHit = 5, .sprite = 84, .animFrames = 1, .animFollowsMotion = 1, .behaviour = 0,
     .colour = 0, .impactFragments = 0, .impactFragmentColour = 0, .impactFragmentType = 0,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 0, .trailExplosionInterval = 0,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 26 "KNIFE"
    {.hitRadius = 1, .inheritsWormVelocity = 1, .pushPercent = 30, .gravity = 0, .castsShadow = 0,
     .laserSight = 0, .fireSound = 6, .fireSoundLoops = 0, .impactSound = 0, .speed = 100,
     .thrust = -15, .spread = 250, .shotsPerFire = 1, .recoil = 0, .speedFactor = 100,
     .shotDelay = 40, .loadingTime = 0, .magazineSize = 200, .impactExplosion = 0, .impactHole = 3,
     .shellChance = 0, .shellEjectDelay = 1, .reloadSound = 1, .explodesOnWormHit = 0,
     .explodesOnTerrain = 1, .wormHitChance = 0, .muzzleFlashTime = 0, .pushesObjects = 1,
     .pushedByExplosions = 1, .bounce = 0, .timer = 4, .timerRandom = 0, .hitDamage = 200,
     .bloodOnHit = 20, .sprite = 113, .animFrames = 0, .animFollowsMotion = 0, .behaviour = 3,
     .colour = 0, .impactFragments = 0, .impactFragmentColour = 0, .impactFragmentType = 0,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 0, .trailExplosionInterval = 0,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 27 "BIO MISSILE"
    {.hitRadius = 1, .inheritsWormVelocity = 1, .pushPercent = 5, .gravity = 0, .castsShadow = 1,
     .laserSight = 0, .fireSound = 7, .fireSoundLoops = 0, .impactSound = 0, .speed = 150,
     .thrust = 20, .spread = 2000, .shotsPerFire = 1, .recoil = 10, .speedFactor = 100,
     .shotDelay = 0, .loadingTime = 400, .magazineSize = 1, .impactExplosion = 6, .impactHole = 0,
     .shellChance = 0, .shellEjectDelay = 1, .reloadSound = 1, .explodesOnWormHit = 1,
     .explodesOnTerrain = 1, .wormHitChance = 1, .muzzleFlashTime = 8, .pushesObjects = 0,
     .pushedByExplosions = 0, .bounce = 0, .timer = 0, .timerRandom = 0, .hitDamage = 1,
     .bloodOnHit = 0, .sprite = 0, .animFrames = 0, .animFollowsMotion = 0, .behaviour = 2,
     .colour = 0, .impactFragments = 40, .impactFragmentColour = 0, .impactFragmentType = 20,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 6, .trailExplosionInterval = 7,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 28 "BANNANA BOMB"
    {.hitRadius = 0, .inheritsWormVelocity = 1, .pushPercent = 0, .gravity = 1300, .castsShadow = 1,
     .laserSight = 0, .fireSound = 6, .fireSoundLoops = 0, .impactSound = 0, .speed = 170,
     .thrust = 0, .spread = 7000, .shotsPerFire = 1, .recoil = 0, .speedFactor = 100,
     .shotDelay = 0, .loadingTime = 390, .magazineSize = 1, .impactExplosion = 1, .impactHole = 0,
     .shellChance = 0, .shellEjectDelay = 1, .reloadSound = 1, .explodesOnWormHit = 0,
     .explodesOnTerrain = 0, .wormHitChance = 0, .muzzleFlashTime = 0, .pushesObjects = 0,
     .pushedByExplosions = 1, .bounce = 40, .timer = 115, .timerRandom = 10, .hitDamage = 0,
     .bloodOnHit = 0, .sprite = 105, .animFrames = 3, .animFollowsMotion = 1, .behaviour = 0,
     .colour = 0, .impactFragments = 100, .impactFragmentColour = 0, .impactFragmentType = 15,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 0, .trailExplosionInterval = 0,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 29 "LASER"
    {.hitRadius = 0, .inheritsWormVelocity = 0, .pushPercent = 0, .gravity = 0, .castsShadow = 0,
     .laserSight = 0, .fireSound = 0, .fireSoundLoops = 0, .impactSound = 0, .speed = 100,
     .thrust = 0, .spread = 10, .shotsPerFire = 1, .recoil = 0, .speedFactor = 100, .shotDelay = 0,
     .loadingTime = 300, .magazineSize = 250, .impactExplosion = 10, .impactHole = 3,
     .shellChance = 0, .shellEjectDelay = 1, .reloadSound = 1, .explodesOnWormHit = 0,
     .explodesOnTerrain = 1, .wormHitChance = 1, .muzzleFlashTime = 0, .pushesObjects = 0,
     .pushedByExplosions = 1, .bounce = 0, .timer = 0, .timerRandom = 0, .hitDamage = 2,
     .bloodOnHit = 0, .sprite = -1, .animFrames = 0, .animFollowsMotion = 0, .behaviour = 4,
     .colour = 5, .impactFragments = 0, .impactFragmentColour = 0, .impactFragmentType = 0,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 0, .trailExplosionInterval = 0,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 30 "SPIKE SHOOTER"
    {.hitRadius = 2, .inheritsWormVelocity = 1, .pushPercent = 20, .gravity = 1000,
     .castsShadow = 1, .laserSight = 0, .fireSound = 6, .fireSoundLoops = 0, .impactSound = 0,
     .speed = 110, .thrust = 0, .spread = 24000, .shotsPerFire = 6, .recoil = 0, .speedFactor = 100,
     .shotDelay = 0, .loadingTime = 240, .magazineSize = 1, .impactExplosion = 3, .impactHole = 0,
     .shellChance = 0, .shellEjectDelay = 1, .reloadSound = 1, .explodesOnWormHit = 0,
     .explodesOnTerrain = 0, .wormHitChance = 1, .muzzleFlashTime = 0, .pushesObjects = 0,
     .pushedByExplosions = 1, .bounce = 60, .timer = 2000, .timerRandom = 200, .hitDamage = 30,
     .bloodOnHit = 7, .sprite = 71, .animFrames = 3, .animFollowsMotion = 1, .behaviour = 0,
     .colour = 0, .impactFragments = 20, .impactFragmentColour = 66, .impactFragmentType = 3,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 0, .trailExplosionInterval = 0,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 31 "MOLOTOV"
    {.hitRadius = 0, .inheritsWormVelocity = 1, .pushPercent = 0, .gravity = 1000, .castsShadow = 1,
     .laserSight = 0, .fireSound = 6, .fireSoundLoops = 0, .impactSound = 4, .speed = 130,
     .thrust = 0, .spread = 2000, .shotsPerFire = 1, .recoil = 0, .speedFactor = 100,
     .shotDelay = 35, .loadingTime = 300, .magazineSize = 3, .impactExplosion = 2, .impactHole = 0,
     .shellChance = 0, .shellEjectDelay = 1, .reloadSound = 0, .explodesOnWormHit = 1,
     .explodesOnTerrain = 1, .wormHitChance = 1, .muzzleFlashTime = 0, .pushesObjects = 0,
     .pushedByExplosions = 1, .bounce = 0, .timer = 300, .timerRandom = 20, .hitDamage = 0,
     .bloodOnHit = 0, .sprite = 75, .animFrames = 7, .animFollowsMotion = 1, .behaviour = 0,
     .colour = 0, .impactFragments = 30, .impactFragmentColour = 114, .impactFragmentType = 13,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 4, .trailExplosionInterval = 15,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 32 "NUCLEARSTRIKE"
    // Its impact takes the biggest blast there is (kind 1) under the 255 nuke fireballs: a
    // strike that only sprayed fire without a bang would not feel like one.
    {.hitRadius = 1, .inheritsWormVelocity = 1, .pushPercent = 2, .gravity = 0, .castsShadow = 1,
     .laserSight = 0, .fireSound = 7, .fireSoundLoops = 0, .impactSound = 23, .speed = 20,
     .thrust = 30, .spread = 1000, .shotsPerFire = 1, .recoil = 5, .speedFactor = 110,
     .shotDelay = 0, .loadingTime = 800, .magazineSize = 1, .impactExplosion = 1, .impactHole = 0,
     .shellChance = 0, .shellEjectDelay = 1, .reloadSound = 1, .explodesOnWormHit = 1,
     .explodesOnTerrain = 1, .wormHitChance = 1, .muzzleFlashTime = 7, .pushesObjects = 0,
     .pushedByExplosions = 0, .bounce = 0, .timer = 0, .timerRandom = 0, .hitDamage = 100,
     .bloodOnHit = 0, .sprite = 0, .animFrames = 0, .animFollowsMotion = 0, .behaviour = 2,
     .colour = 0, .impactFragments = 255, .impactFragmentColour = 100, .impactFragmentType = 10,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 4, .trailExplosionInterval = 8,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 33 "STRIKEMISSILE"
    {.hitRadius = 1, .inheritsWormVelocity = 1, .pushPercent = 10, .gravity = 0, .castsShadow = 1,
     .laserSight = 0, .fireSound = 7, .fireSoundLoops = 0, .impactSound = 0, .speed = 5,
     .thrust = 200, .spread = 0, .shotsPerFire = 1, .recoil = 10, .speedFactor = 100,
     .shotDelay = 40, .loadingTime = 460, .magazineSize = 3, .impactExplosion = 1, .impactHole = 0,
     .shellChance = 0, .shellEjectDelay = 1, .reloadSound = 1, .explodesOnWormHit = 1,
     .explodesOnTerrain = 1, .wormHitChance = 1, .muzzleFlashTime = 8, .pushesObjects = 0,
     .pushedByExplosions = 0, .bounce = 0, .timer = 0, .timerRandom = 0, .hitDamage = 40,
     .bloodOnHit = 0, .sprite = 0, .animFrames = 0, .animFollowsMotion = 0, .behaviour = 2,
     .colour = 0, .impactFragments = 8, .impactFragmentColour = 67, .impactFragmentType = 6,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 0, .trailExplosionInterval = 0,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 34 "CHEMICAL BOMB"
    {.hitRadius = 0, .inheritsWormVelocity = 1, .pushPercent = 0, .gravity = 1000, .castsShadow = 1,
     .laserSight = 0, .fireSound = 6, .fireSoundLoops = 0, .impactSound = 4, .speed = 170,
     .thrust = 0, .spread = 20000, .shotsPerFire = 1, .recoil = 0, .speedFactor = 100,
     .shotDelay = 0, .loadingTime = 480, .magazineSize = 1, .impactExplosion = 2, .impactHole = 0,
     .shellChance = 0, .shellEjectDelay = 1, .reloadSound = 0, .explodesOnWormHit = 0,
     .explodesOnTerrain = 0, .wormHitChance = 0, .muzzleFlashTime = 0, .pushesObjects = 0,
     .pushedByExplosions = 1, .bounce = 65, .timer = 200, .timerRandom = 20, .hitDamage = 0,
     .bloodOnHit = 0, .sprite = 16, .animFrames = 0, .animFollowsMotion = 0, .behaviour = 0,
     .colour = 0, .impactFragments = 200, .impactFragmentColour = 54, .impactFragmentType = 16,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 0, .trailExplosionInterval = 0,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 35 "BONUS TRAP"
    {.hitRadius = 3, .inheritsWormVelocity = 0, .pushPercent = 0, .gravity = 1500, .castsShadow = 1,
     .laserSight = 0, .fireSound = 0, .fireSoundLoops = 0, .impactSound = 0, .speed = 0,
     .thrust = 0, .spread = 0, .shotsPerFire = 1, .recoil = 200, .speedFactor = 100, .shotDelay = 0,
     .loadingTime = 200, .magazineSize = 1, .impactExplosion = 5, .impactHole = 0, .shellChance = 0,
     .shellEjectDelay = 1, .reloadSound = 0, .explodesOnWormHit = 0, .explodesOnTerrain = 0,
     .wormHitChance = 1, .muzzleFlashTime = 0, .pushesObjects = 0, .pushedByExplosions = 0,
     .bounce = 40, .timer = 3000, .timerRandom = 1000, .hitDamage = 50, .bloodOnHit = 0,
     .sprite = 100, .animFrames = 0, .animFollowsMotion = 1, .behaviour = 0, .colour = 0,
     .impactFragments = 0, .impactFragmentColour = 0, .impactFragmentType = 0,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 0, .trailExplosionInterval = 0,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 36 "JET PACK"
    {.hitRadius = 0, .inheritsWormVelocity = 1, .pushPercent = 0, .gravity = 0, .castsShadow = 0,
     .laserSight = 0, .fireSound = 0, .fireSoundLoops = 0, .impactSound = 0, .speed = 50,
     .thrust = 0, .spread = 0, .shotsPerFire = 0, .recoil = 15, .speedFactor = 100, .shotDelay = 0,
     .loadingTime = 30, .magazineSize = 255, .impactExplosion = 0, .impactHole = 0,
     .shellChance = 0, .shellEjectDelay = 1, .reloadSound = 0, .explodesOnWormHit = 0,
     .explodesOnTerrain = 0, .wormHitChance = 0, .muzzleFlashTime = 25, .pushesObjects = 1,
     .pushedByExplosions = 0, .bounce = 0, .timer = 0, .timerRandom = 0, .hitDamage = 0,
     .bloodOnHit = 0, .sprite = -1, .animFrames = 0, .animFollowsMotion = 0, .behaviour = 0,
     .colour = 0, .impactFragments = 0, .impactFragmentColour = 0, .impactFragmentType = 0,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 0, .trailExplosionInterval = 0,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 37 "RAILGUN"
    {.hitRadius = 1, .inheritsWormVelocity = 0, .pushPercent = 8, .gravity = 0, .castsShadow = 1,
     .laserSight = 1, .fireSound = 9, .fireSoundLoops = 0, .impactSound = 0, .speed = 1000,
     .thrust = 0, .spread = 3, .shotsPerFire = 10, .recoil = 240, .speedFactor = 100,
     .shotDelay = 50, .loadingTime = 420, .magazineSize = 5, .impactExplosion = 11, .impactHole = 0,
     .shellChance = 1, .shellEjectDelay = 1, .reloadSound = 1, .explodesOnWormHit = 0,
     .explodesOnTerrain = 1, .wormHitChance = 0, .muzzleFlashTime = 10, .pushesObjects = 1,
     .pushedByExplosions = 0, .bounce = 0, .timer = 0, .timerRandom = 0, .hitDamage = 7,
     .bloodOnHit = 1, .sprite = -1, .animFrames = 0, .animFollowsMotion = 0, .behaviour = 4,
     .colour = 50, .impactFragments = 0, .impactFragmentColour = 0, .impactFragmentType = 0,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 7, .trailExplosionInterval = 1,
     .trailFragmentsKeepVelocity = 1, .trailFragmentType = 12, .trailFragmentInterval = 1},
    // 38 "DOUBLESHOTGUN"
    {.hitRadius = 0, .inheritsWormVelocity = 1, .pushPercent = 3, .gravity = 700, .castsShadow = 1,
     .laserSight = 0, .fireSound = 1, .fireSoundLoops = 0, .impactSound = 0, .speed = 300,
     .thrust = 0, .spread = 20000, .shotsPerFire = 50, .recoil = 200, .speedFactor = 100,
     .shotDelay = 70, .loadingTime = 300, .magazineSize = 2, .impactExplosion = 7, .impactHole = 3,
     .shellChance = 1, .shellEjectDelay = 1, .reloadSound = 0, .explodesOnWormHit = 0,
     .explodesOnTerrain = 1, .wormHitChance = 1, .muzzleFlashTime = 10, .pushesObjects = 0,
     .pushedByExplosions = 0, .bounce = 0, .timer = 70, .timerRandom = 10, .hitDamage = 3,
     .bloodOnHit = 1, .sprite = -1, .animFrames = 0, .animFollowsMotion = 0, .behaviour = 0,
     .colour = 75, .impactFragments = 0, .impactFragmentColour = 0, .impactFragmentType = 0,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 0, .trailExplosionInterval = 0,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 39 "GUN"
    {.hitRadius = 0, .inheritsWormVelocity = 0, .pushPercent = 10, .gravity = 20, .castsShadow = 1,
     .laserSight = 0, .fireSound = 1, .fireSoundLoops = 0, .impactSound = 0, .speed = 300,
     .thrust = 0, .spread = 100, .shotsPerFire = 1, .recoil = 20, .speedFactor = 100,
     .shotDelay = 30, .loadingTime = 280, .magazineSize = 9, .impactExplosion = 3, .impactHole = 0,
     .shellChance = 1, .shellEjectDelay = 1, .reloadSound = 1, .explodesOnWormHit = 0,
     .explodesOnTerrain = 1, .wormHitChance = 1, .muzzleFlashTime = 8, .pushesObjects = 0,
     .pushedByExplosions = 0, .bounce = 0, .timer = 0, .timerRandom = 0, .hitDamage = 90,
     .bloodOnHit = 2, .sprite = -1, .animFrames = 0, .animFollowsMotion = 0, .behaviour = 4,
     .colour = 68, .impactFragments = 3, .impactFragmentColour = 68, .impactFragmentType = 4,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 0, .trailExplosionInterval = 0,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
    // 40 "SLIMEBALL"
    {.hitRadius = 3, .inheritsWormVelocity = 1, .pushPercent = 0, .gravity = 700, .castsShadow = 1,
     .laserSight = 0, .fireSound = 0, .fireSoundLoops = 0, .impactSound = 14, .speed = 600,
     .thrust = 0, .spread = 8000, .shotsPerFire = 8, .recoil = 8, .speedFactor = 100,
     .shotDelay = 4, .loadingTime = 200, .magazineSize = 250, .impactExplosion = 0, .impactHole = 7,
     .shellChance = 0, .shellEjectDelay = 1, .reloadSound = 1, .explodesOnWormHit = 1,
     .explodesOnTerrain = 1, .wormHitChance = 1, .muzzleFlashTime = 0, .pushesObjects = 0,
     .pushedByExplosions = 1, .bounce = 0, .timer = 0, .timerRandom = 0, .hitDamage = 1,
     .bloodOnHit = 0, .sprite = -1, .animFrames = 0, .animFollowsMotion = 0, .behaviour = 0,
     .colour = 54, .impactFragments = 0, .impactFragmentColour = 0, .impactFragmentType = 0,
     .impactFragmentsKeepVelocity = 0, .trailExplosion = 0, .trailExplosionInterval = 0,
     .trailFragmentsKeepVelocity = 0, .trailFragmentType = 0, .trailFragmentInterval = 0},
};

// Indexed by fragment kind. Weapon rows name these kinds in impactFragmentType and
// trailFragmentType, so a row inserted in the middle would change what existing weapons throw.
// shot.cpp joins the kind and the owner's bit with an OR, so a kind must not reach into the owner
// mask. endFragmentType links rows into chains that all come to a stop: the longest runs from 10
// to 19 to 3, and row 3 has endFragments 0. On paper the 255 pieces of weapon 23 lead to 510 of
// kind 19 and 510 of kind 3. A link back to an earlier row would remove that end.
const FragmentType fragmentTable[fragmentKindCount + 1] = {
    {},
    // 1 first worm remains
    {.hitRadius = 0, .gravity = 1000, .speed = 120, .speedRandom = 40, .spread = 8000,
     .pushPercent = 0, .bounce = 10, .hitDamage = 0, .explodesOnWormHit = 0, .endsOnTerrain = 1,
     .vanishesOnWormHit = 0, .bloodOnHit = 0, .sprite = 55, .animFrames = 3, .sticksToTerrain = 1,
     .colour = 0, .endExplosion = 0, .pushedByExplosions = 0, .endHole = 0, .endFragments = 0,
     .endFragmentColour = 0, .endFragmentType = 0, .bleeds = 1, .bleedInterval = 30,
     .trailExplosion = 0, .trailExplosionInterval = 0, .timer = 0, .timerRandom = 0},
    // 2 second worm remains
    {.hitRadius = 0, .gravity = 1000, .speed = 120, .speedRandom = 40, .spread = 8000,
     .pushPercent = 0, .bounce = 10, .hitDamage = 0, .explodesOnWormHit = 0, .endsOnTerrain = 1,
     .vanishesOnWormHit = 0, .bloodOnHit = 0, .sprite = 59, .animFrames = 3, .sticksToTerrain = 1,
     .colour = 0, .endExplosion = 0, .pushedByExplosions = 0, .endHole = 0, .endFragments = 0,
     .endFragmentColour = 0, .endFragmentType = 0, .bleeds = 1, .bleedInterval = 30,
     .trailExplosion = 0, .trailExplosionInterval = 0, .timer = 0, .timerRandom = 0},
    // 3 dirt clod
    {.hitRadius = 0, .gravity = 700, .speed = 80, .speedRandom = 40, .spread = 10000,
     .pushPercent = 0, .bounce = 0, .hitDamage = 0, .explodesOnWormHit = 0, .endsOnTerrain = 1,
     .vanishesOnWormHit = 0, .bloodOnHit = 0, .sprite = 0, .animFrames = 0, .sticksToTerrain = 0,
     .colour = 17, .endExplosion = 0, .pushedByExplosions = 0, .endHole = 0, .endFragments = 0,
     .endFragmentColour = 0, .endFragmentType = 0, .bleeds = 0, .bleedInterval = 0,
     .trailExplosion = 0, .trailExplosionInterval = 0, .timer = 0, .timerRandom = 0},
    // 4 small shrapnel
    {.hitRadius = 0, .gravity = 700, .speed = 160, .speedRandom = 140, .spread = 2000,
     .pushPercent = 10, .bounce = 0, .hitDamage = 2, .explodesOnWormHit = 0, .endsOnTerrain = 1,
     .vanishesOnWormHit = 1, .bloodOnHit = 1, .sprite = 0, .animFrames = 0, .sticksToTerrain = 0,
     .colour = 67, .endExplosion = 3, .pushedByExplosions = 0, .endHole = 0, .endFragments = 0,
     .endFragmentColour = 0, .endFragmentType = 0, .bleeds = 0, .bleedInterval = 0,
     .trailExplosion = 0, .trailExplosionInterval = 0, .timer = 0, .timerRandom = 0},
    // 5 medium shrapnel
    {.hitRadius = 0, .gravity = 700, .speed = 190, .speedRandom = 160, .spread = 2000,
     .pushPercent = 10, .bounce = 0, .hitDamage = 3, .explodesOnWormHit = 0, .endsOnTerrain = 1,
     .vanishesOnWormHit = 1, .bloodOnHit = 1, .sprite = 0, .animFrames = 0, .sticksToTerrain = 0,
     .colour = 67, .endExplosion = 3, .pushedByExplosions = 0, .endHole = 0, .endFragments = 0,
     .endFragmentColour = 0, .endFragmentType = 0, .bleeds = 0, .bleedInterval = 0,
     .trailExplosion = 0, .trailExplosionInterval = 0, .timer = 0, .timerRandom = 0},
    // 6 large shrapnel
    {.hitRadius = 0, .gravity = 700, .speed = 220, .speedRandom = 180, .spread = 2000,
     .pushPercent = 15, .bounce = 0, .hitDamage = 4, .explodesOnWormHit = 0, .endsOnTerrain = 1,
     .vanishesOnWormHit = 1, .bloodOnHit = 1, .sprite = 0, .animFrames = 0, .sticksToTerrain = 0,
     .colour = 67, .endExplosion = 3, .pushedByExplosions = 0, .endHole = 0, .endFragments = 0,
     .endFragmentColour = 0, .endFragmentType = 0, .bleeds = 0, .bleedInterval = 0,
     .trailExplosion = 0, .trailExplosionInterval = 0, .timer = 0, .timerRandom = 0},
    // 7 blood
    {.hitRadius = 0, .gravity = 700, .speed = 75, .speedRandom = 40, .spread = 20000,
     .pushPercent = 0, .bounce = 0, .hitDamage = 0, .explodesOnWormHit = 0, .endsOnTerrain = 1,
     .vanishesOnWormHit = 0, .bloodOnHit = 0, .sprite = 0, .animFrames = 0, .sticksToTerrain = 0,
     .colour = 82, .endExplosion = 0, .pushedByExplosions = 0, .endHole = 0, .endFragments = 0,
     .endFragmentColour = 0, .endFragmentType = 0, .bleeds = 1, .bleedInterval = 30,
     .trailExplosion = 0, .trailExplosionInterval = 0, .timer = 0, .timerRandom = 0},
    // 8 shell casing
    {.hitRadius = 0, .gravity = 1000, .speed = 0, .speedRandom = 0, .spread = 8000,
     .pushPercent = 0, .bounce = 40, .hitDamage = 0, .explodesOnWormHit = 0, .endsOnTerrain = 1,
     .vanishesOnWormHit = 0, .bloodOnHit = 0, .sprite = 45, .animFrames = 3, .sticksToTerrain = 1,
     .colour = 0, .endExplosion = 0, .pushedByExplosions = 0, .endHole = 0, .endFragments = 0,
     .endFragmentColour = 0, .endFragmentType = 0, .bleeds = 0, .bleedInterval = 0,
     .trailExplosion = 0, .trailExplosionInterval = 0, .timer = 0, .timerRandom = 0},
    // 9 grenade fragment
    {.hitRadius = 1, .gravity = 1000, .speed = 220, .speedRandom = 140, .spread = 10000,
     .pushPercent = 0, .bounce = 0, .hitDamage = 1, .explodesOnWormHit = 1, .endsOnTerrain = 1,
     .vanishesOnWormHit = 1, .bloodOnHit = 3, .sprite = 92, .animFrames = 3, .sticksToTerrain = 0,
     .colour = 0, .endExplosion = 2, .pushedByExplosions = 0, .endHole = 0, .endFragments = 0,
     .endFragmentColour = 0, .endFragmentType = 0, .bleeds = 0, .bleedInterval = 0,
     .trailExplosion = 0, .trailExplosionInterval = 0, .timer = 0, .timerRandom = 0},
    // 10 nuke fireball
    {.hitRadius = 0, .gravity = 1000, .speed = 200, .speedRandom = 120, .spread = 20000,
     .pushPercent = 0, .bounce = 60, .hitDamage = 1, .explodesOnWormHit = 1, .endsOnTerrain = 0,
     .vanishesOnWormHit = 1, .bloodOnHit = 0, .sprite = 67, .animFrames = 0, .sticksToTerrain = 0,
     .colour = 0, .endExplosion = 1, .pushedByExplosions = 1, .endHole = 0, .endFragments = 2,
     .endFragmentColour = 54, .endFragmentType = 19, .bleeds = 0, .bleedInterval = 0,
     .trailExplosion = 6, .trailExplosionInterval = 5, .timer = 115, .timerRandom = 40},
    // 11 bomblet
    {.hitRadius = 1, .gravity = 1000, .speed = 140, .speedRandom = 20, .spread = 20000,
     .pushPercent = 15, .bounce = 0, .hitDamage = 3, .explodesOnWormHit = 1, .endsOnTerrain = 1,
     .vanishesOnWormHit = 1, .bloodOnHit = 5, .sprite = 83, .animFrames = 0, .sticksToTerrain = 0,
     .colour = 0, .endExplosion = 1, .pushedByExplosions = 0, .endHole = 0, .endFragments = 5,
     .endFragmentColour = 66, .endFragmentType = 4, .bleeds = 0, .bleedInterval = 0,
     .trailExplosion = 4, .trailExplosionInterval = 8, .timer = 0, .timerRandom = 0},
    // 12 rail spark
    {.hitRadius = 0, .gravity = 700, .speed = 80, .speedRandom = 40, .spread = 10000,
     .pushPercent = 0, .bounce = 0, .hitDamage = 0, .explodesOnWormHit = 0, .endsOnTerrain = 1,
     .vanishesOnWormHit = 0, .bloodOnHit = 0, .sprite = 0, .animFrames = 0, .sticksToTerrain = 0,
     .colour = 3, .endExplosion = 0, .pushedByExplosions = 1, .endHole = 0, .endFragments = 0,
     .endFragmentColour = 0, .endFragmentType = 0, .bleeds = 0, .bleedInterval = 0,
     .trailExplosion = 0, .trailExplosionInterval = 0, .timer = 0, .timerRandom = 0},
    // 13 fire blob
    {.hitRadius = 0, .gravity = 1000, .speed = 150, .speedRandom = 90, .spread = 10000,
     .pushPercent = 0, .bounce = 0, .hitDamage = 0, .explodesOnWormHit = 0, .endsOnTerrain = 1,
     .vanishesOnWormHit = 0, .bloodOnHit = 0, .sprite = 0, .animFrames = 0, .sticksToTerrain = 0,
     .colour = 75, .endExplosion = 9, .pushedByExplosions = 0, .endHole = 0, .endFragments = 0,
     .endFragmentColour = 0, .endFragmentType = 0, .bleeds = 0, .bleedInterval = 0,
     .trailExplosion = 9, .trailExplosionInterval = 4, .timer = 40, .timerRandom = 10},
    // 14 spray
    {.hitRadius = 0, .gravity = 0, .speed = 400, .speedRandom = 800, .spread = 10000,
     .pushPercent = 0, .bounce = 100, .hitDamage = 0, .explodesOnWormHit = 0, .endsOnTerrain = 0,
     .vanishesOnWormHit = 0, .bloodOnHit = 0, .sprite = 0, .animFrames = 0, .sticksToTerrain = 0,
     .colour = 0, .endExplosion = 0, .pushedByExplosions = 0, .endHole = 5, .endFragments = 0,
     .endFragmentColour = 0, .endFragmentType = 0, .bleeds = 0, .bleedInterval = 0,
     .trailExplosion = 0, .trailExplosionInterval = 0, .timer = 1, .timerRandom = 0},
    // 15 banana bomblet
    {.hitRadius = 1, .gravity = 1000, .speed = 220, .speedRandom = 150, .spread = 10000,
     .pushPercent = 0, .bounce = 0, .hitDamage = 6, .explodesOnWormHit = 1, .endsOnTerrain = 1,
     .vanishesOnWormHit = 1, .bloodOnHit = 3, .sprite = 109, .animFrames = 3, .sticksToTerrain = 0,
     .colour = 0, .endExplosion = 1, .pushedByExplosions = 0, .endHole = 0, .endFragments = 0,
     .endFragmentColour = 0, .endFragmentType = 0, .bleeds = 0, .bleedInterval = 0,
     .trailExplosion = 0, .trailExplosionInterval = 0, .timer = 0, .timerRandom = 0},
    // 16 chemical droplet
    {.hitRadius = 0, .gravity = 500, .speed = 400, .speedRandom = 40, .spread = 10000,
     .pushPercent = 0, .bounce = 100, .hitDamage = 3, .explodesOnWormHit = 0, .endsOnTerrain = 0,
     .vanishesOnWormHit = 0, .bloodOnHit = 0, .sprite = 0, .animFrames = 0, .sticksToTerrain = 0,
     .colour = 54, .endExplosion = 3, .pushedByExplosions = 1, .endHole = 0, .endFragments = 0,
     .endFragmentColour = 0, .endFragmentType = 0, .bleeds = 0, .bleedInterval = 0,
     .trailExplosion = 0, .trailExplosionInterval = 0, .timer = 500, .timerRandom = 100},
    // 17 mortar bomblet
    {.hitRadius = 1, .gravity = 1000, .speed = 150, .speedRandom = 50, .spread = 28000,
     .pushPercent = 0, .bounce = 0, .hitDamage = 15, .explodesOnWormHit = 1, .endsOnTerrain = 1,
     .vanishesOnWormHit = 1, .bloodOnHit = 3, .sprite = 92, .animFrames = 3, .sticksToTerrain = 0,
     .colour = 0, .endExplosion = 1, .pushedByExplosions = 1, .endHole = 0, .endFragments = 3,
     .endFragmentColour = 53, .endFragmentType = 6, .bleeds = 0, .bleedInterval = 0,
     .trailExplosion = 0, .trailExplosionInterval = 0, .timer = 0, .timerRandom = 0},
    // 18 seeker mine
    {.hitRadius = 3, .gravity = 150, .speed = 0, .speedRandom = 0, .spread = 0, .pushPercent = 0,
     .bounce = 0, .hitDamage = 15, .explodesOnWormHit = 1, .endsOnTerrain = 0,
     .vanishesOnWormHit = 1, .bloodOnHit = 3, .sprite = 30, .animFrames = 12, .sticksToTerrain = 0,
     .colour = 0, .endExplosion = 2, .pushedByExplosions = 1, .endHole = 0, .endFragments = 15,
     .endFragmentColour = 68, .endFragmentType = 6, .bleeds = 0, .bleedInterval = 0,
     .trailExplosion = 0, .trailExplosionInterval = 0, .timer = 1200, .timerRandom = 200},
    // 19 nuke droplet
    {.hitRadius = 1, .gravity = 2500, .speed = 180, .speedRandom = 30, .spread = 10000,
     .pushPercent = 0, .bounce = 95, .hitDamage = 1, .explodesOnWormHit = 1, .endsOnTerrain = 0,
     .vanishesOnWormHit = 1, .bloodOnHit = 0, .sprite = 0, .animFrames = 0, .sticksToTerrain = 0,
     .colour = 54, .endExplosion = 6, .pushedByExplosions = 1, .endHole = 3, .endFragments = 1,
     .endFragmentColour = 52, .endFragmentType = 3, .bleeds = 0, .bleedInterval = 0,
     .trailExplosion = 0, .trailExplosionInterval = 0, .timer = 600, .timerRandom = 70},
    // 20 bio blob
    {.hitRadius = 2, .gravity = 1500, .speed = 180, .speedRandom = 20, .spread = 10000,
     .pushPercent = 0, .bounce = 0, .hitDamage = 4, .explodesOnWormHit = 1, .endsOnTerrain = 0,
     .vanishesOnWormHit = 1, .bloodOnHit = 0, .sprite = 0, .animFrames = 0, .sticksToTerrain = 0,
     .colour = 54, .endExplosion = 6, .pushedByExplosions = 1, .endHole = 3, .endFragments = 1,
     .endFragmentColour = 52, .endFragmentType = 3, .bleeds = 0, .bleedInterval = 0,
     .trailExplosion = 0, .trailExplosionInterval = 0, .timer = 600, .timerRandom = 100},
    // 21 first worm flag
    {.hitRadius = 3, .gravity = 1000, .speed = 0, .speedRandom = 0, .spread = 0, .pushPercent = 0,
     .bounce = 40, .hitDamage = 0, .explodesOnWormHit = 0, .endsOnTerrain = 0,
     .vanishesOnWormHit = 0, .bloodOnHit = 0, .sprite = 103, .animFrames = 0, .sticksToTerrain = 0,
     .colour = 0, .endExplosion = 0, .pushedByExplosions = 1, .endHole = 0, .endFragments = 0,
     .endFragmentColour = 0, .endFragmentType = 0, .bleeds = 0, .bleedInterval = 0,
     .trailExplosion = 0, .trailExplosionInterval = 0, .timer = 0, .timerRandom = 0},
    // 22 second worm flag
    {.hitRadius = 3, .gravity = 1000, .speed = 0, .speedRandom = 0, .spread = 0, .pushPercent = 0,
     .bounce = 40, .hitDamage = 0, .explodesOnWormHit = 0, .endsOnTerrain = 0,
     .vanishesOnWormHit = 0, .bloodOnHit = 0, .sprite = 104, .animFrames = 0, .sticksToTerrain = 0,
     .colour = 0, .endExplosion = 0, .pushedByExplosions = 1, .endHole = 0, .endFragments = 0,
     .endFragmentColour = 0, .endFragmentType = 0, .bleeds = 0, .bleedInterval = 0,
     .trailExplosion = 0, .trailExplosionInterval = 0, .timer = 0, .timerRandom = 0},
    // 23 spark
    {.hitRadius = 0, .gravity = 700, .speed = 220, .speedRandom = 180, .spread = 2000,
     .pushPercent = 15, .bounce = 0, .hitDamage = 8, .explodesOnWormHit = 0, .endsOnTerrain = 1,
     .vanishesOnWormHit = 1, .bloodOnHit = 1, .sprite = 0, .animFrames = 0, .sticksToTerrain = 0,
     .colour = 67, .endExplosion = 3, .pushedByExplosions = 1, .endHole = 0, .endFragments = 0,
     .endFragmentColour = 0, .endFragmentType = 0, .bleeds = 0, .bleedInterval = 0,
     .trailExplosion = 0, .trailExplosionInterval = 0, .timer = 0, .timerRandom = 0},
    // 24 shock wave
    {.hitRadius = 14, .gravity = 0, .speed = 200, .speedRandom = 0, .spread = 10000,
     .pushPercent = 25, .bounce = 0, .hitDamage = 25, .explodesOnWormHit = 0, .endsOnTerrain = 1,
     .vanishesOnWormHit = 0, .bloodOnHit = 0, .sprite = 0, .animFrames = 0, .sticksToTerrain = 0,
     .colour = 0, .endExplosion = 0, .pushedByExplosions = 1, .endHole = 0, .endFragments = 5,
     .endFragmentColour = 0, .endFragmentType = 23, .bleeds = 0, .bleedInterval = 0,
     .trailExplosion = 0, .trailExplosionInterval = 0, .timer = 5, .timerRandom = 0},
};

// Values are given by position, so they must follow the column order named below; a swapped pair
// still compiles. Row 1 has to stay the strongest, with the highest radius (20), damage (15),
// shake and flash, because impactExplosionType replaces any kind beyond the table with 1. The
// trail kinds used in weaponTable (4, 6, 7 and 8) have zero radius, damage and push; giving one of
// them a radius or damage would affect every weapon that leaves it behind, some of them each
// frame. The last column is a hole kind, with 0 for none, so kind 11 goes with hole 9.
const ExplosionType explosionTable[explosionKindCount + 1] = {
    // sound, soundVariants, frameDelay, firstSprite, lastFrame, radius, damage, push, noShadow,
    // shake, flash, hole
    {},
    {   10,     4,     2,    40,    15,    20,    15,  1000,     1,     4,     8,     1},  // 1
    {   10,     4,     2,    45,    10,    14,    10,  1000,     1,     2,     4,     2},  // 2
    {    8,     2,     2,    50,     5,     8,     5,  1000,     1,     1,     0,     3},  // 3
    {    0,     0,     4,    64,     4,     0,     0,     0,     0,     0,     0,     0},  // 4
    {    0,     0,     4,   100,     3,     0,     0,     0,     1,     0,     0,     6},  // 5
    {    0,     0,     2,   104,     3,     0,     0,     0,     0,     0,     0,     0},  // 6
    {    0,     0,     2,    76,     2,     0,     0,     0,     1,     0,     0,     0},  // 7
    {    0,     0,     2,    91,     4,     0,     0,     0,     1,     0,     0,     0},  // 8
    {    0,     0,     2,    49,     6,     8,     7,     0,     1,     0,     0,     3},  // 9
    {    0,     0,     2,    53,     2,     6,     0,     0,     1,     0,     0,     6},  // 10
    {   10,     4,     2,    47,     8,    10,     8,  1000,     1,     2,     3,     9},  // 11
    {   10,     4,     2,    42,    13,    15,    13,  1000,     1,     3,     6,     2},  // 12
    {   10,     4,     2,    44,    11,    14,    12,  1000,     1,     3,     5,     2},  // 13
};

// Indexed by hole kind, with values by position in the order named below. Two routes lead here: a
// weapon's impactHole and the last column of explosionTable. A weapon may use both at once: weapon
// 9 has impactExplosion 1, whose row names hole 1, and impactHole 1 as well, and impactEffects
// stamps the weapon's own hole last, after the explosion and the fragments. Rows 4 and 9 hold the
// same four values but are separate kinds: weapon 20 uses 4 and explosion 11 uses 9, so an edit to
// one leaves the other as it was.
const HoleType holeTable[holeKindCount + 1] = {
    // shape, texture, textureVariants, mode
    {},
    {  0,  73,   2,   1},  // 1
    {  1,  73,   2,   1},  // 2
    {  2,  73,   2,   1},  // 3
    { 37,  73,   2,   1},  // 4
    {  0,  87,   2,   0},  // 5
    { 39,  73,   2,   1},  // 6
    { 38,  82,   2,   0},  // 7
    { 99,  73,   2,   1},  // 8
    { 37,  73,   2,   1},  // 9
};

// Indexed by bonus kind, from 1. Both kinds name explosion 5, whose row has zero radius, damage
// and push but does name hole 6. Weapon 35, "BONUS TRAP", carries the same two numbers as the
// first bonus, sprite 100 and explosion 5, in its own row of weaponTable. Nothing ties the two
// rows together in code, so changing the sprite or explosion of one alone makes a trap and a
// weapon bonus differ.
const BonusType bonusTable[bonusKindCount + 1] = {
    {},
    {.sprite = 100, .expireExplosion = 5, .lifetime = 3000, .lifetimeRandom = 2000},  // weapon
    {.sprite = 101, .expireExplosion = 5, .lifetime = 3000, .lifetimeRandom = 2000},  // health
};

// Tabled rather than computed at start-up so that every machine's maths library gives the same
// game; no entry lies near a rounding tie.
const DirectionVector directionVectors[directionCount] = {
    {0, 65536}, {-3216, 65457}, {-6424, 65220}, {-9616, 64827},  // 0..3
    {-12785, 64277}, {-15924, 63572}, {-19024, 62714}, {-22078, 61705},  // 4..7
    {-25080, 60547}, {-28020, 59244}, {-30893, 57798}, {-33692, 56212},  // 8..11
    {-36410, 54491}, {-39040, 52639}, {-41576, 50660}, {-44011, 48559},  // 12..15
    {-46341, 46341}, {-48559, 44011}, {-50660, 41576}, {-52639, 39040},  // 16..19
    {-54491, 36410}, {-56212, 33692}, {-57798, 30893}, {-59244, 28020},  // 20..23
    {-60547, 25080}, {-61705, 22078}, {-62714, 19024}, {-63572, 15924},  // 24..27
    {-64277, 12785}, {-64827, 9616}, {-65220, 6424}, {-65457, 3216},  // 28..31
    {-65536, 0}, {-65457, -3216}, {-65220, -6424}, {-64827, -9616},  // 32..35
    {-64277, -12785}, {-63572, -15924}, {-62714, -19024}, {-61705, -22078},  // 36..39
    {-60547, -25080}, {-59244, -28020}, {-57798, -30893}, {-56212, -33692},  // 40..43
    {-54491, -36410}, {-52639, -39040}, {-50660, -41576}, {-48559, -44011},  // 44..47
    {-46341, -46341}, {-44011, -48559}, {-41576, -50660}, {-39040, -52639},  // 48..51
    {-36410, -54491}, {-33692, -56212}, {-30893, -57798}, {-28020, -59244},  // 52..55
    {-25080, -60547}, {-22078, -61705}, {-19024, -62714}, {-15924, -63572},  // 56..59
    {-12785, -64277}, {-9616, -64827}, {-6424, -65220}, {-3216, -65457},  // 60..63
    {0, -65536}, {3216, -65457}, {6424, -65220}, {9616, -64827},  // 64..67
    {12785, -64277}, {15924, -63572}, {19024, -62714}, {22078, -61705},  // 68..71
    {25080, -60547}, {28020, -59244}, {30893, -57798}, {33692, -56212},  // 72..75
    {36410, -54491}, {39040, -52639}, {41576, -50660}, {44011, -48559},  // 76..79
    {46341, -46341}, {48559, -44011}, {50660, -41576}, {52639, -39040},  // 80..83
    {54491, -36410}, {56212, -33692}, {57798, -30893}, {59244, -28020},  // 84..87
    {60547, -25080}, {61705, -22078}, {62714, -19024}, {63572, -15924},  // 88..91
    {64277, -12785}, {64827, -9616}, {65220, -6424}, {65457, -3216},  // 92..95
    {65536, 0}, {65457, 3216}, {65220, 6424}, {64827, 9616},  // 96..99
    {64277, 12785}, {63572, 15924}, {62714, 19024}, {61705, 22078},  // 100..103
    {60547, 25080}, {59244, 28020}, {57798, 30893}, {56212, 33692},  // 104..107
    {54491, 36410}, {52639, 39040}, {50660, 41576}, {48559, 44011},  // 108..111
    {46341, 46341}, {44011, 48559}, {41576, 50660}, {39040, 52639},  // 112..115
    {36410, 54491}, {33692, 56212}, {30893, 57798}, {28020, 59244},  // 116..119
    {25080, 60547}, {22078, 61705}, {19024, 62714}, {15924, 63572},  // 120..123
    {12785, 64277}, {9616, 64827}, {6424, 65220}, {3216, 65457},  // 124..127
};

// Loading time of each weapon after the option is applied, indexed by weapon number. It starts as
// all zeros, as every object of static storage does, and computeLoadingTimes fills entries 1 to
// weaponCount. From then on none of these entries is 0, while entry 0 belongs to no weapon and
// stays 0. Code that reads it before that call would see zero for every weapon, a value the filled
// table never gives.
int32_t scaledLoadingTimes[weaponCount + 1];
// Blood drops for one worm hit, indexed by weapon number; hitWorms in shot.cpp uses it as a loop
// count. Each drop takes a Random draw for its direction, so the blood option also changes how
// many random numbers a hit uses up: two runs from the same seed stay in step only with the same
// amount. A byte is enough because of the limits in computeBloodCounts: the largest table value,
// 20 for weapon 26, becomes 200 at the top setting.
uint8_t scaledWeaponBlood[weaponCount + 1];
// The same scaling for fragments, indexed by fragment kind. The largest bloodOnHit in
// fragmentTable is 5, for kind 11, so no entry goes above 50. Kind 7, the blood itself, has
// bloodOnHit 0 and therefore stays at 0 for any setting. The bleeds and bleedInterval fields are
// not scaled here, so the blood option does not reach them through this array.
uint8_t scaledFragmentBlood[fragmentKindCount + 1];

// Fills scaledLoadingTimes from the table and the loading time option. It always starts from the
// constant loadingTime and never from an earlier result, so it can be called again after the
// option changes without the percentages piling up: weapon 1 (300) gives 150 at 50 percent, and
// 300 again once the option is back at 100. Nothing here calls it by itself, so a changed option
// has no effect on the array until the next call.
void computeLoadingTimes() {
    // A percentage: 100 keeps the times of the table, 200 doubles them, and 0 brings every product
    // to zero, which the floor in the loop then turns into 1 for all weapons. It is read once, so
    // one pass scales every weapon by the same figure.
    int32_t percent = options.loadingTimes;
    // Runs from 1 up to and including weaponCount, since the arrays have one entry more than there
    // are weapons and row 0 is the blank one. Starting at 0 would put the floor value of 1 into an
    // entry that stands for no weapon.
    for (int w = 1; w <= weaponCount; ++w) {
        // Multiplies before dividing, because percent / 100 in whole numbers would be 0 for every
        // setting below 100. The product is formed in 32 bits: the longest time is 800, for weapon
        // 32, so it fits for percentages up to about 2.6 million. The division drops the fraction:
        // weapon 4, with 90, gives 1350 / 100 = 13 at 15 percent.
        int32_t t = int32_t(weaponTable[w].loadingTime) * percent / 100;
        // Zero is raised to 1, so every weapon keeps a loading time of at least one unit when the
        // option is zero or positive. Two cases lead here: weapons 5 and 26 have loadingTime 0 in
        // the table and get 1 at any percentage, and a short time can be rounded away, as with
        // weapon 36, where 30 at 3 percent is 90 / 100 = 0. Only an exact zero is replaced; 1 and
        // above pass through unchanged.
        scaledLoadingTimes[w] = t == 0 ? 1 : t;
    }
}

// Fills both blood arrays from the one blood option, as a percentage of each row's bloodOnHit: 100
// gives the table's own count and 1000 ten times as much. Fractions are dropped and, unlike the
// loading times, a result of 0 is kept, so a row with bloodOnHit 1 gives no drops at all below
// 100, and weapon 3, with 3, gives one drop at 50. The limits have to be applied before the loops,
// since the counts are cut to a byte there. Like computeLoadingTimes, it works from the constant
// tables and can be repeated after the option changes.
void computeBloodCounts() {
    // The option is 0..1000; a value from a broken option file is held to that range so the
    // counts still fit their bytes.
    int32_t amount = options.bloodAmount;
    // Without this a small negative amount would turn into a flood: -10 with weapon 26 gives 20 *
    // -10 / 100 = -2, which becomes 254 as an unsigned byte. The limits act on the local copy, so
    // the stored option keeps the value it had.
    if (amount < 0) amount = 0;
    // The upper limit and the tables depend on each other. At 1000 a row's count is ten times its
    // bloodOnHit, so 25 is the highest value a row may have: it gives 250, while 26 would give 260
    // and wrap to 4 in a byte. With the present highest value of 20, an amount of 1300 would wrap
    // in the same way, which this line prevents.
    if (amount > 1000) amount = 1000;
    // The product and the division are done in int and only the quotient is cut to a byte. A cast
    // around the product alone would wrap far earlier: weapon 6, with 6, gives 900 / 100 = 9 at
    // 150, but 900 as a byte is already 132. Weapons with bloodOnHit 0 stay at 0 for every amount,
    // so the option cannot make them draw blood.
    for (int w = 1; w <= weaponCount; ++w)
        scaledWeaponBlood[w] = uint8_t(weaponTable[w].bloodOnHit * amount / 100);
    // Fragments need a loop of their own because they are numbered separately from weapons and
    // have a different count; the same number means unrelated things in the two arrays. The
    // limited amount is shared, so both follow one setting. At 250, kind 11 with bloodOnHit 5
    // gives 1250 / 100 = 12 and kind 4 with 1 gives 2, the halves being dropped.
    for (int k = 1; k <= fragmentKindCount; ++k)
        scaledFragmentBlood[k] = uint8_t(fragmentTable[k].bloodOnHit * amount / 100);
}
