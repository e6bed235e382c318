// The pictures drawn by code: everything whose look comes from noise, heat or light rather than
// from single pixels placed by hand. Only integer hashing and plain arithmetic are used, so the
// bytes come out the same on every machine.
#include <algorithm>
#include <cmath>

#include "banks.h"

namespace gfx {

namespace {

double clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// 0 <= value < 1 for a pixel, different for every (c, r, seed).
double dither(int c, int r, uint32_t seed) {
    return (hash3(static_cast<uint32_t>(c), static_cast<uint32_t>(r), seed) >> 8) / 16777216.0;
}

// Picks from a ramp of colours by a level 0..1.
int fromRamp(const int* ramp, int n, double level) {
    int i = static_cast<int>(clamp01(level) * n);
    return ramp[i >= n ? n - 1 : i];
}

}  // namespace

double aimFrameTurns(int f) {
    static const double degrees[7] = {-60, -25, 0, 22, 45, 67, 88};
    return degrees[f] / 360.0;
}

void drawTextures(Banks& b) {
    // The loader repaints these with its own noise; the file holds the same kind of noise so the
    // contact sheet shows what they become.
    const struct { int slot, first; } textures[] = {{73, 160}, {74, 160}, {87, 12}, {88, 12}, {82, 94}, {83, 94}};
    for (const auto& t : textures) {
        Pic p(16);
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c) p.at(c, r) = t.first + static_cast<int>(hash3(c, r, t.slot) >> 30);
        b.put(t.slot, p, "texture");
    }
}

namespace {

// A lumpy rock lit from the upper right, in the rock colours 19..29 only. The outline wobbles by
// noise around an ellipse; the surface is a dome with bumps and a few cracks.
Pic rock(int size, double cx, double cy, double rx, double ry, uint32_t seed) {
    Pic p(size);
    const double lx = 0.62, ly = -0.55, lz = 0.56;  // towards the light: right, up, out
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) {
            const double x = (c + 0.5 - cx) / rx, y = (r + 0.5 - cy) / ry;
            const double d = std::sqrt(x * x + y * y);
            const double ux = d > 0 ? x / d : 0, uy = d > 0 ? y / d : 0;
            const double edge = 1.0 + 0.28 * (valueNoise(ux * 2.2 + 3, uy * 2.2 + 3, 1.0, seed) - 0.5) +
                                0.12 * (valueNoise(ux * 5 + 9, uy * 5 + 9, 1.0, seed + 1) - 0.5);
            if (d >= edge) continue;
            const double t = d / edge;
            const double z = std::sqrt(std::max(0.0, 1 - t * t * 0.92));
            // Bumps: tilt the normal by the slope of a noise field.
            const double n0 = valueNoise(c, r, 3.0, seed + 2);
            const double nx = valueNoise(c + 1, r, 3.0, seed + 2) - n0;
            const double ny = valueNoise(c, r + 1, 3.0, seed + 2) - n0;
            double vx = ux * t * 0.9 - nx * 1.6, vy = uy * t * 0.9 - ny * 1.6, vz = z;
            const double len = std::sqrt(vx * vx + vy * vy + vz * vz);
            vx /= len, vy /= len, vz /= len;
            double light = vx * lx + vy * ly + vz * lz;  // -1..1
            double level = 0.12 + 0.78 * clamp01(light) + 0.08 * (dither(c, r, seed + 3) - 0.5);
            const double crack = valueNoise(c, r, 4.0, seed + 4);
            if (crack > 0.47 && crack < 0.51 && t < 0.85) level -= 0.28;  // a crack line
            if (t > 0.86 && (ux - uy) < 0.3) level -= 0.12;              // the shaded rim
            p.at(c, r) = 19 + static_cast<int>(clamp01(level) * 10.999);
        }
    return p;
}

}  // namespace

