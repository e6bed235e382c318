// The constant type tables of every weapon, fragment, explosion, hole and bonus kind, the 128
// direction vectors, and the per-game tables scaled from the options. The code that moves, draws
// and resolves objects is generic and reads its behaviour from these rows.
//
// Every table is indexed from 1 (weapon 1..40, fragment kind 1..24, explosion kind 1..13, hole
// kind 1..9, bonus kind 1..2); row 0 is all zeros and stands for "none". Callers mask the owner
// bit (bit 7) off a type byte before indexing.
#pragma once

#include <cstdint>

constexpr int weaponCount = 40;
constexpr int fragmentKindCount = 24;
constexpr int explosionKindCount = 13;
constexpr int holeKindCount = 9;
constexpr int bonusKindCount = 2;

// Shot behaviours (WeaponType::behaviour).
enum ShotBehaviour : uint8_t {
    behaviourPlain = 0,
    behaviourAimedSprite = 1,
    behaviourSteerable = 2,
    behaviourSelfPropelled = 3,
    behaviourFast = 4,
};

// Units: speed, thrust and recoil are hundredths of a pixel per frame along a unit vector;
// gravity and spread are 16.16 velocities (1/65536 pixel per frame); times are frames; sound
// numbers are positions in the sound list (0 none); sprites index the 7 x 7 bank.
struct WeaponType {
    // a shot hits a worm when a pixel of the worm's sprite lies in the square of half-size hitRadius
    // around the shot (wormHitTest); shots also leave the muzzle hitRadius + 5 pixels from
    // the worm along the aim
    uint8_t hitRadius;
    // 1: each shot starts with the firing worm's velocity x 100 / max(speed, 100) added
    uint8_t inheritsWormVelocity;
    // share (percent) of the shot's velocity added to a worm it hits, and to objects it pushes
    // (pushesObjects)
    uint8_t pushPercent;
    // added to vy (16.16) after every step in which the shot moved freely
    int16_t gravity;
    // 1: drawn with a shadow when the Shadows option is on
    uint8_t castsShadow;
    // 1: while loaded, the worm shows a sight line along its aim
    uint8_t laserSight;
    // sound number played on firing; 0 none
    uint8_t fireSound;
    // bit 0 set: the fire sound loops while fire is held
    uint8_t fireSoundLoops;
    // sound number played at impact; 0 none
    uint8_t impactSound;
    // launch speed in hundredths of a pixel per frame along the aim; cruising speed of steerable
    // shots
    int16_t speed;
    // steerable shots: extra speed while the owner holds Up; self-propelled shots: speed added along
    // the direction every step (hundredths)
    int16_t thrust;
    // Random(2 x spread) - spread is added to each velocity component at launch (self-propelled
    // shots: every step); 1/65536 pixel per frame
    int16_t spread;
    // shots launched by one firing; 0 launches none (recoil still applies)
    uint8_t shotsPerFire;
    // the firing worm's velocity loses aim direction x recoil / 100 per firing
    uint8_t recoil;
    // when not 100, both velocity components are multiplied by speedFactor / 100 every step
    int16_t speedFactor;
    // frames between two shots of one load
    int16_t shotDelay;
    // frames to reload an empty weapon at Loading Times 100 (see scaledLoadingTimes)
    int16_t loadingTime;
    // shots per load
    uint8_t magazineSize;
    // explosion kind created at the impact point; 0 none
    uint8_t impactExplosion;
    // hole kind dug at the impact point; 0 none
    uint8_t impactHole;
    // each firing ejects a shell casing with chance 1 in shellChance; 0 never
    uint8_t shellChance;
    // frames between the firing and the appearance of that shell casing
    uint8_t shellEjectDelay;
    // bit 0 set: "RELOADED" (sound 25) plays when a load completes
    uint8_t reloadSound;
    // when a worm hit ends the shot: 1 = impact effects run, 0 = the shot is removed without them
    uint8_t explodesOnWormHit;
    // non-bouncing shot meeting solid terrain: 1 = impact, 0 = the shot stops dead and stays
    uint8_t explodesOnTerrain;
    // each worm hit ends the shot with chance 1 in wormHitChance; 0 = worm hits never end it
    uint8_t wormHitChance;
    // frames the firing worm shows its muzzle flash
    uint8_t muzzleFlashTime;
    // 1: every step the shot pushes nearby shots and fragments
    uint8_t pushesObjects;
    // 1: explosions push the shot
    uint8_t pushedByExplosions;
    // percent of speed kept when bouncing off terrain; 0 = the shot does not bounce
    uint8_t bounce;
    // frames until the shot expires with an impact; 0 = no timer
    int16_t timer;
    // the timer is shortened by Random(timerRandom) at launch
    int16_t timerRandom;
    // health taken from a worm per hit
    uint8_t hitDamage;
    // blood fragments released per worm hit at Blood Amount 100
    uint8_t bloodOnHit;
    // first 7x7 sprite of the shot; -1 = the shot is one pixel of colour
    int16_t sprite;
    // highest animation frame offset; 0 = not animated
    uint8_t animFrames;
    // 0: the frame cycles forward; 1: it steps with the sign of vx (plain shots start on a random
    // frame)
    uint8_t animFollowsMotion;
    // 0 plain, 1 aimed sprite, 2 steerable, 3 self-propelled, 4 fast
    uint8_t behaviour;
    // palette colour of pixel shots (launched as colour or colour - 1) and of the "LASER" beam
    uint8_t colour;
    // number of fragments released at impact
    uint8_t impactFragments;
    // colour argument of those fragments (minus Random(2) each; a result below 1 means the kind's
    // own colour)
    uint8_t impactFragmentColour;
    // fragment kind of those fragments
    uint8_t impactFragmentType;
    // 1: they start with the shot's velocity; 0: with their kind's speed in a random direction
    uint8_t impactFragmentsKeepVelocity;
    // explosion kind left along the path; 0 none
    uint8_t trailExplosion;
    // the trail explosion is made in steps of frames whose frameCounter is a multiple of this
    uint8_t trailExplosionInterval;
    // 1: trail fragments start with a third of the shot's velocity; 0: a third of it plus their
    // kind's speed in a random direction
    uint8_t trailFragmentsKeepVelocity;
    // fragment kind left along the path; 0 none
    uint8_t trailFragmentType;
    // period of the trail fragments, as for trailExplosionInterval
    uint8_t trailFragmentInterval;
};

