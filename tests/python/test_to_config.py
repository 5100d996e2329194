"""to_config() writes a text whose reading gives the record back: for every
valid text t, effective(to_config(effective(t))) has the values of
effective(t), and the text converts to the same input file.  A value that
cannot be written, or that the reading refuses, is a ValueError naming its
key."""
import copy
import math
import random

import pytest

import generated
import lumenprep
from programs import EXAMPLES, example

ORIGIN = ("from", "file", "line", "column", "rule")


def values(document):
    """The record's values alone; a float beside its sign, so that -0.0 is
    told from 0.0."""
    def strip(v):
        if isinstance(v, dict):
            return {k: strip(x) for k, x in v.items() if k not in ORIGIN}
        if isinstance(v, list):
            return [strip(x) for x in v]
        if isinstance(v, float):
            return v, math.copysign(1.0, v)
        return v
    return strip(document["record"])


def valid_texts(count, seed):
    rng = random.Random(seed)
    out = []
    while len(out) < count:
        t = generated.sound_text(rng)
        try:
            lumenprep.convert(t)
        except lumenprep.ConfigError:
            continue
        out.append(t)
    return out


def test_the_record_comes_back_from_generated_texts():
    wrong = []
    for t in valid_texts(1000, 31):
        e = lumenprep.effective(t)
        written = lumenprep.to_config(e)
        if values(lumenprep.effective(written)) != values(e) or lumenprep.convert(written) != lumenprep.convert(t):
            wrong.append((t, written))
    assert not wrong, f"{len(wrong)} texts not given back; the first:\n{wrong[0][0]}\nwritten as\n{wrong[0][1]}"


@pytest.mark.parametrize("example", EXAMPLES, ids=lambda p: p.name)
def test_examples_come_back(example):
    t = example.read_bytes()
    written = lumenprep.to_config(lumenprep.effective(t))
    assert values(lumenprep.effective(written)) == values(lumenprep.effective(t))
    assert lumenprep.convert(written).encode() == lumenprep.convert(t)


def test_a_record_built_from_the_defaults():
    r = lumenprep.defaults()
    assert lumenprep.to_config(r) == ""
    record = r["record"]
    record["nphotons"]["value"] = 1000000
    record["seed"] = 17
    record["ngates"] = 5
    record["gate_width"] = 1e-10
    record["freq"] = 100e6  # Hz, as the effective record holds it
    for axis in "xyz":
        record[f"n{axis}vox"] = 10
    record["tissues"] = [{"mus": 10, "mua": 0.01, "g": 0.9, "n": 1.37}]
    record["sources"] = [{"pos": [1, 2, 0], "dir": [0, 0, 2], "radius": 0, "na": 0}]
    record["detectors"] = [{"pos": {"value": [5, 5, 0]}, "dir": [0, 0, 0], "radius": 1, "na": 1}]
    record["mirror"] = True
    record["seg_file"] = "head.bin"
    text = lumenprep.to_config(r)
    # The bundled example says the same; the ranges and voxel sizes left
    # to the reading are completed for the voxel counts given.
    assert lumenprep.convert(text) == lumenprep.convert(example("typical.cfg").read_text())


def refused(change):
    e = lumenprep.effective(example("typical.cfg").read_bytes())
    r = copy.deepcopy(e["record"])
    change(r)
    with pytest.raises(ValueError) as error:
        lumenprep.to_config(r)
    return str(error.value)


def setter(path, value):
    def change(r):
        *head, last = path
        target = r
        for k in head:
            target = target[k]
        if isinstance(target.get(last) if isinstance(target, dict) else None, dict) and "value" in target[last]:
            target[last]["value"] = value
        else:
            target[last] = value
    return change


@pytest.mark.parametrize("path, value, key", [
    (("nphotons",), 1.5, "nphotons"),
    (("nphotons",), 2 ** 31, "nphotons"),
    (("seed",), True, "seed"),
    (("seed",), "17", "seed"),
    (("freq",), float("nan"), "freq"),
    (("c0",), None, "c0"),
    (("seg_file",), " head.bin", "seg_file"),
    (("seg_file",), "a\nb", "seg_file"),
    (("seg_file",), "a" * 1024, "seg_file"),
    (("mirror",), 2, "mirror"),
    (("nphoton",), 5, "nphoton"),
    (("tissues",), "tissue", "tissues"),
    (("tissues", 0, "mu"), 1.0, "tissues[0]"),
    (("tissues", 0, "g"), 2.0, "tissues[0]"),
    (("tissues", 0, "mus"), -1.0, "tissues[0]"),
    (("sources", 0, "dir"), [0, 0, 0], "sources[0]"),
    (("sources", 0, "pos"), [1, 2], "sources[0].pos"),
    (("sources", 0, "na"), 2.0, "sources[0]"),
    (("detectors", 0, "radius"), 0, "detectors[0]"),
    (("detectors", 0, "dir"), [float("inf"), 0, 0], "detectors[0]"),
])
def test_values_refused_name_their_key(path, value, key):
    message = refused(setter(path, value))
    assert message.startswith(key + ":"), message


def test_values_at_the_edges_are_written_exactly():
    r = lumenprep.defaults()["record"]
    r.update(nphotons=2 ** 31 - 1, seed=-2 ** 31, ngates=1, gate_width=float("inf"), c0="-inf",
             start_time=-0.0, freq=123.456789e6, seg_file='a"b; c.seg',
             sources=[{"pos": [1e-300, 0.1, 5e20], "dir": [1e-200, 3e-200, 0], "radius": 0.5, "na": 1.5707963267948966}])
    for axis in "xyz":
        r[f"n{axis}vox"] = 3
    e = lumenprep.effective(lumenprep.to_config(r))["record"]
    assert e["nphotons"]["value"] == 2 ** 31 - 1 and e["seed"]["value"] == -2 ** 31
    assert e["gate_width"]["value"] == "inf" and e["c0"]["value"] == "-inf"
    assert math.copysign(1.0, e["start_time"]["value"]) < 0
    assert e["freq"]["value"] == 123.456789e6
    assert e["seg_file"]["value"] == 'a"b; c.seg'
    assert e["sources"][0]["pos"]["value"] == [1e-300, 0.1, 5e20]


def test_a_name_that_is_not_utf8_comes_back():
    t = b'nphotons 1 ngates 1 gate_width 1 nxvox 1 nyvox 1 nzvox 1 source { pos [0 0 0] dir [0 0 1] }\n' \
        b'seg_file "caf\xe9 \xff.seg"\n'
    e = lumenprep.effective(t)
    written = lumenprep.to_config(e)
    assert lumenprep.convert(written.encode("utf-8", "surrogateescape")) == lumenprep.convert(t)
    assert lumenprep.effective(written)["record"]["seg_file"] == e["record"]["seg_file"]
