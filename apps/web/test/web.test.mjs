// The web build played in a real headless chromium on a phone's viewport.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import {
  PHONE, ROOT, SITE, decoded, findPair, framesPass, launch, open, pixels, serve, state, tapButton,
  tapButtonUntilTaken, tapCell, tapTile, until, untilButtonsAtRest, untilTakesTap,
} from "./browser.mjs";

const SHOTS = process.env.LUMORA_WEB_SHOTS || path.join(ROOT, "build/web/shots");
const CLI = process.env.LUMORA_CLI || path.join(ROOT, "build/debug/apps/cli/lumora-cli");
const BAR = [10, 12, 26];

let server;
let browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.close();
});

async function pageOn(options) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  // LUMORA_WEB_FRAME_MS=N plays every page as a loaded machine does, a frame every N ms at
  // most: the tests must wait for states, not for time, to pass so.
  const frameMs = Number(process.env.LUMORA_WEB_FRAME_MS || 0);
  if (frameMs > 0) {
    await page.addInitScript((ms) => {
      const next = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (callback) => setTimeout(() => next(callback), ms);
    }, frameMs);
  }
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  return { context, page, errors };
}
const phonePage = () => pageOn(PHONE);
// A desktop browser's window, with a mouse and a keyboard.
const desktopPage = () => pageOn({ viewport: { width: 1280, height: 800 } });

// The first start's tutorial panel takes taps once it has popped in: a player taps again.
async function closeTutorial(page) {
  await tapButtonUntilTaken(page, "buttonClose");
  return until(page, (s) => s.overlay === "none" && s.isPlaying, "the level").catch(() => null);
}

// The cells of a board that hold a tile.
const tiles = (board) => board.flatMap((row, r) => row.flatMap((t, c) => (t >= 0 ? [[r, c]] : [])));

const near = (a, b, tolerance = 6) => a.slice(0, 3).every((v, i) => Math.abs(v - b[i]) <= tolerance);

test("a level on a phone: drawn, played by touch, kept across a reload", async () => {
  const { context, page, errors } = await phonePage();
  // No test ads here: their banner steps the view up (see the banner's own test below).
  await open(page, `${server.url}?seed=7&ads=off`);
  assert.equal((await state(page)).page, "home");

  // The 9:16 view is letterboxed in the phone's taller screen, the backdrop and the play
  // button drawn inside it at the device's pixels, once the page's buttons have come in.
  await untilButtonsAtRest(page);
  fs.mkdirSync(SHOTS, { recursive: true });
  const home = await page.screenshot();
  await page.screenshot({ path: path.join(SHOTS, "home.png"), scale: "css" });
  const play = (await page.evaluate(() => window.lumora.buttons()))
    .find((b) => b.name === "ButtonHomePlayClick");
  assert.ok(play, "the home page has a play button");
  const viewTop = (915 - (412 * 16) / 9) / 2;
  const [bar, backdrop, button, barBelow] = await pixels(page, home, [
    [206, viewTop / 2], [206, viewTop + 40], [play.x + play.w / 2, play.y + play.h * 0.3],
    [206, 915 - viewTop / 2]], PHONE.deviceScaleFactor);
  assert.ok(near(bar, BAR) && near(barBelow, BAR), `bars ${bar} ${barBelow}`);
  assert.ok(!near(backdrop, BAR, 12), `the backdrop is drawn: ${backdrop}`);
  assert.ok(button[0] > 200 && button[1] > 100 && button[1] < 200 && button[2] < 110,
    `the play button is orange: ${button}`);
  assert.equal(await page.evaluate(() => document.getElementById("game").width), 1082);

  await tapButton(page, "ButtonHomePlayClick");
  await until(page, (s) => s.page === "game" && s.overlay === "Tut", "the tutorial");
  // The page's sound runs once the player has touched it. (Whether it waited for the touch is
  // not seen here: the test's own calls into the page count as gestures.)
  await page.waitForFunction(() => window.lumora.sound() === "running", null, { timeout: 30000 });
  const before = await closeTutorial(page);
  assert.ok(before, "the tutorial closes and the level plays");

  const pair = findPair(before.board);
  assert.ok(pair, "the board has a pair that joins");
  await tapTile(page, pair[0]);
  await until(page, (s) => s.selected !== null, "the first tile to be picked");
  await page.screenshot({ path: path.join(SHOTS, "level.png"), scale: "css" });
  await tapTile(page, pair[1]);
  const matched = await until(page, (s) => s.board[pair[0][0]][pair[0][1]] === -1 &&
      s.board[pair[1][0]][pair[1][1]] === -1, "both tiles to leave");
  assert.equal(matched.numItem, before.numItem - 2);
  assert.ok(matched.score > before.score, "the match scores");
  for (let r = 0; r < before.rows; r++) {
    for (let c = 0; c < before.cols; c++) {
      const joined = pair.some(([pr, pc]) => pr === r && pc === c);
      assert.equal(matched.board[r][c], joined ? -1 : before.board[r][c], `cell ${r} ${c}`);
    }
  }

  // Closing the tab goes through pagehide, which pauses (saving the level) and flushes.
  await page.reload();
  await page.waitForFunction(() => window.lumora && window.lumora.firstFrameMs !== null);
  assert.equal((await state(page)).page, "home");
  await tapButton(page, "ButtonHomeContinueClick");
  const again = await until(page, (s) => s.page === "game" && s.isPlaying, "the continued level");
  assert.deepEqual(again.board, matched.board);
  assert.equal(again.score, matched.score);
  assert.equal(again.level, matched.level);
  assert.deepEqual(errors, []);
  await context.close();
});

