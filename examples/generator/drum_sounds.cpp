/*
 * Computes the drum sounds from swept sines, square waves and seeded noise, shaped by decaying
 * envelopes. Typically a sound sets up its oscillators and filters, has fill call a function once
 * a frame in rising order, and passes the result to finish for level and fade. Noise, filters and
 * phases carry state from call to call, so each channel needs its own, and a skipped or repeated
 * call changes all that follows. Hats, crash, ride and tambourine build on metallic.
 */
#include "examples/generator/drum_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tbx::kitgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kSampleRate;

// A fixed noise sequence per seed: xorshift, so no library's generator decides it.
class Noise {
  public:
    // A xorshift state of zero would stay zero and give -1 for ever; the + 1 keeps seed 0 off it.
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

  private:
    uint32_t state_;
};

class LowPass {
  public:
    // One-pole filter: each call moves the output the share a_ of the way to the input. A cut-off
    // of 3000 Hz gives 1 - exp(-0.427), about 0.35.
    explicit LowPass(double cutoffHz) : a_(1.0 - std::exp(-2.0 * kPi * cutoffHz / kRate)) {}
    double operator()(double x) { return y_ += a_ * (x - y_); }

  private:
    double a_;
    double y_ = 0.0;
};

class HighPass {
  public:
    explicit HighPass(double cutoffHz) : low_(cutoffHz) {}
    double operator()(double x) { return x - low_(x); }

  private:
    LowPass low_;
};

