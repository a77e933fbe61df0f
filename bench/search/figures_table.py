#!/usr/bin/env python3
"""Turns search_bench JSON output into the Markdown table of docs/performance-search.md.

    build/bench/search/search_bench --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true --benchmark_format=json > search.json
    bench/search/figures_table.py search.json

Uses the "min" aggregate of each benchmark (the run least disturbed by other load).
"""
import json
import sys

KINDS = ["8x8", "16x16", "24x21"]
ROWS = [
    ("BM_PlainLoopO2", "plain loop, -O2 (baseline)"),
    ("BM_ExhaustiveLoop", "FindNearestExhaustive (library, -O3)"),
    ("BM_PeakMultiplyAddsAvx2", "brute-force AVX2 bound: its vpmaddwd alone at the peak rate"),
    ("BM_FlatBruteForceAvx2", "all 256 distances, flat AVX2 index (codeword after codeword), 1 thread"),
    ("BM_BruteForce1Thread", "all 256 distances, grouped AVX2 kernel, 1 thread"),
    ("BM_FastGenericKernel1Thread", "fast search, generic kernel, 1 thread"),
    ("BM_Fast1Thread", "fast search, AVX2, 1 thread"),
    ("BM_Fast1ThreadStarted/0", "fast search, AVX2, 1 thread, started from the previous frame's choice"),
    ("BM_Fast1ThreadStarted/1", "fast search, AVX2, 1 thread, started from the cell's own winner"),
    ("BM_Fast1ThreadUntrained", "fast search, AVX2, 1 thread, untrained codebook"),
    # Registered only where the processor has AVX-512 (the rows above then run it).
    ("BM_BruteForceKernel1Thread/avx2", "all 256 distances, grouped AVX2 kernel called directly, 1 thread"),
    ("BM_BruteForceKernel1Thread/avx512", "all 256 distances, grouped AVX-512 kernel, 1 thread"),
    ("BM_FastKernel1Thread/avx2", "fast search, AVX2 kernel called directly, 1 thread"),
    ("BM_FastKernel1Thread/avx512", "fast search, AVX-512 kernel called directly, 1 thread"),
    ("BM_FastAllThreads", "FindNearestMany, default threads"),
    ("BM_SearchAndUpdatePass", "search + PackedCodebook::update per cell"),
    ("BM_PackCodebook", "PackedCodebook::pack (once per encode)"),
    ("BM_EncodeFrame1Thread", "EncodeFrame, 1 thread"),
    ("BM_EncodeFrameAllThreads", "EncodeFrame, default threads"),
]


def main(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    times = {}
    for r in runs:
        if r.get("aggregate_name") != "min":
            continue
        parts = r["run_name"].split("/")
        if parts[0] == "BM_Fast1ThreadStarted":  # args: kind, start candidate
            name, kind = parts[0] + "/" + parts[2], parts[1]
        else:
            name, kind = r["run_name"].rsplit("/", 1)
        times[(name, int(kind))] = r["real_time"]  # microseconds
    base = {k: times.get(("BM_PlainLoopO2", k)) for k in range(3)}
    print("| per 320x200 frame | " + " | ".join(KINDS) + " |")
    print("|---|" + "---|" * len(KINDS))
    for name, label in ROWS:
        if all(times.get((name, k)) is None for k in range(3)):
            continue  # a row this processor does not run
        cells = []
        for k in range(3):
            t = times.get((name, k))
            if t is None:
                cells.append("-")
            elif name == "BM_PlainLoopO2":
                cells.append(f"{t / 1000:.2f} ms")
            elif name in ("BM_PackCodebook", "BM_PeakMultiplyAddsAvx2"):
                cells.append(f"{t:.0f} us")
            else:
                cells.append(f"{t:.0f} us ({base[k] / t:.0f}x)" if base[k] else f"{t:.0f} us")
        print(f"| {label} | " + " | ".join(cells) + " |")
    bound = {k: times.get(("BM_PeakMultiplyAddsAvx2", k)) for k in range(3)}
    if all(bound.values()):
        print()
        print("| fast search, AVX2, 1 thread, against the bound | " + " | ".join(KINDS) + " |")
        print("|---|" + "---|" * len(KINDS))
        for name, label in (("BM_Fast1ThreadUntrained", "untrained codebook"), ("BM_Fast1Thread", "trained codebook")):
            cells = [f"{times[(name, k)] / bound[k]:.2f}x" if times.get((name, k)) else "-" for k in range(3)]
            print(f"| {label} | " + " | ".join(cells) + " |")
    limits = sorted({int(r["run_name"].split("/")[2]) for r in runs if r["run_name"].startswith("BM_Fast1ThreadLimit/")})
    if limits:
        print()
        print("| CodebookLimit, 1 thread | " + " | ".join(KINDS) + " |")
        print("|---|" + "---|" * len(KINDS))
        for lim in limits + [255]:
            cells = []
            for k in range(3):
                name = f"BM_Fast1ThreadLimit/{k}/{lim}" if lim != 255 else f"BM_Fast1Thread/{k}"
                v = next((r["real_time"] for r in runs if r.get("aggregate_name") == "min" and r["run_name"] == name), None)
                cells.append("-" if v is None else f"{v:.0f} us")
            print(f"| {lim} | " + " | ".join(cells) + " |")
    threads = sorted({int(r["run_name"].split("/")[2]) for r in runs if r["run_name"].startswith("BM_FastThreads/")})
    if threads:
        print()
        print("| forced threads | " + " | ".join(KINDS) + " |")
        print("|---|" + "---|" * len(KINDS))
        one = {k: times.get(("BM_Fast1Thread", k)) for k in range(3)}
        for t in threads:
            cells = []
            for k in range(3):
                v = next((r["real_time"] for r in runs if r.get("aggregate_name") == "min"
                          and r["run_name"] == f"BM_FastThreads/{k}/{t}"), None)
                if v is None:
                    cells.append("-")
                elif v > 1000:
                    cells.append(f"{v / 1000:.1f} ms")
                else:
                    cells.append(f"{v:.0f} us" + (f" ({one[k] / v:.1f}x)" if one[k] else ""))
            print(f"| {t} | " + " | ".join(cells) + " |")
    frames = sorted({int(r["run_name"].split("/")[2]) for r in runs if r["run_name"].startswith("BM_SearchSixteenFrames/")})
    if frames:
        print()
        print("| 16 frames, forced threads | " + " | ".join(KINDS) + " |")
        print("|---|" + "---|" * len(KINDS))
        def sixteen(k, t):
            return next((r["real_time"] for r in runs if r.get("aggregate_name") == "min"
                         and r["run_name"] == f"BM_SearchSixteenFrames/{k}/{t}"), None)
        for t in frames:
            cells = []
            for k in range(3):
                v, one = sixteen(k, t), sixteen(k, 1)
                cells.append("-" if v is None else f"{v / 1000:.2f} ms" + (f" ({one / v:.2f}x)" if one and t > 1 else ""))
            print(f"| {t} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main(sys.argv[1])
