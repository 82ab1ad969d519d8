#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Turns the JSON of the target benchmarks into one summary line per target (see bench.sh).
import json
import sys


def load(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    # A fixed iteration count shows in the name ("BM_X/iterations:3"): key by the name without it.
    return {r["name"].split("/iterations:")[0]: r for r in runs
            if r.get("run_type", "iteration") == "iteration"}


def seconds(run):
    """The CPU time of one iteration: on a loaded machine the wall-clock time of single-threaded
    work mostly measures the other processes; unloaded, the two agree."""
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[run["time_unit"]]
    return run["cpu_time"] * scale


def main():
    runs = load(sys.argv[1])
    lines = []
    with open(sys.argv[1]) as f:
        context = json.load(f).get("context", {})
    if context.get("load_avg"):
        print("  load average when the run started: " +
              ", ".join(f"{v:.2f}" for v in context["load_avg"]) +
              f" ({context.get('num_cpus', '?')} CPUs)")

    def target(n, parts):
        """parts: (what, value, limit); the target is met when every value is within its limit.
        The summary shows the part nearest to (or furthest past) its limit."""
        if not parts:
            lines.append(f"target {n}: not measured (its benchmarks are not built) missed")
            return
        for what, value, limit in parts:
            print(f"  target {n} {what}: {value:.3g} (limit {limit:g})")
        def share(p):
            return p[1] / p[2] if p[2] else (float("inf") if p[1] > 0 else 0.0)
        worst = max(parts, key=share)
        met = all(v <= l for _, v, l in parts)
        lines.append(f"target {n}: ratio {worst[1]:.3g} (limit {worst[2]:g}) "
                     f"{'met' if met else 'missed'}")

    def with_prefix(prefix):
        return sorted((k, v) for k, v in runs.items() if k.startswith(prefix))

    # 1. DATA.MS load / one read of its bytes; memory held / file size.
    parts = []
    for name, r in with_prefix("BM_TargetLoadDataMs/"):
        file = name.split("/", 1)[1]
        parts.append((f"load/read {file}", r["load_ratio"], 1.2))
        parts.append((f"memory/size {file}", r["memory_ratio"], 1.05))
    target(1, parts)

    # 2. Full-run EIC (reported), binary search / linear scan at 400 points.
    for name, r in with_prefix("BM_TargetFullRunEic/"):
        print(f"  target 2 full-run EIC {name.split('/', 1)[1]}: "
              f"{r['s_per_scan'] * 1e9:.1f} ns per scan, {r['s_per_point'] * 1e9:.2f} ns per point")
    r = runs.get("BM_TargetIonAbundance400")
    target(2, [("binary/linear at 400 points", 1 / r["speedup"], 1 / 5)] if r else [])

    # 3. Open / read all bytes; unchanged refresh / its stat calls (and no file read).
    parts = []
    if "BM_TargetOpenDataSet" in runs:
        r = runs["BM_TargetOpenDataSet"]
        parts.append(("open/read", r["open_ratio"], 1.5))
        if "open_held_ratio" in r:
            print(f"  target 3 open/reading every file into held buffers (not a limit): "
                  f"{r['open_held_ratio']:.3g}")
    if "BM_TargetSecondRefresh" in runs:
        r = runs["BM_TargetSecondRefresh"]
        parts.append(("second refresh/stat calls", r["refresh_ratio"], 2.0))
        parts.append(("files read by the second refresh", r["reads"], 0.0))
    target(3, parts)

    # 4. One chromatogram page, 1,800 EICs, 16 ms.
    r = runs.get("BM_TargetChromatogramPage")
    target(4, [(f"page of {int(r['cells'])} EICs / 16 ms", seconds(r) / 0.016, 1.0)] if r else [])

    # 5. Sorting and formatting the grid, 50 ms each.
    parts = []
    for name, what in (("BM_TargetSortCompoundColumn", "sort by a compound column"),
                       ("BM_TargetSortTextColumn", "sort by a text column"),
                       ("BM_TargetFormatGrid", "format every grid cell")):
        if name in runs:
            parts.append((f"{what} / 50 ms", seconds(runs[name]) / 0.050, 1.0))
    target(5, parts)

    # 6. Text export 0.5 s, Excel export 3 s.
    parts = []
    if "BM_TextExport" in runs:
        parts.append(("text export / 0.5 s", seconds(runs["BM_TextExport"]) / 0.5, 1.0))
    if "BM_ExcelExport" in runs:
        parts.append(("Excel export / 3 s", seconds(runs["BM_ExcelExport"]) / 3.0, 1.0))
    target(6, parts)

    # 7. The whole process: sorvane-cli dataset / cat of the same files; peak memory / file bytes.
    r = runs.get("BM_TargetProcessOpen")
    if r:
        print(f"  target 7 medians of 7: sorvane-cli dataset {r['cli_cpu_s']:.3f} s CPU "
              f"({r['cli_wall_s']:.3f} s wall), cat {r['cat_cpu_s']:.3f} s CPU "
              f"({r['cat_wall_s']:.3f} s wall); wall ratio {r['process_wall_ratio']:.3g}")
    target(7, [("process CPU time / cat", r["process_ratio"], 1.5),
               ("peak memory / file bytes", r["memory_ratio"], 1.2)] if r else [])

    # 8. Simulated share (2 ms per open and query): workers / one thread, open and unchanged refresh.
    r = runs.get("BM_TargetShareOpen")
    if r:
        print(f"  target 8 one thread: open {r['open_one_worker_s']:.2f} s, unchanged refresh "
              f"{r['refresh_one_worker_s']:.2f} s; {int(r['workers'])} workers")
    target(8, [("open with workers / one thread", r["open_ratio"], 0.25),
               ("unchanged refresh with workers / one thread", r["refresh_ratio"], 0.25)]
           if r else [])

    print("\n".join(lines))


if __name__ == "__main__":
    main()