// Command lines to the native driver and its answers.
function driverAnswers(lines, args = []) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), "lumora-web-driver-"));
  return new Promise((resolve, reject) => {
    const cli = spawn(CLI, ["--data-dir", data, "--seed", "7", ...args], { stdio: ["pipe", "pipe", "ignore"] });
    let out = "";
    cli.stdout.on("data", (c) => { out += c; });
    cli.on("error", reject);
    cli.on("exit", (code) => {
      fs.rmSync(data, { recursive: true, force: true });
      if (code !== 0) reject(new Error(`lumora-cli exited with ${code}`));
      else resolve(out.trim().split("\n").map((l) => JSON.parse(l)));
    });
    cli.stdin.end(lines.join("\n") + "\nquit\n");
  });
}

test("the page deals the driver's board for the same seed", { skip: !fs.existsSync(CLI) && `no ${CLI}` }, async () => {
  const answers = await driverAnswers(["click ButtonHomePlayClick", "wait 0.5", "state"]);
  const driver = answers[2];
  assert.equal(driver.ok, true);
  const { context, page } = await phonePage();
  await open(page, `${server.url}?seed=7`);
  await tapButton(page, "ButtonHomePlayClick");
  const web = await until(page, (s) => s.page === "game" && s.numItem > 0, "a dealt board");
  assert.deepEqual(Object.keys(web).sort(), Object.keys(driver).filter((k) => k !== "ok").sort());
  assert.ok(driver.numItem > 0);
  assert.deepEqual(web.board, driver.board);
  assert.equal(web.level, driver.level);
  await context.close();
});

test("a page that cannot store plays on in memory and says so once", async () => {
  const { context, page, errors } = await phonePage();
  await context.addInitScript(() => {
    const refuse = () => { throw new DOMException("quota", "QuotaExceededError"); };
    Storage.prototype.setItem = refuse;
  });
  await open(page, `${server.url}?seed=3`);
  await page.waitForFunction(() => document.getElementById("notice").style.display === "block");
  assert.match(await page.textContent("#notice"), /will not be kept/);
  await tapButton(page, "ButtonHomePlayClick");
  await until(page, (s) => s.page === "game" && s.numItem > 0, "a level");
  const log = await page.evaluate(() => window.lumora.log());
  assert.equal(log.filter((l) => l.includes("kept in memory")).length, 1);
  assert.deepEqual(errors, []);
  await context.close();
});

