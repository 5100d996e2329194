#!/usr/bin/env python3
"""Writes the simulator input file from the effective record alone: reads
the JSON of `lumencheck --effective` (one document or an array of them) and
writes each record's input file, one after the other, as lumenprep does."""
import json
import sys


def number(v):
    # Values JSON cannot hold come as the text printf gives them.
    return float(v) if isinstance(v, str) else v


def values(entry, key):
    return entry[key]["value"]


def input_file(doc):
    r = doc["record"]
    empty = doc["sentinels"]["empty_probe_slot"]
    v = lambda key: r[key]["value"]
    f = lambda key: number(v(key))
    seg = r["seg_file"]
    seg_bytes = bytes.fromhex(seg["bytes"]) if "bytes" in seg else seg["value"].encode()
    out = b""
    out += b"%d\n" % v("nphotons")
    out += b"%d\n" % v("seed")
    out += b"%f\n" % f("freq")
    out += b"%e %e %d\n" % (f("start_time"), f("gate_width"), v("ngates"))
    out += seg_bytes + b"\n"
    for a in "xyz":
        out += b"%f %d %d %d\n" % (f(a + "step"), v("n" + a + "vox"), v(a + "_first") + 1, v(a + "_last") + 1)
    out += b"%d\n" % v("ntissue")
    for t in r["tissues"]:
        out += b"%f %f %f %f\n" % tuple(number(values(t, k)) for k in ("mus", "g", "mua", "n"))
    sources = r["sources"]
    radius, direction = ((number(values(sources[0], "radius")), [number(c) for c in values(sources[0], "dir")])
                         if sources else (empty, [empty] * 3))
    out += b"%d %f %f %f %f\n" % (v("nsrc"), radius, *direction)
    for s in sources:
        out += b"%f %f %f\n" % tuple(number(c) for c in values(s, "pos"))
    detectors = r["detectors"]
    out += b"%d %f\n" % (v("ndet"), number(values(detectors[0], "radius")) if detectors else empty)
    for d in detectors:
        out += b"%f %f %f\n" % tuple(number(c) for c in values(d, "pos"))
    return out


def main():
    data = json.load(sys.stdin if len(sys.argv) < 2 else open(sys.argv[1], encoding="utf-8"))
    for doc in data if isinstance(data, list) else [data]:
        sys.stdout.buffer.write(input_file(doc))


if __name__ == "__main__":
    main()
