// What the browser tests and the measuring script share: the page's server on a free loopback
// port, Debian's chromium driven through playwright-core (which downloads no browser), a phone's
// viewport, and the rules of the game to find a pair of tiles that join.
import { spawn, execFileSync } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
export const SITE = process.env.LUMORA_WEB_SITE || path.join(ROOT, "build/web/site");

export const PHONE = {
  viewport: { width: 412, height: 915 },
  deviceScaleFactor: 2.625,
  hasTouch: true,
  isMobile: true,
};

export async function serve() {
  const server = spawn("python3", [path.join(ROOT, "apps/web/serve.py"), SITE, "--port", "0"], {
    env: { ...process.env, LUMORA_SERVE_QUIET: "1" },
    stdio: ["ignore", "pipe", "inherit"],
  });
  const url = await new Promise((resolve, reject) => {
    let text = "";
    server.stdout.on("data", (chunk) => {
      text += chunk;
      const found = text.match(/on (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (found) resolve(found[1]);
    });
    server.on("exit", (code) => reject(new Error(`the server exited with ${code}`)));
  });
  return { url, close: () => server.kill() };
}

function chromiumPath() {
  if (process.env.LUMORA_CHROMIUM) return process.env.LUMORA_CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("which", [name], { encoding: "utf8" }).trim();
    } catch (e) {
      // Not on PATH under this name.
    }
  }
  throw new Error("no chromium on PATH (Debian package chromium, or set LUMORA_CHROMIUM)");
}

export function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    // Without these, chromium keeps calling out to hosts a closed network refuses.
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
  });
}

// Waits for the first frame drawn with every picture it asked for.
export async function open(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.lumora && window.lumora.firstFrameMs !== null, null,
    { timeout: 20000 });
}

export const state = (page) => page.evaluate(() => window.lumora.state());

// Taps a button once nothing covers it (a page or panel may still be moving in).
export async function tapButton(page, name, timeout = 30000) {
  const end = Date.now() + timeout;
  let buttons = [];
  let b = null;
  while (!b) {
    buttons = await page.evaluate(() => window.lumora.buttons());
    b = buttons.find((x) => x.name === name && x.reachable);
    if (b) break;
    if (Date.now() > end)
      throw new Error(`no reachable button ${name}: ${buttons.map((x) => x.name).join(", ")}`);
    await page.waitForTimeout(50);
  }
  await page.touchscreen.tap(b.x + b.w / 2, b.y + b.h / 2);
}

export async function tapCell(page, [row, col]) {
  const at = await page.evaluate(([r, c]) => window.lumora.cell(r, c), [row, col]);
  if (!at) throw new Error(`no cell ${row} ${col}`);
  await page.touchscreen.tap(at[0], at[1]);
}

// Waits until a tap on each cell would pick its tile: tiles dealt on a new board, or coming
// back after an overlay, pop in and catch no tap until they have.
export async function untilTakesTap(page, cells, timeout = 30000) {
  await page.waitForFunction((all) => all.every(([r, c]) => window.lumora.takesTap(r, c)),
    cells, { timeout });
}

// Taps a tile once it takes taps, then lets the game take the tap: two taps that reach the
// game between the same two frames count as one, the last.
export async function tapTile(page, cell) {
  await untilTakesTap(page, [cell]);
  await tapCell(page, cell);
  await framesPass(page, 2);
}

// Taps a button until the game takes the tap: a panel still coming in may let a tap through
// to nothing (a player taps again). Taken means the button has left the screen a few frames
// later (its panel closes), or `taken(page)` says so.
export async function tapButtonUntilTaken(page, name, taken = async () => false, tries = 10) {
  for (let i = 0; i < tries; i++) {
    await tapButton(page, name);
    await framesPass(page, 3);
    if (await taken(page)) return;
    const buttons = await page.evaluate(() => window.lumora.buttons());
    if (!buttons.some((b) => b.name === name && b.reachable)) return;
  }
  throw new Error(`the game never took a tap on ${name}`);
}

// Waits until the buttons on screen stand still: the same buttons in the same places for a
// few frames (a page's buttons arrive one after another and slide into place).
export async function untilButtonsAtRest(page, frames = 4, timeout = 30000) {
  const end = Date.now() + timeout;
  let last = "";
  let still = 0;
  while (still < frames) {
    const now = JSON.stringify(await page.evaluate(() => window.lumora.buttons()));
    still = now === last ? still + 1 : 0;
    last = now;
    if (Date.now() > end) throw new Error(`the buttons never stood still: ${now}`);
    await framesPass(page, 1);
  }
}

// Waits until the game has run `count` more frames: input the page was given before the call
// has been taken by the game by then, however slowly the machine runs.
export async function framesPass(page, count = 2, timeout = 30000) {
  const start = await page.evaluate(() => window.lumora.frames);
  await page.waitForFunction((until) => window.lumora.frames >= until, start + count, { timeout });
}

export async function until(page, test, what, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    const s = await state(page);
    if (test(s)) return s;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}; state: ${JSON.stringify(s)}`);
    await page.waitForTimeout(50);
  }
}

// Whether a path of at most three straight segments through empty cells of the board joins a
// and b (a pair this finds joins whether or not the game also lets paths run outside).
function joinable(board, a, b) {
  const rows = board.length;
  const cols = board[0].length;
  const steps = [[0, 1], [1, 0], [0, -1], [-1, 0]];
  const best = new Map();
  const queue = steps.map((_, d) => [a[0], a[1], d, 0]);
  while (queue.length) {
    const [r, c, d, turns] = queue.shift();
    const nr = r + steps[d][0];
    const nc = c + steps[d][1];
    if (nr < 0 || nc < 0 || nr >= rows || nc >= cols) continue;
    if (nr === b[0] && nc === b[1]) return true;
    if (board[nr][nc] !== -1) continue;
    for (let nd = 0; nd < 4; nd++) {
      const t = turns + (nd !== d ? 1 : 0);
      const key = `${nr},${nc},${nd}`;
      if (t > 2 || (best.get(key) ?? 3) <= t) continue;
      best.set(key, t);
      queue.push([nr, nc, nd, t]);
    }
  }
  return false;
}

export function findPair(board) {
  const tiles = [];
  board.forEach((row, r) => row.forEach((v, c) => { if (v !== -1) tiles.push([r, c]); }));
  for (let i = 0; i < tiles.length; i++) {
    for (let j = i + 1; j < tiles.length; j++) {
      const [a, b] = [tiles[i], tiles[j]];
      if (board[a[0]][a[1]] === board[b[0]][b[1]] && joinable(board, a, b)) return [a, b];
    }
  }
  return null;
}

// A PNG decoded by the browser itself: its size and RGBA bytes, row by row.
export async function decoded(page, png) {
  const { w, h, data } = await page.evaluate(async (base64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${base64}`;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const g = c.getContext("2d", { willReadFrequently: true });
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    let text = "";
    for (let i = 0; i < px.length; i += 0x8000) text += String.fromCharCode(...px.subarray(i, i + 0x8000));
    return { w: c.width, h: c.height, data: btoa(text) };
  }, png.toString("base64"));
  const px = Buffer.from(data, "base64");
  return { w, h, at: (x, y) => Array.from(px.subarray((y * w + x) * 4, (y * w + x) * 4 + 4)) };
}

// The colour at CSS pixel (x, y) of a PNG screenshot.
export async function pixels(page, png, points, scale) {
  const image = await decoded(page, png);
  return points.map(([x, y]) => image.at(Math.round(x * scale), Math.round(y * scale)));
}