struct FragmentType {
    // half-size of the square tested against worm sprites
    uint8_t hitRadius;
    // added to vy every frame in which the fragment is not resting on terrain
    int16_t gravity;
    // launch speed along the launch direction, hundredths of a pixel per frame
    int16_t speed;
    // the launch speed is reduced by Random(speedRandom)
    int16_t speedRandom;
    // Random(2 x spread) - spread added to each velocity component at launch
    int16_t spread;
    // share of the fragment's velocity added to a worm it hits
    uint8_t pushPercent;
    // percent of speed kept when bouncing; 0 = no bounce
    uint8_t bounce;
    // health taken from a worm per hit; a kind with 0 (other than the flags) never tests worms
    uint8_t hitDamage;
    // 1: a worm hit ends the fragment with its end effects
    uint8_t explodesOnWormHit;
    // 1: meeting solid terrain ends the fragment with its end effects; 0: it stops and rests
    uint8_t endsOnTerrain;
    // 1: a worm hit removes it without end effects (when explodesOnWormHit is 0)
    uint8_t vanishesOnWormHit;
    // blood fragments per worm hit at Blood Amount 100
    uint8_t bloodOnHit;
    // first 7x7 sprite; 0 = the fragment is one pixel of its colour
    uint8_t sprite;
    // highest animation frame offset; 0 = not animated
    uint8_t animFrames;
    // bit 0 set: when it ends on terrain its current sprite is stamped into the arena
    uint8_t sticksToTerrain;
    // colour of pixel fragments when the creator gives none
    uint8_t colour;
    // explosion kind made when it ends; 0 none
    uint8_t endExplosion;
    // 1: explosions push it
    uint8_t pushedByExplosions;
    // hole kind dug where it ends; 0 none
    uint8_t endHole;
    // number of fragments released when it ends
    uint8_t endFragments;
    // colour argument of those fragments (minus Random(2) each)
    uint8_t endFragmentColour;
    // fragment kind of those fragments
    uint8_t endFragmentType;
    // 1: it emits blood drops
    uint8_t bleeds;
    // period of the blood drops in frames of frameCounter
    uint8_t bleedInterval;
    // explosion kind left along the path
    uint8_t trailExplosion;
    // period of the trail explosion
    uint8_t trailExplosionInterval;
    // frames until it ends; 0 = no timer
    int16_t timer;
    // the timer is shortened by Random(timerRandom) at launch
    int16_t timerRandom;
};

