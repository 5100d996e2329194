"""A small client of the Language Server Protocol for the tests: starts the
server, frames messages, and reads its answers and notifications with a
time limit, so that a server that hangs fails the test instead of holding it."""

import json
import os
import select
import subprocess
import time


class ServerEnded(Exception):
    pass


class Client:
    def __init__(self, server, args=(), timeout=10.0):
        self.process = subprocess.Popen([server, *args], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
        self.timeout = timeout
        self.buffer = b""
        self.next_id = 1
        self.pending = []  # messages read while waiting for another

    # Writing.
    def send_bytes(self, data):
        self.process.stdin.write(data)
        self.process.stdin.flush()

    def send(self, message):
        body = json.dumps(message).encode()
        self.send_bytes(b"Content-Length: %d\r\n\r\n" % len(body) + body)

    def request(self, method, params=None):
        id = self.next_id
        self.next_id += 1
        message = {"jsonrpc": "2.0", "id": id, "method": method}
        if params is not None:
            message["params"] = params
        self.send(message)
        return id

    def notify(self, method, params=None):
        message = {"jsonrpc": "2.0", "method": method}
        if params is not None:
            message["params"] = params
        self.send(message)

    def close_input(self):
        self.process.stdin.close()

    # Reading.
    def _read_some(self, deadline):
        left = deadline - time.monotonic()
        if left <= 0:
            raise TimeoutError("no answer from the server in %.1f s" % self.timeout)
        ready, _, _ = select.select([self.process.stdout], [], [], left)
        if not ready:
            raise TimeoutError("no answer from the server in %.1f s" % self.timeout)
        data = os.read(self.process.stdout.fileno(), 1 << 16)
        if not data:
            raise ServerEnded()
        self.buffer += data

    def _next_message(self, deadline):
        while True:
            end = self.buffer.find(b"\r\n\r\n")
            if end >= 0:
                header = self.buffer[:end].decode("ascii")
                length = None
                for line in header.split("\r\n"):
                    name, _, value = line.partition(":")
                    if name.strip().lower() == "content-length":
                        length = int(value)
                assert length is not None, "a header without Content-Length: %r" % header
                if len(self.buffer) >= end + 4 + length:
                    body = self.buffer[end + 4:end + 4 + length]
                    self.buffer = self.buffer[end + 4 + length:]
                    return json.loads(body)
            self._read_some(deadline)

    def read(self, predicate, timeout=None):
        """The first message (kept or new) for which predicate is true."""
        for i, m in enumerate(self.pending):
            if predicate(m):
                return self.pending.pop(i)
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            m = self._next_message(deadline)
            if predicate(m):
                return m
            self.pending.append(m)

    def response(self, id, timeout=None):
        return self.read(lambda m: m.get("id") == id and "method" not in m, timeout)

    def call(self, method, params=None):
        """The result of a request; an AssertionError when it is an error."""
        m = self.response(self.request(method, params))
        assert "error" not in m, "%s failed: %s" % (method, m["error"])
        return m["result"]

    def diagnostics(self, uri, version=None, timeout=None):
        def wanted(m):
            return (m.get("method") == "textDocument/publishDiagnostics" and m["params"]["uri"] == uri
                    and (version is None or m["params"].get("version") == version))
        return self.read(wanted, timeout)["params"]["diagnostics"]

    def wait(self, timeout=None):
        try:
            return self.process.wait(timeout or self.timeout)
        finally:
            self.process.stdout.close()
            self.stderr = self.process.stderr.read()
            self.process.stderr.close()

    # The usual start.
    def initialize(self, capabilities=None, options=None):
        params = {"processId": os.getpid(), "rootUri": None, "capabilities": capabilities or {}}
        if options is not None:
            params["initializationOptions"] = options
        result = self.call("initialize", params)
        self.notify("initialized", {})
        return result

    def open(self, uri, text, version=1):
        self.notify("textDocument/didOpen",
                    {"textDocument": {"uri": uri, "languageId": "lumenprep", "version": version, "text": text}})

    def shutdown_and_exit(self):
        self.call("shutdown")
        self.notify("exit")
        return self.wait()
