"""examples/sweep.py runs as its users run it, and what it converts is what
lumenprep makes of each configuration it writes."""
import random
import subprocess
import sys

from programs import LUMENPREP, SOURCE, run


def test_the_sweep_example(tmp_path):
    p = subprocess.run([sys.executable, str(SOURCE / "examples" / "sweep.py"), "runs"], cwd=tmp_path,
                       capture_output=True, text=True)
    assert p.returncode == 0, p.stderr
    summary = p.stdout.splitlines()
    assert len(summary) == 1 and summary[0].startswith("1000 configurations from layered_slab.cfg: 1000 checked")
    runs = tmp_path / "runs"
    assert len(list(runs.glob("*.inp"))) == 1000 and len(list(runs.glob("*.cfg"))) == 1000
    assert len((runs / "index.tsv").read_text().splitlines()) == 1001
    for n in random.Random(1).sample(range(1000), 20):
        status, out, _ = run([LUMENPREP, "-o", "-", f"run_{n:04}.cfg"], runs)
        assert status == 0 and out == (runs / f"run_{n:04}.inp").read_bytes()
