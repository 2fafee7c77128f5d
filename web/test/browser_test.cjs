// The browser build played in Debian's headless chromium as a phone: touch screen, 412x915 CSS
// pixels at two device pixels each. Taps through the menus to level 1 with real touch events,
// holds the throttle with one finger while another leans, finishes the level, reloads the page
// and finds the coins and the opened level still there, then turns the phone to landscape.
// Screenshots along the way must show the game (many colours, no error text), not a blank page.
//
//   node web/test/browser_test.cjs [build/web] [--shots DIR] [--bench]
//
// --bench also measures the first frames and the frame rate while riding at 1280x720, and
// prints them as JSON. Exit status 0 when every check passed.
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const args = process.argv.slice(2);
const option = (name) => {
  const i = args.indexOf(name);
  return i >= 0 ? args.splice(i, 2)[1] : undefined;
};
const flag = (name) => {
  const i = args.indexOf(name);
  return i >= 0 ? (args.splice(i, 1), true) : false;
};
const shotsDir = option("--shots");
const bench = flag("--bench");
const root = path.resolve(args[0] || path.join(__dirname, "..", "..", "build", "web"));
const chromium = process.env.TB_CHROMIUM || "/usr/bin/chromium";
const phone = { width: 412, height: 915, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const phoneAgent =
  "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36";

function fail(message) {
  throw new Error(message);
}

// The build folder over HTTP on a loopback port the system picks.
function serve(dir) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };
  const server = http.createServer((req, res) => {
    let p = decodeURIComponent(new URL(req.url, "http://x").pathname);
    if (p === "/") p = "/index.html";
    const file = path.join(dir, path.normalize(p).replace(/^(\.\.[/\\])+/, ""));
    if (!file.startsWith(dir + path.sep)) return res.writeHead(403).end();
    fs.readFile(file, (err, data) => {
      if (err) return res.writeHead(404).end();
      res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

class Game {
  constructor(page) {
    this.page = page;
    this.log = [];
    this.errors = [];
    page.on("console", (m) => {
      // Chromium's note on passive touch listeners is not the game's.
      if (!m.text().startsWith("Ignored attempt to cancel")) this.log.push(m.text());
    });
    page.on("pageerror", (e) => this.errors.push(e.message));
  }
  // Waits for a log line holding `text` after the line index `from`; returns its index.
  async waitForLog(text, seconds, from = 0) {
    const until = Date.now() + seconds * 1000;
    while (Date.now() < until) {
      const i = this.log.findIndex((l, n) => n >= from && l.includes(text));
      if (i >= 0) return i;
      if (this.errors.length) fail("page error: " + this.errors.join("; "));
      await sleep(100);
    }
    fail(`no "${text}" in the log within ${seconds} s; the log ends:\n` + this.log.slice(-15).join("\n"));
  }
  async waitForScene(name, seconds = 60) {
    return this.waitForLog("Scene loaded: " + name, seconds);
  }
  state() {
    return this.page.evaluate(() => JSON.parse(Module.ccall("tb_web_state", "string", [], [])));
  }
  // The centre of a control in CSS pixels of the page, once it is on the page and has stopped
  // moving (menus and the riding controls slide in).
  async controlPoint(name, seconds = 20) {
    const until = Date.now() + seconds * 1000;
    let last = null;
    while (Date.now() < until) {
      const p = await this.page.evaluate((n) => {
        const r = JSON.parse(Module.ccall("tb_web_control", "string", ["string"], [n]));
        if (r.w === undefined) return null;
        const box = Module.canvas.getBoundingClientRect();
        const x = box.left + ((r.x + r.w / 2) * box.width) / r.screenW;
        const y = box.top + ((r.screenH - (r.y + r.h / 2)) * box.height) / r.screenH;
        return x > 0 && y > 0 && x < innerWidth && y < innerHeight ? { x, y } : null;
      }, name);
      if (p && last && Math.abs(p.x - last.x) < 0.5 && Math.abs(p.y - last.y) < 0.5) return p;
      last = p;
      await sleep(250);
    }
    fail(`no control "${name}" at rest on the page within ${seconds} s`);
  }
  async tap(name) {
    const p = await this.controlPoint(name);
    await this.page.touchscreen.tap(p.x, p.y);
  }
  // Several fingers at once through the DevTools protocol: `points` are the touches down after
  // the event (a touchMove that leaves one out lifts that finger; touchEnd lifts them all).
  async touches(type, points) {
    const cdp = await this.session();
    await cdp.send("Input.dispatchTouchEvent", {
      type,
      touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id, radiusX: 4, radiusY: 4, force: 1 })),
    });
  }
  async session() {
    if (!this.cdp) this.cdp = await this.page.createCDPSession();
    return this.cdp;
  }
  // A screenshot that must be the game: many colours, the canvas filling the page, no message.
  async checkShot(name) {
    const png = await this.page.screenshot({ encoding: "base64" });
    if (shotsDir) fs.writeFileSync(path.join(shotsDir, name + ".png"), Buffer.from(png, "base64"));
    const seen = await this.page.evaluate(async (data) => {
      const img = new Image();
      img.src = "data:image/png;base64," + data;
      await img.decode();
      const c = document.createElement("canvas");
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      const px = g.getImageData(0, 0, c.width, c.height).data;
      const colours = new Set();
      for (let i = 0; i < px.length; i += 4 * 97) colours.add((px[i] >> 3) * 1024 + (px[i + 1] >> 3) * 32 + (px[i + 2] >> 3));
      const message = document.getElementById("message");
      return {
        colours: colours.size,
        message: message.style.display === "none" ? "" : message.textContent,
        canvas: [Module.canvas.width, Module.canvas.height],
        page: [innerWidth * devicePixelRatio, innerHeight * devicePixelRatio],
      };
    }, png);
    if (seen.message) fail(`${name}: the page shows "${seen.message}"`);
    if (seen.colours < 40) fail(`${name}: only ${seen.colours} colours: a blank or broken frame`);
    if (seen.canvas[0] !== seen.page[0] || seen.canvas[1] !== seen.page[1])
      fail(`${name}: the canvas is ${seen.canvas} pixels, the page ${seen.page}`);
    return seen;
  }
}

// Rides the level loaded now: one finger holds the throttle, a second taps the lean buttons
// now and then, until the level is complete.
async function rideToTheFinish(game, seconds) {
  const from = game.log.length;
  const throttle = { ...(await game.controlPoint("Accelerate")), id: 1 };
  const leanBack = { ...(await game.controlPoint("LeanBack")), id: 2 };
  const leanForward = { ...(await game.controlPoint("LeanForward")), id: 2 };
  await game.touches("touchStart", [throttle]);
  const until = Date.now() + seconds * 1000;
  let n = 0;
  let nextShot = Date.now() + 15000;
  try {
    while (Date.now() < until) {
      if (shotsDir && Date.now() > nextShot) {
        nextShot += 15000;
        await game.page.screenshot({ path: path.join(shotsDir, `ride-${n}.png`) });
        const st = await game.state();
        const bike = st.objects.find((o) => o.name === "Body" || o.tag === "Player");
        console.log(`ride: game time ${st.time.toFixed(1)} s, frame ${st.frame}, ${bike ? bike.path + " at " + bike.position.map((v) => v.toFixed(1)) : ""}`);
      }
      if (game.log.slice(from).some((l) => l.includes("Level Complete"))) return;
      await sleep(700);
      // A short lean with the second finger while the first stays on the throttle.
      const lean = n++ % 2 ? leanForward : leanBack;
      await game.touches("touchStart", [throttle, lean]);
      await sleep(60);
      await game.touches("touchMove", [throttle]);
    }
  } finally {
    await game.touches("touchEnd", []);
  }
  await game.waitForLog("Level Complete", 1, from);
}

async function main() {
  if (!fs.existsSync(path.join(root, "game.wasm"))) fail(`${root} has no build: run ./scripts/web.sh`);
  if (shotsDir) fs.mkdirSync(shotsDir, { recursive: true });
  const server = await serve(root);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "trialbike-chromium-"));
  const launchArgs = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
    "--autoplay-policy=no-user-gesture-required", "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding"];
  if (process.getuid && process.getuid() === 0) launchArgs.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, userDataDir: profile,
    args: launchArgs, protocolTimeout: 120000 });
  const figures = {};
  try {
    const page = await browser.newPage();
    await page.emulate({ viewport: phone, userAgent: phoneAgent });
    const game = new Game(page);
    await page.goto(url);
    await game.waitForScene("MainMenu");
    figures.firstFrameMs = await page.evaluate(() => Module.tbSceneShown.Splash);
    figures.firstMenuFrameMs = await page.evaluate(() => Module.tbSceneShown.MainMenu);
    figures.startUpMs = await page.evaluate(() => Module.tbTimes);
    await game.checkShot("1-main-menu-portrait");
    const before = (await game.state()).store;
    const coinsBefore = before.coins === undefined ? 1000 : before.coins;

    await game.tap("PlayBtn");
    await game.waitForScene("LevelSelection");
    await game.tap("ValleyBtn");
    await game.tap("Level1");
    await game.waitForScene("VehicleSelection");
    await game.tap("PlayBtn");
    await game.waitForScene("GamePlay");
    await game.checkShot("2-level-1-portrait");
    await rideToTheFinish(game, 240);
    await sleep(1500);
    await game.checkShot("3-level-complete");
    const after = (await game.state()).store;
    if (!(after.levelUnlock >= 2)) fail(`level 2 is not open after level 1: ${JSON.stringify(after)}`);
    if (!(after.coins > coinsBefore)) fail(`no coins won: ${coinsBefore} before, ${after.coins} after`);

    // Back to the menu (the scene change saves), then wait for the browser storage to be written.
    const saves = await page.evaluate(() => Module.tbStorage.syncs);
    await game.tap("btnMenuLC");
    await game.waitForScene("MainMenu", 60);
    await page.waitForFunction((n) => Module.tbStorage.syncs > n && !Module.tbStorage.syncing,
      { timeout: 30000 }, saves);

    const logBefore = game.log.length;
    await page.reload();
    await game.waitForLog("Scene loaded: MainMenu", 60, logBefore);
    const reloaded = (await game.state()).store;
    for (const key of ["coins", "levelUnlock"])
      if (reloaded[key] !== after[key])
        fail(`${key} was ${after[key]} before the reload, ${reloaded[key]} after it`);
    await game.checkShot("4-main-menu-after-reload");

    // The phone turned: the canvas follows the page into landscape.
    await page.emulate({ viewport: { ...phone, width: phone.height, height: phone.width }, userAgent: phoneAgent });
    await sleep(1500);
    await game.checkShot("5-main-menu-landscape");
    const turned = await game.state();
    if (turned.scene !== "MainMenu") fail(`turning the phone left scene ${turned.scene}`);

    await checkWithoutWebGL2(browser, url);
    if (bench) {
      await page.close();  // its frames would share the software renderer with the measurement
      Object.assign(figures, await measureRide(browser, url));
    }
    console.log(JSON.stringify({ passed: true, ...figures }));
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// A browser without WebGL 2 gets a sentence on the page, not a blank canvas.
async function checkWithoutWebGL2(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === "webgl2" ? null : getContext.call(this, kind, ...rest);
    };
  });
  await page.goto(url);
  const text = await page.$eval("#message", (m) => (m.style.display === "none" ? "" : m.textContent));
  await context.close();
  if (!/no WebGL 2/.test(text)) fail(`without WebGL 2 the page says "${text}"`);
}

