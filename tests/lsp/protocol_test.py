"""lumenls driven by a client of the protocol written here: the life cycle
and the robustness list (malformed messages, wrong lengths, unknown methods,
requests before initialize, positions past the end, a 100 MB document, a
client that goes away), and what Neovim 0.7 does not ask for: inlay hints,
semantic tokens, UTF-16 and UTF-8 columns; with quick fixes, formatting and
settings."""

import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from client import Client, ServerEnded  # noqa: E402

LUMENLS = sys.argv.pop(1)
URI = "file:///nowhere/mistakes.cfg"

GOOD = """ngates 2 gate_width 1e-10 nphotons 1000
dx 1
nxvox 10 nyvox 10 nzvox 10
tissue { mus 10 mua 0.01 g 0.9 n 1.37 }
source { pos [1 2 0] dir [0 0 1] }
detector { pos [5 5 0] rad 1 }
"""


def position(line, character):
    return {"line": line, "character": character}


def doc(uri=URI):
    return {"textDocument": {"uri": uri}}


def apply_edits(text, edits):
    """The text after the protocol's edits (UTF-16 positions, lines at LF)."""
    lines = text.split("\n")
    offsets = [0]
    for line in lines:
        offsets.append(offsets[-1] + len(line) + 1)

    def offset(p):
        line = lines[p["line"]]
        units, i = 0, 0
        while i < len(line) and units < p["character"]:
            units += 2 if ord(line[i]) > 0xFFFF else 1
            i += 1
        return offsets[p["line"]] + i

    for e in sorted(edits, key=lambda e: offset(e["range"]["start"]), reverse=True):
        a, b = offset(e["range"]["start"]), offset(e["range"]["end"])
        text = text[:a] + e["newText"] + text[b:]
    return text


def decoded_tokens(data, legend):
    line = character = 0
    out = []
    for i in range(0, len(data), 5):
        dl, dc, length, kind, _ = data[i:i + 5]
        line += dl
        character = character + dc if dl == 0 else dc
        out.append((line, character, length, legend[kind]))
    return out


class Server(unittest.TestCase):
    def start(self, capabilities=None, options=None, args=()):
        self.client = Client(LUMENLS, args)
        self.addCleanup(self.stop)
        if capabilities is not None or options is not None:
            self.init = self.client.initialize(capabilities, options)
        return self.client

    def stop(self):
        if self.client.process.poll() is None:
            self.client.process.kill()
            self.client.wait()

    def error_of(self, id):
        m = self.client.response(id)
        self.assertIn("error", m, m)
        return m["error"]


class LifeCycle(Server):
    def test_shutdown_then_exit_ends_with_status_0(self):
        c = self.start({})
        self.assertEqual(c.shutdown_and_exit(), 0)
        self.assertEqual(c.stderr, b"")

    def test_exit_alone_ends_with_status_1(self):
        c = self.start({})
        c.notify("exit")
        self.assertEqual(c.wait(), 1)

    def test_a_client_that_closes_the_pipe(self):
        c = self.start({})
        c.open(URI, GOOD)
        c.diagnostics(URI)
        c.close_input()
        self.assertEqual(c.wait(), 1)
        c = self.start({})
        c.call("shutdown")
        c.close_input()
        self.assertEqual(c.wait(), 0)

    def test_requests_before_initialize_and_after_shutdown(self):
        c = self.start()
        self.assertEqual(self.error_of(c.request("textDocument/hover", {})), {
            "code": -32002, "message": "the server takes requests after `initialize`"})
        c.open(URI, GOOD)  # a notification before initialize: passed over
        c.initialize({})
        self.assertEqual(self.error_of(c.request("initialize", {"capabilities": {}}))["code"], -32600)
        c.call("shutdown")
        self.assertEqual(self.error_of(c.request("textDocument/hover", {}))["code"], -32600)
        c.notify("exit")
        self.assertEqual(c.wait(), 0)


