"""The module's calls as a script uses them: the types of texts and results,
the errors, the files, the options, quiet and safe calls from several
threads, and the stubs that editors read."""
import ast
import gc
import inspect
import json
import os
import pathlib
import random
import re
import subprocess
import sys
import threading
import tracemalloc

import pytest

import generated
import lumenprep
from lumenprep import _core
from programs import BUILD, LUMENCHECK, LUMENPREP, LUMENVIEW, SOURCE, example, run, version

TYPICAL = example("typical.cfg").read_text()
MISTAKES = SOURCE / "tests" / "check" / "files" / "mistakes.cfg"


def test_version_is_the_programs():
    assert lumenprep.__version__ == version()


@pytest.mark.parametrize("call", [
    lambda t: lumenprep.convert(t),
    lambda t: lumenprep.picture(t).svg,
])
def test_a_text_result_has_the_type_given(call):
    assert isinstance(call(TYPICAL), str)
    assert isinstance(call(TYPICAL.encode()), bytes)
    assert call(TYPICAL).encode() == call(TYPICAL.encode())


def test_bytes_that_are_not_utf8_are_kept_in_a_str():
    data = TYPICAL.replace("head.bin", "t\xeate.bin").encode("latin-1")
    text = data.decode("utf-8", "surrogateescape")
    assert lumenprep.convert(text).encode("utf-8", "surrogateescape") == lumenprep.convert(data)
    assert b"t\xeate.bin" in lumenprep.convert(data)


@pytest.mark.parametrize("call", [lumenprep.convert, lumenprep.check, lumenprep.effective, lumenprep.picture])
@pytest.mark.parametrize("value", [None, 17, bytearray(b"seed 1"), ["seed 1"]])
def test_other_types_are_refused(call, value):
    with pytest.raises(TypeError, match="str or bytes"):
        call(value)


@pytest.mark.parametrize("text, message", [
    ("nphotons 1e6\n", 'parse error\nError on line 0 near text "1e6"'),
    ("ngates 1 gate_width 1\n", "Input error: No Source Specified"),
    # A character skipped, then the checks' error, which ends the run.
    ("@ ngates 1 gate_width 1\n", "Input error: No Source Specified"),
    ("source { pos [1 1 1] }\n", 'Source direction zeros or not defined\n\nError on line 0 near text "}"'),
    ("set_flag mirror 1\nnphotons 1e6\n", 'parse error\nError on line 1 near text "1e6"'),
])
def test_a_text_lumenprep_rejects_raises_its_message(text, message, tmp_path):
    with pytest.raises(lumenprep.ConfigError) as e:
        lumenprep.convert(text)
    assert str(e.value) == message
    assert e.value.status == 1
    assert e.value.diagnostics == lumenprep.check(text)
    assert any(d.severity == "error" for d in e.value.diagnostics)
    (tmp_path / "t.cfg").write_text(text)
    _, out, err = run([LUMENPREP, "t.cfg"], tmp_path)
    assert message in (out + err).decode()


def test_effective_of_a_text_that_does_not_convert_raises():
    with pytest.raises(lumenprep.ConfigError) as e:
        lumenprep.effective("nphotons 1e6\n", "bad.cfg")
    assert str(e.value).startswith("bad.cfg:1:10: error: `nphotons` takes an integer")
    assert e.value.diagnostics[0].code == "float-for-integer"


@pytest.mark.parametrize("options, flags", [
    ({"warnings_are_errors": True}, ["-W", "error"]),
    ({"ignore": ["zero-scattering", "segmentation-not-found"]}, ["--ignore", "zero-scattering,segmentation-not-found"]),
    ({"ignore": "zero-scattering"}, ["--ignore", "zero-scattering"]),
])
def test_check_takes_lumenchecks_options(options, flags, tmp_path, monkeypatch):
    text = TYPICAL.replace("mus 10", "mus 0")
    (tmp_path / "w.cfg").write_text(text)
    _, out, _ = run([LUMENCHECK, "--format=json", *flags, "w.cfg"], tmp_path)
    want = [json.loads(line) for line in out.decode().splitlines()]
    monkeypatch.chdir(tmp_path)
    got = lumenprep.check(text, "w.cfg", **options)
    assert [(d.severity, d.code, d.message) for d in got] == [(w["severity"], w["code"], w["message"]) for w in want]