// A fresh page at 1280x720 (no touch), riding level 1 with the keyboard: the frames drawn, the
// time spent in the game's own frame callback, the share of the canvas the 3D scene was drawn
// at and what the last frame drew, over ten seconds of riding.
async function measureRide(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
  const game = new Game(page);
  const started = Date.now();
  await page.goto(url);
  await game.waitForScene("MainMenu");
  const loadMs = Date.now() - started;
  const firstMenuFrameMs = await page.evaluate(() => Module.tbSceneShown.MainMenu);
  const startUpMs = await page.evaluate(() => Module.tbTimes);
  await page.mouse.click(...Object.values(await game.controlPoint("PlayBtn")));
  await game.waitForScene("LevelSelection");
  await page.mouse.click(...Object.values(await game.controlPoint("ValleyBtn")));
  await page.mouse.click(...Object.values(await game.controlPoint("Level1")));
  await game.waitForScene("VehicleSelection");
  await page.mouse.click(...Object.values(await game.controlPoint("PlayBtn")));
  await game.waitForScene("GamePlay");
  await sleep(4000);  // past the count-down
  await page.keyboard.down("ArrowUp");
  const sample = () => page.evaluate(() => [performance.now(), Module._tb_web_frames(), Module._tb_web_busy_ms(),
    Module._tb_web_callbacks(), Module._tb_web_scene_scale()]);
  const a = await sample();
  await sleep(10000);
  const b = await sample();
  const stats = await page.evaluate(() => Module.ccall("tb_web_render_stats", "string", [], []));
  await page.keyboard.up("ArrowUp");
  await context.close();
  const seconds = (b[0] - a[0]) / 1000, frames = b[1] - a[1];
  return {
    landscape1280x720: {
      loadToMenuMs: loadMs,
      firstMenuFrameMs,
      startUpMs,
      fps: +(frames / seconds).toFixed(1),
      frameCallbackMs: +((b[2] - a[2]) / (b[3] - a[3])).toFixed(2),
      sceneScale: b[4],
      renderStats: JSON.parse(stats),
    },
  };
}

main().catch((e) => {
  console.error("browser test failed: " + e.message);
  process.exit(1);
});
