"""lumenview's picture of a configuration, for scripts and notebooks."""
from __future__ import annotations

import os
from typing import Union


class Picture:
    """The geometry of a configuration as SVG: ``svg`` is lumenview's text
    (str or bytes, as the configuration was given), ``messages`` what
    lumenview prints on standard error (notices, warnings).  Jupyter shows
    it through ``_repr_svg_``."""

    __slots__ = ("svg", "messages")

    def __init__(self, svg: Union[str, bytes], messages: str = "") -> None:
        self.svg = svg
        self.messages = messages

    def _repr_svg_(self) -> str:
        svg = self.svg
        return svg if isinstance(svg, str) else svg.decode("utf-8", "surrogateescape")

    def save(self, path: Union[str, bytes, "os.PathLike[str]"]) -> None:
        """Writes the picture to ``path``, byte for byte what lumenview writes."""
        svg = self.svg
        data = svg.encode("utf-8", "surrogateescape") if isinstance(svg, str) else svg
        with open(path, "wb") as f:
            f.write(data)

    def __repr__(self) -> str:
        return f"<lumenprep.Picture: {len(self.svg)} characters of SVG>"
