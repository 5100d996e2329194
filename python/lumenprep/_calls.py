"""The module's calls: each reads one configuration text from a clean state
through the reading core, never printing and never ending the interpreter."""
from __future__ import annotations

import json
from typing import Any, Dict, Iterable, List

from . import _core
from ._diagnostic import Diagnostic, diagnostics_from
from ._errors import ConfigError
from ._picture import Picture
from ._text import Path, Text, as_given, read_file, write_file

TEXT_NAME = _core.TEXT_NAME


def check(text: Text, name: str = TEXT_NAME, *, warnings_are_errors: bool = False,
          ignore: Iterable[str] = ()) -> List[Diagnostic]:
    """Every problem of the text, as lumencheck reports them for a file
    named ``name``: ``warnings_are_errors`` is ``-W error``, ``ignore`` the
    codes of warnings and notes left out (``--ignore``)."""
    ignore = [ignore] if isinstance(ignore, str) else list(ignore)
    for code in ignore:
        severity = _core.code_severity(code)
        if severity is None:
            raise ValueError(f"ignore: unknown code {code!r} (lumencheck --list-codes lists the codes)")
        if severity == "error":
            raise ValueError(f"ignore: {code!r} is an error and cannot be ignored; only warnings and notes can")
    diagnostics, _, _, _ = _core.check(text, name, warnings_are_errors, ignore)
    return diagnostics_from(diagnostics)


def check_file(path: Path, *, warnings_are_errors: bool = False, ignore: Iterable[str] = ()) -> List[Diagnostic]:
    """check() of the file's bytes, named as the path is given."""
    data, name = read_file(path)
    return check(data, name, warnings_are_errors=warnings_are_errors, ignore=ignore)


def _rejected(text: Text, message: str, status: int, stdout: str, stderr: str) -> ConfigError:
    if message.endswith("\n"):
        message = message[:-1]
    return ConfigError(message, check(text), status, stdout, stderr)


def convert(text: Text) -> Text:
    """The simulator input file, byte for byte what lumenprep writes for the
    text as its only configuration file; str or bytes as the text is given.
    Raises ConfigError where lumenprep fails."""
    status, input_file, out, err, report = _core.convert(text, False)
    if status != 0:
        raise _rejected(text, report, status, out, err)
    return input_file


def convert_file(path: Path, out: "Path | None" = None) -> Text:
    """convert() of the file's bytes; the input file is also written to
    ``out`` when given.  Bytes where the path is bytes, str otherwise."""
    data, _ = read_file(path)
    input_file = convert(data)
    if out is not None:
        write_file(out, input_file)
    return as_given(path, input_file)


def effective(text: Text, name: str = TEXT_NAME) -> Dict[str, Any]:
    """The effective record, exactly lumencheck --effective's JSON document
    read back: the values after completion, each with where it came from.
    Raises ConfigError where the text does not convert."""
    converts, document, diagnostics = _core.effective(text, name)
    if not converts:
        found = diagnostics_from(diagnostics)
        errors = [str(d) for d in found if d.severity == "error"]
        raise ConfigError("\n".join(errors) or "the configuration does not convert", found)
    return json.loads(document)


def picture(text: Text, **options: Any) -> Picture:
    """lumenview's picture of the text.  Raises ConfigError where lumenview
    fails."""
    if options:
        raise TypeError(f"picture() got an unexpected keyword argument {next(iter(options))!r}"
                        " (lumenview has no options yet)")
    status, svg, messages = _core.picture(text)
    if status != 0:
        raise _rejected(text, messages, status, "", messages)
    return Picture(svg, messages)
