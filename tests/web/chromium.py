"""Debian's headless Chromium driven through the DevTools protocol on a pipe (no network port, no
extra packages), and the web app's folder served on 127.0.0.1: for the browser test and the load figures."""

import base64
import fcntl
import json
import os
import shutil
import subprocess
import tempfile
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from webserver import Server  # noqa: E402,F401  (the app's folder, as the browser test and bench serve it)

BROWSER = "chromium"

# Quiet, private and reproducible: no first-run pages, no updates or sync in the background, no QUIC,
# a profile of its own; WebGL 2 in software, since there is no GPU.
FLAGS = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--remote-debugging-pipe",
]


def _above(fd, lowest):
    moved = fcntl.fcntl(fd, fcntl.F_DUPFD, lowest)
    os.close(fd)
    return moved


class Browser:
    """One headless Chromium with a new empty profile, and its first page."""

    def __init__(self, width=540, height=960, scale=1, touch=False):
        self.profile = tempfile.mkdtemp(prefix="mm-chromium-")
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()
        # Out of the way of 3 and 4, where the browser must find them.
        to_browser_read, from_browser_write = (_above(fd, 10) for fd in (to_browser_read, from_browser_write))
        args = FLAGS + [
            "--user-data-dir=" + self.profile,
            "--window-size=%d,%d" % (width, height),
        ]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        # The protocol pipe is the browser's file descriptors 3 (commands in) and 4 (replies out).
        shell = 'exec "$0" "$@" 3<&%d 4>&%d %d<&- %d>&-' % (
            to_browser_read, from_browser_write, to_browser_read, from_browser_write)
        self.process = subprocess.Popen(
            ["/bin/bash", "-c", shell, BROWSER] + args + ["about:blank"],
            pass_fds=(to_browser_read, from_browser_write),
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._stderr = []
        threading.Thread(target=self._drain_stderr, daemon=True).start()
        self._buffer = b""
        self._events = []  # read while waiting for something else
        self._next_id = 0
        self.console = []  # every console line of the page, in order
        self.session = None
        self._metrics = (width, height, scale, touch)
        page = next(t for t in self.command("Target.getTargets")["targetInfos"] if t["type"] == "page")
        self._attach(page["targetId"])

    def _attach(self, target):
        self.tab = (target, self.command("Target.attachToTarget", targetId=target, flatten=True,
                                         session=False)["sessionId"])
        self.session = self.tab[1]
        self.command("Page.enable")
        self.command("Runtime.enable")
        # The page's own size, whatever the window around it takes.
        width, height, scale, touch = self._metrics
        self.command("Emulation.setDeviceMetricsOverride", width=width, height=height,
                     deviceScaleFactor=scale, mobile=touch)
        if touch:
            self.command("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def new_tab(self):
        """Opens another tab on the same profile; commands go to it from now on. Returns the tab
        they went to before, for use() and close_tab()."""
        before = self.tab
        self._attach(self.command("Target.createTarget", url="about:blank", session=False)["targetId"])
        return before

    def use(self, tab):
        self.tab = tab
        self.session = tab[1]

    def close_tab(self, tab):
        self.command("Target.closeTarget", targetId=tab[0], session=False)

    def _drain_stderr(self):
        for line in self.process.stderr:
            self._stderr.append(line.decode(errors="replace"))

    def _read_message(self):
        while b"\0" not in self._buffer:
            chunk = os.read(self._from_browser, 1 << 16)
            if not chunk:
                raise RuntimeError("the browser closed its pipe:\n" + "".join(self._stderr[-20:]))
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def _handle_event(self, message):
        if message.get("method") == "Runtime.consoleAPICalled":
            args = message["params"]["args"]
            self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
        elif message.get("method") == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            self.console.append("exception: " + details.get("exception", {}).get(
                "description", details.get("text", "")))

    def command(self, method, session=True, **params):
        """Sends one command and returns its result; events that arrive meanwhile are recorded."""
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        while True:
            reply = self._read_message()
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"].get("message")))
                return reply["result"]
            self._handle_event(reply)
            self._events.append(reply)

    def wait_for_event(self, method):
        """The next event of that name from the tab in use."""
        while True:
            for i, event in enumerate(self._events):
                if event.get("method") == method and event.get("sessionId") == self.session:
                    return self._events.pop(i)
            event = self._read_message()
            self._handle_event(event)
            self._events.append(event)

    def open(self, url):
        """Loads a page and waits for its load event (the game's script has run by then)."""
        self._events.clear()
        self.command("Page.navigate", url=url)
        self.wait_for_event("Page.loadEventFired")

    def reload(self):
        self._events.clear()
        self.command("Page.reload")
        self.wait_for_event("Page.loadEventFired")

    def run_before_each_page(self, source):
        """Runs a script in the tab in use before each page it loads from now on runs its own."""
        self.command("Page.addScriptToEvaluateOnNewDocument", source=source)

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page, a promise's once it settles."""
        result = self.command("Runtime.evaluate", expression=expression, awaitPromise=True,
                              returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"].get("text")))
        return result["result"].get("value")

    def screenshot(self, path):
        data = self.command("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))

    def close(self):
        try:
            self.command("Browser.close", session=False)
        except (RuntimeError, OSError):
            pass
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process.stderr.close()
        os.close(self._to_browser)
        os.close(self._from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
