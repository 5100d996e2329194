"""Configuration texts written from records in the effective record's shape.

to_config() writes one statement per value that differs from the record's
defaults, so that reading the text gives the record back: the effective
record of the text has the same values.  The reading core judges the values
that it refuses (a negative radius, a zero source direction): the text is
checked before it is handed out, and a value it refuses is a ValueError
naming the key, as is a value of the wrong type or one that no statement
can write (an integer beyond 32 bits, NaN, a name that cannot be quoted).
"""
from __future__ import annotations

import json
import math
from typing import Any, Dict, List, Mapping, Optional, Sequence, Tuple

from . import _core

_INT32 = (-2 ** 31, 2 ** 31 - 1)
_HZ_PER_MHZ = 1e6  # the record holds the frequency in Hz, the language MHz

# The record's keys in the order they are written, each with its keyword and
# the kind of its value.  A range is written from two keys, x_first and
# x_last.
_STATEMENTS: Tuple[Tuple[str, str, str], ...] = (
    ("nphotons", "nphotons", "integer"),
    ("seed", "seed", "integer"),
    ("seg_file", "seg_file", "name"),
    ("freq", "freq", "frequency"),
    ("c0", "c0", "real"),
    ("start_time", "start_time", "real"),
    ("gate_width", "gate_width", "real"),
    ("ngates", "ngates", "integer"),
    ("nxvox", "nxvox", "integer"),
    ("nyvox", "nyvox", "integer"),
    ("nzvox", "nzvox", "integer"),
    ("xstep", "dx", "real"),
    ("ystep", "dy", "real"),
    ("zstep", "dz", "real"),
    ("x_first", "img_x", "range"),
    ("y_first", "img_y", "range"),
    ("z_first", "img_z", "range"),
)
_RANGE_ENDS = {"x_first": "x_last", "y_first": "y_last", "z_first": "z_last"}
_FLAGS = ("gen_twopt", "source_move", "detector_move", "exiting_move", "exact_exit_time",
          "matlab_order", "mirror")