test("a store that does not parse is set aside and the game starts afresh", async () => {
  const { context, page } = await phonePage();
  await page.goto(`${server.url}manifest.webmanifest`);
  await page.evaluate(() => localStorage.setItem("lumora.prefs", "{not a store"));
  await open(page, `${server.url}?seed=3`);
  assert.equal(await page.evaluate(() => localStorage.getItem("lumora.prefs.corrupt-1")), "{not a store");
  const log = await page.evaluate(() => window.lumora.log());
  assert.ok(log.some((l) => l.includes("moved it to lumora.prefs.corrupt-1")), log.join("\n"));
  await tapButton(page, "ButtonHomePlayClick");
  await until(page, (s) => s.page === "game", "a level");
  await context.close();
});

// One store, one writer: a second tab of the game says the game is open elsewhere; playing
// there takes it over, and the first tab, hidden or closed later, leaves the store as the
// second one saved it.
test("two tabs: the second plays once taken over and the first never writes over it", async () => {
  const { context, page: first, errors } = await phonePage();
  await open(first, `${server.url}?seed=3&ads=off`);
  await tapButton(first, "ButtonHomePlayClick");
  await until(first, (s) => s.page === "game", "a level in the first tab");

  const second = await context.newPage();
  await second.goto(`${server.url}?seed=4&ads=off&level=3`);
  await second.waitForSelector("#elsewhere", { state: "visible" });
  assert.match(await second.textContent("#elsewhere"), /open in another tab/);
  assert.equal(await second.evaluate(() => window.lumora), undefined);

  await second.click("#play-here");
  await second.waitForFunction(() => window.lumora && window.lumora.firstFrameMs !== null, null,
    { timeout: 20000 });
  const played = await until(second, (s) => s.page === "game" && s.level === 2, "level 3 here");
  await first.waitForSelector("#elsewhere", { state: "visible" });
  // The second tab saves its level (hidden, as when the player switches away).
  await second.evaluate(() => window.dispatchEvent(new Event("pagehide")));
  const stored = () => second.evaluate(() => JSON.parse(localStorage.getItem("lumora.prefs")));
  assert.equal((await stored()).curLevel.int, played.level);

  // The first tab hidden, then closed: its level in play goes nowhere.
  await first.evaluate(() => window.dispatchEvent(new Event("pagehide")));
  await first.close({ runBeforeUnload: true });
  assert.equal((await stored()).curLevel.int, played.level);
  assert.deepEqual(errors, []);
  await context.close();
});

test("after one visit the game starts and plays offline", async () => {
  const { context, page, errors } = await phonePage();
  const missing = [];
  page.on("console", (m) => { if (m.text().includes("cannot load")) missing.push(m.text()); });
  await open(page, `${server.url}?seed=5`);
  // The service worker has cached every file of the build once it is active.
  await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    while (registration.active.state !== "activated") await new Promise((r) => setTimeout(r, 50));
  });
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.lumora && window.lumora.firstFrameMs !== null, null,
    { timeout: 20000 });
  await tapButton(page, "ButtonHomePlayClick");
  await until(page, (x) => x.page === "game" && x.numItem > 0, "a level offline");
  // The board's pictures, first drawn now, come from the cache too: once the tutorial is closed,
  // every tile shows and no picture is on its way.
  const offline = await closeTutorial(page);
  assert.ok(offline, "the level plays offline");
  await untilTakesTap(page, tiles(offline.board));
  await framesPass(page);
  await page.waitForFunction(() => window.lumora.picturesPending === 0, null, { timeout: 30000 });
  assert.deepEqual(missing, []);
  assert.deepEqual(errors, []);
  await context.close();
});

