"""The module answers exactly as the programs do.  For every bundled example,
every configuration file of the whole-program cases and 1,000 generated
files, check(), convert(), effective() and picture() give, for the file's
bytes and for the same text as str, what lumencheck --format=json, lumenprep,
lumencheck --effective and lumenview print for the file alone."""
import concurrent.futures
import json
import os
import random
import shutil

import pytest

import generated
import lumenprep
from lumenprep import _core
from programs import EXAMPLES, LUMENCHECK, LUMENPREP, LUMENVIEW, SOURCE, run

CASES = SOURCE / "tests" / "cases"
JSON_KEYS = ("file", "line", "column", "end_column", "severity", "code", "message", "hint")


def programs_on(path):
    """What the programs print for the file, run in its folder."""
    cwd, name = path.parent, path.name
    out_file = cwd / (name + ".inp")
    status, out, err = run([LUMENPREP, "-o", out_file.name, name], cwd)
    input_file = out_file.read_bytes() if status == 0 else None
    _, lines, _ = run([LUMENCHECK, "--format=json", name], cwd)
    # The note that counts diagnostics left out carries their codes as a
    # key of its own, which a Diagnostic does not have.
    diagnostics = [{k: d[k] for k in JSON_KEYS} for d in map(json.loads, lines.decode().splitlines())]
    _, document, _ = run([LUMENCHECK, "--effective", name], cwd)
    view_status, svg, view_err = run([LUMENVIEW, name], cwd)
    return {
        "convert": (status, input_file, out.decode("utf-8", "surrogateescape"), err.decode("utf-8", "surrogateescape")),
        "check": diagnostics,
        "effective": json.loads(document) if document else None,
        "picture": (view_status, svg if view_status == 0 else None, view_err.decode("utf-8", "surrogateescape")),
    }


def as_bytes(v):
    return v.encode("utf-8", "surrogateescape") if isinstance(v, str) else v


def module_on(text, name):
    """The same through the module, in this process; `text` str or bytes."""
    status, input_file, out, err, _ = _core.convert(text)
    if status == 0:
        assert lumenprep.convert(text) == input_file
    else:
        with pytest.raises(lumenprep.ConfigError) as e:
            lumenprep.convert(text)
        assert (e.value.status, e.value.stdout, e.value.stderr) == (status, out, err)
    assert type(input_file) is type(text)
    try:
        document = lumenprep.effective(text, name)
    except lumenprep.ConfigError:
        document = None
    try:
        p = lumenprep.picture(text)
        assert type(p.svg) is type(text)
        drawn = (0, as_bytes(p.svg), p.messages)
    except lumenprep.ConfigError as e:
        drawn = (e.status, None, e.stderr)
    return {
        "convert": (status, as_bytes(input_file) if status == 0 else None, out, err),
        "check": [{k: getattr(d, k) for k in JSON_KEYS} for d in lumenprep.check(text, name)],
        "effective": document,
        "picture": drawn,
    }


def differences(path, want):
    """The parts in which the module differs from the programs, for the
    file's bytes and for its text as str."""
    data = path.read_bytes()
    found = []
    cwd = os.getcwd()
    os.chdir(path.parent)  # where the segmentation file is looked for
    try:
        for text in (data, data.decode("utf-8", "surrogateescape")):
            got = module_on(text, path.name)
            found += [f"{path.name} ({type(text).__name__}): {part}: {got[part]!r} != {want[part]!r}"
                      for part in want if got[part] != want[part]]
    finally:
        os.chdir(cwd)
    return found


def equal_on(paths):
    """Runs the programs on the files in parallel, then the module on each."""
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 4) as pool:
        wanted = list(pool.map(programs_on, paths))
    found = []
    for path, want in zip(paths, wanted):
        found += differences(path, want)
    assert not found, f"{len(found)} differences, the first:\n" + "\n".join(found[:5])


def case_configurations():
    """(case, file) for each configuration file a whole-program case names."""
    out = []
    for args in sorted(CASES.glob("*/*/args")):
        case = args.parent
        output_name = False  # the argument after -o
        for a in args.read_text().splitlines():
            if output_name:
                output_name = False
            elif a.startswith(("-", "/")):
                output_name = a[1:2] == "o"
            elif a and (case / a).is_file():
                out.append((case, a))
    return out


def copied(case, tmp_path):
    """A copy of the case's files, in a folder the programs may write into.
    Another test may keep scratch files in the case's folder while this one
    runs: dot files, and any file gone before it is copied, are not the
    case's."""
    d = tmp_path / case.parent.name / case.name
    d.mkdir(parents=True, exist_ok=True)
    for f in case.iterdir():
        if not f.name.startswith("."):
            try:
                if f.is_file():
                    shutil.copy(f, d)
            except FileNotFoundError:
                pass
    return d


def test_bundled_examples(tmp_path):
    paths = []
    for example in EXAMPLES:
        paths.append(tmp_path / example.name)
        shutil.copy(example, paths[-1])
    equal_on(paths)


def test_every_case_with_a_configuration_file(tmp_path):
    files = case_configurations()
    assert len(files) > 40
    equal_on([copied(case, tmp_path) / name for case, name in files])


def test_generated_files(tmp_path):
    rng = random.Random(23)
    paths = []
    for n in range(1000):
        data = generated.generated_text(rng)
        if n % 4 == 3:
            data = generated.mutated(rng, data)
        paths.append(tmp_path / f"g{n:04}.cfg")
        paths[-1].write_bytes(data)
    equal_on(paths)
