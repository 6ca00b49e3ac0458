#!/usr/bin/env python3
"""The web build in headless Chromium, served on 127.0.0.1: the page runs what its address asks for
and ends with the state dump, which is checked as the headless runs' dumps are, against the desktop
game's own headless run where they should agree. Screenshots go to build/web-test/.

    tests/web/browser_test.py --desktop build/test/monster-meadow --web build/web
"""

import argparse
import base64
import hashlib
import json
import math
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium  # noqa: E402

DESKTOP = None  # the desktop game's executable
WEB = None  # the folder of the web build
SHOTS = None  # where the screenshots go

WALK = "0 stick 0.6 0.8\n1 stick off\n1.5 stick -1 0\n2.5 stick off\n"

# Before the page's own script: every vibration the page asks for is noted instead of felt.
VIBRATIONS = ("window.vibrations = [];"
              "Object.defineProperty(Navigator.prototype, 'vibrate', {configurable: true,"
              " value: (pattern) => { window.vibrations.push(pattern); return true; }});")

# Resolves with `what` once it holds, or with 'not yet' after that many animation frames.
WITHIN_FRAMES = ("new Promise((done) => { let n = 0; (function wait() {"
                 " Promise.resolve(%s).then((v) => v ? done(v) : ++n >= %d ? done('not yet')"
                 " : requestAnimationFrame(wait)); })(); })")


def page(**options):
    return SERVER.address + "?" + urllib.parse.urlencode(options)


def run_page(browser, url=None):
    """Opens the page (or reloads it) and waits for its run to end: {code, state, messages}."""
    if url:
        browser.open(url)
    else:
        browser.reload()
    return browser.evaluate("Module.ended")


def wait_for_first_frame(browser):
    browser.evaluate("new Promise((ran) => (function wait() {"
                     " performance.getEntriesByName('first frame').length ? ran()"
                     " : requestAnimationFrame(wait); })())")


def run_desktop(*arguments):
    with tempfile.TemporaryDirectory() as folder:
        dump = os.path.join(folder, "state.json")
        run = subprocess.run([DESKTOP, "--headless", "--save", os.path.join(folder, "save.db"),
                              "--dump-state", dump] + list(arguments),
                             capture_output=True, text=True)
        if run.returncode != 0:
            raise AssertionError("the desktop game failed: " + run.stdout + run.stderr)
        with open(dump) as state:
            return json.load(state)


def save_file(browser, name):
    """A file of the page's save folder, or None when it has none of that name."""
    encoded = browser.evaluate(
        "(() => { try { const b = FS.readFile('/save/%s'); let s = '';"
        " for (let i = 0; i < b.length; i += 8192) s += String.fromCharCode(...b.subarray(i, i + 8192));"
        " return btoa(s); } catch (e) { return null; } })()" % name)
    return None if encoded is None else base64.b64decode(encoded)


def sessions_of(browser):
    """The launches the page's save folder has analytics of."""
    analytics = save_file(browser, "analytics.jsonl") or b""
    return {json.loads(line)["session"] for line in analytics.decode().splitlines()}


def worker_active(browser):
    """Waits until the page's service worker runs, and says in what state it is."""
    return browser.evaluate("navigator.serviceWorker.ready.then((r) => r.active.state === 'activated' ?"
                            " r.active.state : new Promise((done) => r.active.addEventListener("
                            "'statechange', () => done(r.active.state))))")


def served(browser, name):
    """The length and digest of one of the app's files as the page is served it now."""
    return browser.evaluate("fetch('%s').then((r) => r.arrayBuffer()).then((b) =>"
                            " crypto.subtle.digest('SHA-256', b).then((d) => [b.byteLength,"
                            " Array.from(new Uint8Array(d)).map((x) => x.toString(16)).join('')]))" % name)


def digest_of(path):
    with open(path, "rb") as f:
        data = f.read()
    return [len(data), "".join("%x" % x for x in hashlib.sha256(data).digest())]


