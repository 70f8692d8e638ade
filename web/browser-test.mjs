// The game in a real browser: Debian's Chromium, headless, loads the page from a loopback
// server and plays a scripted minute (consent answered, tour declined) in fixed steps, as a
// desktop headless run does; the page's screenshot then is compared with the desktop's
// screenshot of the same script. Then real mouse clicks on the canvas open the Grinder panel
// and buy a damage level; the page is reloaded, plays on, and its tab is closed (each
// departure saves): a new tab's files, read back by the desktop game's --print-save, must
// hold the minute played and the purchase, carried through the second visit.
// Every visit plays against the dev server (tools/playfab-devserver) on its own loopback
// port, through the browser's fetch() and the server's CORS answers: the page must sign in
// (the game's start-up log says it is connected) and the server must have seen each visit's
// login and the signed-in calls that follow it. The page is served as it is deployed: the
// dist folder by web/serve.py, precompressed, under its Content-Security-Policy (a page
// error or a refused resource fails the test).
// Then a phone: 390 x 844 at devicePixelRatio 3 with touch, in a browser profile of its own.
// It plays by taps, buys a level and has its tab die without a word (the renderer is
// crashed): the next tab must find the purchase. A second tab is refused while the first
// plays and takes the game over on "Play here" with nothing lost; offline, a reload starts
// from the service worker; a desktop save on the clipboard is pasted with "Paste save"; a
// refused IndexedDB write shows in the game. The desktop visits' browser grants persistent
// storage and the phone's does not: the phone, and a private window, are told in the game
// that the save may go, once a session; the desktop visits never. Frame times at
// devicePixelRatio 1, 2 and 3 (with the WebGL read-backs and uploads a frame makes), the
// download and the start with and without the network are printed.
//
//   node web/browser-test.mjs WEB_DIST_DIR DESKTOP_GAME DEV_SERVER OUT_DIR
// playwright-core (npm) speaks the DevTools protocol. Exit 0 passed, 1 failed, 77 skipped
// (no playwright-core, Chromium or web build).
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";

const [buildDir, desktopGame, devServer, outDir] = process.argv.slice(2);
if (!buildDir || !desktopGame || !devServer || !outDir) {
  console.error("usage: browser-test.mjs WEB_DIST_DIR DESKTOP_GAME DEV_SERVER OUT_DIR");
  process.exit(2);
}
const require = createRequire(import.meta.url);
let chromium;
try {
  ({ chromium } = require("playwright-core"));
} catch (e) {
  console.log("SKIP: playwright-core is not installed (npm install playwright-core)");
  process.exit(77);
}
const browserPath = "/usr/bin/chromium";
if (!fs.existsSync(browserPath)) { console.log("SKIP: no " + browserPath + " (apt-get install chromium)"); process.exit(77); }
if (!fs.existsSync(path.join(buildDir, "pebblewick.wasm"))) { console.log("SKIP: no web build in " + buildDir); process.exit(77); }
const here = path.dirname(new URL(import.meta.url).pathname);
fs.mkdirSync(outDir, { recursive: true });
const work = fs.mkdtempSync(path.join(os.tmpdir(), "pebblewick-browser-"));

let failed = false;
function fail(message) { console.error("FAIL: " + message); failed = true; }
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The scripted part, shared by the desktop and the browser.
// The first wait leaves the page's start-up time to sign in (the consent question follows
// it); the desktop plays offline and waits the same.
const scriptLines = ["wait 3", "tap FinishConsentButton", "wait 0.5", "tap TutorialNoButton", "wait 59",
                     "locate GrinderButton"];
const seed = "5";

// ---- the desktop's picture of the scripted state, and where the widgets are ----
fs.writeFileSync(path.join(work, "desktop.txt"),
                 [...scriptLines, "tap GrinderButton", "wait 1", "locate BuyDamageButton",
                  "locate CloseGrinderPanelButton", "tap CloseGrinderPanelButton", "wait 1", "locate SettingsButton",
                  "tap SettingsButton", "wait 1", "locate ImportSaveButton", "tap ExportSaveButton", "tap ImportSaveButton",
                  "wait 0.5", "locate ConfirmImportButton", "quit"].join("\n") + "\n");
const desktopShot = path.join(outDir, "desktop-minute.png");
// The screenshot is of the frame where the script's minute ends, before the panel opens.
fs.writeFileSync(path.join(work, "desktop-shot.txt"), [...scriptLines, "screenshot " + desktopShot, "quit"].join("\n") + "\n");
const env = { ...process.env, SDL_AUDIODRIVER: "dummy", SDL_VIDEODRIVER: "dummy" };
execFileSync(desktopGame, ["--headless", "--data-dir", path.join(work, "desk-shot"), "--seed", seed, "--script",
                           path.join(work, "desktop-shot.txt")], { env, stdio: ["ignore", "ignore", "inherit"] });
const located = execFileSync(desktopGame, ["--headless", "--data-dir", path.join(work, "desk-locate"), "--seed", seed,
                                           "--script", path.join(work, "desktop.txt")], { env }).toString();
