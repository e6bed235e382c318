// The master volume and the limiter between the card and the speakers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/backends/sound_output.h"

using platform::detail::Speaker;

namespace {

std::vector<int16_t> square(size_t count, int16_t level, size_t period = 50) {
    std::vector<int16_t> s(count);
    for (size_t i = 0; i < count; ++i) s[i] = (i / (period / 2)) % 2 ? int16_t(-level) : level;
    return s;
}

std::vector<int16_t> cosine(size_t count, double level, double period) {
    std::vector<int16_t> s(count);
    for (size_t i = 0; i < count; ++i) s[i] = int16_t(std::lround(level * std::cos(2 * M_PI * double(i) / period)));
    return s;
}

int peak(const std::vector<int16_t>& s, size_t from = 0) {
    int p = 0;
    for (size_t i = from; i < s.size(); ++i) p = std::max(p, std::abs(int(s[i])));
    return p;
}

}  // namespace

TEST(Speaker, VolumeStepsAreHalfDecibelsAndZeroIsSilence) {
    const auto quiet = square(2000, 300);
    const struct {
        int volume;
        double decibelsFromDefault;
    } cases[] = {{platform::detail::defaultVolume, 0}, {60, -10}, {90, 5}, {100, 10}, {1, -39.5}};
    Speaker reference;
    std::vector<int16_t> base(quiet.size());
    reference.process(quiet.data(), base.data(), quiet.size());
    for (const auto& c : cases) {
        Speaker s(c.volume);
        std::vector<int16_t> out(quiet.size());
        s.process(quiet.data(), out.data(), quiet.size());
        EXPECT_NEAR(20 * std::log10(double(peak(out)) / peak(base)), c.decibelsFromDefault, 0.3) << c.volume;
    }
    Speaker mute(0);
    std::vector<int16_t> out(quiet.size());
    mute.process(quiet.data(), out.data(), quiet.size());
    EXPECT_EQ(peak(out), 0);
    EXPECT_EQ(Speaker(150).volume(), 100);
    EXPECT_EQ(Speaker(-3).volume(), 0);
}

TEST(Speaker, NothingReachesFullScaleAtAnyVolume) {
    for (int volume : {platform::detail::defaultVolume, 100}) {
        Speaker s(volume);
        auto loud = square(22050, 32767);
        loud[7] = -32768;
        s.process(loud.data(), loud.data(), loud.size());
        EXPECT_LE(peak(loud), Speaker::ceiling) << volume;
        // Limited, not silenced: the square still swings near the ceiling.
        EXPECT_GT(peak(loud, 1000), Speaker::ceiling * 9 / 10) << volume;
    }
}

TEST(Speaker, LetsGoAgainAfterALoudBurst) {
    Speaker s;
    auto burst = square(2205, 32767);
    s.process(burst.data(), burst.data(), burst.size());
    // Half a second later a quiet sound plays at the volume's full gain again.
    auto gap = std::vector<int16_t>(11025, 0);
    s.process(gap.data(), gap.data(), gap.size());
    const auto quiet = square(2000, 300);
    std::vector<int16_t> after(quiet.size()), fresh(quiet.size());
    s.process(quiet.data(), after.data(), quiet.size());
    Speaker().process(quiet.data(), fresh.data(), quiet.size());
    EXPECT_NEAR(peak(after), peak(fresh), peak(fresh) / 100 + 1);
}

// After a rollback the speakers go from what they were playing to the restored mixer's: however
// far apart the two are, no step at the seam or within the crossfade is larger than the two
// signals' own steps and a crossfade's share of the gap, and after it the restored samples pass
// as they are.
TEST(Crossfade, AnUndoneSoundFadesInsteadOfJumping) {
    using platform::detail::Crossfade;
    const size_t length = Crossfade::length(22050);
    ASSERT_GE(length, size_t(22050 * 3 / 1000));
    const struct {
        const char* name;
        std::vector<int16_t> was, restored;
    } cases[] = {
        {"a loud sound undone into silence", square(400, 30000, 1000), std::vector<int16_t>(400, 0)},
        {"silence into a sound the guess did not have", std::vector<int16_t>(400, 0), square(400, -32000, 1000)},
        {"one tone into another", cosine(400, 20000, 100), cosine(400, -20000, 140)},
    };
    for (const auto& c : cases) {
        auto signalStep = [length](const std::vector<int16_t>& s) {
            int most = 0;
            for (size_t i = 1; i <= length + 1; ++i) most = std::max(most, std::abs(s[i] - s[i - 1]));
            return most;
        };
        int gap = 0;
        for (size_t i = 0; i < length; ++i) gap = std::max(gap, std::abs(c.was[i + 1] - c.restored[i + 1]));
        // The speakers played c.was[0]; the crossfade starts from what would have come next.
        Crossfade fade;
        fade.start(c.was.data() + 1, length);
        std::vector<int16_t> heard(c.restored.begin() + 1, c.restored.end());
        fade.apply(heard.data(), 100);
        fade.apply(heard.data() + 100, heard.size() - 100);
        EXPECT_FALSE(fade.pending()) << c.name;
        heard.insert(heard.begin(), c.was[0]);
        const int allowed = std::max(signalStep(c.was), signalStep(c.restored)) + gap / int(length + 1) + 1;
        int jump = 0;
        for (size_t i = 1; i <= length + 1; ++i) jump = std::max(jump, std::abs(heard[i] - heard[i - 1]));
        EXPECT_LE(jump, allowed) << c.name;
        // Without the crossfade the seam would jump by the whole gap.
        EXPECT_GT(std::abs(c.restored[1] - c.was[0]), 10 * allowed) << c.name;
        for (size_t i = length + 1; i < heard.size(); ++i) ASSERT_EQ(heard[i], c.restored[i]) << c.name << " " << i;
    }
    // Nothing started, or a crossfade cancelled: the samples pass as they are.
    Crossfade idle;
    auto tone = square(200, 12345, 10);
    const auto before = tone;
    idle.apply(tone.data(), tone.size());
    idle.start(square(length, 30000).data(), length);
    idle.cancel();
    idle.apply(tone.data(), tone.size());
    EXPECT_EQ(tone, before);
}