// The operator's settings come from ?remote-config=, through the page's fetch: the level they
// shape is the one the native driver deals from the same document.
test("remote settings from an address shape the level as on the driver", { skip: !fs.existsSync(CLI) && `no ${CLI}` }, async () => {
  const settings = { LevelConfig: { 0: "60:6:8" }, NumberSearch: 7 };
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "lumora-web-remote-")), "remote.json");
  fs.writeFileSync(file, JSON.stringify(settings));
  const answers = await driverAnswers(["wait 0.5", "click ButtonHomePlayClick", "wait 0.5", "state"],
    ["--remote-config", file]);
  const driver = answers[3];
  assert.equal(driver.ok, true);

  const { context, page, errors } = await phonePage();
  const address = "https://settings.example/lumora.json";
  await page.route(address, (r) => r.fulfill({ contentType: "application/json", body: JSON.stringify(settings),
    headers: { "access-control-allow-origin": "*" } }));
  await open(page, `${server.url}?seed=7&remote-config=${encodeURIComponent(address)}`);
  await page.waitForFunction(() => window.lumora.log().includes("Active"), null, { timeout: 30000 });
  await tapButton(page, "ButtonHomePlayClick");
  const web = await until(page, (s) => s.page === "game" && s.numItem > 0, "a dealt board");
  assert.equal(web.maxTime, 60);
  assert.equal(web.numSearch, 7);
  for (const key of ["rows", "cols", "maxTime", "numSearch", "board"]) assert.deepEqual(web[key], driver[key], key);
  // Kept for the next visit, which starts from it even when the address does not answer.
  const kept = JSON.parse(await page.evaluate(() => localStorage.getItem("lumora.remote-config")));
  assert.equal(kept.source, address);
  assert.equal(kept.values.NumberSearch, 7);
  assert.deepEqual(errors, []);
  await context.close();
});

test("remote settings that are too large or not on the web are refused and the game plays on", async () => {
  const { context, page, errors } = await phonePage();
  let asked = 0;
  const big = "https://settings.example/big.json";
  await page.route(big, (r) => {
    asked++;
    return r.fulfill({ contentType: "application/json", headers: { "access-control-allow-origin": "*" },
      body: JSON.stringify({ NumberSearch: 7, Padding: "x".repeat(1 << 20) }) });
  });
  for (const [source, reason] of [[big, /larger than 1048576 bytes/], ["file:///etc/passwd", /not a web address/],
    ["javascript:alert(1)", /not a web address/]]) {
    await open(page, `${server.url}?seed=7&remote-config=${encodeURIComponent(source)}`);
    await page.waitForFunction(() => window.lumora.log().some((l) => l.includes("fetch failed")), null, { timeout: 30000 });
    const log = await page.evaluate(() => window.lumora.log());
    assert.match(log.find((l) => l.includes("fetch failed")), reason, source);
    assert.ok(!log.includes("Active"), source);
  }
  assert.equal(asked, 1);
  await tapButton(page, "ButtonHomePlayClick");
  const s = await until(page, (x) => x.page === "game" && x.numItem > 0, "a level");
  assert.notEqual(s.numSearch, 7);
  assert.equal(await page.evaluate(() => localStorage.getItem("lumora.remote-config")), null);
  assert.deepEqual(errors, []);
  await context.close();
});

// A desktop browser: the mouse's main button is the pointer, the other buttons do nothing.
test("a level played with a mouse", async () => {
  const { context, page, errors } = await desktopPage();
  // No test ads: a banner arriving mid-test would step the view up under the pointer.
  await open(page, `${server.url}?seed=11&level=1&ads=off`);
  const level = await until(page, (s) => s.page === "game" && s.isPlaying && s.numItem > 0, "the level");
  const pair = findPair(level.board);
  assert.ok(pair, "the board has a pair that joins");
  const at = async ([r, c]) => page.evaluate(([row, col]) => window.lumora.cell(row, col), [r, c]);
  const [a, b] = [await at(pair[0]), await at(pair[1])];
  // The tiles pop in as the level starts and catch nothing until they have.
  await untilTakesTap(page, pair);

  await page.mouse.click(a[0], a[1], { button: "right" });
  await page.mouse.click(a[0], a[1], { button: "middle" });
  await framesPass(page);
  assert.equal((await state(page)).selected, null, "only the main button picks");

  await page.mouse.click(a[0], a[1]);
  await until(page, (s) => s.selected !== null, "the first tile to be picked");
  await page.mouse.move(b[0], b[1], { steps: 5 });
  await page.mouse.click(b[0], b[1]);
  const matched = await until(page, (s) => s.board[pair[0][0]][pair[0][1]] === -1 &&
      s.board[pair[1][0]][pair[1][1]] === -1, "both tiles to leave");
  assert.equal(matched.numItem, level.numItem - 2);
  assert.deepEqual(errors, []);
  await context.close();
});