class Robustness(Server):
    def assert_alive(self):
        self.assertIsNone(self.client.call("shutdown"))

    def test_unknown_methods(self):
        c = self.start({})
        c.notify("$/unknownNotification", {})
        c.notify("textDocument/unknown")
        error = self.error_of(c.request("lumen/unknown", {"x": 1}))
        self.assertEqual(error["code"], -32601)
        self.assert_alive()

    def test_malformed_messages(self):
        c = self.start({})
        for body in [b"{not json", b"[1, 2", b"\xff\xfe", b"{\"a\": \"\xc3\"}", b"[" * 100000 + b"]" * 100000,
                     b"null", b"{\"jsonrpc\":\"2.0\",\"id\":{},\"method\":\"shutdown\"}"]:
            c.send_bytes(b"Content-Length: %d\r\n\r\n" % len(body) + body)
            m = c.read(lambda m: "error" in m)
            self.assertIsNone(m["id"])
            self.assertIn(m["error"]["code"], (-32700, -32600))
        # Parameters of the wrong kind: an error for the request alone.
        c.open(URI, GOOD)
        for params in [{}, {"textDocument": {"uri": 7}}, {"textDocument": {"uri": URI}, "position": "here"},
                       {"textDocument": {"uri": URI}, "position": {"line": 1.5, "character": 0}},
                       {"textDocument": {"uri": "file:///not/open.cfg"}, "position": position(0, 0)}]:
            self.assertEqual(self.error_of(c.request("textDocument/hover", params))["code"], -32602)
        c.notify("textDocument/didChange", {"textDocument": {"uri": URI}, "contentChanges": "all"})
        self.assert_alive()

    def test_wrong_content_lengths_and_headers(self):
        c = self.start({})
        body = b'{"jsonrpc":"2.0","id":7,"method":"lumen/none"}'
        # Too short: the cut body is no JSON; the next header is found again.
        c.send_bytes(b"Content-Length: 10\r\n\r\n" + body)
        self.assertEqual(c.read(lambda m: "error" in m)["error"]["code"], -32700)
        # No length at all, then a good message.
        c.send_bytes(b"Content-Type: application/json\r\n\r\n")
        self.assertEqual(c.read(lambda m: "error" in m)["error"]["code"], -32700)
        # Too long, and nothing follows: the value is taken once the stream is quiet.
        c.send_bytes(b"Content-Length: 1000\r\n\r\n" + body)
        self.assertEqual(c.response(7, timeout=5)["error"]["code"], -32601)
        # A length beyond any message: passed over, not kept.
        c.send_bytes(b"Content-Length: 99999999999999999999\r\n\r\n")
        self.assertEqual(c.read(lambda m: "error" in m)["error"]["code"], -32600)
        c.close_input()
        self.assertEqual(c.wait(), 1)

    def test_positions_past_the_end(self):
        c = self.start({})
        c.open(URI, GOOD)
        far = position(10 ** 6, 10 ** 6)
        self.assertIsNone(c.call("textDocument/hover", {**doc(), "position": far}))
        c.call("textDocument/completion", {**doc(), "position": far})
        c.call("textDocument/codeAction", {**doc(), "range": {"start": far, "end": position(0, 0)},
                                           "context": {"diagnostics": []}})
        c.call("textDocument/inlayHint", {**doc(), "range": {"start": position(-3, -3), "end": far}})
        c.call("textDocument/rangeFormatting", {**doc(), "range": {"start": far, "end": far}, "options": {}})
        huge = position(2 ** 63 + 5, 2 ** 64 - 1)
        c.notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 2},
                                            "contentChanges": [{"range": {"start": huge, "end": huge},
                                                                "text": "seed 3\n"}]})
        c.diagnostics(URI, version=2)
        self.assert_alive()

    def test_a_document_of_100_mb(self):
        c = self.start({})
        big = ("seed 3 ; " + "x" * 90 + "\n") * (1 << 20)
        c.open(URI, big)
        d = c.diagnostics(URI, timeout=60)
        self.assertEqual(len(d), 1)
        self.assertIn("is beyond the 64 MB the server reads", d[0]["message"])
        self.assertEqual(c.call("textDocument/semanticTokens/full", doc()), {"data": []})
        # Edited, it is still held and answered.
        c.notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 2},
                                            "contentChanges": [{"range": {"start": position(0, 0),
                                                                          "end": position(0, 0)}, "text": ";"}]})
        c.diagnostics(URI, version=2, timeout=60)
        c.notify("textDocument/didClose", doc())
        self.assertEqual(c.diagnostics(URI), [])
        self.assertEqual(c.shutdown_and_exit(), 0)


