#!/usr/bin/env python3
"""Measured data of the evaporation example from a run of EvaporationExperiment.in.

Run `tavro1d run EvaporationExperiment.in` first; this script then reads its results and
writes EVT_evaporation.csv (time h, cumulative evaporation cm) and EVT_tensiometers.csv
(time h, pressure head at 1.25 cm and at 3.75 cm), adding normally distributed errors:
0.002 cm to the evaporation and 0.5 cm to each reading (seed 7, so the files repeat).
Readings drier than -800 cm are dropped, as a water-filled tensiometer fails there.
"""
import csv
import random

random.seed(7)


def rows(name, skip):
    with open(name, newline="") as f:
        return [[float(v) for v in r] for r in list(csv.reader(f))[skip:] if r]


flux = rows("EvaporationExperiment_flux.csv", 2)
upper = rows("EvaporationExperiment_observation1.csv", 3)
lower = rows("EvaporationExperiment_observation2.csv", 3)

with open("EVT_evaporation.csv", "w") as f:
    f.write("Measured cumulative evaporation\ntime(h), CumEvaporation(cm)\n")
    for r in flux:
        f.write(f"{r[0]:.3f}, {r[1] + random.gauss(0, 0.002):.4f}\n")

with open("EVT_tensiometers.csv", "w") as f:
    f.write("Tensiometer readings at 1.25 and 3.75 cm\ntime(h), pressure head(cm), pressure head(cm)\n")
    for a, b in zip(upper, lower):
        p1, p2 = a[2] + random.gauss(0, 0.5), b[2] + random.gauss(0, 0.5)
        if p1 > -800 and p2 > -800:
            f.write(f"{a[0]:.3f}, {p1:.1f}, {p2:.1f}\n")
