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
