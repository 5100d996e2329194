"""The built programs, run as a user runs them, for the tests that hold the
module to them; and the places of the build and the sources."""
import os
import pathlib
import subprocess

BUILD = pathlib.Path(os.environ.get("LUMENPREP_BUILD_DIR", "build")).resolve()
SOURCE = pathlib.Path(os.environ.get("LUMENPREP_SOURCE_DIR", ".")).resolve()
LUMENPREP = BUILD / "lumenprep"
LUMENCHECK = BUILD / "lumencheck"
LUMENVIEW = BUILD / "lumenview"
EXAMPLES = sorted((SOURCE / "examples").glob("*.cfg")) + sorted((SOURCE / "docs" / "examples").glob("*.cfg"))


def example(name):
    return next(p for p in EXAMPLES if p.name == name)


# The sanitizers' runtime that a sanitizer build preloads for the module:
# the programs carry their own.
ENV = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}


def run(argv, cwd):
    """(status, standard output, standard error) of the program."""
    p = subprocess.run([str(a) for a in argv], cwd=cwd, capture_output=True, stdin=subprocess.DEVNULL, env=ENV)
    return p.returncode, p.stdout, p.stderr


def version():
    """The version that lumenprep --version prints."""
    _, out, _ = run([LUMENPREP, "--version"], BUILD)
    return out.decode().split()[-1]
