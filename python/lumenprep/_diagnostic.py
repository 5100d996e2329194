"""The problems that check() finds, as values."""
from __future__ import annotations

from dataclasses import dataclass
from typing import Optional, Tuple


@dataclass(frozen=True)
class Edit:
    """A quick fix: put ``text`` in place of the bytes from ``offset`` to
    ``end_offset`` (lines and columns counted from 1, columns in bytes)."""
    line: int
    column: int
    end_line: int
    end_column: int
    offset: int
    end_offset: int
    text: str


@dataclass(frozen=True)
class Related:
    """A second place a diagnostic speaks of, such as the block that
    registered first, with what it is."""
    line: int
    column: int
    end_line: int
    end_column: int
    offset: int
    end_offset: int
    message: str


@dataclass(frozen=True)
class Diagnostic:
    """One problem of a configuration text, exactly as lumencheck reports it.

    ``line`` and ``column`` count from 1, the column in bytes; ``end_column``
    is one past the last column concerned.  All of the place is None when the
    diagnostic concerns the text as a whole.  ``offset`` and ``end_offset``
    are the bytes concerned, counted from 0 in the text as given (in its
    UTF-8 for a str).  ``severity`` is "error",
    "warning" or "note"; ``code`` is the stable code of the kind of problem
    (``lumencheck --list-codes``); ``hint`` says what to do, or is empty.
    ``related`` are the other places it speaks of; ``rests_on_errors`` is
    True for what validation found on what was read around the text's
    errors, which may change once they are fixed.
    """
    file: str
    line: Optional[int]
    column: Optional[int]
    end_column: Optional[int]
    severity: str
    code: str
    message: str
    hint: str
    fixes: Tuple[Edit, ...] = ()
    related: Tuple[Related, ...] = ()
    offset: Optional[int] = None
    end_offset: Optional[int] = None
    rests_on_errors: bool = False

    def __str__(self) -> str:
        """As lumencheck's text form shows it (without the source line that
        a terminal gets)."""
        where = self.file if self.line is None else f"{self.file}:{self.line}:{self.column}"
        lines = [f"{where}: {self.severity}: {self.message} [{self.code}]"]
        if self.hint:
            lines.append(f"    hint: {self.hint}")
        lines += [f"    see: {self.file}:{r.line}:{r.column}: {r.message}" for r in self.related]
        if self.rests_on_errors:
            lines.append("    note: found in what was read around the errors above; fix them and check again")
        return "\n".join(lines)


def _span(begin, end):
    return begin[0], begin[1], end[0], end[1], begin[2], end[2]


def diagnostics_from(values) -> list:
    """The Diagnostic values of the extension's dicts (python/values.cc)."""
    out = []
    for v in values:
        (line, column, offset), end_offset = v["begin"], v["end"][2]
        out.append(Diagnostic(
            file=v["file"], line=line, column=column, end_column=v["end_column"],
            severity=v["severity"], code=v["code"], message=v["message"], hint=v["hint"],
            fixes=tuple(Edit(*_span(b, e), text) for b, e, text in v["fixes"]),
            related=tuple(Related(*_span(b, e), message) for b, e, message in v["related"]),
            offset=offset, end_offset=end_offset, rests_on_errors=v["rests_on_errors"]))
    return out