const where = {};
for (const line of located.split("\n")) {
  const m = /^locate (\S+) (-?\d+) (-?\d+)$/.exec(line);
  if (m) where[m[1]] = [Number(m[2]), Number(m[3])];  // the last report wins: the panel's, once open
}
for (const name of ["GrinderButton", "BuyDamageButton", "CloseGrinderPanelButton", "SettingsButton", "ImportSaveButton",
                    "ConfirmImportButton"])
  if (!where[name]) { console.error("FAIL: the desktop run did not locate " + name + ":\n" + located); process.exit(1); }
// A desktop save to paste into the phone: the located run's minute, as one line of text.
const desktopSave = execFileSync(desktopGame, ["--export-save", "-", "--data-dir", path.join(work, "desk-locate")],
                                 { env }).toString().trim();
const desktopPlayed = JSON.parse(execFileSync(desktopGame, ["--print-save", "--data-dir", path.join(work, "desk-locate")],
                                              { env }).toString()).TotalTimePlayed;

// ---- the backend: the dev server on a free loopback port, data in memory ----
const backendProcess = spawn(devServer, ["--port", "0", "--print-port"], { stdio: ["ignore", "pipe", "inherit"] });
// Whatever way this test ends, no server it started outlives it (one would hold CTest's pipe).
const children = [backendProcess];
process.on("exit", () => {
  for (const c of children) if (c.exitCode === null && c.signalCode === null) c.kill("SIGKILL");
});
const backend = await new Promise((resolve, reject) => {
  let text = "";
  backendProcess.stdout.on("data", (chunk) => {
    text += chunk;
    const m = /^port (\d+)/.exec(text);
    if (m) resolve(`http://127.0.0.1:${m[1]}`);
  });
  backendProcess.on("exit", (code) => reject(new Error("the dev server stopped at start (exit " + code + ")")));
}).catch((e) => { console.error("FAIL: " + e.message); process.exit(1); });
// The dev server's own account of what reached it: requests per path.
async function backendCalls() {
  const r = await fetch(backend + "/Dev/Stats", {
    method: "POST", body: "{}", headers: { "Content-Type": "application/json", "X-Pebblewick-Dev": "1" } });
  return (await r.json()).Calls;
}

// ---- the browser ----
const server = spawn("python3", [path.join(here, "serve.py"), buildDir, "--port", "0"], { stdio: ["ignore", "pipe", "ignore"] });
children.push(server);
const port = await new Promise((resolve, reject) => {
  let text = "";
  server.stdout.on("data", (chunk) => {
    text += chunk;
    const m = /127\.0\.0\.1:(\d+)\//.exec(text);
    if (m) resolve(Number(m[1]));
  });
  server.on("exit", (code) => reject(new Error("serve.py stopped at start (exit " + code + ")")));
}).catch((e) => { console.error("FAIL: " + e.message); process.exit(1); });
// What the page refuses under its policy, or fails to load, fails the test.
const watch = (page, log) => {
  page.on("console", (m) => {
    log.push(m.text());
    if (/Content Security Policy|Refused to/.test(m.text())) fail("the page broke its policy: " + m.text());
  });
  page.on("pageerror", (e) => { log.push("page error: " + e); fail("page error: " + e); });
};
const profile = path.join(work, "chromium-profile");
const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
              "--disable-component-update", "--disable-sync"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");

