#!/usr/bin/env python3
"""Writes the fixtures that check the formula library's built-in functions against other engines.

functions_dates.tsv: dates as Python's datetime sees them (day number, weekday, day of the year,
Sunday-based week, names). functions_numbers.tsv: numeric, statistical and financial results that
gnumeric's ssconvert computes for the same values in a generated sheet.

Usage: make_function_fixtures.py [OUTDIR]   (default: this script's folder)
Needs /usr/bin/python3 and ssconvert (Debian package gnumeric). The numbers are drawn from a fixed
seed, so running it again gives the same files unless an engine changes its answers.
"""

import calendar
import datetime
import os
import random
import subprocess
import sys
import tempfile

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
rng = random.Random(20261221)


def write_dates(path):
    rows = []
    cases = [(1, 1, 1), (12, 31, 9999), (2, 29, 1900), (2, 29, 2000), (2, 29, 1600), (2, 29, 2100),
             (3, 1, 1992), (3, 1, 1993), (4, 21, 1991), (1, 7, 1995), (1, 8, 1995), (12, 31, 1994)]
    for _ in range(1100):
        year = rng.choice([rng.randint(1, 9999), rng.randint(1890, 2110)])
        month = rng.randint(1, 12)
        # Now and then a day beyond the month's end, to see it refused.
        length = calendar.monthrange(year, month)[1]
        day = length + rng.randint(1, 3) if rng.random() < 0.05 else rng.randint(1, length)
        cases.append((month, day, year))
    for month, day, year in cases:
        try:
            d = datetime.date(year, month, day)
        except ValueError:
            rows.append(f"{month}\t{day}\t{year}\tblank")
            continue
        weekday = d.isoweekday() % 7 + 1  # 1 Sunday .. 7 Saturday
        first_is_sunday = datetime.date(year, 1, 1).isoweekday() == 7
        # %U counts the days before the first Sunday as week 0; here week 1 holds 1 January.
        week = int(d.strftime("%U")) + (0 if first_is_sunday else 1)
        rows.append(f"{month}\t{day}\t{year}\t{d.toordinal()}\t{weekday}\t{d.timetuple().tm_yday}\t{week}"
                    f"\t{d.strftime('%A')}\t{d.strftime('%B')}")
    with open(path, "w") as f:
        f.write("# month day year, then datetime's day number (1 January of year 1 is 1) or blank,\n")
        f.write("# weekday 1 Sunday..7 Saturday, day of year, week (weeks from Sunday, week 1 holds 1 January),\n")
        f.write("# day name, month name. Made by make_function_fixtures.py.\n")
        f.write("\n".join(rows) + "\n")


def num(lo, hi, places):
    return round(rng.uniform(lo, hi), places)


def text(x):
    return repr(x) if isinstance(x, float) else str(x)


