#!/usr/bin/env python3
"""Turns the benchmarks' JSON output into the one table of figures.

Usage: format_table.py line_bench.json [startup_bench.json]
Each row: item, measured, floor/baseline/goal, ratio, verdict.
"""
import json
import re
import sys

LINE_GOAL = 1.03          # paced card operations: wall / line-time floor
OVERHEAD_GOAL = 1.5       # library / ping-pong host, wall and CPU
WAIT_CPU_GOAL_MS = 5.0    # CPU of a call waiting 1 s for a silent reader
NO_DEVICES_GOAL_MS = 5.0  # port search over ten missing devices
SILENT_PORT_MS = 100.0    # each silent port costs about this ...
SILENT_PORT_GOAL = 1.2    # ... and at most this many times it
START_GOAL_MS = 500.0
RESIDENT_GOAL_MB = 60.0

TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load(paths):
    runs = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for b in json.load(f)["benchmarks"]:
                if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                    continue
                # The function's name and its arguments, without the run settings.
                name = re.sub(r"/(iterations|min_time|repeats|manual_time|real_time)[^/]*", "", b["run_name"])
                runs[name] = b
    return runs


def ms(run, key="real_time"):
    return run[key] * TO_MS[run["time_unit"]]


def fmt_ms(value):
    if value >= 1000:
        return f"{value / 1000:.2f} s"
    if value >= 1:
        return f"{value:.1f} ms"
    return f"{value * 1000:.0f} µs"


def verdict(ratio, goal):
    return "pass" if ratio <= goal else "MISS"


def rows(runs):
    out = []

    def add(item, measured, against, ratio, judged):
        out.append((item, measured, against, f"{ratio:.3f}" if ratio is not None else "—", judged))

    def get(name):
        run = runs.get(name)
        if run is None:
            return None
        if run.get("error_occurred"):
            add(name, "error: " + run.get("error_message", "?"), "", None, "ERROR")
            return None
        return run

    def paced(number, name, item, judged):
        run = get(name)
        if run is None:
            return
        floor, library, alone = run["floor_ms"], run["library_ms"], run["ping_pong_ms"]
        against = f"floor {fmt_ms(floor)} ({run['bytes']:.0f} bytes)"
        goal = f" (≤ {LINE_GOAL})"
        add(f"{number}. {item}", fmt_ms(library), against, library / floor,
            verdict(library / floor, LINE_GOAL) + goal if judged else "reference")
        add(f"{number}.   same bytes, ping-pong host: the virtual line alone", fmt_ms(alone),
            f"floor {fmt_ms(run['ping_pong_floor_ms'])}", alone / run["ping_pong_floor_ms"], "reference")
        add(f"{number}.   library over the virtual line alone", fmt_ms(library), f"ping-pong {fmt_ms(alone)}",
            library / alone, verdict(library / alone, LINE_GOAL) + goal if judged else "reference")

    paced(1, "BM_PacedLine/SectorRead", "sector read as Pelcard does it, paced line", True)
    paced(1, "BM_PacedLine/BlockRead", "one block read, paced line", False)
    late = get("BM_PacedByteSleepLateness")
    if late is not None:
        add("1. lateness of one paced byte's sleep", f"{late['late_us']:.0f} µs", "0 µs", None, "reference")

    for call in ("OpenRf", "Read"):
        run = get(f"BM_ExchangeOverhead/{call}")
        if run is None:
            continue
        for kind in ("wall", "cpu"):
            lib, base = run[f"library_{kind}_us"], run[f"ping_pong_{kind}_us"]
            add(f"2. {call} exchange, unpaced, {'wall' if kind == 'wall' else 'CPU'}", f"{lib:.0f} µs",
                f"ping-pong {base:.0f} µs", lib / base, verdict(lib / base, OVERHEAD_GOAL) + f" (≤ {OVERHEAD_GOAL})")

    run = get("BM_WaitForSilentReply")
    if run is not None:
        cpu = ms(run, "cpu_time")
        add("3. CPU of a call waiting for a silent reader", f"{cpu:.2f} ms CPU in {fmt_ms(ms(run))}",
            f"goal {WAIT_CPU_GOAL_MS:.0f} ms", cpu / WAIT_CPU_GOAL_MS, verdict(cpu, WAIT_CPU_GOAL_MS))

    run = get("BM_PortSearchNoDevices")
    if run is not None:
        took = ms(run)
        add("4. port search, ten missing devices", fmt_ms(took), f"goal {NO_DEVICES_GOAL_MS:.0f} ms",
            took / NO_DEVICES_GOAL_MS, verdict(took, NO_DEVICES_GOAL_MS))
    for name in sorted(n for n in runs if n.startswith("BM_PortSearchSilentFirst/silent:")):
        run = get(name)
        if run is None:
            continue
        k = int(run["silent_ports"])
        took, expected = run["median_ms"], k * SILENT_PORT_MS
        add(f"4. port search, {k} silent port{'s' if k > 1 else ''} before the reader", fmt_ms(took),
            f"k × 0.1 s = {fmt_ms(expected)}", took / expected,
            verdict(took / expected, SILENT_PORT_GOAL) + f" (≤ {SILENT_PORT_GOAL})")

    run = get("BM_PelcardStart")
    if run is not None:
        took, mb = run["median_ms"], run["resident_mb"]
        add("5. Pelcard start to first idle moment (offscreen)", fmt_ms(took), f"goal {fmt_ms(START_GOAL_MS)}",
            took / START_GOAL_MS, verdict(took, START_GOAL_MS))
        add("5. Pelcard resident memory then", f"{mb:.1f} MB", f"goal {RESIDENT_GOAL_MB:.0f} MB",
            mb / RESIDENT_GOAL_MB, verdict(mb, RESIDENT_GOAL_MB))

    paced(6, "BM_PacedLine/WholeCard", "whole card, 64 blocks, paced line", True)
    return out


def main(paths):
    table = [("item", "measured", "floor / baseline / goal", "ratio", "verdict")] + rows(load(paths))
    widths = [max(len(r[i]) for r in table) for i in range(5)]
    for n, r in enumerate(table):
        print("| " + " | ".join(c.ljust(w) for c, w in zip(r, widths)) + " |")
        if n == 0:
            print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    return 0 if all(r[4] != "ERROR" for r in table) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