struct ExplosionType {
    uint8_t sound;          // first sound number, 0 = silent
    uint8_t soundVariants;  // the sound played is sound + Random(soundVariants)
    uint8_t frameDelay;     // each animation frame lasts frameDelay + 1 frames
    uint8_t firstSprite;    // 16 x 16 sprite of frame 0
    uint8_t lastFrame;      // frames 0..lastFrame are shown
    uint8_t radius;         // half-size of the affected square
    uint8_t damage;         // health taken at the centre
    int32_t push;           // 16.16 velocity given per pixel of depth
    uint8_t noShadow;       // 1 = drawn without a shadow
    uint8_t shake;          // screen shake in pixels
    uint8_t flash;          // screen flash strength
    uint8_t hole;           // hole kind dug at the centre, 0 none
};

struct HoleType {
    uint8_t shape;            // 16 x 16 sprite whose pixel values are stamp commands
    uint8_t texture;          // first 16 x 16 texture sprite
    uint8_t textureVariants;  // the texture used is texture + Random(textureVariants)
    uint8_t mode;             // bit 0 set: dig, clear: add
};

struct BonusType {
    uint8_t sprite;           // 7 x 7 sprite
    uint8_t expireExplosion;  // explosion kind made when it expires
    int16_t lifetime;         // frames, plus Random(lifetimeRandom)
    int16_t lifetimeRandom;
};
enum FragmentKind : uint8_t {
    fragmentFirstWormRemains = 1,
    fragmentSecondWormRemains,
    fragmentDirtClod,
    fragmentSmallShrapnel,
    fragmentMediumShrapnel,
    fragmentLargeShrapnel,
    fragmentBlood,
    fragmentShellCasing,
    fragmentGrenade,
    fragmentNukeFireball,
    fragmentBomblet,
    fragmentRailSpark,
    fragmentFireBlob,
    fragmentSpray,
    fragmentBananaBomblet,
    fragmentChemicalDroplet,
    fragmentMortarBomblet,
    fragmentSeekerMine,
    fragmentNukeDroplet,
    fragmentBioBlob,
    fragmentFirstWormFlag,
    fragmentSecondWormFlag,
    fragmentSpark,
    fragmentShockWave,
};

// HoleType::mode
constexpr uint8_t holeDigMode = 1;

enum BonusKind : uint8_t { bonusWeapon = 1, bonusHealth = 2 };

struct DirectionVector {
    int32_t x, y;  // 16.16
};

extern const char* const weaponNames[weaponCount + 1];
// The weapon numbers in alphabetical order of their names; position 1..40, entry 0 unused.
extern const uint8_t weaponMenuOrder[weaponCount + 1];
extern const WeaponType weaponTable[weaponCount + 1];
extern const FragmentType fragmentTable[fragmentKindCount + 1];
extern const ExplosionType explosionTable[explosionKindCount + 1];
extern const HoleType holeTable[holeKindCount + 1];
extern const BonusType bonusTable[bonusKindCount + 1];

// Entry k is (round(-65536 sin(k pi / 64)), round(65536 cos(k pi / 64))): 0 points down,
// 32 left, 64 up, 96 right.
constexpr int directionCount = 128;
extern const DirectionVector directionVectors[directionCount];

// Scaled from the options, indexed by weapon 1..40 or fragment kind 1..24.
extern int32_t scaledLoadingTimes[weaponCount + 1];
extern uint8_t scaledWeaponBlood[weaponCount + 1];
extern uint8_t scaledFragmentBlood[fragmentKindCount + 1];

// Fills scaledLoadingTimes from the "Loading Times" option (percent); never less than 1 frame.
// Called when a new game starts, before its first frame.
void computeLoadingTimes();
// Fills the two blood tables from the "Blood Amount" option. Called when play starts or resumes.
void computeBloodCounts();