@pytest.mark.parametrize("code, reason", [("stray-charactr", "unknown code"), ("syntax-error", "is an error")])
def test_a_code_that_cannot_be_ignored_is_refused(code, reason):
    with pytest.raises(ValueError, match=reason):
        lumenprep.check(TYPICAL, ignore=[code])


def test_diagnostics_print_as_lumenchecks_text_lines(monkeypatch):
    monkeypatch.chdir(MISTAKES.parent)
    _, out, _ = run([LUMENCHECK, MISTAKES.name], MISTAKES.parent)
    shown = "".join(str(d) + "\n" for d in lumenprep.check_file(MISTAKES.name))
    assert shown == out.decode()


def test_files_are_read_and_written_as_the_programs_do(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    source = example("layered_slab.cfg")
    (tmp_path / "a.cfg").write_bytes(source.read_bytes().replace(b"\n", b"\r\n"))
    assert lumenprep.check_file("a.cfg") == lumenprep.check(source.read_bytes().replace(b"\n", b"\r\n"), "a.cfg")
    converted = lumenprep.convert_file("a.cfg", out="a.inp")
    run([LUMENPREP, "-o", "b.inp", "a.cfg"], tmp_path)
    assert isinstance(converted, str)
    assert (tmp_path / "a.inp").read_bytes() == (tmp_path / "b.inp").read_bytes() == converted.encode()
    assert isinstance(lumenprep.convert_file(b"a.cfg"), bytes)
    assert lumenprep.convert_file(pathlib.Path("a.cfg")) == converted
    lumenprep.picture((tmp_path / "a.cfg").read_bytes()).save(tmp_path / "a.svg")
    run([LUMENVIEW, "-o", "b.svg", "a.cfg"], tmp_path)
    assert (tmp_path / "a.svg").read_bytes() == (tmp_path / "b.svg").read_bytes()
    with pytest.raises(FileNotFoundError):
        lumenprep.check_file("missing.cfg")
    with pytest.raises(lumenprep.ConfigError):
        lumenprep.convert_file(MISTAKES, out="never.inp")
    assert not (tmp_path / "never.inp").exists()


def test_crlf_reads_as_lf():
    assert lumenprep.convert(TYPICAL.replace("\n", "\r\n")) == lumenprep.convert(TYPICAL)


def test_picture():
    p = lumenprep.picture(TYPICAL)
    assert "<svg" in p._repr_svg_()[:100] and p._repr_svg_() == p.svg
    assert lumenprep.picture(TYPICAL.encode())._repr_svg_() == p.svg
    with pytest.raises(TypeError, match="scale"):
        lumenprep.picture(TYPICAL, scale=2)
    with pytest.raises(lumenprep.ConfigError):
        lumenprep.picture("nphotons 1e6\n")


def test_defaults_are_a_fresh_record_each_time():
    d = lumenprep.defaults()
    assert list(d) == list(lumenprep.effective(TYPICAL))
    assert list(d["record"]) == list(lumenprep.effective(TYPICAL)["record"])
    assert {e["from"] for e in d["record"].values() if isinstance(e, dict)} == {"default", "derived"}
    d["record"]["nphotons"]["value"] = 5
    assert lumenprep.defaults()["record"]["nphotons"]["value"] == 0


def every_call(text):
    out = [lumenprep.check(text)]
    for call in (lumenprep.convert, lumenprep.effective, lumenprep.picture):
        try:
            r = call(text)
            out.append(r.svg if isinstance(r, lumenprep.Picture) else r)
        except lumenprep.ConfigError as e:
            out.append((str(e), e.diagnostics))
    return out


def texts(count, seed):
    rng = random.Random(seed)
    return [generated.generated_text(rng) for _ in range(count)]


def test_calls_never_print(capfd):
    for t in texts(200, 3) + [TYPICAL, MISTAKES.read_bytes()]:
        every_call(t)
    out, err = capfd.readouterr()
    assert (out, err) == ("", "")


def test_calls_from_several_threads_give_the_same_answers():
    sample = texts(160, 5)
    alone = [every_call(t) for t in sample]
    together = [None] * len(sample)

    def work(k):
        for i in range(k, len(sample), 8):
            together[i] = every_call(sample[i])

    threads = [threading.Thread(target=work, args=(k,)) for k in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert together == alone


def test_the_gil_is_released_while_reading():
    """Python runs in another thread while a large text is read: a thread
    that counts while this one converts counts only if the call lets it."""
    big = TYPICAL + "freq 100\ngate_width 1e-10\n" * 1_000_000
    count, stop = [0], threading.Event()

    def counting():
        while not stop.is_set():
            count[0] += 1

    counter = threading.Thread(target=counting)
    counter.start()
    while count[0] == 0:
        pass
    # No turn forced on this thread between the two reads of the count
    # but the one a call that lets go of the GIL gives.
    interval = sys.getswitchinterval()
    sys.setswitchinterval(0.5)
    try:
        before = count[0]
        lumenprep.convert(big)
        during = count[0] - before
    finally:
        sys.setswitchinterval(interval)
        stop.set()
        counter.join()
    assert during > 1000


def test_calls_keep_no_memory():
    sample = texts(50, 7) + [TYPICAL]
    for t in sample:
        every_call(t)
    gc.collect()
    tracemalloc.start()
    before = tracemalloc.take_snapshot()
    for _ in range(20):
        for t in sample:
            every_call(t)
    gc.collect()
    grown = sum(s.size_diff for s in tracemalloc.take_snapshot().compare_to(before, "filename"))
    tracemalloc.stop()
    assert grown < 64 * 1024, f"{grown} bytes more after 1,020 rounds of every call"


def stub_functions(path):
    tree = ast.parse(path.read_text())
    out = {}
    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            a = node.args
            out[node.name] = ([p.arg for p in a.posonlyargs + a.args], [p.arg for p in a.kwonlyargs],
                              a.vararg is not None, a.kwarg is not None)
        elif isinstance(node, (ast.ClassDef, ast.AnnAssign)):
            out[node.name if isinstance(node, ast.ClassDef) else node.target.id] = None
    return out


def signature(f):
    params = inspect.signature(f).parameters.values()
    return ([p.name for p in params if p.kind in (p.POSITIONAL_ONLY, p.POSITIONAL_OR_KEYWORD)],
            [p.name for p in params if p.kind == p.KEYWORD_ONLY],
            any(p.kind == p.VAR_POSITIONAL for p in params), any(p.kind == p.VAR_KEYWORD for p in params))


def test_the_stubs_describe_the_module():
    package = pathlib.Path(lumenprep.__file__).parent
    stubs = stub_functions(package / "__init__.pyi")
    assert set(stubs) == set(lumenprep.__all__)
    for name, params in stubs.items():
        if params is not None:
            assert params == signature(getattr(lumenprep, name)), name
    core = stub_functions(package / "_core.pyi")
    assert set(core) == {n for n in dir(_core) if not n.startswith("_")}
    for name, params in core.items():
        if params is not None:
            # pybind11 gives the signature as the first line of the docstring.
            first = getattr(_core, name).__doc__.splitlines()[0]
            assert params[0] == re.findall(r"(\w+):", first.partition("(")[2].rpartition(") ->")[0]), name


def test_installed_where_the_interpreter_finds_it(tmp_path):
    prefix = tmp_path / "prefix"
    status, out, err = run(["cmake", "--install", BUILD, "--prefix", prefix], tmp_path)
    assert status == 0, err.decode()
    site = prefix / os.environ["LUMENPREP_PYTHON_INSTALL_DIR"]
    env = dict(os.environ, PYTHONPATH=str(site))
    p = subprocess.run([sys.executable, "-c", "import lumenprep; print(lumenprep.__file__, lumenprep.__version__)"],
                       cwd=tmp_path, env=env, capture_output=True, text=True)
    assert p.returncode == 0, p.stderr
    where, v = p.stdout.split()
    assert pathlib.Path(where).is_relative_to(site) and v == version()
    assert (site / "lumenprep" / "__init__.pyi").is_file() and (site / "lumenprep" / "py.typed").is_file()
