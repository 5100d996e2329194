"""The error a configuration that does not convert raises."""
from __future__ import annotations

from typing import List

from ._diagnostic import Diagnostic


class ConfigError(ValueError):
    """A configuration text that lumenprep (or lumenview) rejects.

    ``str(error)`` is the program's own report, as it ends its run, without
    the last newline; ``diagnostics`` holds check()'s list for the same text,
    with every problem at its line and column; ``status`` is the program's
    exit status (1 for a problem of the text, 2 for memory exhausted or a
    token too long for the scanner); ``stdout`` and ``stderr`` are all that
    the program would have printed on each.
    """

    def __init__(self, message: str, diagnostics: List[Diagnostic], status: int = 1,
                 stdout: str = "", stderr: str = "") -> None:
        super().__init__(message)
        self.diagnostics = diagnostics
        self.status = status
        self.stdout = stdout
        self.stderr = stderr