// The save, decoded by the desktop game from the files the page keeps in IndexedDB.
async function readSave(page, name) {
  const files = await page.evaluate(() => {
    const out = {};
    const walk = (dir) => {
      for (const entry of Module.FS.readdir(dir)) {
        if (entry === "." || entry === "..") continue;
        const p = dir + "/" + entry;
        if (Module.FS.isDir(Module.FS.stat(p).mode)) walk(p);
        else out[p] = btoa(String.fromCharCode.apply(null, Module.FS.readFile(p)));
      }
    };
    walk("/pebblewick");
    return out;
  });
  const root = path.join(work, name);
  for (const [p, b64] of Object.entries(files)) {
    const file = path.join(root, p.replace(/^\/pebblewick\//, ""));
    fs.mkdirSync(path.dirname(file), { recursive: true, mode: 0o700 });
    fs.writeFileSync(file, Buffer.from(b64, "base64"), { mode: 0o600 });
  }
  if (!fs.existsSync(path.join(root, "data"))) return null;
  try {
    const text = execFileSync(desktopGame, ["--print-save", "--data-dir", path.join(root, "data"), "--config-dir",
                                            path.join(root, "config")], { env, stdio: ["ignore", "pipe", "pipe"] });
    return JSON.parse(text.toString());
  } catch (e) {
    fail("the desktop game cannot read the browser's save: " + (e.stderr || e.message));
    return null;
  }
}
// The damage level of the first grinder (Graphite, element 0), wherever the save nests it.
function damageLevel(save) {
  let found;
  const walk = (v) => {
    if (found !== undefined || v === null || typeof v !== "object") return;
    if (v.ElementType === 0 && "CurrentTeethDamageLevel" in v) { found = v.CurrentTeethDamageLevel; return; }
    for (const child of Object.values(v)) walk(child);
  };
  walk(save);
  return found;
}

// Frame time: the game's own work per frame, the browser's frame interval, and the WebGL
// calls a frame makes that cost most on a phone (read-backs, texture uploads, buffer uploads)
// beside its draw calls, counted over the same frames.
async function frameTime(page, label, frames = 240) {
  await page.evaluate(() => {
    const counted = { readPixels: "readPixels", texImage2D: "texImage2D", texSubImage2D: "texSubImage2D",
                      bufferData: "buffer", bufferSubData: "buffer", drawArrays: "draw", drawElements: "draw" };
    window.pebblewickGlCalls = {};
    window.pebblewickGlUnwrap = [];
    for (const proto of [window.WebGLRenderingContext, window.WebGL2RenderingContext].filter(Boolean).map((c) => c.prototype)) {
      for (const [name, kind] of Object.entries(counted)) {
        const real = proto[name];
        if (typeof real !== "function") continue;
        proto[name] = function (...a) { window.pebblewickGlCalls[kind] = (window.pebblewickGlCalls[kind] || 0) + 1; return real.apply(this, a); };
        window.pebblewickGlUnwrap.push(() => { proto[name] = real; });
      }
    }
  });
  await page.evaluate(() => Module._pw_web_frame_stats());
  const interval = await page.evaluate((n) => new Promise((done) => {
    const stamps = [];
    const step = (t) => { stamps.push(t); if (stamps.length <= n) requestAnimationFrame(step); else done((stamps[n] - stamps[0]) / n); };
    requestAnimationFrame(step);
  }), frames);
  const workMs = await page.evaluate(() => Module._pw_web_frame_stats());
  const calls = await page.evaluate(() => {
    window.pebblewickGlUnwrap.forEach((undo) => undo());
    return window.pebblewickGlCalls;
  });
  const perFrame = (kind) => ((calls[kind] || 0) / frames).toFixed(1);
  return `frame time at ${label}: ${workMs.toFixed(2)} ms of game work per frame, ${interval.toFixed(2)} ms between ` +
    `animation frames; WebGL calls a frame: ${perFrame("readPixels")} readPixels, ${perFrame("texImage2D")} texImage2D, ` +
    `${perFrame("texSubImage2D")} texSubImage2D, ${perFrame("buffer")} buffer uploads, ${perFrame("draw")} draws`;
}

// The page's state (window.pebblewickState) once it is one of `states`.
async function waitState(page, states, timeout = 60000) {
  await page.waitForFunction((s) => s.includes(window.pebblewickState), states, { timeout });
  return page.evaluate(() => window.pebblewickState);
}

// A tap on the canvas at a point of the game's 540 x 960 picture, wherever the page put it.
async function tapCanvas(page, [x, y]) {
  const [left, top, scale] = await page.evaluate(() => {
    const b = document.getElementById("canvas").getBoundingClientRect();
    return [b.left, b.top, b.width / 540];
  });
  await page.touchscreen.tap(left + x * scale, top + y * scale);
  await sleep(400);
}

// A finger drawn over the canvas from one point of the picture to another (a scroll).
async function dragCanvas(page, [x0, y0], [x1, y1]) {
  const [left, top, scale] = await page.evaluate(() => {
    const b = document.getElementById("canvas").getBoundingClientRect();
    return [b.left, b.top, b.width / 540];
  });
  const cdp = await page.context().newCDPSession(page);
  const at = (t) => [{ x: left + (x0 + (x1 - x0) * t) * scale, y: top + (y0 + (y1 - y0) * t) * scale }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: at(0) });
  for (let i = 1; i <= 12; ++i) {
    await sleep(30);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: at(i / 12) });
  }
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
  await sleep(800);
}

// Where the page's game has the widget `name` now (its canvas centre), or null.
async function locate(page, name) {
  const packed = await page.evaluate((n) => Module.ccall("pw_web_locate", "number", ["string"], [n]), name);
  return packed < 0 ? null : [Math.floor(packed / 10000), packed % 10000];
}
// What the game's status line over the field says now ("" when it shows nothing).
const statusLine = (page) => page.evaluate(() => Module.ccall("pw_web_status_line", "string", [], []));
// The line that tells the player this browser may not keep the save, and the page's log line
// on the frame it first shows.
const notKeptNotice = /^This browser may delete your progress when the window closes/;
const toldLine = "Told the player that this browser may not keep the save.";
// The status line once it matches `pattern` (polled: it shows on a frame after the browser's
// answer), or what it said last after `timeout` ms.
async function waitStatusLine(page, pattern, timeout = 20000) {
  let text = "";
  for (const until = Date.now() + timeout; Date.now() < until; await sleep(100)) {
    text = await statusLine(page);
    if (pattern.test(text)) break;
  }
  return text;
}