// On a touch screen a second finger down while the first is held is not a second press.
test("the first finger is the pointer; a second finger does not press", async () => {
  const { context, page, errors } = await phonePage();
  // No test ads: a banner arriving mid-test would step the view up under the fingers.
  await open(page, `${server.url}?seed=11&level=1&ads=off`);
  const level = await until(page, (s) => s.page === "game" && s.isPlaying && s.numItem > 0, "the level");
  const pair = findPair(level.board);
  const at = async ([r, c]) => page.evaluate(([row, col]) => window.lumora.cell(row, col), [r, c]);
  const [a, b] = [await at(pair[0]), await at(pair[1])];
  await untilTakesTap(page, pair);
  const cdp = await context.newCDPSession(page);
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", {
    type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
  // The first finger rests on an empty corner of the view; the second taps tile a and lifts.
  const rest = [5, 200];
  await touch("touchStart", [rest]);
  await touch("touchStart", [rest, a]);
  await touch("touchEnd", [rest]);
  await framesPass(page);
  assert.equal((await state(page)).selected, null, "the second finger picked a tile");
  await touch("touchEnd", []);
  // Once the first finger is up, the next finger down is the pointer again.
  await page.touchscreen.tap(a[0], a[1]);
  await until(page, (s) => s.selected !== null, "the tile picked by a lone finger");
  await page.touchscreen.tap(b[0], b[1]);
  await until(page, (s) => s.board[pair[0][0]][pair[0][1]] === -1, "the pair to join");
  assert.deepEqual(errors, []);
  await context.close();
});

// The interface pictures come from one sprite sheet: each cell holds its picture pixel for
// pixel (both decoded by the browser), with its edge repeated into the padding around it.
test("the sprite sheet holds every interface picture as it is, with its edges repeated", async () => {
  const listed = JSON.parse(fs.readFileSync(path.join(SITE, "assets.json"), "utf8"))
    .filter((e) => e.sheet);
  const inUi = fs.readdirSync(path.join(ROOT, "assets/ui")).filter((f) => f.endsWith(".png"));
  assert.equal(listed.length, inUi.length);
  const context = await browser.newContext();
  const page = await context.newPage();
  const sheet = await decoded(page, fs.readFileSync(path.join(SITE, listed[0].sheet)));
  const same = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 1);
  const problems = [];
  for (const e of listed) {
    const pic = await decoded(page, fs.readFileSync(path.join(ROOT, e.url)));
    if (pic.w !== e.w || pic.h !== e.h) problems.push(`${e.url}: ${pic.w}x${pic.h} listed as ${e.w}x${e.h}`);
    let differ = 0;
    for (let y = 0; y < e.h; y++) {
      for (let x = 0; x < e.w; x++) if (!same(pic.at(x, y), sheet.at(e.x + x, e.y + y))) differ++;
    }
    if (differ) problems.push(`${e.url}: ${differ} pixels differ`);
    for (const [px, py, sx, sy] of [[-1, 0, 0, 0], [-2, e.h - 1, 0, e.h - 1], [e.w + 1, 3, e.w - 1, 3],
      [5, -2, 5, 0], [e.w - 1, e.h + 1, e.w - 1, e.h - 1], [-2, -2, 0, 0]]) {
      const a = sheet.at(e.x + px, e.y + py);
      const b = pic.at(sx, sy);
      if (!same(a, b)) problems.push(`${e.url}: padding at ${px},${py} is ${a}, edge ${b}`);
    }
  }
  assert.deepEqual(problems, []);
  await context.close();
});

