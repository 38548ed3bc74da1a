#!/usr/bin/env python3
"""Runs the engine benchmark and prints its figures as Markdown tables.

Usage: python3 bench/engine_table.py BUILD_DIR/bench/engine_bench [extra benchmark flags]
Every cell is nanoseconds of CPU time per terminal per world step: first the demo's engine,
then its pile of six creatures (whole step, and the collision pass and shape matching on their
own), then the testbed's engine variant. With --benchmark_repetitions=N every cell is the median.
"""
import json
import subprocess
import sys


LATTICES = {"0": "20 x 20 x 20 cube", "1": "armadillo model", "2": "10 x 10 x 10 cube",
            "3": "40 x 40 x 40 cube"}
LATTICE_ORDER = ["10 x 10 x 10 cube", "20 x 20 x 20 cube", "40 x 40 x 40 cube", "armadillo model"]


def engine_table(benchmarks):
    rows = {}
    terminals = {}
    for b in benchmarks:
        if not (b["name"].startswith("WorldStep") or b["name"].startswith("EnumeratedStep")):
            continue
        args = dict(part.split(":") for part in b["name"].split("/")[1:] if ":" in part)
        lattice = LATTICES[args["lattice"]]
        mode = "least squares" if args["lsq"] == "1" else "averaged"
        if b["name"].startswith("EnumeratedStep"):
            variant = "enumerated regions"
        else:
            variant = "+ fracture + collisions" if args["frac_coll"] == "1" else "plain"
        rows.setdefault((lattice, mode, variant), {})[int(args["w"])] = b["ns_per_terminal"]
        terminals[lattice] = int(b["terminals"])
    if not rows:
        return

    print("| lattice (terminals) | mode | step | w = 1 | w = 2 | w = 4 | w = 8 |")
    print("|---|---|---|---:|---:|---:|---:|")
    order = {"plain": 0, "+ fracture + collisions": 1, "enumerated regions": 2}
    for (lattice, mode, variant), cells in sorted(
            rows.items(), key=lambda r: (LATTICE_ORDER.index(r[0][0]), r[0][1], order[r[0][2]])):
        figures = " | ".join("%.0f" % cells[w] if w in cells else "-" for w in (1, 2, 4, 8))
        print("| %s (%d) | %s | %s | %s |" % (lattice, terminals[lattice], mode, variant, figures))

    print()
    for lattice in sorted(terminals, key=LATTICE_ORDER.index):
        plain = rows.get((lattice, "averaged", "plain"), {})
        enumerated = rows.get((lattice, "averaged", "enumerated regions"), {})
        if all(w in plain for w in (1, 2, 8)) and 8 in enumerated:
            target = 80 if lattice == "20 x 20 x 20 cube" else 150
            print("- %s, averaged: w = 2 takes %.0f ns (target at most %d); w = 8 / w = 1 = %.1f "
                  "(target at most 5); enumerated / link summation at w = 8 = %.1f (target at least 5)"
                  % (lattice, plain[2], target, plain[8] / plain[1], enumerated[8] / plain[8]))
    # Cost per terminal against size: the larger cube must stay close to the reference cube.
    for mode in ("averaged", "least squares"):
        small = rows.get(("10 x 10 x 10 cube", mode, "plain"), {})
        middle = rows.get(("20 x 20 x 20 cube", mode, "plain"), {})
        large = rows.get(("40 x 40 x 40 cube", mode, "plain"), {})
        if 2 in middle and 2 in large:
            print("- cubes, %s, w = 2: %s%.0f ns at 8,000 terminals, %.0f ns at 64,000; 64,000 / 8,000 = "
                  "%.2f%s" % (mode, "%.0f ns at 1,000, " % small[2] if 2 in small else "", middle[2],
                              large[2], large[2] / middle[2],
                              " (target at most 1.3)" if mode == "averaged" else ""))
    for lattice in sorted(terminals):
        plain = rows.get((lattice, "averaged", "plain"), {})
        both = rows.get((lattice, "averaged", "+ fracture + collisions"), {})
        if 2 in plain and 2 in both:
            print("- %s, averaged, w = 2: + fracture + collisions / plain = %.1f (target at most 1.5)"
                  % (lattice, both[2] / plain[2]))


def pile_table(benchmarks):
    piles = [b for b in benchmarks if b["name"].startswith("PileStep")]
    if not piles:
        return
    print("| six creatures piled up (terminals) | whole step | collision pass | shape matching |")
    print("|---|---:|---:|---:|")
    for b in piles:
        print("| %d | %.0f | %.0f | %.0f |" % (b["terminals"], b["ns_per_terminal"],
                                             b["collisions_ns_per_terminal"], b["shape_matching_ns_per_terminal"]))
    print()
    for b in piles:
        print("- pile: collision pass / shape matching = %.2f (target at most 1)"
              % (b["collisions_ns_per_terminal"] / b["shape_matching_ns_per_terminal"]))


def testbed_table(benchmarks):
    rows = {}
    terminals = {}
    for b in benchmarks:
        if not b["name"].startswith("Testbed"):
            continue
        args = dict(part.split(":") for part in b["name"].split("/")[1:] if ":" in part)
        lattice = "20 x 20 x 20 cube" if args["lattice"] == "0" else "cow model"
        variant = "enumerated regions" if b["name"].startswith("TestbedEnumeratedStep") else "bars, plates, regions"
        rows.setdefault((lattice, variant), {})[int(args["w"])] = b["ns_per_terminal"]
        terminals[lattice] = int(b["terminals"])
    if not rows:
        return

    print("| lattice (terminals) | step | w = 1 | w = 2 | w = 3 | w = 4 |")
    print("|---|---|---:|---:|---:|---:|")
    order = {"bars, plates, regions": 0, "enumerated regions": 1}
    for (lattice, variant), cells in sorted(rows.items(), key=lambda r: (r[0][0], order[r[0][1]])):
        figures = " | ".join("%.0f" % cells[w] if w in cells else "-" for w in (1, 2, 3, 4))
        print("| %s (%d) | %s | %s |" % (lattice, terminals[lattice], variant, figures))

    print()
    for lattice in sorted(terminals):
        step = rows.get((lattice, "bars, plates, regions"), {})
        enumerated = rows.get((lattice, "enumerated regions"), {})
        if all(w in step for w in (1, 2, 4)) and 4 in enumerated:
            print("- %s: w = 2 takes %.0f ns (target at most 120); w = 4 / w = 1 = %.1f (target at most 3); "
                  "enumerated / hierarchical at w = 4 = %.1f"
                  % (lattice, step[2], step[4] / step[1], enumerated[4] / step[4]))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = subprocess.run([sys.argv[1], "--benchmark_format=json"] + sys.argv[2:],
                         check=True, capture_output=True, text=True).stdout
    # With --benchmark_repetitions only the medians are kept.
    benchmarks = [b for b in json.loads(out)["benchmarks"]
                  if not b.get("error_occurred") and "ns_per_terminal" in b
                  and (b.get("run_type") != "aggregate" or b.get("aggregate_name") == "median")]
    if any(b.get("run_type") == "aggregate" for b in benchmarks):
        benchmarks = [b for b in benchmarks if b.get("run_type") == "aggregate"]
    engine_table(benchmarks)
    if any(b["name"].startswith("PileStep") for b in benchmarks):
        print()
    pile_table(benchmarks)
    if any(b["name"].startswith("Testbed") for b in benchmarks) and any(
            not b["name"].startswith("Testbed") for b in benchmarks):
        print()
    testbed_table(benchmarks)


if __name__ == "__main__":
    main()