// Taps the widget once it is on screen and has come to rest (panels slide in).
async function tapWidget(page, name) {
  let at = null;
  for (const until = Date.now() + 20000; Date.now() < until;) {
    const now = await locate(page, name);
    if (now && at && now[0] === at[0] && now[1] === at[1]) break;
    at = now;
    await sleep(300);
  }
  if (!at) throw new Error("no " + name + " on the phone's screen");
  await tapCanvas(page, at);
}

// The phone: a browser of its own on a profile of its own (fresh storage), touch,
// devicePixelRatio 3.
async function phone(url) {
  const profileDir = path.join(work, "phone-profile");
  let phoneContext;
  const launch = async () => {
    phoneContext = await chromium.launchPersistentContext(profileDir, {
      executablePath: browserPath, headless: true, args, viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
      hasTouch: true, isMobile: true });
    await phoneContext.grantPermissions(["clipboard-read", "clipboard-write"], { origin: new URL(url).origin });
  };
  await launch();
  const log = [];
  const open = async () => { const p = await phoneContext.newPage(); watch(p, log); return p; };
  try {
    // Plays by taps: the consent and the tour answered, then the Grinder panel, a level.
    const first = await open();
    const located = new Promise((resolve) => first.on("console", (m) => { if (m.text().startsWith("locate GrinderButton")) resolve(); }));
    await first.goto(url + "?seed=" + seed + "&script=" + encodeURIComponent(
      ["wait 1", "tap FinishConsentButton", "wait 0.5", "tap TutorialNoButton", "wait 2", "locate GrinderButton"].join(";")));
    if (await waitState(first, ["running", "failed"]) !== "running") throw new Error("the phone's page did not start");
    // A phone browser that did not grant persistent storage (this profile was not): the
    // player is told, in the game, that the save may go.
    const phoneNotice = await waitStatusLine(first, notKeptNotice);
    if (!notKeptNotice.test(phoneNotice)) fail("the phone does not say that the browser may not keep the save: " + JSON.stringify(phoneNotice));
    await located;
    if (notKeptNotice.test(await waitStatusLine(first, notKeptNotice, 5000)))
      await first.screenshot({ path: path.join(outDir, "phone-storage-notice.png") });
    // A desktop save on the clipboard, pasted with "Paste save": the phone plays on from the
    // desktop's minute.
    await first.evaluate((text) => navigator.clipboard.writeText(text), desktopSave);
    await tapWidget(first, "SettingsButton");
    await sleep(800);
    // "Paste save" is at the foot of the settings: scrolled to.
    await dragCanvas(first, [270, 850], [270, 150]);
    await sleep(1000);
    await tapWidget(first, "ImportSaveButton");
    await sleep(800);
    await first.screenshot({ path: path.join(outDir, "phone-paste.png") });
    await tapWidget(first, "ConfirmImportButton");
    // The game scene loads again with the pasted save.
    await sleep(1000);
    await first.waitForFunction(() => Module.ccall("pw_web_locate", "number", ["string"], ["GrinderButton"]) >= 0, null,
                                { timeout: 30000 });
    await sleep(1500);
    // A pasted save last played minutes ago is welcomed back with its offline earnings.
    if (await locate(first, "CollectOfflineEarningsButton")) {
      await tapWidget(first, "CollectOfflineEarningsButton");
      await sleep(1000);
    }
    const pasted = await readSave(first, "phone-pasted");
    if (!pasted || Math.abs(pasted.TotalTimePlayed - desktopPlayed) > 10)
      fail(`the pasted desktop save (${desktopPlayed} s played) is not the game's: ${pasted && pasted.TotalTimePlayed} s`);
    // Taps: the Grinder panel, a level, close.
    await tapWidget(first, "GrinderButton");
    await sleep(600);
    await tapWidget(first, "BuyDamageButton");
    await tapWidget(first, "CloseGrinderPanelButton");
    figures.push(await frameTime(first, "390x844 @3 (phone, touch)"));
    await first.screenshot({ path: path.join(outDir, "phone.png") });
    // The offline copy is complete before the network goes.
    await first.evaluate(() => navigator.serviceWorker.ready);
    // The browser dies without a word a few seconds after the purchase (the save after a
    // burst of purchases has run by then): killed, no visibilitychange, pagehide or
    // beforeunload. Its process is the one started on this test's own profile folder.
    await sleep(4500);
    // The save on file (not only in the game's memory) has the level.
    const bought = await readSave(first, "phone-bought");
    if (!(Number(damageLevel(bought)) >= 1)) fail("the level bought by taps is not saved a few seconds later: " + damageLevel(bought));
    const main = execFileSync("pgrep", ["-f", "--", "--user-data-dir=" + profileDir]).toString().split("\n")
      .filter(Boolean).map(Number).filter((pid) => !fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("--type="));
    if (main.length !== 1) throw new Error("cannot tell the phone's browser process: " + main.join(", "));
    process.kill(main[0], "SIGKILL");
    await phoneContext.close().catch(() => {});
    await launch();

    // The next start finds the purchase.
    const second = await open();
    await second.goto(url);
    if (await waitState(second, ["running", "failed", "waiting"]) !== "running")
      throw new Error("after the killed browser the game did not start: " + await second.textContent("#message"));
    const afterCrash = await readSave(second, "phone-after-crash");
    if (!(Number(damageLevel(afterCrash)) >= 1)) fail("the purchase was lost with the killed browser: " + damageLevel(afterCrash));
    await sleep(2000);

    // A third tab while the second plays: refused, then it takes the game over.
    const third = await open();
    await third.goto(url);
    if (await waitState(third, ["waiting", "running", "failed"]) !== "waiting")
      fail("a second tab started the game beside the first");
    const said = await third.textContent("#message");
    if (!/open in another tab/.test(said)) fail("the second tab says: " + said);
    await third.screenshot({ path: path.join(outDir, "phone-second-tab.png") });
    const handStart = Date.now();
    await third.click("#action");
    if (await waitState(third, ["running", "failed"]) !== "running") throw new Error("the hand-over did not start the game");
    figures.push(`hand-over to the second tab: ${((Date.now() - handStart) / 1000).toFixed(2)} s`);
    if (await second.evaluate(() => window.pebblewickState) !== "left") fail("the first tab did not give the game up");
    // Nothing lost: the tab that left saved at least what it had started with, and the new tab
    // plays on from all of that (the files the old tab kept as it left, read from its page).
    // How much the old tab played in between depends on the machine's load (a slow frame
    // counts as a quarter of a second at most), so no amount is asked for.
    const left = await readSave(second, "phone-left");
    const handed = await readSave(third, "phone-handed");
    const playedOf = (save) => save && save.TotalTimePlayed;
    if (!left || !handed || !(left.TotalTimePlayed >= afterCrash.TotalTimePlayed) ||
        !(handed.TotalTimePlayed >= left.TotalTimePlayed) || !(Number(damageLevel(handed)) >= 1))
      fail(`the hand-over lost progress: ${playedOf(afterCrash)} s played when the old tab started, ` +
           `${playedOf(left)} s in what it saved as it left, ${playedOf(handed)} s in the new tab ` +
           `(damage level ${damageLevel(handed)})`);
    console.log(`hand-over: ${playedOf(afterCrash)} s played when the old tab started, ${playedOf(left)} s as it left, ` +
                `${playedOf(handed)} s in the new tab`);

    // Offline: the reload comes from the service worker.
    await phoneContext.setOffline(true);
    const offlineStart = Date.now();
    await third.reload();
    if (await waitState(third, ["running", "failed", "waiting"]) !== "running")
      throw new Error("offline, the page did not start: " + await third.textContent("#message"));
    figures.push(`start without the network (service worker): ${((Date.now() - offlineStart) / 1000).toFixed(2)} s`);
    if (!await third.evaluate(() => !!navigator.serviceWorker.controller)) fail("the offline page was not served by the service worker");

    // A write IndexedDB refuses is said in the game, and the line goes with the next write.
    await third.evaluate(() => {
      window.realPut = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function () { throw new DOMException("the disk is full", "QuotaExceededError"); };
    });
    await third.keyboard.press("Control+s");
    for (const until = Date.now() + 10000; !log.some((l) => l.includes("storage refused the save")) && Date.now() < until;)
      await sleep(200);
    if (!log.some((l) => l.includes("storage refused the save"))) fail("a refused IndexedDB write is not reported");
    const refusedLine = await waitStatusLine(third, /^This browser refused to save the game/, 5000);
    if (!/^This browser refused to save the game/.test(refusedLine)) fail("the game does not say the write was refused: " + JSON.stringify(refusedLine));
    await sleep(1500);
    await third.screenshot({ path: path.join(outDir, "phone-storage-refused.png") });
    await third.evaluate(() => { IDBObjectStore.prototype.put = window.realPut; });
    await phoneContext.setOffline(false);
  } catch (e) {
    // What the phone showed when it went wrong.
    for (const [i, p] of phoneContext.pages().entries())
      await p.screenshot({ path: path.join(outDir, `phone-failed-${i}.png`) }).catch(() => {});
    throw e;
  } finally {
    fs.writeFileSync(path.join(outDir, "phone-console.txt"), log.join("\n") + "\n");
    await phoneContext.close().catch(() => {});
  }
}

