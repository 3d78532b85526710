#!/usr/bin/env python3
"""Measured concentration profile of the dispersivity example from a run of SDExperiment.in.

Run `tavro1d run SDExperiment.in` first (relative concentration 1 entering a column at a
pore velocity of 1 cm/h with D = 0.5 cm2/h); this script then reads the profile at 40 h and
writes SD_profile.csv (depth cm, relative concentration) for the nodes between 24 and 58 cm,
with a normally distributed relative error of 2 % (seed 11, so the file repeats).
"""
import random

random.seed(11)

with open("SDExperiment_profile.csv") as f:
    lines = f.read().splitlines()
first = next(i for i, line in enumerate(lines) if line.startswith("z(cm)")) + 1

with open("SD_profile.csv", "w") as f:
    f.write("Relative concentration profile sampled at 40 h\nz(cm), c/c0\n")
    for line in lines[first:]:
        if not line.strip():
            continue
        r = [float(v) for v in line.split(",")]
        if 24 <= r[0] <= 58:
            f.write(f"{r[0]:.3f}, {r[3] * (1 + random.gauss(0, 0.02)):.4f}\n")
