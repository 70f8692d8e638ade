// The game in a real browser: Debian's Chromium, headless, loads the page from a loopback
// server, plays a few seconds with taps on the canvas, reloads, and checks that the save
// made by the first visit is what the second one loads. Also reports the frame time at
// 540x960 with the software rasteriser and takes a screenshot of the page.
//
//   node web/browser-test.mjs BUILD_DIR OUT_DIR
// Needs playwright-core (npm) for the DevTools protocol; exit 77 when it or Chromium is
// missing (the test runner counts that as skipped).
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";

const [buildDir, outDir] = process.argv.slice(2);
if (!buildDir || !outDir) { console.error("usage: browser-test.mjs BUILD_DIR OUT_DIR"); process.exit(2); }
const require = createRequire(import.meta.url);
let chromium;
try {
  ({ chromium } = require(process.env.PEBBLEWICK_PLAYWRIGHT || "playwright-core"));
} catch (e) {
  console.log("SKIP: playwright-core is not installed (npm install playwright-core)");
  process.exit(77);
}
const browserPath = "/usr/bin/chromium";
if (!fs.existsSync(browserPath)) { console.log("SKIP: no " + browserPath); process.exit(77); }
if (!fs.existsSync(path.join(buildDir, "pebblewick.wasm"))) { console.log("SKIP: no web build in " + buildDir); process.exit(77); }
fs.mkdirSync(outDir, { recursive: true });

function fail(message) { console.error("FAIL: " + message); process.exitCode = 1; }

// A loopback server on a free port.
const port = 20000 + Math.floor(Math.random() * 20000);
const server = spawn("python3", ["-m", "http.server", String(port), "--bind", "127.0.0.1", "--directory", buildDir],
                     { stdio: "ignore" });
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "pebblewick-chromium-"));
const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
              "--disable-component-update", "--disable-sync"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let context;
try {
  await sleep(500);
  context = await chromium.launchPersistentContext(profile, {
    executablePath: browserPath, headless: true, args, viewport: { width: 540, height: 960 }, deviceScaleFactor: 1,
  });
  const page = context.pages()[0] || await context.newPage();
  const log = [];
  page.on("console", (m) => log.push(m.text()));
  const url = `http://127.0.0.1:${port}/index.html`;

  const start = async () => {
    await page.goto(url);
    await page.waitForFunction(() => window.pebblewickState === "running" || window.pebblewickState === "failed",
                               null, { timeout: 60000 });
    if (await page.evaluate(() => window.pebblewickState) !== "running")
      throw new Error("the page did not start: " + await page.textContent("#message"));
  };
  const savedFiles = () => page.evaluate(() => {
    const out = {};
    const walk = (dir) => {
      for (const name of Module.FS.readdir(dir)) {
        if (name === "." || name === "..") continue;
        const p = dir + "/" + name;
        const st = Module.FS.stat(p);
        if (Module.FS.isDir(st.mode)) walk(p); else out[p] = st.size;
      }
    };
    walk("/pebblewick");
    return out;
  });

  // First visit: play with taps on the play field.
  await start();
  await sleep(3000);
  for (let i = 0; i < 12; ++i) {
    await page.mouse.click(150 + (i % 4) * 80, 500 + (i % 3) * 60);
    await sleep(250);
  }
  // Frame time: the game's own work per frame, and the browser's frame interval.
  await page.evaluate(() => Module._pw_web_frame_stats());
  const interval = await page.evaluate(() => new Promise((done) => {
    const stamps = [];
    const step = (t) => { stamps.push(t); if (stamps.length < 121) requestAnimationFrame(step); else done((stamps[120] - stamps[0]) / 120); };
    requestAnimationFrame(step);
  }));
  const work = await page.evaluate(() => Module._pw_web_frame_stats());
  console.log(`frame: ${work.toFixed(2)} ms of game work, ${interval.toFixed(2)} ms between animation frames`);
  await page.screenshot({ path: path.join(outDir, "web-first-visit.png") });

  // Leaving the page saves; the reload must find the same files in IndexedDB.
  await page.evaluate(() => new Promise((done) => { dispatchEvent(new Event("beforeunload")); setTimeout(done, 1000); }));
  const before = await savedFiles();
  console.log("saved before reload: " + JSON.stringify(before));
  await start();
  await sleep(2000);
  const after = await savedFiles();
  console.log("found after reload: " + JSON.stringify(after));
  const saves = Object.keys(before).filter((p) => p.startsWith("/pebblewick/data/"));
  if (saves.length === 0) fail("the first visit saved nothing under /pebblewick/data");
  for (const p of saves) if (!(p in after)) fail("the reload lost " + p);
  await page.screenshot({ path: path.join(outDir, "web-after-reload.png") });
  fs.writeFileSync(path.join(outDir, "web-console.txt"), log.join("\n") + "\n");
} catch (e) {
  fail(e.message || String(e));
} finally {
  if (context) await context.close();
  server.kill();
  fs.rmSync(profile, { recursive: true, force: true });
}