void drawRocks(Banks& b) {
    // Small rocks 3..8 (also the editor's stones 0..5; 5 is its stone icon): sizes and shapes vary.
    const struct { double cx, cy, rx, ry; } small[6] = {
        {8.0, 8.5, 4.2, 3.4}, {8.0, 8.0, 6.0, 5.0}, {8.0, 8.0, 7.2, 6.3},
        {8.0, 9.0, 5.0, 4.0}, {8.0, 8.0, 7.4, 4.6}, {8.0, 8.0, 3.2, 3.0}};
    for (int i = 0; i < 6; ++i)
        b.put(3 + i, rock(16, small[i].cx, small[i].cy, small[i].rx, small[i].ry, 100 + i * 7), "small rock");
    // Big rocks: one 32 x 32 picture each, cut into quarters so that they join without a seam.
    const int quarters[3][4] = {{98, 60, 61, 62}, {63, 75, 85, 86}, {89, 90, 97, 96}};
    const struct { double rx, ry; } big[3] = {{15.2, 13.0}, {14.0, 14.6}, {15.6, 11.5}};
    for (int k = 0; k < 3; ++k) {
        const Pic whole = rock(32, 16.0, 16.0 + (k == 2 ? 2.5 : 0.5), big[k].rx, big[k].ry, 300 + k * 11);
        for (int q = 0; q < 4; ++q) {
            Pic part(16);
            for (int r = 0; r < 16; ++r)
                for (int c = 0; c < 16; ++c) part.at(c, r) = whole.at(c + (q & 1) * 16, r + (q >> 1) * 16);
            b.put(quarters[k][q], part, "big rock");
        }
    }
}

void drawExplosionStrip(Banks& b) {
    // One fireball over sixteen frames: large and white-hot at 40, shrinking and cooling to a last
    // wisp of smoke at 55. Later kinds start further along, so they are smaller and cooler.
    static const int fire[] = {104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 116, 117, 118, 119};
    static const int smoke[] = {65, 66, 67, 68};
    for (int t = 0; t < 16; ++t) {
        Pic p(16);
        const double radius = 7.6 - 0.37 * t;
        const double heat = 1.25 - 0.075 * t;                    // peak heat of the core
        const double smokiness = clamp01((t - 8) / 7.0);        // share of the ball that is smoke
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c) {
                const double x = c + 0.5 - 8.0, y = r + 0.5 - 8.0;
                const double d = std::sqrt(x * x + y * y);
                const double wobble = 0.75 + 0.5 * valueNoise(c + t * 5, r + t * 3, 2.5, 41);
                if (d >= radius * wobble) continue;
                const double depth = 1 - d / (radius * wobble);  // 1 at the centre, 0 at the edge
                const double puff = valueNoise(c - t * 2, r + t * 4, 2.0, 43);
                if (t >= 12 && dither(c, r, 44 + t) < 0.25 + 0.12 * (t - 12)) continue;  // thinning wisps
                if (depth < smokiness * 0.9 + 0.05 * puff || t >= 14) {
                    // Smoke is lit from the upper right.
                    const double lit = 0.45 + 0.35 * (x - y) / (radius + 1) + 0.3 * (puff - 0.5);
                    p.at(c, r) = fromRamp(smoke, 4, lit + 0.15 - 0.1 * (t - 10) / 5);
                    continue;
                }
                const double h = heat * (0.35 + 0.75 * depth) + 0.25 * (puff - 0.5) + 0.06 * (x - y) / 8;
                p.at(c, r) = fromRamp(fire, 15, h);
            }
        b.put(40 + t, p, "explosion");
    }
}

void drawSmokePuff(Banks& b) {
    // A puff left along a rocket's path: small and dense, then wider, thinner and darker.
    static const int smoke[] = {64, 65, 66, 67, 68, 69};
    for (int t = 0; t < 5; ++t) {
        Pic p(16);
        const double radius = 2.9 + 0.85 * t;
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c) {
                const double x = c + 0.5 - 8.0, y = r + 0.5 - 8.0;
                const double d = std::sqrt(x * x + y * y);
                const double n = valueNoise(c, r + t * 2, 2.0, 61);
                if (d >= radius * (0.8 + 0.4 * n)) continue;
                if (dither(c, r, 62 + t) < 0.12 * t * (0.4 + d / radius)) continue;
                const double lit = 0.78 - 0.13 * t + 0.3 * (x - y) / (radius + 1) + 0.25 * (n - 0.5);
                p.at(c, r) = fromRamp(smoke, 6, lit);
            }
        b.put(64 + t, p, "smoke puff");
    }
}

