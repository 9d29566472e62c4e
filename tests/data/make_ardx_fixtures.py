#!/usr/bin/env python3
"""Writes the .ardx fixtures of this folder straight from the file layout, independently of
Ardeno's own writer, so the tests show that files from any writer that follows the layout are read.

Regenerate with:  python3 tests/data/make_ardx_fixtures.py   (run from anywhere)
The tests hold the expected decoded values; change both together.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def archive_string(text: bytes, wide: bool = False) -> bytes:
    def prefix(n: int) -> bytes:
        if n < 0xFF:
            return bytes([n])
        if n < 0xFFFE:
            return b"\xff" + struct.pack("<H", n)
        return b"\xff\xff\xff" + struct.pack("<I", n)

    if wide:
        units = text.decode("utf-8")
        return b"\xff\xfe\xff" + prefix(len(units)) + units.encode("utf-16-le")
    return prefix(len(text)) + text


def ardx(name, firmware, serial, channels, samples, model=None, layout_mode=3, wide_names=False):
    """channels: list of (kind_or_name, unit, decimals); samples: list of (stamp, [values])."""
    count = len(channels)
    named = count == 8 or (model == 39)
    out = name.ljust(24, b"\0")[:24] + firmware.ljust(5, b"\0")[:5]
    out += struct.pack("<IIi", len(samples), count, layout_mode)
    if model is not None:
        out += struct.pack("<HHHH", model, model, model, model)
    out += serial.ljust(10, b"\0")[:10]
    for entry, _, _ in channels:
        out += archive_string(entry, wide_names) if named else struct.pack("<b", entry)
    for _, unit, _ in channels:
        out += unit[:8].ljust(8, b"\0")
    for _, _, decimals in channels:
        out += struct.pack("<i", decimals)
    for stamp, values in samples:
        out += stamp + struct.pack("<%df" % count, *values)
    return out


def dew_point(h, t):
    f32 = lambda v: struct.unpack("<f", struct.pack("<f", v))[0]
    l = f32(math.log10(h))
    g = f32((l - 2.0) / 0.4343 + 17.62 * t / (243.12 + t))
    return f32(243.12 * g / (17.62 - g))


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


TH = [(0, b"oC", 1), (1, b"%RH", 1), (7, b"DP", 1)]
th_samples = [
    (b"20240305120000", [21.5, 45.0, dew_point(45.0, 21.5)]),
    (b"20240305121500", [22.0, 50.0, dew_point(50.0, 22.0)]),
    (b"20240305123000", [19.5, 55.5, dew_point(55.5, 19.5)]),
    (b"20240305143015", [-3.2, 80.0, dew_point(80.0, -3.2)]),
]
write("th_dewpoint.ardx", ardx(b"Cold room 2", b"V2.10", b"1234567890", TH, th_samples, model=6, layout_mode=5))

write("named_model39.ardx", ardx(b"Duct", b"V1.00", b"3900000001",
                                 [(b"Inside", b"oC", 2), (b"Outside", b"oC", 2)],
                                 [(b"20230101000000", [1.25, -7.5]), (b"20230101000100", [1.5, -7.25])],
                                 model=39))

eight = [(("Probe %d" % (j + 1)).encode(), b"oC", 1) for j in range(8)]
eight[7] = (b"Pressure", b"ABCDEFGH", 3)
write("eight_channels.ardx", ardx(b"Furnace", b"V3.02", b"8000000008", eight,
                                  [(b"20240101080000", [float(j) for j in range(8)]),
                                   (b"20240101080010", [float(j) + 0.5 for j in range(8)])],
                                  model=17, layout_mode=3))

write("legacy_two_channels.ardx", ardx(b"Old logger", b"V0.9\0", b"AB12345678",
                                       [(0, b"oC", 1), (1, b"%RH", 0)],
                                       [(b"20080704101010", [25.5, 60.0]), (b"20080704102010", [26.0, 61.0]),
                                        (b"20080704103010", [24.5, 59.0])]))

write("wide_names_model39.ardx", ardx(b"Wide", b"V1.00", b"3900000002",
                                      [("K\u00e4lte".encode(), b"oC", 1), ("\u03a9hm".encode(), b"oC", 1)],
                                      [(b"20230202020202", [3.0, 4.0])], model=39, wide_names=True))

write("no_samples.ardx", ardx(b"Fresh", b"V1.00", b"5550000000", [(0, b"oC", 1), (1, b"%RH", 1)], [], model=2))

# A day at 10-minute intervals for the README's demo: temperature, humidity and dew point.
demo = []
for i in range(144):
    hour, minute = divmod(i * 10, 60)
    t = round(18.0 + 4.0 * math.sin(i / 144 * 2 * math.pi), 1)
    h = round(55.0 - 10.0 * math.sin(i / 144 * 2 * math.pi), 1)
    demo.append((b"20240305%02d%02d00" % (hour, minute), [t, h, dew_point(h, t)]))
write("demo_th.ardx", ardx(b"Demo cold room", b"V2.10", b"1234567890", TH, demo, model=6, layout_mode=5))

# A cold-chain trip for the summary: a sample every 5 minutes with 15 minutes missing after 08:30;
# with limits 2..8 °C the temperature is above 8 from 08:10 to 08:15 and below 2 at 08:30.
cold = []
for minute, t, h in zip([0, 5, 10, 15, 20, 25, 30, 45, 50, 55, 60, 65],
                        [4.0, 5.0, 8.5, 9.0, 7.0, 6.0, 1.5, 3.0, 4.0, 5.0, 5.5, 6.0],
                        [50.0 + i for i in range(12)]):
    cold.append((b"202403050%d%02d00" % (8 + minute // 60, minute % 60), [t, h]))
write("cold_chain.ardx", ardx(b"Cold room 3", b"V2.10", b"2222222222", [(0, b"oC", 1), (1, b"%RH", 1)], cold,
                              model=6, layout_mode=4))