// The usual two-pole band-pass with a gain of 1 at its centre.
class BandPass {
  public:
    BandPass(double centreHz, double q) {
        const double w = 2.0 * kPi * centreHz / kRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0_ = alpha / a0;
        a1_ = -2.0 * std::cos(w) / a0;
        a2_ = (1.0 - alpha) / a0;
    }
    double operator()(double x) {
        // The previous input has no term here because its coefficient is zero in this filter; x1_
        // is kept only to become x2_ on the next call.
        const double y = b0_ * (x - x2_) - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    double b0_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Six detuned square waves: the metallic core of hats and cymbals.
class Metal {
  public:
    explicit Metal(double spread) {
        const double base[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
        for (int i = 0; i < 6; ++i)
            step_[i] = base[i] * spread / kRate;
    }
    double operator()() {
        double sum = 0.0;
        for (int i = 0; i < 6; ++i) {
            phase_[i] += step_[i];
            phase_[i] -= std::floor(phase_[i]);
            sum += phase_[i] < 0.5 ? 1.0 : -1.0;
        }
        return sum / 6.0;
    }

  private:
    double step_[6];
    // Fractions of a cycle, staggered so the squares do not all start high: with spread 1 the
    // first call has four at +1 and two at -1, giving 2 / 6.
    double phase_[6] = {0.0, 0.13, 0.29, 0.41, 0.57, 0.77};
};

int framesOf(double seconds) { return static_cast<int>(seconds * kRate); }
double timeOf(int frame) { return frame / kRate; }
// tau is the time in seconds to fall to 1/e, about 0.37.
double decay(double t, double tau) { return std::exp(-t / tau); }

// Scales to the given peak and fades the last milliseconds, so no sound ends in a click.
Sound finish(Sound sound, double peak) {
    float largest = 0.0f;
    for (float v : sound.values)
        largest = std::max(largest, std::fabs(v));
    // A silent sound gets scale 0 instead of a division by zero. One scale for both channels keeps
    // their balance.
    const double scale = largest > 0.0f ? peak / largest : 0.0;
    const int frames = static_cast<int>(sound.values.size()) / sound.channels;
    const int fade = std::min(frames, framesOf(0.004));
    for (int f = 0; f < frames; ++f) {
        // Falls from 1 at the first faded frame to 1 / fade at the last: 1 / 176 for 4 ms. A
        // shorter sound fades over its whole length.
        const double tail = f >= frames - fade ? static_cast<double>(frames - f) / fade : 1.0;
        for (int c = 0; c < sound.channels; ++c) {
            float& v = sound.values[static_cast<std::size_t>(f * sound.channels + c)];
            v = static_cast<float>(v * scale * tail);
        }
    }
    return sound;
}

// Fills one channel (of one or two) from a function of the frame.
template <typename Make> void fill(Sound& sound, int channel, int frames, Make make) {
    // The second channel's call finds the size already right and keeps the first channel's values,
    // provided both pass the same frame count.
    sound.values.resize(static_cast<std::size_t>(frames * sound.channels));
    for (int f = 0; f < frames; ++f)
        sound.values[static_cast<std::size_t>(f * sound.channels + channel)] =
            static_cast<float>(make(f, timeOf(f)));
}

Sound mono() { return Sound{{}, 1}; }
Sound stereo() { return Sound{{}, 2}; }

// A falling sine: drums whose pitch drops as they ring.
double sweptSine(double& phase, double hz) {
    // Summing the phase frame by frame lets hz change without a jump in the wave.
    phase += 2.0 * kPi * hz / kRate;
    return std::sin(phase);
}

Sound metallic(double seconds, double tau, double highPassHz, double spread, uint32_t seed,
               int channels, double noiseShare) {
    Sound sound{{}, channels};
    for (int c = 0; c < channels; ++c) {
        // The second channel runs its squares 0.4 % higher and takes another noise seed, so left
        // and right differ.
        Metal metal(spread * (1.0 + 0.004 * c));
        Noise noise(seed + 7u * c);
        HighPass high(highPassHz);
        HighPass high2(highPassHz);
        BandPass shine(9000.0, 0.8);
        fill(sound, c, framesOf(seconds), [&](int, double t) {
            // Rises from 0 over 0.8 ms, about 35 frames, so the squares do not begin with a step.
            const double attack = std::min(1.0, t / 0.0008);
            const double body = metal() * (1.0 - noiseShare) + noise.next() * noiseShare;
            // Two high-passes in series cut the lows more steeply than one; each needs its own
            // state.
            const double shaped = high2(high(body)) + 0.5 * shine(body);
            return shaped * attack * decay(t, tau);
        });
    }
    return sound;
}

} // namespace

Sound kick() {
    Sound sound = mono();
    double phase = 0.0;
    Noise noise(1);
    LowPass click(3000.0);
    fill(sound, 0, framesOf(0.6), [&](int, double t) {
        const double hz = 48.0 + 110.0 * decay(t, 0.045);
        const double body = sweptSine(phase, hz) * decay(t, 0.28);
        const double hit = click(noise.next()) * decay(t, 0.002) * 0.8;
        // tanh rounds off the peaks: a sum of 1.0 becomes 0.92, while small values grow by nearly
        // 1.6.
        return std::tanh(1.6 * (body + hit));
    });
    return finish(sound, 0.9);
}

Sound snare() {
    Sound sound = mono();
    double low = 0.0, high = 0.0;
    Noise noise(2);
    BandPass band(3200.0, 0.7);
    HighPass hp(900.0);
    fill(sound, 0, framesOf(0.35), [&](int, double t) {
        const double tone = 0.6 * sweptSine(low, 185.0) * decay(t, 0.05) +
                            0.3 * sweptSine(high, 330.0) * decay(t, 0.03);
        const double rattle = hp(band(noise.next())) * decay(t, 0.09) * 2.2;
        return tone + rattle;
    });
    return finish(sound, 0.85);
}

Sound closedHat() { return finish(metallic(0.12, 0.018, 7000.0, 1.0, 3, 1, 0.35), 0.6); }

Sound pedalHat() {
    Sound sound = metallic(0.15, 0.03, 6500.0, 1.0, 4, 1, 0.3);
    // The index is the frame only because this sound is mono. The 6 ms ramp softens the start
    // beyond metallic's own attack.
    for (std::size_t f = 0; f < sound.values.size(); ++f)
        sound.values[f] *= static_cast<float>(std::min(1.0, timeOf(static_cast<int>(f)) / 0.006));
    return finish(sound, 0.45);
}

// With tau 0.35 s about a tenth of the level is left at 0.8 s, so the end relies on the fade in
// finish.
Sound openHat() { return finish(metallic(0.8, 0.35, 6500.0, 1.0, 5, 2, 0.35), 0.55); }

Sound tom(double pitchHz) {
    Sound sound = mono();
    double phase = 0.0;
    Noise noise(static_cast<uint32_t>(pitchHz));
    LowPass thump(1200.0);
    fill(sound, 0, framesOf(0.6), [&](int, double t) {
        const double hz = pitchHz * (1.0 + 0.6 * decay(t, 0.03));
        return sweptSine(phase, hz) * decay(t, 0.22) + thump(noise.next()) * decay(t, 0.01) * 0.5;
    });
    return finish(sound, 0.85);
}

Sound clap() {
    Sound sound = stereo();
    for (int c = 0; c < 2; ++c) {
        Noise noise(6 + c);
        BandPass band(1200.0, 1.5);
        fill(sound, c, framesOf(0.4), [&](int, double t) {
            double envelope = 0.0;
            // Three bursts 11 ms apart, then a longer tail. The larger envelope wins, not the sum:
            // at 30 ms the last burst is down to 0.14 and the tail takes over at 0.8.
            for (double burst : {0.0, 0.011, 0.022})
                if (t >= burst) envelope = std::max(envelope, decay(t - burst, 0.004));
            if (t >= 0.03) envelope = std::max(envelope, 0.8 * decay(t - 0.03, 0.09));
            return band(noise.next()) * envelope;
        });
    }
    return finish(sound, 0.7);
}

Sound rim() {
    Sound sound = mono();
    double a = 0.0, b = 0.0;
    fill(sound, 0, framesOf(0.08), [&](int, double t) {
        return sweptSine(a, 1700.0) * decay(t, 0.008) + 0.6 * sweptSine(b, 480.0) * decay(t, 0.012);
    });
    return finish(sound, 0.6);
}

Sound crash() {
    // demo_groove.cpp starts the reversed crash 1600 ticks early to match these 2.0 s; another
    // length needs another offset there.
    Sound sound = metallic(2.0, 0.7, 4000.0, 1.37, 8, 2, 0.55);
    // The last half second fades to nothing: played backwards it swells from silence.
    const int frames = static_cast<int>(sound.values.size()) / 2;
    const int fade = framesOf(0.5);
    for (int f = frames - fade; f < frames; ++f)
        for (int c = 0; c < 2; ++c)
            sound.values[static_cast<std::size_t>(f * 2 + c)] *=
                static_cast<float>(static_cast<double>(frames - f) / fade);
    return finish(sound, 0.6);
}

Sound ride() {
    Sound sound = metallic(1.6, 0.45, 5000.0, 1.9, 9, 2, 0.4);
    for (int c = 0; c < 2; ++c) {
        double p1 = 0.0, p2 = 0.0, p3 = 0.0;
        // Adds to the values metallic made, so it must not run past the 1.6 s given there.
        for (int f = 0; f < framesOf(1.6); ++f) {
            const double t = timeOf(f);
            const double bell = (0.5 * sweptSine(p1, 2110.0 + 3.0 * c) +
                                 0.3 * sweptSine(p2, 3320.0) + 0.2 * sweptSine(p3, 5130.0)) *
                                decay(t, 0.6);
            sound.values[static_cast<std::size_t>(f * 2 + c)] += static_cast<float>(0.25 * bell);
        }
    }
    return finish(sound, 0.5);
}

Sound cowbell() {
    Sound sound = mono();
    double p1 = 0.0, p2 = 0.0;
    BandPass band(1400.0, 1.2);
    fill(sound, 0, framesOf(0.3), [&](int, double t) {
        p1 += 540.0 / kRate;
        p2 += 800.0 / kRate;
        const double squares =
            (p1 - std::floor(p1) < 0.5 ? 1.0 : -1.0) + (p2 - std::floor(p2) < 0.5 ? 1.0 : -1.0);
        // Falls in two stages: after 50 ms the fast part is down to 0.01, the slow one still gives
        // 0.23.
        return band(squares) * (0.6 * decay(t, 0.012) + 0.4 * decay(t, 0.09));
    });
    return finish(sound, 0.55);
}

Sound shaker() {
    Sound sound = mono();
    Noise noise(10);
    HighPass high(5000.0);
    fill(sound, 0, framesOf(0.12), [&](int, double t) {
        // Both pieces are 1 at 20 ms, so the rise turns into the decay without a step.
        const double envelope = t < 0.02 ? t / 0.02 : decay(t - 0.02, 0.03);
        return high(noise.next()) * envelope;
    });
    return finish(sound, 0.4);
}

Sound tambourine() {
    Sound sound = metallic(0.35, 0.12, 6000.0, 2.7, 11, 2, 0.5);
    return finish(sound, 0.45);
}

Sound conga(double pitchHz) {
    Sound sound = mono();
    double phase = 0.0;
    // The pitch is part of the seed, so congas of different pitch get different slap noise.
    Noise noise(static_cast<uint32_t>(pitchHz) + 12u);
    BandPass slap(2500.0, 1.0);
    fill(sound, 0, framesOf(0.4), [&](int, double t) {
        const double hz = pitchHz * (1.0 + 0.08 * decay(t, 0.02));
        return sweptSine(phase, hz) * decay(t, 0.12) + slap(noise.next()) * decay(t, 0.006);
    });
    return finish(sound, 0.7);
}

Sound claves() {
    Sound sound = mono();
    double phase = 0.0;
    fill(sound, 0, framesOf(0.12),
         [&](int, double t) { return sweptSine(phase, 2500.0) * decay(t, 0.025); });
    return finish(sound, 0.55);
}

} // namespace tbx::kitgen