void drawDirtPatches(Banks& b) {
    // Soft blotches of the patch browns 176..180, darker towards their lower left; laid over each
    // other they blend.
    const struct { double rx, ry; } size[4] = {{7.2, 5.6}, {5.6, 6.8}, {7.6, 7.2}, {5.0, 4.2}};
    for (int k = 0; k < 4; ++k) {
        Pic p(16);
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c) {
                const double x = (c + 0.5 - 8.0) / size[k].rx, y = (r + 0.5 - 8.0) / size[k].ry;
                const double d = std::sqrt(x * x + y * y);
                if (d >= 0.82 + 0.3 * valueNoise(c, r, 4.0, 80 + k)) continue;
                const double level = 0.55 + 0.35 * (valueNoise(c, r, 3.0, 85 + k) - 0.5) + 0.06 * (x - y) - 0.25 * d * d;
                p.at(c, r) = 176 + static_cast<int>(clamp01(level) * 4.999);
            }
        b.put(69 + k, p, "dirt patch");
    }
}

void drawSmallFlash(Banks& b) {
    // The spark a mortar shell or a laser leaves behind: white, then yellow, then a red ember.
    static const int colours[3][3] = {{119, 116, 113}, {114, 111, 108}, {109, 106, 104}};
    static const double radius[3] = {2.6, 1.9, 1.2};
    for (int t = 0; t < 3; ++t) {
        Pic p(16);
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c) {
                const double x = c + 0.5 - 8.0, y = r + 0.5 - 8.0;
                const double d = std::sqrt(x * x + y * y) - (t == 0 && (x * y > -0.1 && x * y < 0.1) ? 1.0 : 0);
                if (d >= radius[t]) continue;
                p.at(c, r) = colours[t][d < radius[t] * 0.4 ? 0 : d < radius[t] * 0.75 ? 1 : 2];
            }
        b.put(76 + t, p, "small flash");
    }
}

void drawSparkle(Banks& b) {
    // A bonus appears: a four-pointed glint that grows, turns and fades, with a few loose glints.
    static const double arm[5] = {2.0, 4.5, 6.5, 4.0, 2.0};
    static const double core[5] = {1.0, 1.5, 2.0, 1.4, 0.8};
    static const int glints[] = {143, 144, 145, 146, 147};
    for (int t = 0; t < 5; ++t) {
        Pic p(16);
        const bool diagonal = t == 3;  // the glint turns by an eighth on its way out
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c) {
                double x = c - 8.0, y = r - 8.0;
                if (diagonal) {
                    const double u = (x + y) * 0.7071, v = (x - y) * 0.7071;
                    x = u, y = v;
                }
                const double ax = x < 0 ? -x : x, ay = y < 0 ? -y : y;
                const double along = ax > ay ? ax : ay, across = ax > ay ? ay : ax;
                double v = 0;
                if (across < 0.6 && along < arm[t]) v = 1 - along / arm[t];
                const double d = std::sqrt(x * x + y * y);
                if (d < core[t]) v = std::max(v, 1.1 - 0.3 * d / core[t]);
                if (v <= 0.05) continue;
                p.at(c, r) = v > 1.0 ? 119 : fromRamp(glints, 5, v);
            }
        if (t >= 1)  // loose glints drifting outwards
            for (int k = 0; k < 4; ++k) {
                const uint32_t h = hash3(k, t, 95);
                const int gx = 8 + static_cast<int>((h & 7) + t) % 7 * ((k & 1) ? 1 : -1);
                const int gy = 8 + static_cast<int>((h >> 3 & 7) + t) % 7 * ((k & 2) ? 1 : -1);
                if (p.get(gx, gy) == 0) p.set(gx, gy, t >= 3 ? 144 : 146);
            }
        b.put(91 + t, p, "sparkle");
    }
}

