"""to_config() writes the canonical layout: lumenfmt leaves its texts as
they are.  A test of the build that has lumenfmt (LUMENFMT names it)."""
import os
import subprocess

import lumenprep
from programs import ENV
from test_to_config import valid_texts


def test_to_config_writes_what_lumenfmt_keeps():
    changed = []
    for t in valid_texts(300, 37):
        written = lumenprep.to_config(lumenprep.effective(t))
        p = subprocess.run([os.environ["LUMENFMT"]], input=written.encode(), capture_output=True, env=ENV)
        if p.returncode != 0 or p.stdout.decode() != written:
            changed.append((written, p.stdout.decode(), p.stderr.decode()))
    assert not changed, f"{len(changed)} texts not in the canonical layout; the first:\n{changed[0]}"
