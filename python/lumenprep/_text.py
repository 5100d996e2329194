"""Configuration texts and the files that hold them."""
from __future__ import annotations

import os
from typing import Tuple, Union

Text = Union[str, bytes]
Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]


def read_file(path: Path) -> Tuple[bytes, str]:
    """The bytes of the file and its name for messages, as given."""
    with open(path, "rb") as f:
        data = f.read()
    return data, os.fsdecode(path)


def as_given(path: Path, data: bytes) -> Text:
    """A text read from a file, as bytes where the path was bytes and as str
    otherwise (the bytes that are not UTF-8 as lone surrogates)."""
    if isinstance(os.fspath(path), bytes):
        return data
    return data.decode("utf-8", "surrogateescape")


def write_file(path: Path, text: Text) -> None:
    """Writes the text as the programs write a file; a file left in part by
    a failed write is removed, as lumenprep does."""
    data = text.encode("utf-8", "surrogateescape") if isinstance(text, str) else text
    try:
        with open(path, "wb") as f:
            f.write(data)
    except OSError:
        try:
            if os.path.isfile(path):
                os.remove(path)
        except OSError:
            pass
        raise
