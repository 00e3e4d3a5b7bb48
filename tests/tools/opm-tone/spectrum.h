// Spectral measurements of 16-bit signals for the chip tests: the level of a sine component
// through a flat-top window, and the power of octave bands by Welch's method.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

namespace zovi::sound::testing {

// In-place radix-2 FFT; the size must be a power of two.
inline void Fft(std::vector<std::complex<double>>& x) {
  const size_t n = x.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j |= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  std::vector<std::complex<double>> twiddle(n / 2);  // e^(-2 pi i k / n)
  for (size_t k = 0; k < n / 2; ++k)
    twiddle[k] = std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(k) / n);
  for (size_t len = 2; len <= n; len <<= 1) {
    const size_t stride = n / len;
    for (size_t i = 0; i < n; i += len) {
      for (size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> a = x[i + k], b = x[i + k + len / 2] * twiddle[k * stride];
        x[i + k] = a + b;
        x[i + k + len / 2] = a - b;
      }
    }
  }
}

// Periodic window of n points from a cosine series a0 - a1 cos + a2 cos 2 - ...
template <size_t kTerms>
std::vector<double> CosineWindow(size_t n, const double (&a)[kTerms]) {
  std::vector<double> w(n);
  for (size_t i = 0; i < n; ++i) {
    double v = 0;
    for (size_t k = 0; k < kTerms; ++k) {
      const double term = a[k] * std::cos(2 * std::numbers::pi * k * i / n);
      v += k % 2 ? -term : term;
    }
    w[i] = v;
  }
  return w;
}

inline std::vector<double> FlatTopWindow(size_t n) {
  static constexpr double kA[] = {0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368};
  return CosineWindow(n, kA);
}

inline std::vector<double> HannWindow(size_t n) {
  static constexpr double kA[] = {0.5, 0.5};
  return CosineWindow(n, kA);
}

inline double DbFs(double amplitude) {
  return 20 * std::log10(std::max(amplitude, 1e-12) / 32768.0);
}

// The amplitude spectrum of x (a power-of-two length) through a flat-top window: a sine of
// amplitude A at a bin's frequency shows as A there, and within 0.01 dB of A between bins.
inline std::vector<double> FlatTopSpectrum(const std::vector<int32_t>& x) {
  const std::vector<double> w = FlatTopWindow(x.size());
  double sum = 0;
  std::vector<std::complex<double>> bins(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    bins[i] = w[i] * x[i];
    sum += w[i];
  }
  Fft(bins);
  std::vector<double> amplitude(x.size() / 2 + 1);
  for (size_t k = 0; k < amplitude.size(); ++k) amplitude[k] = 2 * std::abs(bins[k]) / sum;
  return amplitude;
}

// The level in dBFS of the component at `hz`: the largest bin within 6 bins of it.
inline double ComponentDbFs(const std::vector<double>& amplitude, double hz, double rate) {
  const double n = 2.0 * (amplitude.size() - 1);
  const long centre = std::lround(hz * n / rate);
  double best = 0;
  for (long k = std::max(0L, centre - 6);
       k <= std::min<long>(centre + 6, static_cast<long>(amplitude.size()) - 1); ++k)
    best = std::max(best, amplitude[k]);
  return DbFs(best);
}

// One-sided power spectrum by Welch's method: Hann-windowed segments of `segment` samples
// overlapping by half, each less its mean, averaged; each bin the power of a full-scale-relative
// sine centred on it (so a band's bins summed give noise 1.76 dB, the window's noise
// bandwidth, above its power: the convention of the levels the tests compare with).
inline std::vector<double> WelchSpectrum(const std::vector<int32_t>& x, size_t segment) {
  const std::vector<double> w = HannWindow(segment);
  double sum = 0;
  for (const double v : w) sum += v;
  std::vector<double> power(segment / 2 + 1, 0.0);
  int count = 0;
  std::vector<std::complex<double>> bins(segment);
  for (size_t start = 0; start + segment <= x.size(); start += segment / 2, ++count) {
    double mean = 0;
    for (size_t i = 0; i < segment; ++i) mean += x[start + i];
    mean /= segment;
    for (size_t i = 0; i < segment; ++i) bins[i] = w[i] * ((x[start + i] - mean) / 32768.0);
    Fft(bins);
    for (size_t k = 0; k < power.size(); ++k) {
      const double sides = (k == 0 || k == segment / 2) ? 1.0 : 2.0;
      power[k] += sides * std::norm(bins[k]) / (sum * sum);
    }
  }
  for (double& p : power) p /= count;
  return power;
}

// The bins of a spectrum from WelchSpectrum in [lo, hi) summed, in dBFS.
inline double BandDbFs(const std::vector<double>& power, double lo, double hi, double rate) {
  const double binHz = rate / (2.0 * (power.size() - 1));
  double total = 0;
  for (size_t k = 0; k < power.size(); ++k) {
    const double f = k * binHz;
    if (f >= lo && f < hi) total += power[k];
  }
  return 10 * std::log10(std::max(total, 1e-30));
}

}  // namespace zovi::sound::testing