// A settings server that never answers: the fetch is given up after its time limit, and the game
// plays meanwhile.
test("remote settings that never come are given up and the game plays meanwhile", async () => {
  const { context, page, errors } = await phonePage();
  const silent = "https://settings.example/silent.json";
  await page.route(silent, () => {});
  await open(page, `${server.url}?seed=7&remote-config=${encodeURIComponent(silent)}`);
  await tapButton(page, "ButtonHomePlayClick");
  await until(page, (s) => s.page === "game" && s.numItem > 0, "a level while the settings are awaited");
  await page.waitForFunction(() => window.lumora.log().some((l) => l.includes("fetch failed")), null,
    { timeout: 25000 });
  const log = await page.evaluate(() => window.lumora.log());
  assert.match(log.find((l) => l.includes("fetch failed")), /no answer in 15000 ms/);
  assert.deepEqual(errors, []);
  await context.close();
});

// The test ads on the page: the banner strip at the bottom of the canvas, the 9:16 view
// stepped up above it so no tile or button is under the ad.
const STRIP = [255, 249, 234];

async function banner(page) {
  await page.waitForFunction(() => window.lumora.ads().some((a) => a.kind === "banner"), null,
    { timeout: 30000 });
  return (await page.evaluate(() => window.lumora.ads())).find((a) => a.kind === "banner");
}

test("the test banner is drawn below the view and the board is never under it", async () => {
  const { context, page, errors } = await phonePage();
  await open(page, `${server.url}?seed=7&level=1`);
  const level = await until(page, (s) => s.page === "game" && s.isPlaying && s.numItem > 0, "the level");
  const strip = await banner(page);
  const [x, y, w, h] = strip.area;
  assert.ok(Math.abs(y + h - 915) < 1 && Math.abs(h - 50) < 1, `a 50-point strip at the bottom: ${strip.area}`);
  // The view steps up above the strip: its buttons and tiles stand still once it has.
  await untilButtonsAtRest(page);
  await untilTakesTap(page, tiles(level.board));
  await framesPass(page);
  const shot = await page.screenshot();
  fs.mkdirSync(SHOTS, { recursive: true });
  await page.screenshot({ path: path.join(SHOTS, "level-banner.png"), scale: "css" });
  // The strip's own colour between its text and its button, and the letterbox bar, not the
  // view, just above it: the view has stepped up by the strip's height.
  const viewTop = (915 - h - (412 * 16) / 9) / 2;
  const [onStrip, aboveStrip, topBar, inView, icon] = await pixels(page, shot, [
    [x + w * 0.62, y + h * 0.85], [206, y - 4], [206, viewTop / 2], [206, viewTop + 40],
    [x + 9, y + h / 2]], PHONE.deviceScaleFactor);
  assert.ok(near(onStrip, STRIP), `the strip is drawn: ${onStrip}`);
  // The icon at the strip's left end, a picture of assets/ads served with the page.
  assert.ok(!near(icon, STRIP, 40) && !near(icon, BAR, 40), `the icon is drawn: ${icon}`);
  assert.ok(near(aboveStrip, BAR), `a bar above the strip, not the view: ${aboveStrip}`);
  assert.ok(near(topBar, BAR), `the bar above the view is narrower: ${topBar}`);
  assert.ok(!near(inView, BAR, 12), `the view starts at ${viewTop}: ${inView}`);
  // Every tile and every button of the level is above the strip.
  for (let r = 0; r < level.rows; r++) {
    for (let c = 0; c < level.cols; c++) {
      const at = await page.evaluate(([row, col]) => window.lumora.cell(row, col), [r, c]);
      assert.ok(at[1] < y, `cell ${r} ${c} at ${at[1]}, the strip from ${y}`);
    }
  }
  for (const b of await page.evaluate(() => window.lumora.buttons()))
    assert.ok(b.y + b.h <= y + 0.5, `button ${b.name} reaches ${b.y + b.h}, the strip from ${y}`);
  assert.deepEqual(errors, []);
  await context.close();
});

