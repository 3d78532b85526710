#!/usr/bin/env python3
"""Seeded mutation sweep through whole runs: damages a bundled example's case, soil or data
file, runs `tavro1d run` on it with a time limit, and lists what went wrong:

  crash      the program died on a signal
  hang       no answer within the time limit
  nonfinite  exit 0, but a result file holds nan or inf
  exitcode   an exit code other than 0 (ran) or 1 (refused)
  unnamed    exit 1 with a message that names neither the case nor the damaged file

Usage: run_sweep.py TAVRO1D [--runs N] [--seed S] [--timeout SECONDS] [--keep DIR]
Exits 1 when anything was found. Deterministic for a given seed and program.
"""
import argparse
import pathlib
import random
import re
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
EXAMPLES = HERE.parent.parent / "data" / "Examples"
# Examples that run in well under a second, so that a sweep stays short.
QUICK = ["FilterDrainage", "Infiltration", "LayeredProfile", "RainSeries", "SandDrainage",
         "SeepageFace", "SoluteLeaching", "SoluteOnly", "AutoIrrigation", "FreezingColumn"]
ABSURD = ["1e308", "-1e308", "-1", "0", "nan", "inf", "1e309", "4.9e-324", "1e20", "-1e20",
          "999999999", "1e-300"]
NUMBER = re.compile(rb"(?<![A-Za-z0-9_.])-?\d+(?:\.\d*)?(?:[eE][-+]?\d+)?")
NONFINITE = re.compile(rb"(?i)(?<![a-z])(nan|inf|infinity)(?![a-z])")


def mutate(data: bytes, rng: random.Random, value_lines_only: bool) -> tuple[bytes, str]:
    lines = data.split(b"\n")
    kind = rng.randrange(6)
    if kind <= 2:  # an absurd number in place of one value
        spots = [(i, m) for i, line in enumerate(lines) for m in NUMBER.finditer(line)
                 if not value_lines_only or b"=" in line[:m.start()]]
        if spots:
            i, m = rng.choice(spots)
            new = rng.choice(ABSURD).encode()
            lines[i] = lines[i][:m.start()] + new + lines[i][m.end():]
            return b"\n".join(lines), f"line {i + 1}: {m.group().decode()} -> {new.decode()}"
    if kind == 3 and len(lines) > 5:  # a deleted line
        i = rng.randrange(4, len(lines))
        return b"\n".join(lines[:i] + lines[i + 1:]), f"line {i + 1} deleted"
    if kind == 4:  # CR-only line ends
        return data.replace(b"\n", b"\r"), "CR line ends"
    flipped = bytearray(data)  # a flipped byte
    i = rng.randrange(len(flipped))
    flipped[i] ^= 1 << rng.randrange(8)
    return bytes(flipped), f"byte {i} flipped"


def named_files(case: pathlib.Path) -> list[str]:
    """The soil and data files a case names, as they sit beside it."""
    text = case.read_text(errors="replace")
    names = [m.group(1).strip() + ".dat" for m in re.finditer(r"(?m)^\d\w\w layer = (.*)$", text)]
    names += [m.group(1).strip() for m in re.finditer(r"(?m)^file name for [^=]*= (.+)$", text)]
    return [n for n in names if n]


def main() -> int:
    ap = argparse.ArgumentParser()
    ap.add_argument("tavro1d", type=pathlib.Path)
    ap.add_argument("--runs", type=int, default=100)
    ap.add_argument("--seed", type=int, default=20261213)
    ap.add_argument("--timeout", type=float, default=30)
    ap.add_argument("--keep", type=pathlib.Path, help="copy each finding's folder here")
    args = ap.parse_args()
    tool = args.tavro1d.resolve()
    library = tool.parent / "Soils"
    rng = random.Random(args.seed)
    findings: list[str] = []
    counts = {"ran": 0, "refused": 0}
    with tempfile.TemporaryDirectory(prefix="tavro_run_sweep_") as tmp:
        for run in range(args.runs):
            example = QUICK[run % len(QUICK)]
            folder = pathlib.Path(tmp) / f"run{run:04d}"
            folder.mkdir()
            for f in EXAMPLES.iterdir():
                if f.is_file():
                    shutil.copy(f, folder / f.name)
            case = folder / f"{example}.in"
            for name in named_files(case):  # soils beside the case, so they can be damaged
                if (library / name).is_file() and not (folder / name).exists():
                    shutil.copy(library / name, folder / name)
            targets = [case] + [folder / n for n in named_files(case) if (folder / n).is_file()]
            target = rng.choice(targets)
            damaged, how = mutate(target.read_bytes(), rng, target.suffix == ".in")
            target.write_bytes(damaged)
            what = f"{example}: {target.name} {how}"
            try:
                p = subprocess.run([str(tool), "run", "--seed", "1", str(case)], cwd=folder,
                                   capture_output=True, timeout=args.timeout)
            except subprocess.TimeoutExpired:
                findings.append(f"hang      {what} (no answer in {args.timeout:g} s)")
                continue
            err = p.stderr.decode(errors="replace")
            if p.returncode < 0:
                findings.append(f"crash     {what} (signal {-p.returncode})")
            elif p.returncode == 0:
                counts["ran"] += 1
                bad = [f.name for f in sorted(folder.rglob(f"{example}_*.csv"))
                       if NONFINITE.search(f.read_bytes())]
                if bad:
                    shown = ", ".join(bad[:3]) + (f" and {len(bad) - 3} more" if len(bad) > 3 else "")
                    findings.append(f"nonfinite {what} (exit 0; {shown})")
            elif p.returncode == 1:
                counts["refused"] += 1
                if case.name not in err and target.name not in err:
                    findings.append(f"unnamed   {what}: {err.strip()[:160]}")
            else:
                findings.append(f"exitcode  {what} (exit {p.returncode})")
            if args.keep and findings and findings[-1].split(None, 1)[1].startswith(what):
                shutil.copytree(folder, args.keep / folder.name, dirs_exist_ok=True)
            shutil.rmtree(folder)
    print(f"run sweep: {args.runs} damaged runs (seed {args.seed}): {counts['ran']} ran, "
          f"{counts['refused']} refused, {len(findings)} findings")
    for f in findings:
        print("  " + f)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
