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
// login and the signed-in calls that follow it.
//
//   node web/browser-test.mjs WEB_BUILD_DIR DESKTOP_GAME DEV_SERVER OUT_DIR
// playwright-core (npm) speaks the DevTools protocol. Exit 0 passed, 1 failed, 77 skipped
// (no playwright-core, Chromium or web build).
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";

const [buildDir, desktopGame, devServer, outDir] = process.argv.slice(2);
if (!buildDir || !desktopGame || !devServer || !outDir) {
  console.error("usage: browser-test.mjs WEB_BUILD_DIR DESKTOP_GAME DEV_SERVER OUT_DIR");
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
                  "locate CloseGrinderPanelButton", "quit"].join("\n") + "\n");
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
for (const name of ["GrinderButton", "BuyDamageButton", "CloseGrinderPanelButton"])
  if (!where[name]) { console.error("FAIL: the desktop run did not locate " + name + ":\n" + located); process.exit(1); }

// ---- the backend: the dev server on a free loopback port, data in memory ----
const backendProcess = spawn(devServer, ["--port", "0", "--print-port"], { stdio: ["ignore", "pipe", "inherit"] });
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
const port = 20000 + Math.floor(Math.random() * 20000);
const server = spawn("python3", ["-m", "http.server", String(port), "--bind", "127.0.0.1", "--directory", buildDir],
                     { stdio: "ignore" });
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

let context;
try {
  await sleep(500);
  context = await chromium.launchPersistentContext(profile, {
    executablePath: browserPath, headless: true, args, viewport: { width: 540, height: 960 }, deviceScaleFactor: 1,
  });
  let page = context.pages()[0] || await context.newPage();
  const log = [];
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => { log.push("page error: " + e); fail("page error: " + e); });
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
  await page.goto(base + "&seed=" + seed + "&script=" + encodeURIComponent(scriptLines.join(";")));
  await waitRunning();
  const started = Date.now();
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

  // Frame time: the game's own work per frame and the browser's frame interval.
  await page.evaluate(() => Module._pw_web_frame_stats());
  const interval = await page.evaluate(() => new Promise((done) => {
    const stamps = [];
    const step = (t) => { stamps.push(t); if (stamps.length < 241) requestAnimationFrame(step); else done((stamps[240] - stamps[0]) / 240); };
    requestAnimationFrame(step);
  }));
  const workMs = await page.evaluate(() => Module._pw_web_frame_stats());
  console.log(`frame time at 540x960: ${workMs.toFixed(2)} ms of game work per frame, ${interval.toFixed(2)} ms between animation frames`);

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
  page.on("pageerror", (e) => fail("page error: " + e));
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
  fs.writeFileSync(path.join(outDir, "web-console.txt"), log.join("\n") + "\n");
} catch (e) {
  fail(e.message || String(e));
} finally {
  if (context) await context.close();
  server.kill();
  backendProcess.kill();
  fs.rmSync(work, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