// A level that runs out of time offers more for a rewarded video: the video plays out, its close
// button ends it, and the level goes on with time given back. While it is up, taps on the board
// do not reach the game.
test("more time for a test video: watched to the end, the level plays on", async () => {
  const { context, page, errors } = await phonePage();
  const address = "https://settings.example/short.json";
  await page.route(address, (r) => r.fulfill({ contentType: "application/json",
    body: JSON.stringify({ LevelConfig: { 0: "4:6:8" } }), headers: { "access-control-allow-origin": "*" } }));
  await open(page, `${server.url}?seed=7&ads=fill&ad-video-seconds=1&remote-config=${encodeURIComponent(address)}`);
  await page.waitForFunction(() => window.lumora.log().includes("Active"), null, { timeout: 30000 });
  // The home page has the first rewarded video loaded (after the test SDK's latency).
  await page.waitForFunction(() => window.lumora.log().includes("HandleRewardBasedVideoLoaded event received"),
    null, { timeout: 30000 });
  await tapButton(page, "ButtonHomePlayClick");
  await until(page, (s) => s.page === "game" && s.overlay === "Tut", "the tutorial");
  const playing = await closeTutorial(page);
  assert.ok(playing, "the level plays");
  assert.equal(playing.maxTime, 4);
  const out = await until(page, (s) => s.overlay === "Continue", "the time-out offer", 60000);
  assert.ok(out.curTime >= out.maxTime);

  // The offer takes taps once it has come in: a player taps again.
  await tapButtonUntilTaken(page, "ButtonReviveAd",
    (p) => p.evaluate(() => window.lumora.ads().some((a) => a.kind === "video")));
  await page.waitForFunction(() => window.lumora.ads().some((a) => a.kind === "video"), null,
    { timeout: 30000 });
  const shot = await page.screenshot();
  const video = (await page.evaluate(() => window.lumora.ads())).find((a) => a.kind === "video");
  const [corner] = await pixels(page, shot, [[3, 300]], PHONE.deviceScaleFactor);
  assert.ok(near(corner, [16, 20, 48]), `the video covers the page: ${corner}`);
  await page.screenshot({ path: path.join(SHOTS, "ad-video.png"), scale: "css" });
  // The game gets nothing while the video is up: neither a tap nor a key.
  const pair = findPair(out.board);
  await tapCell(page, pair[0]);
  await page.keyboard.press("Tab");
  await framesPass(page);
  assert.equal((await state(page)).selected, null, "a tap went through the video");
  assert.equal(await page.evaluate(() => window.lumora.focused()), "", "a key went through the video");

  await page.waitForFunction(() => window.lumora.ads().some((a) => a.kind === "video" && a.finished),
    null, { timeout: 30000 });
  assert.ok(video.closeShown, "a rewarded video may be closed all along");
  const [cx, cy, cw, ch] = video.close;
  await page.touchscreen.tap(cx + cw / 2, cy + ch / 2);
  const resumed = await until(page, (s) => s.overlay === "none" && s.isPlaying, "the level to go on", 5000);
  assert.ok(resumed.curTime < resumed.maxTime, `time given back: ${resumed.curTime} of ${resumed.maxTime}`);
  assert.ok(!(await page.evaluate(() => window.lumora.ads())).some((a) => a.kind === "video"));
  // The clock runs again.
  const later = await until(page, (s) => s.curTime > resumed.curTime, "the level clock to run", 3000);
  assert.ok(later.isPlaying);
  assert.deepEqual(errors, []);
  await context.close();
});

// Keyboard play on the page: the keys reach the game's own keyboard control, and the browser
// does nothing of its own with them (Tab stays on the canvas).
test("the keyboard plays: Tab and Enter press Play, the arrows and Enter pick a tile", async () => {
  const { context, page, errors } = await desktopPage();
  await open(page, `${server.url}?seed=7&ads=off`);
  const focusOn = async (name) => {
    for (let i = 0; i < 30; i++) {
      await page.keyboard.press("Tab");
      if (await page.evaluate(() => window.lumora.focused()) === name) return;
    }
    throw new Error(`Tab never reached ${name}`);
  };
  // A click (here on the bar beside the view) gives the keys back to a canvas that lost them.
  await page.evaluate(() => document.activeElement.blur());
  await page.mouse.click(10, 400);
  // The home page's small buttons arrive one after another: the reading order settles then.
  await untilButtonsAtRest(page);
  await focusOn("ButtonHomePlayClick");
  assert.equal(await page.evaluate(() => document.activeElement.id), "game", "Tab left the canvas");
  await page.keyboard.press("Shift+Tab");
  assert.notEqual(await page.evaluate(() => window.lumora.focused()), "ButtonHomePlayClick");
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => window.lumora.focused()), "ButtonHomePlayClick");
  await page.keyboard.press("Enter");
  await until(page, (s) => s.page === "game" && s.overlay === "Tut", "the tutorial");
  await page.waitForFunction(() => window.lumora.buttons().some((b) => b.name === "buttonClose" &&
    b.reachable), null, { timeout: 30000 });
  await focusOn("buttonClose");
  await page.keyboard.press("Enter");
  const level = await until(page, (s) => s.overlay === "none" && s.isPlaying, "the level");
  assert.equal(level.selected, null);
  // Enter presses the tile under the cursor as a tap would, so the tiles must have popped in.
  await untilTakesTap(page, tiles(level.board));
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("Enter");
  const picked = await until(page, (s) => s.selected !== null, "a tile picked by the keyboard");
  assert.equal(picked.board[picked.selected[0]][picked.selected[1]] !== -1, true);
  assert.equal(await page.evaluate(() => window.scrollY), 0);
  assert.deepEqual(errors, []);
  await context.close();
});