// A private window (a context of its own, kept in memory: Chromium refuses it persistent
// storage, though it reports the same quota as a normal window): the game says at the first
// start that the save may go with the window, and not again after a reload in the same
// session.
async function privateWindow(browser, url) {
  const ctx = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
  const log = [];
  try {
    const page = await ctx.newPage();
    watch(page, log);
    await page.goto(url + "?seed=" + seed + "&script=" + encodeURIComponent(
      ["wait 1", "tap FinishConsentButton", "wait 0.5", "tap TutorialNoButton"].join(";")));
    if (await waitState(page, ["running", "failed"]) !== "running") throw new Error("the private window's page did not start");
    const said = await waitStatusLine(page, notKeptNotice);
    if (!notKeptNotice.test(said)) fail("a private window is not told that the save may go with it: " + JSON.stringify(said));
    // The picture once the consent and the tour are answered: the notice waited while the
    // consent panel lay over its place, and shows again over the field (unless a heavily
    // loaded machine spent its time on the loading screen).
    for (const until = Date.now() + 30000; Date.now() < until; await sleep(200))
      if (await locate(page, "GrinderButton") && !(await locate(page, "TutorialNoButton"))) break;
    if (notKeptNotice.test(await waitStatusLine(page, notKeptNotice, 10000)))
      await page.screenshot({ path: path.join(outDir, "web-private-notice.png") });
    const persisted = await page.evaluate(() => navigator.storage.persisted());
    console.log(`private window: persistent storage ${persisted ? "granted" : "not granted"}, ` +
                `the notice said ${log.filter((l) => l === toldLine).length} time(s)`);
    // Once a session: a reload (the same session) starts without it.
    await page.reload();
    if (await waitState(page, ["running", "failed"]) !== "running") throw new Error("the private window's reload did not start");
    for (const until = Date.now() + 3000; Date.now() < until; await sleep(200))
      if (notKeptNotice.test(await statusLine(page))) { fail("the notice came again after a reload in the same session"); break; }
    const told = log.filter((l) => l === toldLine).length;
    if (told !== 1) fail(`the private window's notice was shown ${told} time(s) over two starts of one session`);
  } finally {
    fs.writeFileSync(path.join(outDir, "private-console.txt"), log.join("\n") + "\n");
    await ctx.close();
  }
}

