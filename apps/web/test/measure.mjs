// Measures the web build in headless chromium on a phone's viewport and prints the figures the
// README gives: navigation to the first frame drawn with all its pictures (a cold cache: a new
// browser context each run), the script-and-drawing time of frames on the 16 x 12 board right
// after a match, and the bytes a first visit downloads before that first frame and for the
// whole offline copy.
//
// usage: node measure.mjs   (after scripts/web --build-only)
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { PHONE, SITE, findPair, launch, open, serve, state, tapCell, until } from "./browser.mjs";

const RUNS = 5;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;

const server = await serve();
const browser = await launch();
try {
  const firsts = [];
  let firstVisit = null;
  for (let i = 0; i < RUNS; i++) {
    const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
    const page = await context.newPage();
    await open(page, `${server.url}?seed=7`);
    firsts.push(await page.evaluate(() => window.lumora.firstFrameMs));
    if (!firstVisit) {
      firstVisit = await page.evaluate(() => {
        const all = [...performance.getEntriesByType("navigation"),
          ...performance.getEntriesByType("resource")];
        return { files: all.length, encoded: all.reduce((n, e) => n + e.encodedBodySize, 0),
          decoded: all.reduce((n, e) => n + e.decodedBodySize, 0) };
      });
    }
    await context.close();
  }

  // Frames right after a match on the 16 x 12 board: the lightning, the breaking tiles, sparks.
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  const page = await context.newPage();
  await open(page, `${server.url}?seed=7&level=19`);
  await until(page, (s) => s.rows === 16 && s.cols === 12 && s.isPlaying, "the 16 x 12 board");
  await page.waitForTimeout(1000);
  const idle = await page.evaluate(() => window.lumora.frameTimes().slice(-60));
  const afterMatch = [];
  for (let m = 0; m < 5; m++) {
    const s = await state(page);
    const pair = findPair(s.board);
    if (!pair) break;
    const before = await page.evaluate(() => window.lumora.frames);
    await tapCell(page, pair[0]);
    await tapCell(page, pair[1]);
    await page.waitForFunction((n) => window.lumora.frames >= n + 12, before);
    const times = await page.evaluate(() => window.lumora.frameTimes());
    afterMatch.push(...times.slice(-10));
    await page.waitForTimeout(700);
  }
  await context.close();

  const offline = JSON.parse(fs.readFileSync(path.join(SITE, "offline.json"), "utf8")).files
    .filter((f) => f !== "./");
  let raw = 0;
  let gz = 0;
  for (const f of offline) {
    const data = fs.readFileSync(path.join(SITE, f));
    raw += data.length;
    gz += /\.(png)$/.test(f) ? data.length : zlib.gzipSync(data, { level: 9 }).length;
  }
  const p95 = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length * 0.95)];
  console.log(`navigation to first frame (cold cache, median of ${RUNS}): ${median(firsts).toFixed(0)} ms ` +
    `(runs: ${firsts.map((x) => x.toFixed(0)).join(", ")})`);
  console.log(`16 x 12 board, frames after a match (${afterMatch.length}): median ` +
    `${median(afterMatch).toFixed(2)} ms, p95 ${p95(afterMatch).toFixed(2)} ms; idle frames median ` +
    `${median(idle).toFixed(2)} ms`);
  console.log(`first visit up to the first frame: ${firstVisit.files} files, ${kib(firstVisit.encoded)} ` +
    `transferred (${kib(firstVisit.decoded)} unpacked)`);
  console.log(`whole offline copy: ${offline.length} files, ${kib(raw)} (${kib(gz)} with gzip)`);
} finally {
  await browser.close();
  server.close();
}