class Columns(Server):
    # Before the problem on its line: a name of non-ASCII characters, one of
    # them beyond the basic plane; on the line before, a comment of them.
    TEXT = "; é 𝜇 ü\nseg_file \"aé𝜇.seg\" nphotons 1e6\n"

    def column_of_problem(self, capabilities):
        c = self.start(capabilities)
        c.open(URI, self.TEXT)
        d = [d for d in c.diagnostics(URI) if d["code"] == "float-for-integer"][0]
        return self.init["capabilities"]["positionEncoding"], d["range"]

    def test_utf16_when_the_client_offers_nothing_else(self):
        encoding, r = self.column_of_problem({})
        self.assertEqual(encoding, "utf-16")
        # seg_file "aé𝜇.seg" nphotons : 29 UTF-16 units before 1e6.
        self.assertEqual(r, {"start": position(1, 29), "end": position(1, 32)})

    def test_utf8_when_offered(self):
        encoding, r = self.column_of_problem({"general": {"positionEncodings": ["utf-16", "utf-8"]}})
        self.assertEqual(encoding, "utf-8")
        self.assertEqual(r, {"start": position(1, 32), "end": position(1, 35)})

    def test_edits_in_utf16(self):
        c = self.start({})
        c.open(URI, self.TEXT)
        c.diagnostics(URI)
        # Replace 1e6 by 1000000, placed in UTF-16.
        c.notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 2}, "contentChanges": [
            {"range": {"start": position(1, 29), "end": position(1, 32)}, "text": "1000000"}]})
        codes = [d["code"] for d in c.diagnostics(URI, version=2)]
        self.assertNotIn("float-for-integer", codes)


