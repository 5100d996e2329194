import pathlib
import sys

# The helpers beside the tests (programs.py, generated.py).
sys.path.insert(0, str(pathlib.Path(__file__).parent))