void drawExpiryPuff(Banks& b) {
    // A bonus box runs out: a pale puff that swells into a thin ring and is gone.
    static const int pale[] = {66, 67, 68, 69};
    for (int t = 0; t < 4; ++t) {
        Pic p(16);
        const double outer = 3.0 + 1.4 * t, inner = t == 0 ? -1 : 1.0 + 1.6 * t;
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c) {
                const double x = c + 0.5 - 8.0, y = r + 0.5 - 8.0;
                const double d = std::sqrt(x * x + y * y);
                const double n = valueNoise(c, r, 2.0, 101 + t);
                if (d >= outer * (0.85 + 0.3 * n) || d < inner) continue;
                if (dither(c, r, 105 + t) < 0.15 * t) continue;
                const double lit = 0.9 - 0.15 * t + 0.25 * (x - y) / (outer + 1) + 0.2 * (n - 0.5);
                p.at(c, r) = fromRamp(pale, 4, lit);
            }
        b.put(100 + t, p, "expiry puff");
    }
}

void drawGasPuff(Banks& b) {
    // A puff of green bio gas that spreads and thins. It also trails the nuke's fireballs, so it
    // is born with a small hot core that has cooled to gas by the second frame.
    static const int green[] = {148, 149, 150, 151, 42, 43};
    static const int core[] = {108, 110, 111, 113};
    for (int t = 0; t < 4; ++t) {
        Pic p(16);
        const double radius = 2.6 + 1.2 * t;
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c) {
                const double x = c + 0.5 - 8.0, y = r + 0.5 - 8.0;
                const double d = std::sqrt(x * x + y * y);
                const double n = valueNoise(c + t, r - t, 2.2, 111);
                if (d >= radius * (0.75 + 0.45 * n)) continue;
                if (dither(c, r, 112 + t) < 0.14 * t) continue;
                const double lit = 0.75 - 0.14 * t + 0.3 * (x - y) / (radius + 1) + 0.3 * (n - 0.5);
                const double coreRadius = t == 0 ? 1.9 : t == 1 ? 0.9 : 0.0;
                p.at(c, r) = d < coreRadius * (0.8 + 0.4 * n) ? fromRamp(core, 4, lit + 0.2 * (1 - t))
                                                             : fromRamp(green, 4, lit);
            }
        b.put(104 + t, p, "gas puff");
    }
}

void drawMuzzleFlashes(Banks& b, const Pic guns[7]) {
    // Where the game draws flash f relative to the worm's sprite, facing right.
    static const int offsetX[7] = {3, 4, 4, 4, 3, 2, 0};
    static const int offsetY[7] = {1, 0, -2, -4, -5, -6, -6};
    static const int hot[] = {113, 114, 115, 116, 117, 118, 119};
    for (int f = 0; f < 7; ++f) {
        const double dx = cosTurns(aimFrameTurns(f)), dy = -sinTurns(aimFrameTurns(f));
        // The muzzle: the gun pixel farthest along the aim from the worm's centre (7, 5).
        double best = -1e9, tipX = 7, tipY = 5;
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c)
                if (guns[f].at(c, r) != 0) {
                    const double along = (c - 7) * dx + (r - 5) * dy;
                    if (along > best) best = along, tipX = c, tipY = r;
                }
        const double fx = tipX + dx * 2.8 - offsetX[f], fy = tipY + dy * 2.8 - offsetY[f];
        Pic p(16);
        for (int r = 0; r < 16; ++r)
            for (int c = 2; c <= 13; ++c) {  // only these columns are drawn
                const double x = c - fx, y = r - fy;
                const double along = x * dx + y * dy, across = -x * dy + y * dx;
                const double aa = across < 0 ? -across : across;
                const double d = std::sqrt(x * x + y * y);
                double v = 1.3 - d * 0.62;                                    // the round core
                if (along > 0) v = std::max(v, 1.2 - along * 0.22 - aa * 0.85);  // the tongue
                const double sideA = along * 0.5 + aa * 0.866, sideB = -along * 0.866 + aa * 0.5;
                if (sideA > 0 && sideB < 0.45 && sideB > -0.45) v = std::max(v, 0.95 - sideA * 0.3);  // side spikes
                if (v <= 0.12) continue;
                p.at(c, r) = fromRamp(hot, 7, v);
            }
        b.put(9 + f, p, "muzzle flash");
    }
}

}  // namespace gfx
