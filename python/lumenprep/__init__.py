"""lumenprep for Python: check, convert, inspect and draw configurations of
the photon-migration simulator in scripts and notebooks.

Every call reads one configuration text, given as str (UTF-8) or as bytes
(read exactly as the programs read a file's bytes), from a clean state, in
this process: what lumencheck, lumenprep, ``lumencheck --effective`` and
lumenview would print for that text as a file of its own.

    import lumenprep
    text = open("examples/typical.cfg").read()
    lumenprep.check(text)          # lumencheck's diagnostics
    lumenprep.convert(text)        # the simulator input file
    lumenprep.effective(text)["record"]["freq"]["value"]   # 100000000.0 (Hz)
    lumenprep.picture(text).save("typical.svg")

docs/python.md is the tour.
"""
from ._calls import check, check_file, convert, convert_file, effective, picture
from ._config_text import defaults, to_config
from ._core import version as _version
from ._diagnostic import Diagnostic, Edit, Related
from ._errors import ConfigError
from ._picture import Picture

__version__: str = _version()

__all__ = [
    "ConfigError", "Diagnostic", "Edit", "Picture", "Related", "__version__", "check", "check_file",
    "convert", "convert_file", "defaults", "effective", "picture", "to_config",
]
