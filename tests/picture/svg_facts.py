#!/usr/bin/env python3
"""Reads a lumenview picture with a strict XML parser and prints, one per
line, what its data attributes say it draws, for the tests to compare with
the record. Exits 1 when the file is not well-formed XML."""
import re
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
NUMBER = re.compile(r"-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?")
# Attributes that hold one number, or a list of them.
NUMERIC = {"x", "y", "x1", "y1", "x2", "y2", "cx", "cy", "r", "width", "height",
           "font-size", "stroke-width", "fill-opacity", "points", "viewBox",
           "stroke-dasharray"}
NOT_NUMERIC_DATA = {"data-kind", "data-view", "data-for", "data-shown", "data-h",
                    "data-v", "data-role"}


def field(e, name):
    return e.get(name, "-")


def main(path):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as err:
        print(f"not well-formed: {err}", file=sys.stderr)
        return 1
    if root.tag != SVG + "svg":
        print(f"root element is {root.tag}", file=sys.stderr)
        return 1
    out = []
    for e in root.iter():
        for name, value in e.attrib.items():
            numeric = name in NUMERIC or (name.startswith("data-") and name not in NOT_NUMERIC_DATA)
            if numeric and not all(NUMBER.fullmatch(v) for v in re.split(r"[ ,]+", value.strip())):
                out.append(f"badnumber {e.tag[len(SVG):]} {name} {value!r}")
    for view in root.iter(SVG + "g"):
        name = view.get("data-view")
        if name is None:
            continue
        out.append(" ".join(["view", name, view.get("data-h"), view.get("data-v"),
                             view.get("data-px0"), view.get("data-py0"), view.get("data-scale")]))
        for e in view.iter():
            kind = e.get("data-kind")
            if kind == "volume":
                out.append(" ".join(["volume", name, e.get("data-h-extent"),
                                     e.get("data-v-extent"), e.get("data-nominal")]))
                out.append(" ".join(["outline", name] +
                                    [e.get(a) for a in ("x", "y", "width", "height")]))
            elif kind == "subvolume":
                out.append(" ".join(["subvolume", name] +
                                    [e.get(a) for a in ("data-h0", "data-h1", "data-v0", "data-v1")]))
            elif kind in ("source", "detector"):
                marker = [c for c in e if c.get("data-role") == "marker"]
                cx, cy = (marker[0].get("cx"), marker[0].get("cy")) if marker else ("-", "-")
                if marker:
                    beyond = [c for c in e if c.get("data-role") == "beyond"]
                    out.append(" ".join(["marker", name, kind, e.get("data-index"),
                                         e.get("data-shown"), marker[0].get("r"),
                                         marker[0].get("fill"), str(len(beyond))]))
                out.append(" ".join(["probe", name, kind] +
                                    [field(e, a) for a in ("data-index", "data-x", "data-y", "data-z",
                                                           "data-r", "data-outside", "data-shown")] +
                                    [cx, cy]))
                for c in e:
                    role = c.get("data-role")
                    if role == "direction":  # the first point is the tip
                        tip = re.split(r"[ ,]+", c.get("points").strip())[:2]
                        out.append(" ".join(["arrow", name, kind, e.get("data-index")] + tip))
                    elif role == "toward-viewer":
                        out.append(" ".join(["toward", name, kind, e.get("data-index")]))
                    elif role == "away-from-viewer":
                        out.append(" ".join(["away", name, kind, e.get("data-index")]))
            elif kind == "leader":
                out.append(" ".join(["leader", name, e.get("data-for")] +
                                    [e.get(a) for a in ("x1", "y1", "x2", "y2")]))
            elif kind in ("label", "tick"):
                out.append(" ".join([kind, name, e.get("data-for", "-")] +
                                    [e.get(a) for a in ("data-x0", "data-y0", "data-x1", "data-y1")]))
    for caption in root.iter(SVG + "g"):
        if caption.get("data-kind") == "caption":
            for t in caption.iter(SVG + "text"):
                out.append("caption " + (t.text or "").replace("\\", "\\\\").replace("\n", "\\n"))
    sys.stdout.write("".join(line + "\n" for line in out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
