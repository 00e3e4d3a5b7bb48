#!/usr/bin/python3
"""Renders each song listed in a reference levels file and compares its levels.

usage: tools/corpus/levels.py CORPUS [--render build/zovi-render] [-- zovi-render options]

CORPUS holds the songs and reference/levels.json. Each song is rendered once through at
48 000 Hz (--loops 1 --no-fade --rate 48000, plus any options after --) and measured over the
reference's `seconds`, as its `about` says:
  - whole-song RMS of both channels, dBFS (full scale 1.0);
  - 1/3-octave band levels of the channels' mean: Welch power spectrum (16384-sample Hann
    segments, half overlap, each segment's mean removed), summed over the bins in
    [c / 2^(1/6), c * 2^(1/6)) for each centre c, dB re full scale;
  - samples at full scale.
The table gives the clipped samples zovi-render counted, the RMS difference, and the mean and
worst absolute band difference; the last line says whether every song is within the targets
(no clipped sample, RMS within 0.5 dB, bands within 0.75 dB on average and 3 dB at worst).
Needs numpy (Debian: python3-numpy). Exit status: 0 within the targets, 1 not, 2 an error.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import wave

import numpy as np

RATE = 48000
SEGMENT = 16384
RMS_TARGET, MEAN_TARGET, WORST_TARGET = 0.5, 0.75, 3.0


def find_song(corpus, name):
    for entry in os.listdir(corpus):
        stem, ext = os.path.splitext(entry)
        if stem == name and ext.lower() == ".mdx":
            return os.path.join(corpus, entry)
    return None


def render(binary, song, out, extra):
    cmd = [binary, song, "--loops", "1", "--no-fade", "--rate", str(RATE), "-o", out] + extra
    run = subprocess.run(cmd, capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError(f"{' '.join(cmd)}: {run.stderr.strip() or run.returncode}")
    found = re.search(r"(\d+) clipped", run.stdout)
    if not found:
        raise RuntimeError(f"no clipped count in: {run.stdout.strip()}")
    return int(found.group(1))


def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 2 or w.getframerate() != RATE:
            raise RuntimeError(f"{path}: not 16-bit stereo at {RATE} Hz")
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
    return data.reshape(-1, 2).astype(np.float64)


def welch_power(x):
    """Mean power spectrum of half-overlapping Hann segments (one-sided, per bin)."""
    window = 0.5 - 0.5 * np.cos(2 * np.pi * np.arange(SEGMENT) / SEGMENT)
    total = np.zeros(SEGMENT // 2 + 1)
    count = 0
    for start in range(0, len(x) - SEGMENT + 1, SEGMENT // 2):
        seg = x[start:start + SEGMENT]
        spectrum = np.abs(np.fft.rfft((seg - seg.mean()) * window)) ** 2
        total += spectrum
        count += 1
    power = total / max(count, 1) / window.sum() ** 2
    power[1:-1] *= 2
    return power


def band_levels(mono, centres):
    power = welch_power(mono)
    freqs = np.arange(len(power)) * RATE / SEGMENT
    levels = []
    for c in centres:
        inside = (freqs >= c / 2 ** (1 / 6)) & (freqs < c * 2 ** (1 / 6))
        levels.append(10 * np.log10(max(power[inside].sum(), 1e-30)))
    return np.array(levels)


def measure(frames, seconds, centres):
    frames = frames[: int(round(seconds * RATE))] / 32767.0
    rms = 10 * np.log10(max(np.mean(frames ** 2), 1e-30))
    full = int(np.count_nonzero(np.abs(frames) >= 1.0))
    return rms, band_levels(frames.mean(axis=1), centres), full


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("corpus", help="folder with the songs and reference/levels.json")
    parser.add_argument("--render", default="build/zovi-render", help="the zovi-render binary")
    parser.add_argument("extra", nargs="*", help="more zovi-render options (after --)")
    args = parser.parse_args()
    try:
        with open(os.path.join(args.corpus, "reference", "levels.json")) as f:
            reference = json.load(f)
    except (OSError, ValueError) as e:
        print(f"levels.py: {e}", file=sys.stderr)
        return 2
    centres = reference["centres"]
    print(f"{'song':<10} {'clipped':>8} {'full':>6} {'rms':>8} {'ref':>8} {'diff':>6} "
          f"{'band mean':>9} {'worst':>6} {'at Hz':>6}")
    good = True
    with tempfile.TemporaryDirectory() as tmp:
        for name, ref in reference["songs"].items():
            song = find_song(args.corpus, name)
            if song is None:
                print(f"{name:<10} not found in {args.corpus}")
                good = False
                continue
            out = os.path.join(tmp, name + ".wav")
            try:
                clipped = render(args.render, song, out, args.extra)
                rms, bands, full = measure(read_wav(out), ref["seconds"], centres)
            except (OSError, RuntimeError, wave.Error) as e:
                print(f"levels.py: {e}", file=sys.stderr)
                return 2
            diff = bands - np.array(ref["bands"])
            worst = int(np.argmax(np.abs(diff)))
            mean = float(np.mean(np.abs(diff)))
            rms_diff = rms - ref["rms"]
            print(f"{name:<10} {clipped:>8} {full:>6} {rms:>8.2f} {ref['rms']:>8.2f} "
                  f"{rms_diff:>+6.2f} {mean:>9.2f} {diff[worst]:>+6.2f} {centres[worst]:>6}")
            good &= (clipped == 0 and abs(rms_diff) <= RMS_TARGET and mean <= MEAN_TARGET
                     and abs(diff[worst]) <= WORST_TARGET)
    print("within the targets" if good else "not within the targets")
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
