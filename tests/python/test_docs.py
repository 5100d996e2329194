"""docs/python.md's tour runs as it is written: each Python block, in turn
and in one namespace, prints the text block that follows it."""
import contextlib
import io
import re
import shutil

from programs import SOURCE

BLOCK = re.compile(r"```(python|text)\n(.*?)```", re.S)


def test_the_tour_prints_what_it_shows(tmp_path, monkeypatch):
    blocks = BLOCK.findall((SOURCE / "docs" / "python.md").read_text())
    shutil.copytree(SOURCE / "examples", tmp_path / "examples")
    monkeypatch.chdir(tmp_path)
    namespace = {}
    ran = 0
    for i, (kind, code) in enumerate(blocks):
        if kind != "python":
            continue
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed):
            exec(compile(code, f"docs/python.md, block {i}", "exec"), namespace)
        shown = blocks[i + 1][1] if i + 1 < len(blocks) and blocks[i + 1][0] == "text" else ""
        assert printed.getvalue() == shown, f"block {i}:\n{code}"
        ran += 1
    assert ran >= 6
    assert (tmp_path / "typical.svg").read_text().startswith("<?xml")
