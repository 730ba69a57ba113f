"""Runs the benchmarks whose names contain the argument, if any, and prints each result beside its budget.

The C++ benchmarks state budgets through Budget.h. A bench_*.py here times the real program and calls `report`.
"""
import json
import os
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
BIN = pathlib.Path(os.environ.get("VELMO_BIN", ROOT / "build/bin")).resolve()
ISOLATED = [ROOT / "cmake/isolated", "--display"]
MILLISECONDS = {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}


def report(name, value, budget, unit):
    verdict = "" if budget is None else f"of {budget:>7g} {unit}  {'ok' if value <= budget else 'OVER'}"
    print(f"{name:<58} {value:>10.2f} {unit}  {verdict}", flush=True)


def run_compiled(program):
    done = subprocess.run([*ISOLATED, program, "--benchmark_format=json"], stdout=subprocess.PIPE, text=True)
    if done.returncode:
        return False
    results = json.loads(done.stdout[done.stdout.index("{\n"):])["benchmarks"]
    for result in results:
        name = result["name"].split("/iterations")[0].removesuffix("/real_time").removesuffix("/manual_time")
        if result.get("error_occurred"):
            print(f"{name}: {result['error_message']}")
            continue
        report(name, result["real_time"] * MILLISECONDS[result["time_unit"]], result.get("budget_ms"), "ms")
        if "peak_mb" in result:
            report(name, result["peak_mb"], result["budget_mb"], "MB")
        if "kept_mb" in result:
            report(name + " kept", result["kept_mb"], result["budget_kept_mb"], "MB")
        if "growth" in result:
            report(name + " growth", result["growth"], result["budget_growth"], "x")
    return not any(result.get("error_occurred") for result in results)


def run_script(script):
    environment = dict(os.environ, VELMO_BIN=str(BIN), PYTHONPATH=str(ROOT / "e2e"))
    return subprocess.run([*ISOLATED, sys.executable, "-B", script], env=environment).returncode == 0


def main(wanted=""):
    jobs = [(run_compiled, path) for path in sorted(BIN.glob("bench_*"))]
    jobs += [(run_script, path) for path in sorted((ROOT / "bench").glob("bench_*.py"))]
    failed = [path.name for run, path in jobs if wanted in path.name and not run(path)]
    if failed:
        sys.exit("Did not run to the end: " + ", ".join(failed))


if __name__ == "__main__":
    main(*sys.argv[1:])