# (record key, keyword, properties and their kinds)
_BLOCKS = (
    ("tissues", "tissue", (("mus", "real"), ("mua", "real"), ("g", "real"), ("n", "real"))),
    ("sources", "source", (("pos", "vector"), ("dir", "direction"), ("radius", "real"), ("na", "real"))),
    ("detectors", "detector", (("pos", "vector"), ("dir", "direction"), ("radius", "real"), ("na", "real"))),
)
# What an entry of the effective record holds besides its value.
_ORIGIN_KEYS = frozenset({"from", "file", "line", "column", "rule", "bytes"})
# The bytes that make a word, and so may begin a quoted name.
_WORD_BYTES = frozenset(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_#/.+-")
# How many scalings of a unit vector are tried for a direction that the
# reading makes into exactly that vector.
_DIRECTION_TRIES = 4096

_defaults_json: Optional[str] = None


def defaults() -> Dict[str, Any]:
    """The record's defaults as effective()'s document: what the record holds
    for a text that sets nothing, each value ``"from": "default"`` or, where
    the reading completes it, ``"from": "derived"`` (the index ranges, the
    voxel sizes).  A fresh copy each time, to edit and give to_config()."""
    global _defaults_json
    if _defaults_json is None:
        _defaults_json = _core.defaults()
    return json.loads(_defaults_json)


def _value(entry: Any) -> Any:
    if isinstance(entry, Mapping):
        if "value" not in entry:
            raise KeyError("value")
        return entry["value"]
    return entry


class _Writer:
    def __init__(self) -> None:
        self.lines: List[str] = []
        self.keys: List[str] = []  # the key of each line

    def add(self, key: str, line: str) -> None:
        self.lines.append(line)
        self.keys.append(key)


def _integer(key: str, v: Any) -> str:
    if isinstance(v, bool) or not isinstance(v, int):
        raise ValueError(f"{key}: expected an integer, not {v!r}")
    if not _INT32[0] <= v <= _INT32[1]:
        raise ValueError(f"{key}: {v} is beyond the 32-bit integers that the record holds")
    return str(v)


def _real_value(key: str, v: Any) -> float:
    if isinstance(v, str) and v in ("inf", "-inf"):
        return float(v)
    if isinstance(v, bool) or not isinstance(v, (int, float)):
        raise ValueError(f"{key}: expected a number, not {v!r}")
    v = float(v)
    if math.isnan(v):
        raise ValueError(f"{key}: NaN cannot be written in a configuration")
    return v


def _real_text(v: float) -> str:
    """The shortest text that reads back as v.  An integer token saturates at
    32 bits and loses a negative zero's sign, so only smaller whole numbers
    are written without a point."""
    if math.isinf(v):
        return "1e999" if v > 0 else "-1e999"
    if v.is_integer() and abs(v) <= _INT32[1] and not (v == 0 and math.copysign(1.0, v) < 0):
        return str(int(v))
    return repr(v)


def _real(key: str, v: Any) -> str:
    return _real_text(_real_value(key, v))


def _frequency(key: str, v: Any) -> str:
    hz = _real_value(key, v)
    if math.isinf(hz) or hz == 0:
        return _real_text(hz)
    # The MHz whose product with 10^6 is exactly this, where there is one:
    # the quotient is within a step or two of it.
    mhz = hz / _HZ_PER_MHZ
    candidate = mhz
    for _ in range(3):
        if candidate * _HZ_PER_MHZ == hz:
            return _real_text(candidate)
        candidate = math.nextafter(candidate, math.inf if candidate * _HZ_PER_MHZ < hz else -math.inf)
    return _real_text(mhz)


def _vector_values(key: str, v: Any) -> List[float]:
    if isinstance(v, (str, bytes)) or not isinstance(v, Sequence) or len(v) != 3:
        raise ValueError(f"{key}: expected three numbers [x, y, z], not {v!r}")
    return [_real_value(f"{key}[{i}]", c) for i, c in enumerate(v)]


def _vector(key: str, v: Any) -> str:
    return "[" + " ".join(_real_text(c) for c in _vector_values(key, v)) + "]"


def _direction(key: str, v: Any) -> str:
    """A direction whose reading is the vector given.  The reading makes a
    direction a unit vector, and a unit vector read again may come out a
    step away in its last bits: for a vector of length 1, a multiple is
    sought that the reading makes into exactly that vector."""
    d = _vector_values(key, v)
    if not all(math.isfinite(c) for c in d) or not any(d):
        return _vector(key, d)
    if list(_core.unit_direction(*d)) == d or abs(math.fsum(c * c for c in d) - 1.0) > 1e-12:
        return _vector(key, d)
    for k in range(1, _DIRECTION_TRIES):
        # Lengths that no short decimal fraction shares, so that each
        # rounds the components its own way.
        scale = 1.0 + k * 0.0137
        candidate = [c * scale for c in d]
        if list(_core.unit_direction(*candidate)) == d:
            return _vector(key, candidate)
    return _vector(key, d)


def _name_bytes(key: str, entry: Any) -> bytes:
    """The name's exact bytes: the effective record keeps those of a name
    that is not UTF-8 apart, in hexadecimal."""
    if isinstance(entry, Mapping) and isinstance(entry.get("bytes"), str):
        return bytes.fromhex(entry["bytes"])
    v = _value(entry)
    if isinstance(v, bytes):
        return v
    if not isinstance(v, str):
        raise ValueError(f"{key}: expected a file name, not {v!r}")
    try:
        return v.encode("utf-8", "surrogateescape")
    except UnicodeEncodeError as e:
        raise ValueError(f"{key}: {e}") from None


def _name(key: str, entry: Any) -> str:
    name = _name_bytes(key, entry)
    if b"\n" in name or b"\0" in name:
        raise ValueError(f"{key}: a name holding a line break or a NUL byte cannot be written")
    if name[0] not in _WORD_BYTES:
        raise ValueError(f"{key}: a quoted name begins with a letter, a digit or one of _ # / . + -, "
                         f"not {name[:1]!r}")
    # A quoted string runs to the last quote of its line, so the name may
    # hold quotes itself: nothing follows it on its line.
    return '"' + name.decode("utf-8", "surrogateescape") + '"'


_WRITERS = {"integer": _integer, "real": _real, "frequency": _frequency, "vector": _vector,
            "direction": _direction}


def _same(a: Any, b: Any) -> bool:
    """Equal, and for numbers of the same sign: -0.0 is written as such."""
    if isinstance(a, float) or isinstance(b, float):
        return (type(a) in (int, float) and type(b) in (int, float) and a == b
                and math.copysign(1.0, a) == math.copysign(1.0, b))
    return a == b


def _derived(entry: Any) -> bool:
    return isinstance(entry, Mapping) and entry.get("from") == "derived"


def _statements(w: _Writer, record: Mapping[str, Any], base: Mapping[str, Any]) -> None:
    for key, keyword, kind in _STATEMENTS:
        ends = (key, _RANGE_ENDS[key]) if kind == "range" else (key,)
        entries = [record.get(k, base[k]) for k in ends]
        # A completed value is completed again from the rest.  Where the
        # defaults themselves are completed (the ranges, the voxel sizes),
        # any value given is written; elsewhere only one that differs.
        if all(_derived(e) for e in entries):
            continue
        try:
            values = [_value(e) for e in entries]
        except KeyError:
            raise ValueError(f"{key}: an entry holds its value under \"value\"") from None
        if not _derived(base[key]) and all(_same(v, _value(base[k])) for v, k in zip(values, ends)):
            continue
        if kind == "range":
            text = f"{_integer(ends[0], values[0])} {_integer(ends[1], values[1])}"
        elif kind == "name":
            if not _name_bytes(key, entries[0]):
                continue  # the default: no name
            text = _name(key, entries[0])
        else:
            text = _WRITERS[kind](key, values[0])
        w.add(key, f"{keyword} {text}")


def _blocks(w: _Writer, record: Mapping[str, Any]) -> None:
    for key, keyword, properties in _BLOCKS:
        entries = record.get(key, [])
        if isinstance(entries, (str, bytes, Mapping)) or not isinstance(entries, Sequence):
            raise ValueError(f"{key}: expected a list of entries, not {entries!r}")
        known = {p for p, _ in properties}
        for i, entry in enumerate(entries):
            where = f"{key}[{i}]"
            if not isinstance(entry, Mapping):
                raise ValueError(f"{where}: expected a dict of {', '.join(sorted(known))}, not {entry!r}")
            for p in entry:
                if p not in known and p not in _ORIGIN_KEYS:
                    raise ValueError(f"{where}: unknown property {p!r}")
            parts = []
            for p, kind in properties:
                if p not in entry:
                    raise ValueError(f"{where}.{p}: missing")
                try:
                    v = _value(entry[p])
                except KeyError:
                    raise ValueError(f"{where}.{p}: an entry holds its value under \"value\"") from None
                parts.append(f"{p} {_WRITERS[kind](f'{where}.{p}', v)}")
            w.add(where, f"{keyword} {{ {' '.join(parts)} }}")


def _flags(w: _Writer, record: Mapping[str, Any], base: Mapping[str, Any]) -> None:
    for flag in _FLAGS:
        if flag not in record:
            continue
        try:
            v = _value(record[flag])
        except KeyError:
            raise ValueError(f"{flag}: an entry holds its value under \"value\"") from None
        if isinstance(v, bool):
            v = int(v)
        if v not in (0, 1) or isinstance(v, float):
            raise ValueError(f"{flag}: a flag is 0 or 1, not {v!r}")
        if v != _value(base[flag]):
            w.add(flag, f"set_flag {flag} {v}")


def _refused(w: _Writer, text: str) -> None:
    """The first error that the reading finds in a statement, as a
    ValueError naming the statement's key."""
    diagnostics, _, _, _ = _core.check(text, _core.TEXT_NAME, False, [])
    for d in diagnostics:
        line = d["begin"][0]
        if d["severity"] == "error" and line is not None and 1 <= line <= len(w.keys):
            raise ValueError(f"{w.keys[line - 1]}: {d['message']}")


def to_config(record: Mapping[str, Any]) -> str:
    """A configuration text whose reading gives the values of ``record``:
    effective()'s document or its "record", or a dict of the same keys, each
    an entry {"value": ...} or the bare value.  Keys left out keep their
    defaults; the counts and the other values that the reading completes
    (max_step, x_count, ntissue, ...) are not written.  The frequency is in
    Hz, as in the effective record."""
    if not isinstance(record, Mapping):
        raise ValueError(f"expected a dict in the effective record's shape, not {type(record).__name__}")
    if isinstance(record.get("record"), Mapping):
        record = record["record"]
    base = defaults()["record"]
    for key in record:
        if key not in base:
            raise ValueError(f"{key}: not a key of the record")
    w = _Writer()
    _statements(w, record, base)
    _blocks(w, record)
    _flags(w, record, base)
    text = "".join(line + "\n" for line in w.lines)
    _refused(w, text)
    return text
