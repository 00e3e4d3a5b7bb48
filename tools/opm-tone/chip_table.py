#!/usr/bin/env python3
"""Prints the C++ table of chip patches and their expected levels for the OPM tests.

    tools/opm-tone/chip_table.py DIR > table.inc

DIR holds register scripts (*.opm: set-up writes, 's 2000', the key-on write, then renders)
and expected.json (the levels a reference chip gives for each). The output is a list of
ChipPatch initialisers: name, measurement, set-up writes as 0xRRVV, key-on value, and the
(frequency, dBFS) pairs. Paste it into the test; the test never reads DIR.
"""
import json
import os
import sys

KINDS = {"harmonics": "kHarmonics", "peaks": "kPeaks", "octave bands": "kOctaveBands"}


def read_script(path):
    """Set-up writes before the first render, the key-on value, and the render lengths."""
    writes, key_on, renders = [], None, []
    with open(path) as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].split()
            if not line:
                continue
            if line[0] == "w" and len(line) == 3:
                reg, value = int(line[1], 16), int(line[2], 16)
                if not renders:
                    writes.append((reg, value))
                elif reg == 0x08 and key_on is None:
                    key_on = value
            elif line[0] == "s" and len(line) == 2:
                renders.append(int(line[1]))
            else:
                sys.exit(f"{path}:{number}: not a script line: {raw.strip()}")
    if key_on is None or len(renders) < 2:
        sys.exit(f"{path}: expected set-up writes, a render, a key-on and a held render")
    return writes, key_on, renders


def wrap(items, indent, width=100):
    lines, line = [], indent
    for item in items:
        piece = item + ","
        if len(line) + len(piece) + 1 > width and line.strip():
            lines.append(line.rstrip())
            line = indent
        line += piece + " "
    lines.append(line.rstrip())
    return "\n".join(lines)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    with open(os.path.join(folder, "expected.json")) as f:
        expected = json.load(f)["patches"]
    for name in sorted(expected):
        patch = expected[name]
        analysis = patch["analysis"]
        writes, key_on, renders = read_script(os.path.join(folder, name + ".opm"))
        # The tests measure from_sample .. from_sample + length of a 2000-sample lead-in and a
        # held note.
        if renders[0] != 2000 or analysis["from_sample"] + analysis["length"] > 2000 + renders[1]:
            sys.exit(f"{name}: analysis window outside the held note")
        if (analysis["from_sample"], analysis["length"]) != (14500, 65536):
            sys.exit(f"{name}: analysis window differs from the tests' fixed one")
        print(f'    {{"{name}", ChipMeasure::{KINDS[patch["kind"]]},')
        print("     {")
        print(wrap([f"0x{r:02X}{v:02X}" for r, v in writes], "         "))
        print(f"     }},\n     0x{key_on:02X},\n     {{")
        print(wrap([f"{{{hz:g}, {db:g}}}" for hz, db in patch["components"]], "         "))
        print("     }},")


if __name__ == "__main__":
    main()
