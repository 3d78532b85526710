#!/usr/bin/env python3
"""Writes Climate30d.csv: 30 days of hourly weather in the climatic data layout.

Columns: time (h), wind speed (m/s), air temperature (degC), relative humidity (%),
precipitation (mm per record), solar radiation (MJ m-2 h-1), date (yy/mm/dd), remark.

The weather is synthetic but physically shaped, for examples and tests:
- air temperature: 18 degC mean, 6 degC diurnal amplitude, warmest at 15:00, with a
  slow 2 degC warming over the month;
- relative humidity: falls as the air warms (about 85 % at dawn, 45 % mid-afternoon),
  and stays above 90 % while it rains;
- wind: 1.5 m/s at night, 3.5 m/s in the afternoon;
- solar radiation: a half-sine between 06:00 and 18:00 with a 3.1 MJ m-2 h-1 peak on clear
  days, reduced to 30 % on rainy days;
- rain: three events (day 6: 12 mm over 4 h; day 15: 25 mm over 6 h; day 24: 6 mm over
  2 h).
A fixed pseudo-random sequence adds small fluctuations, so the file is the same on every run.
"""
import math
import random
from datetime import date, timedelta

RAIN = {(5, 14): 3.0, (5, 15): 3.0, (5, 16): 3.0, (5, 17): 3.0,
        (14, 2): 4.0, (14, 3): 5.0, (14, 4): 5.0, (14, 5): 5.0, (14, 6): 4.0, (14, 7): 2.0,
        (23, 20): 3.0, (23, 21): 3.0}
RAINY_DAYS = {5, 14, 23}


def main():
    rnd = random.Random(1988)
    start = date(2026, 6, 1)
    lines = ['"time(h)","wind(m/s)","T(C)","RH(%)","rain(mm)","Rs(MJ/m2/h)","date","remark"']
    for hour in range(0, 30 * 24 + 24):  # one extra day beyond the 30 covers the run's end
        day, h = divmod(hour, 24)
        temp = 18 + 2 * hour / (30 * 24) + 6 * math.cos(2 * math.pi * (h - 15) / 24)
        temp += rnd.uniform(-0.3, 0.3)
        rain = RAIN.get((day, h), 0.0)
        rh = 65 - 20 * math.cos(2 * math.pi * (h - 15) / 24) + rnd.uniform(-3, 3)
        if rain > 0:
            rh = max(rh, 92)
        rh = min(max(rh, 20), 99)
        wind = 2.5 + math.cos(2 * math.pi * (h - 15) / 24) + rnd.uniform(-0.3, 0.3)
        solar = 3.1 * math.sin(math.pi * (h - 6) / 12) if 6 < h < 18 else 0.0
        if day in RAINY_DAYS:
            solar *= 0.3
        d = start + timedelta(days=day)
        remark = "rain" if rain > 0 else ""
        lines.append(f"{hour}, {wind:.2f}, {temp:.2f}, {rh:.1f}, {rain:.1f}, {solar:.3f}, "
                     f"{d:%y/%m/%d}, {remark}".rstrip(", "))
    with open("Climate30d.csv", "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