def number_cases():
    """(kind, formula of this library, the spreadsheet's formula)."""
    cases = []

    def add(ours, theirs, kind="value"):
        cases.append((kind, ours, theirs))

    for _ in range(40):
        p, r, n = num(100, 500000, 2), num(0.0005, 0.25, 5), rng.choice([rng.randint(1, 480), num(0.5, 60, 2)])
        add(f"Pmt({text(p)}, {text(r)}, {text(n)})", f"-PMT({text(r)},{text(n)},{text(p)})")
        pay = num(1, 5000, 2)
        add(f"PV({text(pay)}, {text(r)}, {text(n)})", f"-PV({text(r)},{text(n)},{text(pay)})")
        add(f"FV({text(pay)}, {text(r)}, {text(n)})", f"-FV({text(r)},{text(n)},{text(pay)})")
        c, s, life = num(100, 100000, 2), num(0, 5000, 2), num(1, 40, 1)
        add(f"SLN({text(c)}, {text(s)}, {text(life)})", f"SLN({text(c)},{text(s)},{text(life)})")
    # Negative rates above -1 too.
    for _ in range(10):
        p, r, n = num(100, 50000, 2), num(-0.2, -0.001, 4), rng.randint(1, 60)
        add(f"Pmt({text(p)}, {text(r)}, {n})", f"-PMT({text(r)},{n},{text(p)})")
        add(f"FV({text(p)}, {text(r)}, {n})", f"-FV({text(r)},{n},{text(p)})")
    for _ in range(40):
        r, p = num(-0.3, 0.2, 4), num(100, 100000, 2)
        if r == 0:
            continue
        pay = round(max(r * p, 0) + num(1, 3000, 2), 2)
        add(f"NPeriods({text(r)}, {text(p)}, {text(pay)})", f"NPER({text(r)},-{text(pay)},{text(p)})", "ceiling")
    for _ in range(40):
        values = [num(-100, 100, 3) for _ in range(rng.randint(1, 12))]
        ours = ", ".join(text(v) for v in values)
        theirs = ",".join(text(v) for v in values)
        add(f"Avg({ours})", f"AVERAGE({theirs})")
        add(f"Var({ours})", f"VARP({theirs})")
        add(f"Std({ours})", f"STDEVP({theirs})")
    for _ in range(12):
        x = num(-20, 20, 4)
        add(f"Exp({text(x)})", f"EXP({text(x)})")
        add(f"Sin({text(x)})", f"SIN({text(x)})")
        add(f"Cos({text(x)})", f"COS({text(x)})")
        add(f"Atan({text(x)})", f"ATAN({text(x)})")
        add(f"Degree({text(x)})", f"DEGREES({text(x)})")
        add(f"Radian({text(x)})", f"RADIANS({text(x)})")
        y = num(-20, 20, 4)
        add(f"Atan2({text(y)}, {text(x)})", f"ATAN2({text(x)},{text(y)})")
        t = num(-1.5, 1.5, 4)
        add(f"Tan({text(t)})", f"TAN({text(t)})")
        u = num(-1, 1, 4)
        add(f"Asin({text(u)})", f"ASIN({text(u)})")
        add(f"Acos({text(u)})", f"ACOS({text(u)})")
        pos = num(0.001, 100000, 3)
        add(f"Ln({text(pos)})", f"LN({text(pos)})")
        add(f"Log({text(pos)})", f"LOG10({text(pos)})")
        add(f"Sqrt({text(pos)})", f"SQRT({text(pos)})")
        base, power = num(0.01, 50, 3), num(-8, 8, 3)
        add(f"Pow({text(base)}, {text(power)})", f"POWER({text(base)},{text(power)})")
        n = rng.randint(0, 170)
        add(f"Factorial({n})", f"FACT({n})")
    return cases


def write_numbers(path):
    cases = number_cases()
    with tempfile.TemporaryDirectory() as work:
        sheet = os.path.join(work, "sheet.csv")
        values = os.path.join(work, "values.csv")
        with open(sheet, "w") as f:
            for _, _, theirs in cases:
                f.write(f'"={theirs}"\n')
        subprocess.run(["ssconvert", "--export-type=Gnumeric_stf:stf_assistant", "-O", "quote=never format=raw",
                        sheet, values], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(values) as f:
            results = [line.strip() for line in f]
    if len(results) != len(cases):
        sys.exit(f"ssconvert gave {len(results)} values for {len(cases)} formulas")
    rows = []
    for (kind, ours, theirs), value in zip(cases, results):
        x = float(value)  # an error text of the spreadsheet stops the script here
        if kind == "ceiling" and abs(x - round(x)) < 1e-9:
            continue  # too near a whole number for two engines to round up alike
        rows.append(f"{kind}\t{ours}\t{value}\t{theirs}")
    with open(path, "w") as f:
        f.write("# kind, formula of this library, gnumeric's value, the spreadsheet formula it came from.\n")
        f.write("# kind ceiling: the library rounds the periods up. Made by make_function_fixtures.py.\n")
        f.write("\n".join(rows) + "\n")


write_dates(os.path.join(OUT, "functions_dates.tsv"))
write_numbers(os.path.join(OUT, "functions_numbers.tsv"))