// The desktop window's size at devicePixelRatio 2 (a high-density laptop): frame time only.
async function density2(browser, url) {
  const ctx = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 2 });
  try {
    const page = await ctx.newPage();
    watch(page, []);
    await page.goto(url + "?seed=" + seed + "&script=" + encodeURIComponent(
      ["wait 1", "tap FinishConsentButton", "wait 0.5", "tap TutorialNoButton"].join(";")));
    if (await waitState(page, ["running", "failed"]) !== "running") throw new Error("the @2 page did not start");
    await sleep(4000);
    figures.push(await frameTime(page, "540x960 @2"));
  } finally {
    await ctx.close();
  }
}

const figures = [];
let context, browser;
try {
  await sleep(500);
  // PEBBLEWICK_BROWSER_PHONE_ONLY=1 plays the phone alone (while working on it).
  if (process.env.PEBBLEWICK_BROWSER_PHONE_ONLY !== "1") await desktopVisits();
  browser = await chromium.launch({ executablePath: browserPath, headless: true, args });
  await phone(`http://127.0.0.1:${port}/index.html`);
  await privateWindow(browser, `http://127.0.0.1:${port}/index.html`);
  await density2(browser, `http://127.0.0.1:${port}/index.html`);
  for (const line of figures) console.log(line);
} catch (e) {
  fail(e.message || String(e));
} finally {
  if (context) await context.close();
  if (browser) await browser.close();
  await stopChild(server, "the page server");
  await stopChild(backendProcess, "the dev server");
  fs.rmSync(work, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);

// Asks a child to stop (SIGTERM) and waits up to 3 s for it; one still running then is killed,
// so that it cannot hold CTest's output pipe open after this test ends.
async function stopChild(child, name) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const exited = new Promise((resolve) => child.once("exit", resolve));
  child.kill();
  if (await Promise.race([exited.then(() => true), sleep(3000).then(() => false)])) return;
  console.log(`${name} did not stop within 3 s of SIGTERM; killed`);
  child.kill("SIGKILL");
  await exited;
}