// The game-over and level-complete panels opened once the test ads have loaded show their native
// ad on a phone, its call to action beside the picture and the panel's buttons above it (the
// docs' pictures of them are taken here). A short level runs out for the one; a small board is
// cleared for the other.
test("the end panels show their native ad on a phone once the ads have loaded", async () => {
  const address = "https://settings.example/end-panels.json";
  for (const [name, config, overlay] of [["game-over", "4:4:4", "Gameover"],
    ["level-complete", "60:4:4", "Complete"]]) {
    const { context, page, errors } = await phonePage();
    await page.route(address, (r) => r.fulfill({ contentType: "application/json",
      body: JSON.stringify({ LevelConfig: { 0: config } }),
      headers: { "access-control-allow-origin": "*" } }));
    await open(page, `${server.url}?seed=7&ads=fill&remote-config=${encodeURIComponent(address)}`);
    await page.waitForFunction(() => window.lumora.log().includes("HandleNativeAdLoaded event received"),
      null, { timeout: 20000 });
    await tapButton(page, "ButtonHomePlayClick");
    await until(page, (s) => s.page === "game" && s.overlay === "Tut", "the tutorial");
    let s = await closeTutorial(page);
    assert.ok(s, `${name}: the level plays`);
    if (overlay === "Gameover") {
      await until(page, (now) => now.overlay === "Continue", "the time-out offer", 20000);
      // The offer takes taps once it has come in: a player taps again.
      await untilButtonsAtRest(page);
      for (let tries = 0; tries < 10 && (await state(page)).overlay !== "Gameover"; tries++) {
        await tapButton(page, "ButtonNoRevive");
        await framesPass(page, 3);
      }
    } else {
      while (s.numItem > 0 && s.overlay === "none") {
        const pair = findPair(s.board);
        if (pair) {
          await tapTile(page, pair[0]);
          await tapTile(page, pair[1]);
        }
        const before = s.numItem;
        s = await until(page, (now) => now.numItem < before || now.overlay !== "none" ||
            !findPair(now.board), "the pair to leave");
      }
    }
    await until(page, (now) => now.overlay === overlay, `the ${name} panel`);
    await untilButtonsAtRest(page);
    fs.mkdirSync(SHOTS, { recursive: true });
    const shot = await page.screenshot();
    await page.screenshot({ path: path.join(SHOTS, `${name}.png`), scale: "css" });
    // The native area's light backdrop between its picture and its call to action, well under
    // the panel's second button: the ad is up.
    const home = (await page.evaluate(() => window.lumora.buttons()))
      .find((b) => b.name === "ButtonHomeCompleteClick" && b.reachable);
    assert.ok(home, `${name}: the panel's Home button`);
    const [area] = await pixels(page, shot, [[home.x + home.w * 0.8, home.y + home.h * 3.65]], PHONE.deviceScaleFactor);
    assert.ok(area.every((v) => v > 200), `${name}: the native ad's area under the buttons: ${area}`);
    assert.deepEqual(errors, []);
    await context.close();
  }
});
