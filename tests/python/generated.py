"""Configuration texts made at random for the module's tests: files that a
user might write, sound or with the usual mistakes, and byte-level
mutations of them.  Every function takes a random.Random, so that a seed
gives the same texts again."""
import random

SPELLINGS = {
    "seg_file": ["seg_file", "segfile", "segmentation", "seg", "SEG_FILE"],
    "start_time": ["start_time", "starttime"],
    "gate_width": ["gate_width", "gatewidth"],
    "ngates": ["ngates", "ngate"],
    "img": ["img_{}", "image_{}", "imagE{}", "img{}"],
    "pos": ["pos", "position"],
    "dir": ["dir", "direction"],
    "radius": ["radius", "rad"],
    "n": ["n", "index"],
    "source": ["source", "src", "Source"],
    "detector": ["detector", "det"],
    "set_flag": ["set_flag", "setflag", "SET_FLAG", "set_flag set_flag"],
}
FLAGS = ["gen_twopt", "source_move", "detector_move", "exiting_move", "exact_exit_time", "matlab_order", "mirror"]
SEPARATORS = [" ", "  ", "\t", ", ", " = ", "\n"]


def spelling(rng, what):
    return rng.choice(SPELLINGS[what])


def real(rng, low=-5.0, high=5.0):
    """A real as a user writes it, now and then in a rarer form."""
    r = rng.random()
    if r < 0.3:
        return str(rng.randint(int(low), int(high)))
    if r < 0.6:
        return f"{rng.uniform(low, high):.{rng.randint(0, 4)}f}"
    if r < 0.8:
        return repr(rng.uniform(low, high))
    if r < 0.9:
        return f"{rng.uniform(low, high):.3e}".replace("e+0", "e").replace("e-0", "e-")
    return rng.choice([".5", "1.5.2", "1e", "-0", "-0.0", "2.5E+1", "007", "1e999", "0.1e1"])


def positive(rng, low=0.1, high=10.0):
    return real(rng, low, high).lstrip("-") if rng.random() < 0.9 else "1"


def vector(rng, low=0.0, high=10.0):
    sep = rng.choice([" ", ", ", "  "])
    return "[" + sep.join(real(rng, low, high).lstrip("-") for _ in range(3)) + "]"


def direction(rng):
    v = [rng.choice(["0", "1", "-1", "2", "0.5", real(rng, -3, 3), repr(rng.uniform(-1, 1))]) for _ in range(3)]
    v[rng.randrange(3)] = rng.choice(["1", "-2", "0.25", repr(rng.uniform(0.1, 3))])
    return "[" + " ".join(v) + "]"


def name(rng):
    return rng.choice(['head.bin', '"head scan.bin"', '"C:\\data\\x.seg"', "../img/a_1.seg", '"a"b.seg"',
                       '"2024"', '"mirror"', "x.seg", '"ü.seg"', 'n#1+2-3/4'])


def tissue(rng):
    props = [f"mus {positive(rng, 0, 30)}", f"mua {positive(rng, 0, 0.1)}", f"g {rng.choice(['0.9', '0', '-0.5', '1', '0.85'])}",
             f"{spelling(rng, 'n')} {rng.choice(['1.37', '1.4', '1', '0.9', '1.333333333'])}"]
    rng.shuffle(props)
    return "tissue { " + " ".join(props) + " }"


def probe(rng, kind):
    props = [f"{spelling(rng, 'pos')} {vector(rng)}"]
    if kind == "source":
        props.append(f"{spelling(rng, 'dir')} {direction(rng)}")
        if rng.random() < 0.5:
            props.append(f"{spelling(rng, 'radius')} {positive(rng, 0, 3)}")
        if rng.random() < 0.5:
            props.append(f"na {rng.choice(['0', '0.3', '1.5', '1.5707963267948966'])}")
    else:
        props.append(f"{spelling(rng, 'radius')} {positive(rng, 0.5, 3)}")
        if rng.random() < 0.5:
            props.append(f"{spelling(rng, 'dir')} {rng.choice(['[0 0 0]', direction(rng)])}")
        if rng.random() < 0.5:
            props.append(f"na {rng.choice(['0', '0.5', '1'])}")
    rng.shuffle(props)
    layout = rng.random()
    if layout < 0.7:
        return f"{spelling(rng, kind)} {{ " + " ".join(props) + " }"
    return f"{spelling(rng, kind)} {{\n  " + "\n  ".join(props) + "\n}"