// The desktop window's size: a scripted minute, clicks, a reload and a closed tab.
async function desktopVisits() {
  context = await chromium.launchPersistentContext(profile, {
    executablePath: browserPath, headless: true, args, viewport: { width: 540, height: 960 }, deviceScaleFactor: 1,
  });
  let page = context.pages()[0] || await context.newPage();
  const log = [];
  watch(page, log);
  // A normal window whose browser grants persistent storage (an installed or often played
  // game): no notice about the save, in any visit. The grant lasts as long as the DevTools
  // session that gave it, held on a blank tab of its own that stays open beside the visits
  // (in the background: a tab that is not in front gets no animation frames).
  const grantCdp = await context.newCDPSession(await context.newPage());
  await grantCdp.send("Browser.grantPermissions", { origin: `http://127.0.0.1:${port}`, permissions: ["durableStorage"] });
  await page.bringToFront();
  const base = `http://127.0.0.1:${port}/index.html?backend=${encodeURIComponent(backend)}`;
  const waitRunning = async () => {
    await page.waitForFunction(() => window.pebblewickState === "running" || window.pebblewickState === "failed",
                               null, { timeout: 60000 });
    if (await page.evaluate(() => window.pebblewickState) !== "running")
      throw new Error("the page did not start: " + await page.textContent("#message"));
  };

  // First visit: the scripted minute.
  // The script's end, or the first line it could not play (the test stops at once then).
  const located = new Promise((resolve, reject) => page.on("console", (m) => {
    if (m.text().startsWith("locate GrinderButton")) resolve();
    if (m.text().includes("pebblewick: script:")) reject(new Error("the page's script stopped: " + m.text()));
  }));
  const loadStart = Date.now();
  await page.goto(base + "&seed=" + seed + "&script=" + encodeURIComponent(scriptLines.join(";")));
  await waitRunning();
  const started = Date.now();
  figures.push(`first start with the network (540x960): ${((started - loadStart) / 1000).toFixed(2)} s`);
  const wire = await page.evaluate(() => performance.getEntriesByType("resource").concat(performance.getEntriesByType("navigation"))
                                   .reduce((sum, e) => sum + (e.transferSize || 0), 0));
  figures.push(`download of the first visit: ${(wire / 1e6).toFixed(2)} MB on the wire`);
  await located;
  // Signed in through fetch(): the start-up's verdict on the backend, from the game's log.
  const startUp = log.find((line) => line.includes("Start-up: backend"));
  console.log("first visit: " + (startUp || "(no start-up line in the log)"));
  if (!startUp || !startUp.includes("Start-up: backend connected"))
    fail("the page did not sign in to the dev server: " + (startUp || "no start-up line in the log"));

  // The address rules as the page applies them: the desktop's table.
  const urlCases = [["https://ABC.playfabapi.com/Client/GetTime", true], ["https://10.1.2.3:8443/x", true],
                    ["http://127.0.0.1:8090/Client/GetTime", true], ["http://127.9.8.7/", true],
                    ["http://localhost:1/", true], ["http://[::1]:8090/", true], ["http://abc.playfabapi.com/", false],
                    ["http://10.0.0.1/", false], ["http://127.0.0.1.evil.example/", false], ["ftp://127.0.0.1/", false],
                    ["file:///etc/passwd", false], ["not a url", false]];
  const verdicts = await page.evaluate((urls) => urls.map((u) => Module.pebblewickUrlVerdict(u)), urlCases.map((c) => c[0]));
  urlCases.forEach(([url, allowed], i) => {
    if ((verdicts[i] === 0) !== allowed) fail(`the page ${allowed ? "refuses" : "allows"} ${url} (verdict ${verdicts[i]})`);
  });
  // The browser's keys reach the browser (the page does not cancel them), the game's keys
  // the game (SDL cancels them). A dispatched event's defaultPrevented says which.
  // [key, code, keyCode, modifiers, the game's]
  const keyCases = [["F5", "F5", 116, {}, false], ["r", "KeyR", 82, { ctrlKey: true }, false],
                    ["f", "KeyF", 70, { ctrlKey: true }, false], ["=", "Equal", 187, { ctrlKey: true }, false],
                    ["0", "Digit0", 48, { ctrlKey: true }, false], ["l", "KeyL", 76, { ctrlKey: true }, false],
                    ["p", "KeyP", 80, { ctrlKey: true }, false], ["v", "KeyV", 86, { ctrlKey: true }, false],
                    ["F12", "F12", 123, {}, false], ["ArrowLeft", "ArrowLeft", 37, { altKey: true }, false],
                    ["s", "KeyS", 83, { ctrlKey: true }, true], ["Tab", "Tab", 9, {}, true],
                    ["ArrowRight", "ArrowRight", 39, {}, true]];
  const cancelled = await page.evaluate((cases) => cases.map(([key, code, keyCode, mods]) => {
    const canvas = document.getElementById("canvas");
    const send = (type, init) => {
      const e = new KeyboardEvent(type, { which: init.keyCode, bubbles: true, cancelable: true, ...init });
      canvas.dispatchEvent(e);
      return e.defaultPrevented;
    };
    // SDL follows Ctrl by its own key's events, as a real keyboard sends them.
    const control = { key: "Control", code: "ControlLeft", keyCode: 17, ctrlKey: true };
    if (mods.ctrlKey) send("keydown", control);
    const prevented = send("keydown", { key, code, keyCode, ...mods });
    send("keyup", { key, code, keyCode, ...mods });
    if (mods.ctrlKey) send("keyup", { ...control, ctrlKey: false });
    return prevented;
  }), keyCases);
  keyCases.forEach(([key, , , mods, game], i) => {
    if (cancelled[i] !== game) fail(`${Object.keys(mods).join("+")}${Object.keys(mods).length ? "+" : ""}${key} goes to the ${cancelled[i] ? "game" : "browser"}`);
  });
  const webShot = path.join(outDir, "web-minute.png");
  await page.screenshot({ path: webShot });
  console.log(`scripted minute played in ${((Date.now() - started) / 1000).toFixed(1)} s`);

  // The page's picture against the desktop's: the share of pixels whose colour differs by
  // more than 10%. The browser draws through WebGL and the desktop's headless run in
  // software, so glyph and edge pixels differ a little; the header and the button bar must
  // otherwise match (a layout off by 8 pixels differs in over a quarter of the bar). The
  // play field only loosely: its pebbles take their own paths (the browser's floating point
  // is not the desktop's, and a small difference grows).
  const differing = (region) => {
    const crop = (file, name) => {
      const out = path.join(work, name + "-" + region.replace(/[^0-9]/g, "_") + ".png");
      execFileSync("convert", [file, "-crop", region, "+repage", out]);
      return out;
    };
    const a = crop(webShot, "web"), b = crop(desktopShot, "desktop");
    const [w, h] = region.split(/[x+]/).map(Number);
    let count;
    try {
      execFileSync("compare", ["-metric", "AE", "-fuzz", "10%", a, b, "null:"], { stdio: ["ignore", "ignore", "pipe"] });
      count = 0;
    } catch (e) {
      count = Number(String(e.stderr).trim().split(/\s/)[0]);
      if (!Number.isFinite(count)) throw new Error("compare failed: " + e.stderr);
    }
    return count / (w * h);
  };
  const regions = [["header", "540x130+0+0", 0.06], ["button bar", "540x140+0+820", 0.05], ["play field", "540x690+0+130", 0.30]];
  for (const [name, region, limit] of regions) {
    const share = differing(region);
    console.log(`screenshot against the desktop's, ${name}: ${(100 * share).toFixed(1)}% of pixels differ (at most ${100 * limit}%)`);
    if (share > limit) fail(`the page's ${name} differs from the desktop's in ${(100 * share).toFixed(1)}% of its pixels`);
  }

  // Real clicks on the canvas: the Grinder panel, one damage level, close.
  const click = async ([x, y]) => { await page.mouse.click(x, y); await sleep(400); };
  await click(where.GrinderButton);
  await sleep(600);
  await click(where.BuyDamageButton);
  await click([where.CloseGrinderPanelButton[0] - 18, where.CloseGrinderPanelButton[1]]);

  figures.push(await frameTime(page, "540x960 @1"));

  // Second visit (the reload is a departure: the game saves), plays on a little and leaves.
  const loginsBefore = (await backendCalls())["/Client/LoginWithAndroidDeviceID"] || 0;
  await page.goto(base);
  await waitRunning();
  await sleep(3000);
  const second = await readSave(page, "second");
  // Third visit, in a new tab after the second one is closed: what it saved on leaving.
  await page.close({ runBeforeUnload: true });
  await sleep(1000);
  page = await context.newPage();
  watch(page, log);
  await page.goto(base);
  await waitRunning();
  await sleep(1000);
  await page.screenshot({ path: path.join(outDir, "web-third-visit.png") });
  const third = await readSave(page, "third");
  // What the dev server saw: a login per visit, each followed by signed-in calls (which carry
  // the ticket from the login's answer, so the page read that answer).
  const loginsOf = (c) => c["/Client/LoginWithAndroidDeviceID"] || 0;
  let calls = await backendCalls();
  for (const until = Date.now() + 30000; loginsOf(calls) < loginsBefore + 2 && Date.now() < until;) {
    await sleep(200);
    calls = await backendCalls();
  }
  console.log("dev server calls: " + JSON.stringify(calls));
  const logins = loginsOf(calls);
  const signedIn = Object.entries(calls).filter(([p]) => p.startsWith("/Client/") && !p.startsWith("/Client/Login"))
                                        .reduce((sum, [, n]) => sum + n, 0);
  if (!(loginsBefore >= 1 && logins >= loginsBefore + 2))
    fail(`the dev server saw ${loginsBefore} login(s) in the first visit and ${logins} in all three`);
  if (!(signedIn >= 3)) fail(`the dev server saw only ${signedIn} signed-in call(s)`);
  if (!second || !third) {
    fail("no save in the browser's storage after a reload");
  } else {
    console.log(`played: ${second.TotalTimePlayed} s after the reload, ${third.TotalTimePlayed} s after the closed tab; ` +
                `damage level ${damageLevel(third)}`);
    if (!(second.TotalTimePlayed >= 59)) fail("the first visit's minute is not in the save: " + second.TotalTimePlayed);
    if (!(third.TotalTimePlayed > second.TotalTimePlayed)) fail("the second visit did not carry the play time on");
    if (!(Number(damageLevel(third)) >= 1)) fail("the damage level bought is not kept: " + damageLevel(third));
  }
  const grants = log.filter((l) => l.startsWith("Persistent storage granted")).length;
  if (grants !== 3) fail(`persistent storage was granted in ${grants} of the three visits`);
  if (log.includes(toldLine)) fail("a window with persistent storage was told the save may go");
  fs.writeFileSync(path.join(outDir, "web-console.txt"), log.join("\n") + "\n");
  await context.close();
  context = null;
}