def settings_of(save_bytes):
    with tempfile.NamedTemporaryFile(suffix=".db") as copy:
        copy.write(save_bytes)
        copy.flush()
        with sqlite3.connect(copy.name) as db:
            return dict(db.execute("SELECT key, value FROM settings"))


class BrowserTest(unittest.TestCase):
    def assertRanToTheEnd(self, result, frames):
        self.assertEqual(result["code"], 0, result["messages"])
        self.assertEqual(result["state"]["frames"], frames)
        # What the game said on its way is its log, as on the desktop's standard error.
        said = [("warning: " if line["level"] == "warning" else "") + line["text"]
                for line in result["state"]["log"]]
        self.assertEqual(result["messages"], said)

    def test_a_scripted_walk_plays_as_it_does_on_desktop(self):
        with chromium.Browser() as browser:
            result = run_page(browser, page(frames=200, seed=11, script=WALK))
            browser.screenshot(os.path.join(SHOTS, "walk.png"))
        self.assertRanToTheEnd(result, 200)
        desktop = run_desktop("--frames", "200", "--seed", "11", "--script", self.script_file(WALK))
        self.assertNotEqual(result["state"]["player"], run_desktop("--frames", "200")["player"],
                            "the script moved the player")
        self.assertEqual(result["state"], desktop)

    def test_the_save_survives_reloads_and_a_bad_one_is_moved_aside(self):
        with chromium.Browser() as browser:
            first = run_page(browser, page(frames=30))
            self.assertRanToTheEnd(first, 30)
            self.assertEqual(settings_of(save_file(browser, "save.db")), first["state"]["store"])

            # A save gone bad in the browser's storage, as the reload will find it.
            browser.evaluate("FS.writeFile('/save/save.db', 'coins=9999\\n');"
                             "new Promise((done) => FS.syncfs(false, done))")
            second = run_page(browser)
            warnings = [line["text"] for line in second["state"]["log"] if line["level"] == "warning"]
            self.assertEqual(len(warnings), 1, warnings)
            self.assertIn("unreadable as a save", warnings[0])
            self.assertRanToTheEnd(second, 30)
            aside = warnings[0].split("moved it to /save/")[1].split(" ")[0]
            self.assertEqual(save_file(browser, aside), b"coins=9999\n")
            self.assertEqual(settings_of(save_file(browser, "save.db")), second["state"]["store"])
            # Each run's analytics came back from storage and were added to.
            sessions = {json.loads(line)["session"]
                        for line in save_file(browser, "analytics.jsonl").decode().splitlines()}
            self.assertEqual(len(sessions), 2)

            third = run_page(browser)
            self.assertRanToTheEnd(third, 30)
            self.assertEqual(third["state"]["log"], [], "the new save came back whole")
            self.assertEqual(save_file(browser, aside), b"coins=9999\n", "the bad save is kept")

    def test_a_save_read_before_the_game_is_ready_comes_back_whole(self):
        # The page reads the save while the wasm compiles; here the save always wins that race.
        hold = """
            const instantiate = WebAssembly.instantiate;
            WebAssembly.instantiate = (...what) => new Promise((go) => {
                const read = () => performance.getEntriesByName('save read').length > 0;
                const start = () => {
                    window.instantiatedAfterTheSave = true;
                    go(instantiate.apply(WebAssembly, what));
                };
                if (read()) return start();
                new PerformanceObserver((marks, observer) => {
                    if (!read()) return;
                    observer.disconnect();
                    start();
                }).observe({ type: 'mark' });
            });"""
        with chromium.Browser() as browser:
            first = run_page(browser, page(frames=30))
            self.assertRanToTheEnd(first, 30)
            browser.run_before_each_page(hold)
            second = run_page(browser)
            self.assertTrue(browser.evaluate("window.instantiatedAfterTheSave === true"),
                            "the save was read before the wasm was made the running game")
            self.assertRanToTheEnd(second, 30)
            self.assertEqual(second["state"]["log"], [], "the save came back whole")
            self.assertEqual(settings_of(save_file(browser, "save.db")), second["state"]["store"])

    def test_a_database_of_another_program_is_refused_in_the_desktops_words(self):
        # Views, triggers, window functions and a common table expression in its schema: SQLite in
        # the browser must read them all, to find the file is not ours as the desktop does.
        folder = tempfile.mkdtemp(prefix="mm-foreign-")
        self.addCleanup(shutil.rmtree, folder)
        path = os.path.join(folder, "save.db")
        with sqlite3.connect(path) as db:
            db.executescript(
                "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
                "CREATE VIEW ranked AS WITH rich AS (SELECT * FROM settings WHERE value > 100)"
                " SELECT key, rank() OVER (ORDER BY value) AS place FROM rich;"
                "CREATE TRIGGER forget AFTER INSERT ON settings BEGIN DELETE FROM settings WHERE key = 'x'; END;")
        db.close()
        with open(path, "rb") as f:
            foreign = f.read()
        desktop = subprocess.run([DESKTOP, "--headless", "--frames", "1", "--save", path],
                                 capture_output=True, text=True)
        self.assertEqual(desktop.returncode, 0, desktop.stderr)

        def reason(line):
            return line.split("unreadable as a save")[1].split(";")[0]

        with chromium.Browser() as browser:
            self.assertRanToTheEnd(run_page(browser, page(frames=1)), 1)
            browser.evaluate("FS.writeFile('/save/save.db', Uint8Array.from(atob('%s'), (c) => c.charCodeAt(0)));"
                             "new Promise((done) => FS.syncfs(false, done))" % base64.b64encode(foreign).decode())
            result = run_page(browser)
            self.assertRanToTheEnd(result, 1)
            warnings = [line["text"] for line in result["state"]["log"] if line["level"] == "warning"]
            self.assertEqual(len(warnings), 1, warnings)
            self.assertEqual(reason(warnings[0]), reason(desktop.stderr))
            aside = warnings[0].split("moved it to /save/")[1].split(" ")[0]
            self.assertEqual(save_file(browser, aside), foreign)

    def test_a_finger_or_the_mouse_steers(self):
        def finger(browser):
            # The first finger down makes the joystick; a second one is not the thumb.
            thumb = {"x": 180, "y": 500, "id": 1}
            browser.command("Input.dispatchTouchEvent", type="touchStart", touchPoints=[thumb])
            browser.command("Input.dispatchTouchEvent", type="touchStart",
                            touchPoints=[thumb, {"x": 300, "y": 100, "id": 2}])
            browser.command("Input.dispatchTouchEvent", type="touchMove",
                            touchPoints=[dict(thumb, y=420), {"x": 40, "y": 600, "id": 2}])

        def mouse(browser):
            for kind, y in (("mousePressed", 500), ("mouseMoved", 420)):
                browser.command("Input.dispatchMouseEvent", type=kind, x=180, y=y, button="left",
                                buttons=1, clickCount=1)

        still = run_desktop("--frames", "240")["player"]
        # A phone's screen at twice the density of its page, and a desktop window.
        for name, drag, scale, touch in (("touch-2x", finger, 2, True), ("mouse", mouse, 1, False)):
            with self.subTest(name), chromium.Browser(width=360, height=640, scale=scale,
                                                      touch=touch) as browser:
                browser.open(page(frames=240))
                wait_for_first_frame(browser)
                self.assertEqual(browser.evaluate("[canvas.width, canvas.height]"),
                                 [360 * scale, 640 * scale], "a pixel for each device pixel")
                drag(browser)
                result = browser.evaluate("Module.ended")
                browser.screenshot(os.path.join(SHOTS, name + ".png"))
                self.assertRanToTheEnd(result, 240)
                moved = result["state"]["player"]
                self.assertGreater(moved[2], still[2] + 1, "the drag pushed the joystick up")
                self.assertAlmostEqual(moved[0], still[0], delta=0.01, msg="and only up")

    def test_the_canvas_follows_the_page_when_it_changes_size(self):
        with chromium.Browser(width=540, height=960) as browser:
            browser.open(page(frames=240))
            wait_for_first_frame(browser)
            self.assertEqual(browser.evaluate("[canvas.width, canvas.height]"), [540, 960])
            browser.command("Emulation.setDeviceMetricsOverride", width=720, height=1280,
                            deviceScaleFactor=1.5, mobile=False)
            browser.evaluate("new Promise((done) => { let n = 0;"
                             " (function next() { ++n < 30 ? requestAnimationFrame(next) : done(); })(); })")
            self.assertEqual(browser.evaluate("[canvas.width, canvas.height]"), [1080, 1920])
            browser.screenshot(os.path.join(SHOTS, "resized.png"))
            self.assertEqual(browser.evaluate("Module.ended")["code"], 0)

    def test_bad_options_in_the_address_are_reported_on_the_page(self):
        cases = [
            ({"frames": "lots"}, "--frames"),
            ({"frames": 10, "script": "0 stick 0 1\n1.5 jump\n"}, "script.txt:2: unknown event \"jump\""),
        ]
        with chromium.Browser() as browser:
            for options, message in cases:
                result = run_page(browser, page(**options))
                self.assertEqual(result["code"], 2, options)
                self.assertTrue(any(message in line for line in result["messages"]), result["messages"])
                self.assertIn(message, browser.evaluate("document.getElementById('status').textContent"))
                self.assertIsNone(save_file(browser, "save.db"), "nothing written to the save")

    def test_the_bot_finishes_the_tutorial_and_the_next_load_keeps_the_progress(self):
        help_text = subprocess.run([DESKTOP, "--help"], capture_output=True, text=True).stdout
        if "--bot" not in help_text:
            self.skipTest("the game has no --bot yet")
        milestones = ["Started Tutorial", "Unlocked Plot 1", "Finished Tutorial"]
        with chromium.Browser() as browser:
            first = run_page(browser, page(frames=2400, seed=5, bot=1))
            browser.screenshot(os.path.join(SHOTS, "bot.png"))
            self.assertRanToTheEnd(first, 2400)
            state = first["state"]
            self.assertEqual(state["bot"]["tutorial"], "Finished", state["bot"])
            self.assertEqual(state["store"].get("Tutorial"), 0)
            self.assertEqual([e for e in state["analytics"] if e in milestones], milestones)
            self.assertEqual([line for line in state["log"] if line["level"] == "warning"], [])

            following = run_page(browser, page(frames=60))
            self.assertRanToTheEnd(following, 60)
            self.assertNotIn("Started Tutorial", following["state"]["analytics"])
            for key in ("Tutorial", "Coins", "HyperballLvl1", "HyperballLvl2", "Plot1"):
                self.assertEqual(following["state"]["store"].get(key), state["store"].get(key), key)
        # The desktop's bot finishes too; the two runs part by a frame or so on the way (the
        # browser's sine and cosine differ from the desktop's in the last bit for some angles).
        self.assertEqual(run_desktop("--frames", "2400", "--seed", "5", "--bot")["bot"]["tutorial"], "Finished")

    def test_the_app_installs_and_plays_offline_keeping_its_save(self):
        # A server of its own, to be shut down: nothing answers for the offline start.
        server = chromium.Server(WEB)
        url = server.address + "?" + urllib.parse.urlencode({"frames": 200, "seed": 11, "script": WALK})
        desktop = run_desktop("--frames", "200", "--seed", "11", "--script", self.script_file(WALK))
        try:
            with chromium.Browser(width=412, height=915, scale=2, touch=True) as browser:
                first = run_page(browser, url)
                self.assertRanToTheEnd(first, 200)
                manifest = browser.command("Page.getAppManifest")
                self.assertEqual(manifest["errors"], [])
                fields = json.loads(manifest["data"])
                self.assertEqual((fields["display"], fields["orientation"]), ("fullscreen", "portrait"))
                self.assertEqual(sorted((i["sizes"], i["purpose"]) for i in fields["icons"]),
                                 [("192x192", "any"), ("512x512", "any"), ("512x512", "maskable")])
                self.assertEqual(browser.command("Page.getInstallabilityErrors")["installabilityErrors"], [])
                self.assertEqual(worker_active(browser), "activated")

                server.close()
                browser.command("Network.enable")
                browser.command("Network.emulateNetworkConditions", offline=True, latency=0,
                                downloadThroughput=-1, uploadThroughput=-1)
                second = run_page(browser)
                browser.screenshot(os.path.join(SHOTS, "offline.png"))
                self.assertRanToTheEnd(second, 200)
                self.assertEqual(second["state"], desktop)
                self.assertEqual(settings_of(save_file(browser, "save.db")), second["state"]["store"])
                self.assertEqual(len(sessions_of(browser)), 2, "the first run's save came back offline")
        finally:
            server.close()

    def test_a_second_tab_waits_and_leaves_the_first_ones_progress_alone(self):
        with chromium.Browser() as browser:
            self.assertRanToTheEnd(run_page(browser, page(frames=30)), 30)
            first_tab = browser.new_tab()
            browser.open(page(frames=30))
            browser.evaluate("new Promise((done) => (function wait() {"
                             " Module.waitingForTheSave ? done() : requestAnimationFrame(wait); })())")
            self.assertIn("already open in another tab",
                          browser.evaluate("document.getElementById('status').textContent"))
            # It has read nothing of the save, so it has nothing to copy over it.
            self.assertIsNone(save_file(browser, "save.db"))
            self.assertEqual(browser.evaluate(
                "Promise.race([Module.ended.then(() => 'ended'), new Promise((r) => requestAnimationFrame("
                "() => requestAnimationFrame(() => r('waiting'))))])"), "waiting")
            second_tab = browser.tab
            browser.use(first_tab)
            kept = sessions_of(browser)
            self.assertEqual(len(kept), 1)

            browser.close_tab(first_tab)
            browser.use(second_tab)
            result = browser.evaluate("Module.ended")
            self.assertRanToTheEnd(result, 30)
            sessions = sessions_of(browser)
            self.assertEqual(len(sessions), 2)
            self.assertLessEqual(kept, sessions, "the first tab's launch is still in the save")

    def test_a_new_version_is_served_whole_at_the_next_start(self):
        folder = tempfile.mkdtemp(prefix="mm-web-")
        self.addCleanup(shutil.rmtree, folder)
        app = os.path.join(folder, "app")
        shutil.copytree(WEB, app)
        server = chromium.Server(app)
        self.addCleanup(server.close)
        names = ["monster-meadow.js", "monster-meadow.wasm", "monster-meadow.data"]
        old = {name: digest_of(os.path.join(app, name)) for name in names}
        with chromium.Browser() as browser:
            self.assertRanToTheEnd(run_page(browser, server.address + "?frames=10"), 10)
            self.assertEqual(worker_active(browser), "activated")

            # A new build: a script that says so, and a wasm with one more (custom) section.
            with open(os.path.join(app, "monster-meadow.js"), "a") as script:
                script.write("\nvar mmNewBuild = true;\n")
            with open(os.path.join(app, "monster-meadow.wasm"), "ab") as wasm:
                wasm.write(b"\x00\x0c\x0amm-version2")
            icons = [os.path.join(app, name) for name in os.listdir(app) if name.endswith(".png")]
            pack_web = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "pack-web")
            page_folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web")
            subprocess.run([pack_web, app, page_folder] + icons, check=True)
            new = {name: digest_of(os.path.join(app, name)) for name in names}
            self.assertNotEqual(new["monster-meadow.wasm"], old["monster-meadow.wasm"])

            # While this page is open the old build goes on, whole; the new one waits beside it.
            self.assertRanToTheEnd(run_page(browser), 10)
            self.assertFalse(browser.evaluate("typeof mmNewBuild !== 'undefined'"))
            self.assertEqual({name: served(browser, name) for name in names}, old)
            browser.evaluate("navigator.serviceWorker.getRegistration().then((r) => r.update().then(() =>"
                             " r.waiting || new Promise((done) => { const w = r.installing;"
                             " w.addEventListener('statechange', () => w.state === 'installed' && done()); })))")

            # The next start, once no page of the old one is open: the new build, whole.
            old_tab = browser.new_tab()
            browser.command("ServiceWorker.enable")
            browser.close_tab(old_tab)
            # The waiting worker takes over once the old one has no page left.
            versions = {}
            while len(versions) < 2 or versions[max(versions)] != "activated":
                for v in browser.wait_for_event("ServiceWorker.workerVersionUpdated")["params"]["versions"]:
                    versions[int(v["versionId"])] = v["status"]
            self.assertRanToTheEnd(run_page(browser, server.address + "?frames=10"), 10)
            self.assertTrue(browser.evaluate("typeof mmNewBuild !== 'undefined'"))
            self.assertEqual({name: served(browser, name) for name in names}, new)
            self.assertEqual(browser.evaluate("caches.keys()"),
                             ["monster-meadow-" + browser.evaluate("fetch('sw.js').then((r) => r.text())"
                                                                   ".then((t) => t.match(/VERSION = '(\\w+)'/)[1])")])

    def test_the_installed_app_shows_its_first_screen_in_portrait(self):
        # A phone's screen, the whole of it the app's, as when it starts from its icon. Headless
        # Chromium has no window of an installed app, but the page going full screen puts it in the
        # display mode the manifest asks for, which is what the installed app gets.
        with open(os.path.join(WEB, "manifest.webmanifest")) as f:
            display = json.load(f)["display"]
        with chromium.Browser(width=412, height=915, scale=2.625, touch=True) as browser:
            browser.open(page(frames=60))
            entered = browser.command("Runtime.evaluate", userGesture=True, awaitPromise=True,
                                      expression="document.documentElement.requestFullscreen().then(() => true)")
            self.assertTrue(entered["result"].get("value"), entered)
            self.assertTrue(browser.evaluate("matchMedia('(display-mode: %s)').matches" % display))
            result = browser.evaluate("Module.ended")
            browser.screenshot(os.path.join(SHOTS, "installed-412x915.png"))
            self.assertRanToTheEnd(result, 60)
            # The game's canvas fills the app's whole screen.
            self.assertEqual(browser.evaluate("(() => { const r = document.querySelector('canvas')"
                                              ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()"),
                             [0, 0, 412, 915])

    def test_sound_starts_at_a_tap_a_hidden_page_stands_still_and_vibration_follows_the_settings(self):
        # Into the first shaking patch and the capture button, as the desktop's catch test does.
        look = run_desktop("--frames", "130", "--seed", "5")
        patch, player = look["shakingGrass"][0]["position"], look["player"]
        dx, dz = patch[0] - player[0], patch[2] - player[2]
        length = math.hypot(dx, dz)
        walk = (length - 0.6) / 6
        catch = "2.2 stick %r %r\n%r stick off\n%r button InGameUI/Buttons/Capture\n" % (
            dx / length, dz / length, 2.2 + walk, 3.4 + walk)
        with chromium.Browser() as browser:
            browser.run_before_each_page(VIBRATIONS)
            browser.open(page(frames=900, seed=5, script=catch))
            wait_for_first_frame(browser)
            # Browsers hold a page's audio until the player first touches it.
            browser.command("Input.dispatchMouseEvent", type="mousePressed", x=270, y=480, button="left",
                            clickCount=1)
            browser.command("Input.dispatchMouseEvent", type="mouseReleased", x=270, y=480, button="left",
                            clickCount=1)
            audio = browser.evaluate(WITHIN_FRAMES % (
                "Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === 'running'"
                " && 'running'", 600))
            self.assertEqual(audio, "running")

            # Hidden, the game steps no frame: 1,200 animation frames would otherwise end the run.
            browser.evaluate("Object.defineProperty(document, 'hidden', {value: true, configurable: true});"
                             "Object.defineProperty(document, 'visibilityState', {value: 'hidden',"
                             " configurable: true}); document.dispatchEvent(new Event('visibilitychange'))")
            ended = "new Promise((r) => { Module.ended.then(() => r('ended')); setTimeout(() => r(false)); })"
            self.assertEqual(browser.evaluate(WITHIN_FRAMES % (ended, 1200)), "not yet")
            browser.evaluate("delete document.hidden; delete document.visibilityState;"
                             "document.dispatchEvent(new Event('visibilitychange'))")
            caught = browser.evaluate("Module.ended")
            self.assertRanToTheEnd(caught, 900)
            self.assertEqual(caught["state"]["store"]["Monster0"], 1, "the catch, after the pause")
            self.assertEqual(caught["state"], run_desktop("--frames", "900", "--seed", "5", "--script",
                                                          self.script_file(catch)), "nothing skipped")
            self.assertGreater(browser.evaluate("window.vibrations.length"), 0)
            self.assertEqual(browser.evaluate("window.vibrations.length"), caught["state"]["haptics"]["calls"])

        # Vibration off on the settings panel, and the next load keeps it off.
        with chromium.Browser() as browser:
            browser.run_before_each_page(VIBRATIONS)
            switched = run_page(browser, page(frames=150, script="0.5 button InGameUI/Settings Button\n"
                                              "1 button PopUps/Settings/Panel/Vibration/Switch\n"
                                              "1.5 button PopUps/Settings/Panel/Close\n"))
            self.assertRanToTheEnd(switched, 150)
            self.assertEqual(settings_of(save_file(browser, "save.db"))["VibrationOn"], 0)
            again = run_page(browser, page(frames=900, seed=5, script=catch))
            self.assertRanToTheEnd(again, 900)
            self.assertEqual(again["state"]["store"]["Monster0"], 1, "the same catch")
            self.assertEqual(again["state"]["haptics"]["enabled"], False)
            self.assertGreater(again["state"]["haptics"]["calls"], 0, "asked for, and silenced")
            self.assertEqual(browser.evaluate("window.vibrations.length"), 0)
    def test_edges_are_smoothed_unless_the_address_says_not_and_the_safe_area_is_read(self):
        # The canvas's context is the game's own: asked for again it is handed back as it was made.
        antialias = "document.getElementById('canvas').getContext('webgl2').getContextAttributes().antialias"
        for options, smoothed, shot in (({}, True, "smooth-412x915.png"),
                                        ({"multisampling": "0"}, False, "unsmoothed-412x915.png")):
            with chromium.Browser(width=412, height=915, scale=2.625, touch=True) as browser:
                browser.open(page(frames=60, **options))
                result = browser.evaluate("Module.ended")
                browser.screenshot(os.path.join(SHOTS, shot))
                self.assertRanToTheEnd(result, 60)
                self.assertEqual(browser.evaluate(antialias), smoothed, options)
                # The game reads the page's safe-area insets through an element padded by them.
                self.assertTrue(browser.evaluate("document.getElementById('mm-safe-insets') !== null"))

    def script_file(self, text):
        script = tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False)
        self.addCleanup(os.unlink, script.name)
        with script:
            script.write(text)
        return script.name


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--desktop", required=True, help="the desktop game, for the runs to agree with")
    parser.add_argument("--web", required=True, help="the folder of the web build")
    parser.add_argument("--shots", default="build/web-test", help="where the screenshots go")
    options, rest = parser.parse_known_args()
    DESKTOP, WEB, SHOTS = os.path.abspath(options.desktop), options.web, options.shots
    os.makedirs(SHOTS, exist_ok=True)
    SERVER = chromium.Server(WEB)
    try:
        unittest.main(argv=[sys.argv[0], "-v"] + rest)
    finally:
        SERVER.close()
