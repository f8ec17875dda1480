#!/usr/bin/python3
"""The accuracy of the rate grid's arithmetic: annualRate against the exact root
of the level-payment equation, P = M (1 - (1 + r)^-N) / r, on the same stored
inputs, at 60 digits. Prints the largest relative and absolute error per
decade of the annual rate.

Usage: rate_accuracy.py PATH/TO/tessaly-rate-accuracy [CASES]
"""
import math
import random
import subprocess
import sys

import mpmath

mpmath.mp.dps = 60


def cases(count):
    rng = random.Random(9)
    out = []
    for _ in range(count * 4 // 7):  # grid cells of every kind of loan
        n = rng.choice([12, 24, 60, 120, 180, 240, 300, 360, 480, 600])
        p = round(rng.uniform(1e3, 1e6), 2)
        r = rng.uniform(-20, 150) / 1200
        out.append((n, p, round(p * r / (1 - (1 + r) ** -n), 2)))
    for _ in range(count * 3 // 7):  # payments a hair from principal / N: rates near 0
        n = rng.choice([12, 60, 120, 360, 600])
        p = round(rng.uniform(1e3, 1e6), 2)
        out.append((n, p, p / n * (1 + rng.choice([-1, 1]) * 10 ** rng.uniform(-13, -3))))
    return out


def exact_annual(n, p, m):
    n, p, m = mpmath.mpf(n), mpmath.mpf(p), mpmath.mpf(m)
    if p == m * n:
        return mpmath.mpf(0)
    f = lambda r: m * (1 - (1 + r) ** -n) / r - p
    lo, hi = mpmath.mpf("-0.999"), mpmath.mpf(10)
    # lo only ever moves to a point of its own sign, so the sign is known.
    lo_positive = f(lo) > 0
    for _ in range(210):  # 2^-210 of the bracket: far below any stored digit
        mid = (lo + hi) / 2
        if mid != 0 and (f(mid) > 0) == lo_positive:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2 * 1200


def main():
    tool = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 7000
    text = "".join(f"{n} {p!r} {m!r}\n" for n, p, m in cases(count))
    lines = subprocess.run([tool], input=text, capture_output=True, text=True, check=True).stdout.split("\n")
    decades = {}
    for line in filter(None, lines):
        n, p, m, rate = line.split()
        if rate == "error":
            continue
        exact = exact_annual(int(n), float(p), float(m))
        if exact == 0:
            continue
        error = abs(mpmath.mpf(rate) - exact)
        d = decades.setdefault(math.floor(math.log10(abs(float(exact)))), [0, 0.0, 0.0])
        d[0] += 1
        d[1] = max(d[1], float(error / abs(exact)))
        d[2] = max(d[2], float(error))
    print("annual rate      cells  largest relative error  largest absolute error (points)")
    for decade in sorted(decades, reverse=True):
        c, rel, ab = decades[decade]
        print(f"[1e{decade:+d}, 1e{decade + 1:+d}) %  {c:6d}  {rel:22.2g}  {ab:22.2g}")


if __name__ == "__main__":
    main()