def sound_statements(rng):
    """The statements of a file that converts, in a random order, with
    values of every form; some given twice (the last one counts)."""
    n = rng.choice([1, 5, 10, 20])
    steps = rng.choice([["dx"], ["dy"], ["dz"], ["dx", "dy", "dz"], []])
    step = positive(rng, 0.1, 3)
    out = [f"nphotons {rng.choice(['1000', '1000000', '99999999999', '0', '-5', '+7'])}",
           f"{spelling(rng, 'ngates')} {rng.choice(['1', '5', '40', '40.7'])}",
           f"{spelling(rng, 'gate_width')} {rng.choice(['1e-10', '5e-11', '0.5', '1e999', '2.5E-12'])}",
           f"nxvox {n} nyvox {n} nzvox {n}",
           probe(rng, "source")]
    out += [f"{s} {step}" for s in steps]
    optional = [
        lambda: f"seed {rng.randint(-2 ** 31, 2 ** 31 - 1)}",
        lambda: f"{spelling(rng, 'seg_file')} {name(rng)}",
        lambda: f"freq {rng.choice(['100', '0', '123.456789', '1e999', '-70', '20000', real(rng, 0, 500)])}",
        lambda: f"c0 {rng.choice(['3e11', '299792458000', '2.2e11'])}",
        lambda: f"{spelling(rng, 'start_time')} {real(rng, 0, 1e-9)}",
        lambda: f"{spelling(rng, 'img').format(rng.choice('xyz'))} 0 {n - 1}",
        lambda: f"{spelling(rng, 'img').format(rng.choice('xyz'))} 1 {max(1, n - 2)}",
        lambda: tissue(rng),
        lambda: probe(rng, "source"),
        lambda: probe(rng, "detector"),
        lambda: f"{spelling(rng, 'set_flag')} {rng.choice(FLAGS)} {rng.choice(['0', '1', '5'])}",
        lambda: "; a comment with \"quotes\" and µ",
    ]
    out += [rng.choice(optional)() for _ in range(rng.randrange(0, 10))]
    rng.shuffle(out)
    return out


MISTAKES = [
    "nphotons 1e6", "freq 100MHz", "gate_width 0.1ns", "dx 1cm", "set_flag mirorr 1",
    "tissue { mus 10 mua 0.01 g 0.9 n 1.37", "source { pos [1 2 0] dir [0 0 0] }",
    "detector { pos [5 5 0] }", "tissue { mus 1 g 0.9 n 1 }", "ngates 0", "dy 2", "@", "nphoton 10", "}",
    "[ 1 2 3 ]", "seed", 'seg_file "open', "ngates 1e12", "image_y 3 40", "tissue { mus -1 mua 0 g 0 n 1 }",
    "source { pos [1 1 1] dir [1 0 0] na 9 }", "tissue { mus 1 mua 1 g 0 n 1 } mus 2 }", "nxvox 0",
    "freq\n100", "source {\n pos [1 2", "dir [1e999 0 0]", "source { pos [1 1 1] dir [1e999 0 0] }",
    "seg_file " + "a" * 1100, "detector { pos [1 1 1] rad 1 na 2 }", "\x00", "\r", "\xff", 'seg_file " x"',
]


def join(rng, statements):
    text = ""
    for s in statements:
        # A comment runs to the end of its line.
        text += s + ("\n" if "\n" in s or s.startswith(";") else rng.choice(SEPARATORS))
    if rng.random() < 0.8 and not text.endswith("\n"):
        text += "\n"
    return text


def sound_text(rng):
    """A text that converts, most of the time (a random name may not fit
    the rest, a value may fall outside the image and only warn)."""
    return join(rng, sound_statements(rng))


def generated_text(rng):
    """A file as users write them: sound statements and now and then a
    mistake, as bytes; some with CR LF line ends."""
    statements = sound_statements(rng)
    for _ in range(rng.choice([0, 0, 0, 1, 1, 2, 3])):
        statements.insert(rng.randrange(len(statements) + 1), rng.choice(MISTAKES))
    text = join(rng, statements)
    data = text.encode("latin-1", "replace") if rng.random() < 0.1 else text.encode("utf-8")
    if rng.random() < 0.15:
        data = data.replace(b"\n", b"\r\n")
    return data


def mutated(rng, data):
    """`data` with a few bytes inserted, removed, replaced or repeated."""
    data = bytearray(data)
    for _ in range(rng.choice([1, 1, 1, 2, 3, 5, 8])):
        at = rng.randrange(len(data) + 1)
        r = rng.random()
        if r < 0.3:
            data[at:at] = bytes([rng.choice(b'{}[]"; \n\r\t,=-+.e0123456789\x00\xff\xc3')])
        elif r < 0.5 and data:
            del data[at:at + rng.randint(1, 12)]
        elif r < 0.7 and at < len(data):
            data[at] = rng.randrange(256)
        elif r < 0.85:
            chunk = bytes(data[at:at + rng.randint(1, 40)])
            data[at:at] = chunk * rng.randint(1, 4)
        else:
            data[at:at] = rng.choice(MISTAKES).encode("latin-1")
    return bytes(data)