class Features(Server):
    TEXT = GOOD + "freq 100MHz\nset_flag mirorr 1\ntissue { mus 1 mua 0.1 g 0.9 n 1.4\n"

    def setUp(self):
        self.start({"textDocument": {"publishDiagnostics": {"relatedInformation": True}}})
        self.client.open(URI, self.TEXT)
        self.published = self.client.diagnostics(URI)

    def test_diagnostics_as_lumencheck_gives_them(self):
        by_code = {d["code"]: d for d in self.published}
        self.assertEqual(set(by_code), {"unit-after-number", "unknown-word", "unclosed-block", "validation-skipped"})
        unit = by_code["unit-after-number"]
        self.assertEqual(unit["range"], {"start": position(6, 5), "end": position(6, 11)})
        self.assertEqual(unit["severity"], 1)
        self.assertEqual(unit["source"], "lumencheck")
        self.assertEqual(unit["message"], "units are not part of the language: `100MHz` is the number `100` "
                                          "followed by `MHz`\nhint: `freq` is in MHz: write `100`")
        self.assertTrue(unit["codeDescription"]["href"].endswith("lumencheck.md#the-codes"))
        self.assertEqual(by_code["unclosed-block"]["severity"], 2)

    def test_quick_fixes_and_fix_all(self):
        c = self.client
        actions = c.call("textDocument/codeAction", {**doc(), "range": {"start": position(7, 10),
                                                                         "end": position(7, 10)},
                                                     "context": {"diagnostics": []}})
        quick = [a for a in actions if a["kind"] == "quickfix"]
        self.assertEqual([a["title"] for a in quick], ["Write `mirror` for `mirorr`"])
        self.assertEqual(quick[0]["diagnostics"][0]["code"], "unknown-word")
        everything = [a for a in actions if a["kind"] == "source.fixAll"][0]
        fixed = apply_edits(self.TEXT, everything["edit"]["changes"][URI])
        self.assertEqual(fixed, GOOD + "freq 100\nset_flag mirror 1\ntissue { mus 1 mua 0.1 g 0.9 n 1.4 }\n")
        c.notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 2},
                                            "contentChanges": [{"text": fixed}]})
        self.assertEqual(c.diagnostics(URI, version=2), [])
        self.assertEqual(c.call("textDocument/codeAction", {**doc(), "range": {
            "start": position(0, 0), "end": position(99, 0)}, "context": {"diagnostics": []}}), [])

    def test_inlay_hints(self):
        hints = self.client.call("textDocument/inlayHint", {**doc(), "range": {"start": position(0, 0),
                                                                                "end": position(99, 0)}})
        shown = {(h["position"]["line"], h["position"]["character"], h["label"]) for h in hints}
        for hint in [(0, 25, "s"), (1, 4, "mm"), (4, 20, "mm"), (3, 15, "1/mm"), (5, 28, "mm")]:
            self.assertIn(hint, shown)
        # The file has errors: no record, so no derived values. Without units:
        c = self.start({}, {"inlayHints": {"units": False}})
        c.open(URI, GOOD)
        hints = c.call("textDocument/inlayHint", {**doc(), "range": {"start": position(0, 0),
                                                                      "end": position(99, 0)}})
        self.assertEqual({(h["position"]["line"], h["position"]["character"], h["label"]) for h in hints},
                         {(3, 6, "1"), (4, 6, "0"), (5, 8, "0"), (2, 8, "image_x 0 9"), (2, 17, "image_y 0 9"),
                          (2, 26, "image_z 0 9")})

    def test_semantic_tokens(self):
        legend = self.init["capabilities"]["semanticTokensProvider"]["legend"]["tokenTypes"]
        data = self.client.call("textDocument/semanticTokens/full", doc())["data"]
        tokens = {(line, character): (length, kind) for line, character, length, kind
                  in decoded_tokens(data, legend)}
        self.assertEqual(tokens[(0, 0)], (6, "keyword"))          # ngates
        self.assertEqual(tokens[(0, 7)], (1, "number"))           # 2
        self.assertEqual(tokens[(3, 9)], (3, "property"))         # mus
        self.assertEqual(tokens[(4, 13)], (1, "operator"))        # [
        self.assertEqual(tokens[(6, 5)], (6, "error"))            # 100MHz
        self.assertEqual(tokens[(7, 9)], (6, "error"))            # mirorr
        c = self.start({})
        c.open(URI, "; é𝜇\nseg_file \"aé𝜇\" ; x\n@é\n")
        data = c.call("textDocument/semanticTokens/full", doc())["data"]
        self.assertEqual(decoded_tokens(data, legend), [(0, 0, 5, "comment"), (1, 0, 8, "keyword"),
                                                        (1, 9, 6, "string"), (1, 16, 3, "comment"),
                                                        (2, 0, 2, "error")])

    def test_formatting(self):
        c = self.client
        m = c.response(c.request("textDocument/formatting", {**doc(), "options": {}}))
        self.assertIn("not formatted: line 7, column 6: units are not part of the language", m["error"]["message"])
        text = "ngates 2, gate_width 1e-10\nsource{pos [1 2 0]   dir [0 0 1]}\nseed 3   ; s\n"
        c.notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 2},
                                            "contentChanges": [{"text": text}]})
        edits = c.call("textDocument/formatting", {**doc(), "options": {"tabSize": 8}})
        formatted = "ngates 2\ngate_width 1e-10\nsource { pos [1 2 0] dir [0 0 1] }\nseed 3  ; s\n"
        self.assertEqual(apply_edits(text, edits), formatted)
        edits = c.call("textDocument/rangeFormatting", {**doc(), "options": {},
                                                        "range": {"start": position(2, 0), "end": position(2, 8)}})
        self.assertEqual(apply_edits(text, edits), "ngates 2, gate_width 1e-10\nsource{pos [1 2 0]   dir [0 0 1]}\n"
                                                    "seed 3  ; s\n")

    def test_outline_and_folding(self):
        c = self.client
        symbols = c.call("textDocument/documentSymbol", doc())
        self.assertEqual([s["name"] for s in symbols][:8], ["ngates 2", "gate_width 1e-10", "nphotons 1000", "dx 1",
                                                             "nxvox 10", "nyvox 10", "nzvox 10", "tissue 1"])
        self.assertEqual([s["name"] for s in symbols[7]["children"]], ["mus 10", "mua 0.01", "g 0.9", "n 1.37"])
        self.assertEqual(symbols[-1]["name"], "tissue (registers nothing)")
        c.notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 2}, "contentChanges": [
            {"text": "; a\n; b\ntissue {\n mus 1\n}\n"}]})
        self.assertEqual(c.call("textDocument/foldingRange", doc()),
                         [{"startLine": 2, "endLine": 4, "kind": "region"},
                          {"startLine": 0, "endLine": 1, "kind": "comment"}])

    def test_settings(self):
        c = self.client
        c.notify("workspace/didChangeConfiguration", {"settings": {"lumenls": {"ignore": ["unclosed-block"]}}})
        codes = {d["code"] for d in c.diagnostics(URI)}
        self.assertNotIn("unclosed-block", codes)
        c.notify("workspace/didChangeConfiguration", {"settings": {"warningsAreErrors": True, "ignore": []}})
        severities = {d["code"]: d["severity"] for d in c.diagnostics(URI)}
        self.assertEqual(severities["unclosed-block"], 1)

    def test_hover_and_completion(self):
        c = self.client
        c.notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 2},
                                            "contentChanges": [{"text": GOOD}]})
        value = c.call("textDocument/hover", {**doc(), "position": position(1, 0)})["contents"]["value"]
        self.assertIn("`ystep` = 1 mm, taken from `dx` on line 2", value)
        self.assertIn("Unit: mm", value)
        value = c.call("textDocument/hover", {**doc(), "position": position(4, 2)})["contents"]["value"]
        self.assertIn("registers source 0", value)
        self.assertIn("`radius` = 0 mm, the default", value)
        items = c.call("textDocument/completion", {**doc(), "position": position(3, 9)})["items"]
        self.assertEqual([i["label"] for i in items], ["mus", "mua", "g", "n", "}"])
        # A statement not in the file: the value it has all the same.
        items = c.call("textDocument/completion", {**doc(), "position": position(6, 0)})["items"]
        c0 = [i for i in items if i["label"] == "c0"][0]
        self.assertIn("`c0` = 299792458000 mm/s, the default", c0["documentation"]["value"])


class Log(Server):
    def test_nothing_but_protocol_on_stdout_and_a_log_only_when_asked(self):
        with tempfile.TemporaryDirectory() as d:
            log = os.path.join(d, "lumenls.log")
            c = self.start({}, args=("--log", log, "--log-level", "debug"))
            c.send_bytes(b"Content-Length: 3\r\n\r\nxyz")
            c.read(lambda m: "error" in m)
            self.assertEqual(c.shutdown_and_exit(), 0)
            self.assertEqual(c.stderr, b"")
            with open(log) as f:
                text = f.read()
            self.assertIn("request shutdown", text)
            self.assertIn("not JSON", text)


if __name__ == "__main__":
    unittest.main()
