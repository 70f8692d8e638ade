// The page's first 100 seconds of frame time at each pixel density: game work a frame and WebGL
// read-backs a frame over every 10 s, from the moment the game runs. A measurement, not a test
// (it takes 100 s a density); the browser test keeps its short steady-state figures.
//
//   NODE_PATH=build-web/node/node_modules node web/frame-trace.mjs build-web/dist OUT_DIR [1 2 3]
//
// TRACE_SECONDS=N traces N seconds instead. Also saves 30 pictures of the page from the start,
// 200 ms apart or as fast as the browser takes them (OUT_DIR/start-@N-*.png): the loading
// picture must stay until the field shows, never a black or empty canvas; and prints how long
// a new scene held the previous picture while it warmed.
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const { chromium } = require("playwright-core");
const [distDir, outDir, ...densityArgs] = process.argv.slice(2);
if (!distDir || !outDir) { console.error("usage: frame-trace.mjs DIST_DIR OUT_DIR [DENSITY...]"); process.exit(2); }
const seconds = Number(process.env.TRACE_SECONDS || 100);
const densities = densityArgs.length ? densityArgs.map(Number) : [1, 2, 3];
fs.mkdirSync(outDir, { recursive: true });
const here = path.dirname(new URL(import.meta.url).pathname);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const server = spawn("python3", [path.join(here, "serve.py"), distDir, "--port", "0"], { stdio: ["ignore", "pipe", "ignore"] });
const port = await new Promise((resolve, reject) => {
  let text = "";
  server.stdout.on("data", (chunk) => {
    text += chunk;
    const m = /127\.0\.0\.1:(\d+)\//.exec(text);
    if (m) resolve(Number(m[1]));
  });
  server.on("exit", (code) => reject(new Error("serve.py stopped (exit " + code + ")")));
});
const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args });
const script = ["wait 1", "tap FinishConsentButton", "wait 0.5", "tap TutorialNoButton"].join(";");
try {
  for (const dpr of densities) {
    // @3 is a phone's screen; the others the game's own 540 x 960 window.
    const phone = dpr === 3;
    const ctx = await browser.newContext({ viewport: phone ? { width: 390, height: 844 } : { width: 540, height: 960 },
                                           deviceScaleFactor: dpr, hasTouch: phone, isMobile: phone });
    const page = await ctx.newPage();
    page.on("console", (m) => {
      if (process.env.TRACE_CONSOLE || /held frames/.test(m.text())) console.log(`@${dpr} console: ${m.text()}`);
    });
    await page.addInitScript(() => {
      window.pebblewickReadPixels = 0;
      for (const c of [window.WebGLRenderingContext, window.WebGL2RenderingContext].filter(Boolean)) {
        const real = c.prototype.readPixels;
        c.prototype.readPixels = function (...a) { ++window.pebblewickReadPixels; return real.apply(this, a); };
      }
      // The game draws once an animation frame.
      window.pebblewickFrames = 0;
      const count = () => { ++window.pebblewickFrames; requestAnimationFrame(count); };
      requestAnimationFrame(count);
    });
    await page.goto(`http://127.0.0.1:${port}/?seed=1&script=${encodeURIComponent(script)}`);
    await page.waitForFunction(() => window.pebblewickState === "running", null, { timeout: 30000 });
    const started = Date.now();
    for (let i = 0; i < 30; ++i) {
      await page.screenshot({ path: path.join(outDir, `start-@${dpr}-${String(i).padStart(2, "0")}.png`) });
      await sleep(Math.max(0, started + (i + 1) * 200 - Date.now()));
    }
    const frames = () => page.evaluate(() => [Module._pw_web_frame_stats(), window.pebblewickReadPixels]);
    let [, lastReads] = await frames();
    let lastCount = await page.evaluate(() => window.pebblewickFrames);
    for (let t = 10; t <= seconds; t += 10) {
      await sleep(Math.max(0, started + t * 1000 - Date.now()));
      const [ms, reads] = await frames();
      const count = await page.evaluate(() => window.pebblewickFrames);
      const n = Math.max(1, count - lastCount);
      console.log(`@${dpr} ${t} s: ${ms.toFixed(1)} ms of game work a frame, ${((reads - lastReads) / n).toFixed(2)} readPixels a frame, ${n} frames`);
      lastReads = reads;
      lastCount = count;
    }
    await ctx.close();
  }
} finally {
  await browser.close();
  server.kill();
}
