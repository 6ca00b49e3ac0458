"""Serves the browser version's folder over HTTP on 127.0.0.1, as a static host would: each file with
its type, and its precompressed copy (file.br, file.gz) with that Content-Encoding when the browser
accepts it. Used by tools/play-web, the browser test and bench/web-load."""

import functools
import http.server
import os
import threading

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".wasm": "application/wasm",  # which lets the browser compile it while it downloads
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
}
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


class Handler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")  # a rebuilt game is fetched again
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepted = {e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")}
        for encoding, suffix in ENCODINGS:
            if encoding in accepted and os.path.isfile(path + suffix) and os.path.isfile(path):
                return self._send_file(path + suffix, path, encoding)
        if os.path.isfile(path):
            return self._send_file(path, path, None)
        return super().send_head()

    def _send_file(self, path, named, encoding):
        f = open(path, "rb")
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(named)[1], self.guess_type(named)))
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return f

    def log_message(self, *args):
        pass


class Server:
    """A folder served on 127.0.0.1 at the given port (0: one the system picks), in a thread."""

    def __init__(self, folder, port=0):
        handler = functools.partial(Handler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        self.address = "http://127.0.0.1:%d/" % self.httpd.server_port
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()
